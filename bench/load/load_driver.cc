// The load driver: runs the real chaincode binary against a load peer and
// prints, as Markdown tables, throughput, latency, CPU and memory per call
// for N calls in flight, and the cost per chip use of "searchTransferList"
// as the number of uses grows. Ends with the measured figure of each goal.
//
//   load_driver [--seconds=S] [--mode=all|calls|search] [--function=NAME]
//               [--in-flight=N] [--binary=PATH]
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "chaincode_session.h"
#include "workloads.h"

namespace load {

namespace {

// PrintGoals looks up the points for 1 and 64 calls in flight; without them its throughput and CPU
// rows disappear.
constexpr std::size_t kInFlight[] = {1, 8, 64, 512};
// The goals compare the points for 1,000 and 100,000 uses, so both must stay in this list.
constexpr std::size_t kUseCounts[] = {10, 1000, 10000, 100000};
constexpr std::size_t kThroughputUses = 10;
constexpr std::chrono::milliseconds kWarmUp{300};
constexpr double kMiB = 1024.0 * 1024.0;

struct Settings {
  double seconds = 2.0;
  // Compared with all, calls and search in Run; other text measures nothing and leaves the goals
  // table without rows.
  std::string mode = "all";
  std::string binary;
  std::string function;       // only this function, when set
  std::size_t in_flight = 0;  // only this N, when set
};

struct CallPoint {
  std::string function;
  std::size_t in_flight = 0;
  double tps = 0;
  double p50_us = 0;
  double p99_us = 0;
  double cpu_us = 0;       // chaincode CPU per call
  double peer_cpu_us = 0;  // the load peer's own CPU per call
  // Highest resident size over the life of the process, so it includes the warm-up.
  double peak_mib = 0;
  double idle_mib = 0;
  std::size_t calls = 0;
  std::size_t failures = 0;
};

struct SearchPoint {
  std::size_t uses = 0;
  double call_ms = 0;
  double us_per_use = 0;
  double cpu_us_per_use = 0;
  double listed_mib = 0;
  double answer_mib = 0;
  double peak_growth_mib = 0;  // VmHWM above the idle resident size
  double bytes_per_use = 0;
  double memory_ratio = 0;  // growth / (listed + answer)
  std::size_t failures = 0;
};

// CPU time of this process (the load peer), user and system.
std::int64_t OwnCpuNs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto ns = [](const timeval& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 +
           static_cast<std::int64_t>(t.tv_usec) * 1000;
  };
  return ns(usage.ru_utime) + ns(usage.ru_stime);
}

// Takes the values by copy because the selection below reorders them. The position is rounded
// down: for 10 values and a fraction of 0.5 it is 4.5, so index 4, the fifth smallest. The
// fraction must lie between 0 and 1; an empty list gives 0.
double Percentile(std::vector<std::int64_t> values, double fraction) {
  if (values.empty()) return 0;
  const auto at = static_cast<std::size_t>(
      fraction * static_cast<double>(values.size() - 1));
  // Puts the value of that rank in its place without sorting the rest, which matters with one
  // latency per call.
  std::nth_element(values.begin(), values.begin() + static_cast<long>(at),
                   values.end());
  return static_cast<double>(values[at]);
}

std::chrono::nanoseconds Seconds(double seconds) {
  return std::chrono::nanoseconds(static_cast<std::int64_t>(seconds * 1e9));
}

// Upper limit for a whole run: the sending time plus 30 s in which calls still in flight can be
// answered. For 2 s this gives 32,000 ms.
std::chrono::milliseconds Bound(double seconds) {
  return std::chrono::milliseconds(static_cast<std::int64_t>(seconds * 1000) +
                                   30000);
}

// Starts a new process for each point, so the memory peak belongs to this function and this N
// alone. Returns false, with the point untouched, when the chaincode does not register, the run
// times out or no call is answered. Calls answered with a failure still count in the throughput
// and are reported beside it.
bool MeasureCalls(const Settings& settings, const std::string& function,
                  std::size_t in_flight, CallPoint& point) {
  auto session = ChaincodeSession::Start(settings.binary, [&](LoadPeer& peer) {
    // Only the search needs records in place beforehand; the other functions start on an empty
    // world state.
    if (function == "searchTransferList") {
      StoreTransferList(peer, kThroughputUses);
    }
  });
  if (!session) return false;
  // The zero is the call limit and means none: the duration alone ends the sending.
  LoadPlan plan{in_flight, kWarmUp, 0, CallPool(function)};
  // Warm-up with its result dropped. It comes before the first samples, so its CPU time stays out
  // of the figures.
  session->peer().Run(plan, Bound(1));
  plan.duration = Seconds(settings.seconds);
  // Both CPU clocks are read right before and right after the run, so the differences cover little
  // beyond the measured calls.
  const ProcessSample before = session->Sample();
  const std::int64_t peer_before = OwnCpuNs();
  LoadResult result = session->peer().Run(plan, Bound(settings.seconds));
  const std::int64_t peer_after = OwnCpuNs();
  const ProcessSample after = session->Sample();
  // Also guards the divisions by the number of calls below.
  if (result.timed_out || result.calls == 0) return false;
  const double calls = static_cast<double>(result.calls);
  point.function = function;
  point.in_flight = in_flight;
  point.calls = result.calls;
  point.failures = result.failures;
  // The elapsed time lasts until the final answer, not just until sending stops: 10,000 calls in
  // 2.5 s give 4,000 tx/s.
  point.tps = calls / std::chrono::duration<double>(result.elapsed).count();
  point.p50_us = Percentile(result.latencies_ns, 0.50) / 1e3;
  point.p99_us = Percentile(result.latencies_ns, 0.99) / 1e3;
  // Nanoseconds to microseconds, then per call: 60,000,000 ns over 2,000 calls is 30 us.
  point.cpu_us =
      static_cast<double>(after.cpu_ns - before.cpu_ns) / 1e3 / calls;
  point.peer_cpu_us =
      static_cast<double>(peer_after - peer_before) / 1e3 / calls;
  point.peak_mib = static_cast<double>(after.peak_bytes) / kMiB;
  point.idle_mib = static_cast<double>(session->idle_rss()) / kMiB;
  return true;
}

// Measures one search at a time, without a warm-up, so the first call on the new process is among
// the latencies. The time per call is their median.
bool MeasureSearch(const Settings& settings, std::size_t uses,
                   SearchPoint& point) {
  // Filled in by the callback, which Start runs before it returns, so the value is ready once a
  // session exists.
  std::size_t listed = 0;
  auto session = ChaincodeSession::Start(settings.binary, [&](LoadPeer& peer) {
    listed = StoreTransferList(peer, uses);
  });
  if (!session) return false;
  // The duration only stops new calls from being sent. A search that takes longer than the
  // duration is still awaited and counted, as long as it ends within the bound.
  LoadPlan plan{1,
                Seconds(settings.seconds),
                0,
                {MakeTransaction({"searchTransferList", "INV-SEARCH"})}};
  const ProcessSample before = session->Sample();
  LoadResult result = session->peer().Run(plan, Bound(settings.seconds * 4));
  const ProcessSample after = session->Sample();
  if (result.timed_out || result.calls == 0) return false;
  const double n = static_cast<double>(uses);
  const double calls = static_cast<double>(result.calls);
  // Measured from the idle size taken after registration, so the memory the process needs merely
  // to run is not charged to the search.
  const double growth =
      static_cast<double>(after.peak_bytes - session->idle_rss());
  const double answer = static_cast<double>(result.last_payload_bytes);
  point.uses = uses;
  point.failures = result.failures;
  point.call_ms = Percentile(result.latencies_ns, 0.5) / 1e6;
  // Milliseconds to microseconds, spread over the uses: 50 ms for 1,000 uses is 50 us each.
  point.us_per_use = point.call_ms * 1e3 / n;
  point.cpu_us_per_use =
      static_cast<double>(after.cpu_ns - before.cpu_ns) / 1e3 / calls / n;
  point.listed_mib = static_cast<double>(listed) / kMiB;
  point.answer_mib = answer / kMiB;
  point.peak_growth_mib = growth / kMiB;
  point.bytes_per_use = growth / n;
  // Relates the growth to the data handled: 30 MiB of growth for 5 MiB listed and 5 MiB answered
  // gives 3.
  point.memory_ratio = growth / (static_cast<double>(listed) + answer);
  return true;
}

void PrintCallTable(const std::vector<CallPoint>& points) {
  std::printf(
      "| function | N | tx/s | p50 us | p99 us | chaincode CPU us/tx | "
      "peer CPU us/tx | peak RSS MiB | idle RSS MiB | calls | failed |\n"
      "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (const CallPoint& p : points) {
    std::printf(
        "| %s | %zu | %.0f | %.0f | %.0f | %.1f | %.1f | %.1f | %.1f | %zu | "
        "%zu |\n",
        p.function.c_str(), p.in_flight, p.tps, p.p50_us, p.p99_us, p.cpu_us,
        p.peer_cpu_us, p.peak_mib, p.idle_mib, p.calls, p.failures);
  }
  std::printf("\n");
}

void PrintSearchTable(const std::vector<SearchPoint>& points) {
  std::printf(
      "| chip uses | ms/call | us/use | CPU us/use | listed MiB | answer MiB "
      "| peak growth MiB | bytes/use | growth/(listed+answer) | failed |\n"
      "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (const SearchPoint& p : points) {
    std::printf(
        "| %zu | %.2f | %.3f | %.3f | %.2f | %.2f | %.2f | %.0f | "
        "%.2f | %zu |\n",
        p.uses, p.call_ms, p.us_per_use, p.cpu_us_per_use, p.listed_mib,
        p.answer_mib, p.peak_growth_mib, p.bytes_per_use, p.memory_ratio,
        p.failures);
  }
  std::printf("\n");
}

// The pointer leads into the vector and holds only while the vector is unchanged. Nullptr means
// that the point was not measured or its run failed.
const CallPoint* FindCall(const std::vector<CallPoint>& points,
                          std::string_view function, std::size_t in_flight) {
  for (const CallPoint& p : points) {
    if (p.function == function && p.in_flight == in_flight) return &p;
  }
  return nullptr;
}

const SearchPoint* FindSearch(const std::vector<SearchPoint>& points,
                              std::size_t uses) {
  for (const SearchPoint& p : points) {
    if (p.uses == uses) return &p;
  }
  return nullptr;
}

// Callers write each limit twice, in the text and in the condition, so both must change together.
void PrintGoal(const char* what, double measured, const char* unit, bool met) {
  std::printf("| %s | %.2f%s | %s |\n", what, measured, unit,
              met ? "met" : "MISSED");
}

// Prints a row only when all the points it needs exist, so a run narrowed by function, N or mode
// shows fewer goals and does not count the others as missed.
void PrintGoals(const std::vector<CallPoint>& calls,
                const std::vector<SearchPoint>& searches) {
  std::printf("| goal | measured | |\n|---|---:|---|\n");
  const CallPoint* add1 = FindCall(calls, "addInvoiceInfo", 1);
  const CallPoint* add64 = FindCall(calls, "addInvoiceInfo", 64);
  const CallPoint* check64 = FindCall(calls, "testCheck", 64);
  if (add1 && add64) {
    // Compares throughput at the two depths: 12,000 tx/s against 3,000 gives 4, which just meets
    // the goal.
    const double ratio = add64->tps / add1->tps;
    PrintGoal("addInvoiceInfo tx/s N=64 / N=1 (>= 4)", ratio, "x", ratio >= 4);
  }
  if (add64 && check64) {
    const double share = 100 * add64->tps / check64->tps;
    PrintGoal("addInvoiceInfo / testCheck tx/s at N=64 (>= 45%)", share, "%",
              share >= 45);
  }
  if (add64) {
    PrintGoal("chaincode CPU per addInvoiceInfo at N=64 (< 30 us)",
              add64->cpu_us, " us", add64->cpu_us < 30);
  }
  const SearchPoint* s1k = FindSearch(searches, 1000);
  const SearchPoint* s100k = FindSearch(searches, 100000);
  if (s1k && s100k) {
    // Compares time per use, not per call, so a search with linear cost gives 1: 60 us against 40
    // us gives 1.5 and still passes.
    const double growth = s100k->us_per_use / s1k->us_per_use;
    PrintGoal("searchTransferList time/use 100,000 / 1,000 (<= 1.5)", growth,
              "x", growth <= 1.5);
  }
  if (s100k) {
    PrintGoal("searchTransferList peak growth / (listed + answer) (< 4)",
              s100k->memory_ratio, "x", s100k->memory_ratio < 4);
  }
  double idle = 0;
  // Takes the largest idle size of all call points, so one process above the limit misses the
  // goal.
  for (const CallPoint& p : calls) idle = std::max(idle, p.idle_mib);
  if (!calls.empty()) {
    PrintGoal("idle resident memory after registration (< 16 MiB)", idle,
              " MiB", idle < 16);
  }
  std::printf("\n");
}

Settings ReadSettings(int argc, char** argv) {
  Settings settings;
  settings.binary = emulator::ChaincodeBinary();
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.starts_with("--seconds=")) {
      // The offset is the length of the prefix, as in the branches below. Text that is not a
      // number reads as 0; a zero duration sends no call, so each measurement then counts as
      // failed.
      settings.seconds = std::atof(argv[i] + 10);
    } else if (arg.starts_with("--mode=")) {
      settings.mode = std::string(arg.substr(7));
    } else if (arg.starts_with("--function=")) {
      settings.function = std::string(arg.substr(11));
    } else if (arg.starts_with("--in-flight=")) {
      // Text that is not a number reads as 0, which is the same as no filter.
      settings.in_flight = std::strtoul(argv[i] + 12, nullptr, 10);
    } else if (arg.starts_with("--binary=")) {
      settings.binary = std::string(arg.substr(9));
    } else {
      std::fprintf(stderr,
                   "usage: load_driver [--seconds=S] "
                   "[--mode=all|calls|search] "
                   "[--function=NAME] [--in-flight=N] [--binary=PATH]\n");
      std::exit(2);
    }
  }
  return settings;
}

