// What the load driver reads about the chaincode process from /proc: the CPU
// time it has used (user and system, all threads) and its resident memory,
// now and at its peak.
#pragma once

#include <cstdint>
#include <optional>

namespace load {

struct ProcessSample {
  std::int64_t cpu_ns = 0;      // utime + stime
  std::int64_t rss_bytes = 0;   // VmRSS
  std::int64_t peak_bytes = 0;  // VmHWM
};

// Nullopt when the process is gone or /proc cannot be read.
std::optional<ProcessSample> SampleProcess(int pid);

}  // namespace load
