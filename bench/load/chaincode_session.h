// One chaincode process served by its own load peer: the peer is set up
// (and its world state filled) first, then the real binary is started
// against it and waited for until it has registered.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "load_peer.h"
#include "peer_emulator.h"
#include "process_stats.h"

namespace load {

class ChaincodeSession {
 public:
  // fill runs on the peer before the chaincode starts. Nullptr when the
  // chaincode did not register.
  static std::unique_ptr<ChaincodeSession> Start(
      const std::string& binary, const std::function<void(LoadPeer&)>& fill,
      std::size_t range_batch_size = 100);
  ~ChaincodeSession();

  LoadPeer& peer() { return *peer_; }
  int pid() const { return process_->pid(); }
  ProcessSample Sample() const;
  // Resident memory once registered and settled.
  std::int64_t idle_rss() const { return idle_rss_; }

 private:
  ChaincodeSession() = default;

  std::unique_ptr<LoadPeer> peer_;
  std::unique_ptr<emulator::ChaincodeProcess> process_;
  std::int64_t idle_rss_ = 0;
};

}  // namespace load