// A failed measurement is reported on stderr and the remaining ones still run, but the exit status
// becomes 1. A missed goal does not change the status.
int Run(const Settings& settings) {
  std::vector<CallPoint> calls;
  std::vector<SearchPoint> searches;
  bool failed = false;
  if (settings.mode == "all" || settings.mode == "calls") {
    for (const char* function : kFunctions) {
      if (!settings.function.empty() && settings.function != function) {
        continue;
      }
      for (std::size_t n : kInFlight) {
        // The setting selects from kInFlight and adds nothing to it: 32 would match no entry and
        // leave the table empty.
        if (settings.in_flight != 0 && settings.in_flight != n) continue;
        CallPoint point;
        if (MeasureCalls(settings, function, n, point)) {
          calls.push_back(point);
        } else {
          std::fprintf(stderr, "load run %s N=%zu failed\n", function, n);
          failed = true;
        }
      }
    }
    PrintCallTable(calls);
  }
  if (settings.mode == "all" || settings.mode == "search") {
    for (std::size_t uses : kUseCounts) {
      SearchPoint point;
      if (MeasureSearch(settings, uses, point)) {
        searches.push_back(point);
      } else {
        std::fprintf(stderr, "search run with %zu uses failed\n", uses);
        failed = true;
      }
    }
    PrintSearchTable(searches);
  }
  PrintGoals(calls, searches);
  return failed ? 1 : 0;
}

}  // namespace

}  // namespace load

int main(int argc, char** argv) {
  const load::Settings settings = load::ReadSettings(argc, argv);
  // Status 2 marks a call that could not start, as in ReadSettings, apart from 1 for failed
  // measurements.
  if (settings.binary.empty()) {
    std::fprintf(stderr, "no chaincode binary: set VANTREL_BINARY\n");
    return 2;
  }
  return load::Run(settings);
}
