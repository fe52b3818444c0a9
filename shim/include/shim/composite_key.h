// Composite keys: 0x00, the object type, 0x00, then each attribute followed by
// 0x00. Parts must be valid UTF-8 without U+0000 or U+10FFFF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shim/result.h"

namespace shim {

Result<std::string> CreateCompositeKey(
    std::string_view object_type, const std::vector<std::string>& attributes);

// The last key of a partial-key range: the start key followed by U+10FFFF.
std::string RangeEndKey(std::string_view start_key);

}  // namespace shim
