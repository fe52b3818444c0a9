// Filling the %s placeholders of the contract's message formats. Each %s takes
// a text's bytes unchanged; nothing in the texts is interpreted.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace vantrel {

// Replaces the placeholders of format, in order, with texts. Placeholders
// beyond the texts given are kept as they are.
std::string Format(std::string_view format,
                   std::initializer_list<std::string_view> texts);

}  // namespace vantrel
