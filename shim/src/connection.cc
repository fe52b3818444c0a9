/*
 * Creates the channel from the configuration and blocks until it is connected or the deadline
 * passes. gRPC channels connect lazily, so this wait is what makes an unreachable peer fail here
 * and not at the first call.
 */
#include "connection.h"

#include <chrono>

namespace shim {

namespace {

// 100 * 1024 * 1024 bytes, set for both directions; gRPC's default limit for received messages is
// far lower.
constexpr int kMaxMessageBytes = 104857600;
constexpr int kKeepaliveTimeMs = 60000;
constexpr int kKeepaliveTimeoutMs = 20000;
constexpr std::chrono::seconds kConnectDeadline{3};

grpc::ChannelArguments ChannelSettings() {
  grpc::ChannelArguments args;
  args.SetMaxReceiveMessageSize(kMaxMessageBytes);
  args.SetMaxSendMessageSize(kMaxMessageBytes);
  args.SetInt(GRPC_ARG_KEEPALIVE_TIME_MS, kKeepaliveTimeMs);
  args.SetInt(GRPC_ARG_KEEPALIVE_TIMEOUT_MS, kKeepaliveTimeoutMs);
  // Pings go out even while no call is open, and the zero below lifts the limit on pings sent
  // without data, so a quiet connection is still probed.
  args.SetInt(GRPC_ARG_KEEPALIVE_PERMIT_WITHOUT_CALLS, 1);
  args.SetInt(GRPC_ARG_HTTP2_MAX_PINGS_WITHOUT_DATA, 0);
  return args;
}

std::shared_ptr<grpc::ChannelCredentials> Credentials(
    const HostConfig& config) {
  if (!config.tls) return grpc::InsecureChannelCredentials();
  grpc::SslCredentialsOptions options;
  options.pem_root_certs = config.tls->root_certs_pem;
  options.pem_private_key = config.tls->client_key_pem;
  options.pem_cert_chain = config.tls->client_cert_pem;
  return grpc::SslCredentials(options);
}

}  // namespace

Result<std::shared_ptr<grpc::Channel>> ConnectToPeer(const HostConfig& config) {
  auto channel = grpc::CreateCustomChannel(
      config.peer_address, Credentials(config), ChannelSettings());
  if (channel == nullptr ||
      !channel->WaitForConnected(std::chrono::system_clock::now() +
                                 kConnectDeadline)) {
    return Fail(
        "error trying to connect to local peer: context deadline exceeded");
  }
  return channel;
}

}  // namespace shim
