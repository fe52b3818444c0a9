/*
 * Brings a chaincode up step by step: configuration, connection, stream, registration, serving.
 * Each step needs the result of earlier ones, and the first failure is returned at once.
 */
#include "shim/start.h"

#include "chaincode_stream.h"
#include "connection.h"
#include "handler.h"
#include "host_config.h"
#include "standard_descriptors.h"

namespace shim {

Result<void> Start(Chaincode& chaincode, int argc, char** argv) {
  // Comes before the steps that may open sockets or files.
  KeepStandardDescriptorsTaken();
  auto config = LoadHostConfig(argc, argv);
  if (!config) return Fail(config.error());
  auto channel = ConnectToPeer(*config);
  if (!channel) return Fail(channel.error());
  auto stream = ChaincodeStream::Open(*channel, config->peer_address);
  if (!stream) return Fail(stream.error());
  auto handler = std::make_shared<Handler>(chaincode, *stream);
  if (auto registered = handler->Register(config->chaincode_name);
      !registered) {
    return registered;
  }
  return handler->Serve();
}

}  // namespace shim
