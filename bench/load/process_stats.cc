#include "process_stats.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace load {

namespace {

// Fields 14 and 15 of /proc/<pid>/stat, counted after the command name in
// parentheses (which may itself hold spaces).
std::optional<std::int64_t> CpuTicks(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return std::nullopt;
  const std::size_t close = line.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  std::int64_t utime = 0;
  std::int64_t stime = 0;
  // After the name: state (3), ppid (4) ... utime (14), stime (15).
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number == 14) utime = std::stoll(field);
    if (number == 15) stime = std::stoll(field);
  }
  return utime + stime;
}

// A "Name:   1234 kB" line of /proc/<pid>/status, in bytes.
std::int64_t StatusBytes(const std::string& status, const std::string& name) {
  const std::size_t at = status.find(name + ":");
  if (at == std::string::npos) return 0;
  std::istringstream value(status.substr(at + name.size() + 1));
  std::int64_t kib = 0;
  value >> kib;
  return kib * 1024;
}

}  // namespace

std::optional<ProcessSample> SampleProcess(int pid) {
  const auto ticks = CpuTicks(pid);
  if (!ticks) return std::nullopt;
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::stringstream status;
  status << in.rdbuf();
  const std::int64_t ns_per_tick = 1'000'000'000 / sysconf(_SC_CLK_TCK);
  ProcessSample sample;
  sample.cpu_ns = *ticks * ns_per_tick;
  sample.rss_bytes = StatusBytes(status.str(), "VmRSS");
  sample.peak_bytes = StatusBytes(status.str(), "VmHWM");
  return sample;
}

}  // namespace load
