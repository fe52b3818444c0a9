/*
 * Gathers what is needed to connect to the peer: logging is set up first, then the chaincode name,
 * the TLS material and the peer address are read in turn. A missing name or a TLS failure goes
 * back to the caller as a Result, while a bad command line or a missing address exits the process
 * from inside PeerAddress.
 */
#include "host_config.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "connection_log_level.h"
#include "logging.h"
#include "settings.h"

namespace shim {

namespace {

constexpr std::string_view kFunction = "LoadHostConfig";

void LogStartingUp() {
  ShimLogger().Log(
      LogLevel::kInfo, kFunction,
      "Chaincode (build level: " + SettingOr("chaincode.buildlevel", "") +
          ") starting up ...");
}

// Writes raw text past the logger's pattern and level, repeating after a short write and giving up
// when write(2) fails or writes nothing.
void WriteToStandardError(std::string_view text) {
  while (!text.empty()) {
    ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

// The flag's value (empty when absent); a bad command line ends the process.
std::string PeerAddressFlag(int argc, char** argv) {
  std::vector<std::string_view> args;
  // Starts at 1 to leave out the program name. The views point into argv, so no argument is
  // copied.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  Result<CommandLine> line = ParseCommandLine(args);
  if (line) return line->peer_address;
  std::string_view program = argc > 0 ? argv[0] : "vantrel";
  WriteToStandardError(line.error() + UsageText(program));
  std::exit(2);
}

// The flag when non-empty, else the setting; neither ends the process.
std::string PeerAddress(int argc, char** argv) {
  std::string address = PeerAddressFlag(argc, argv);
  if (address.empty()) address = SettingOr("peer.address", "");
  if (address.empty()) {
    ShimLogger().Log(LogLevel::kCritical, kFunction,
                     "peer.address not configured, can't connect to peer");
    std::exit(1);
  }
  return address;
}

bool TlsEnabled() { return IsSwitchOn(SettingOr("peer.tls.enabled", "")); }

TlsFilePaths TlsPaths() {
  return {SettingOr("tls.client.key.path", ""),
          SettingOr("tls.client.cert.path", ""),
          SettingOr("peer.tls.rootcert.file", "")};
}

}  // namespace

Result<HostConfig> LoadHostConfig(int argc, char** argv) {
  ConfigureLogging();
  ConfigureConnectionLogging();
  LogStartingUp();
  HostConfig config;
  config.chaincode_name = SettingOr("chaincode.id.name", "");
  if (config.chaincode_name.empty()) {
    return Fail("error chaincode id not provided");
  }
  if (TlsEnabled()) {
    Result<TlsMaterial> tls = LoadTlsMaterial(TlsPaths());
    if (!tls) return Fail(tls.error());
    config.tls = *std::move(tls);
  }
  // Comes last because it can exit the process; by now a missing name or a TLS failure has already
  // been returned to the caller.
  config.peer_address = PeerAddress(argc, argv);
  return config;
}

}  // namespace shim
