#include "host_config.h"

#include <cstdlib>
#include <string_view>

#include "logging.h"

namespace shim {

namespace {

std::string Setting(const char* variable) {
  const char* value = std::getenv(variable);
  return value == nullptr ? std::string() : std::string(value);
}

std::string PeerAddressFlag(int argc, char** argv) {
  constexpr std::string_view kFlag = "-peer.address=";
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.starts_with(kFlag)) return std::string(arg.substr(kFlag.size()));
  }
  return {};
}

}  // namespace

Result<HostConfig> LoadHostConfig(int argc, char** argv) {
  HostConfig config;
  config.chaincode_name = Setting("CORE_CHAINCODE_ID_NAME");
  if (config.chaincode_name.empty()) {
    return Fail("error chaincode id not provided");
  }
  config.peer_address = PeerAddressFlag(argc, argv);
  if (config.peer_address.empty()) {
    config.peer_address = Setting("CORE_PEER_ADDRESS");
  }
  if (config.peer_address.empty()) {
    ShimLogger().Log(LogLevel::kCritical, "main",
                     "peer.address not configured, can't connect to peer");
    std::exit(1);
  }
  return config;
}

}  // namespace shim
