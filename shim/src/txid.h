// Transaction ids as the host library prints them: failure texts and log
// lines carry the short form, the first 8 bytes of the id.
#pragma once

#include <string>
#include <string_view>

namespace shim {

inline std::string ShortTxid(std::string_view txid) {
  return std::string(txid.substr(0, 8));
}

}  // namespace shim
