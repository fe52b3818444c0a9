// Texts from outside (settings, patterns) shown inside log lines: quoted,
// with control and non-ASCII bytes escaped so that a line stays one line.
#pragma once

#include <string>
#include <string_view>

namespace shim {

// "\"abc\\x1b\"" style: printable ASCII kept, '"' and '\\' escaped, every
// other byte as \xNN.
std::string Quoted(std::string_view text);

}  // namespace shim
