// UTF-8 checks shared by the host library's encoders.
#pragma once

#include <cstddef>
#include <string_view>

namespace shim {

// Length of the valid UTF-8 sequence at the start of text, or 0 when the
// first byte does not begin one (overlong forms, surrogates and values above
// U+10FFFF are invalid). The code point is stored in *code_point.
std::size_t DecodeUtf8(std::string_view text, char32_t* code_point);

bool IsValidUtf8(std::string_view text);

}  // namespace shim
