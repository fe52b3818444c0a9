// Host settings from the environment: a dotted key such as
// "chaincode.id.name" is read from CORE_CHAINCODE_ID_NAME; an empty variable
// counts as unset.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shim {

// "peer.tls.enabled" -> "CORE_PEER_TLS_ENABLED".
std::string SettingVariable(std::string_view key);

// The setting's value, or nothing when its variable is unset or empty.
std::optional<std::string> Setting(std::string_view key);

// The setting's value, or fallback when it is unset or empty.
std::string SettingOr(std::string_view key, std::string_view fallback);

// True for the values that turn a switch on: 1, t, T, TRUE, true, True.
bool IsSwitchOn(std::string_view value);

}  // namespace shim
