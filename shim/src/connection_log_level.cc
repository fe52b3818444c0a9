/*
 * Picks one verbosity out of the colon-separated logging spec and hands it to gRPC. Terms are read
 * from left to right, and the last plain term that names a known level wins.
 */
#include "connection_log_level.h"

#include <grpc/support/log.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace shim {

namespace {

// Changes ASCII letters only, so the result does not depend on the locale.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// An unknown name gives no value rather than a default, which lets the caller keep the level found
// so far. Warnings share kError with the graver levels, as there is no verbosity between info and
// error.
std::optional<ConnectionVerbosity> VerbosityOfLevel(std::string_view level) {
  std::string name = Lower(level);
  if (name == "debug") return ConnectionVerbosity::kDebug;
  if (name == "info" || name == "notice") return ConnectionVerbosity::kInfo;
  for (std::string_view quiet :
       {"warn", "warning", "error", "critical", "dpanic", "panic", "fatal"}) {
    if (name == quiet) return ConnectionVerbosity::kError;
  }
  return std::nullopt;
}

gpr_log_severity GrpcSeverity(ConnectionVerbosity verbosity) {
  switch (verbosity) {
    case ConnectionVerbosity::kDebug:
      return GPR_LOG_SEVERITY_DEBUG;
    case ConnectionVerbosity::kInfo:
      return GPR_LOG_SEVERITY_INFO;
    case ConnectionVerbosity::kError:
      return GPR_LOG_SEVERITY_ERROR;
  }
  return GPR_LOG_SEVERITY_INFO;
}

}  // namespace

ConnectionVerbosity ConnectionVerbosityFromSpec(std::string_view logging_spec) {
  std::optional<ConnectionVerbosity> verbosity;
  // For "grpc=debug:warn:bogus" the first term is skipped for its equals sign, "warn" sets kError
  // and "bogus" changes nothing, so the result is kError. An empty term changes nothing either.
  while (true) {
    std::size_t colon = logging_spec.find(':');
    std::string_view term = logging_spec.substr(0, colon);
    if (term.find('=') == std::string_view::npos) {
      std::optional<ConnectionVerbosity> named = VerbosityOfLevel(term);
      if (named) verbosity = named;
    }
    if (colon == std::string_view::npos) break;
    logging_spec.remove_prefix(colon + 1);
  }
  return verbosity.value_or(ConnectionVerbosity::kInfo);
}

void ConfigureConnectionLogging() {
  const char* logging_spec = std::getenv("FABRIC_LOGGING_SPEC");
  // A string_view must not be built from a null pointer, so an unset variable becomes an empty
  // spec.
  gpr_set_log_verbosity(GrpcSeverity(ConnectionVerbosityFromSpec(
      logging_spec == nullptr ? "" : logging_spec)));
}

}  // namespace shim
