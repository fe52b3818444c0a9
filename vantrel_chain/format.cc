/*
 * Copies the format from left to right and resumes the search behind each placeholder, so a %s
 * inside an inserted text stays. Format("a %s b %s", {"x"}) gives "a x b %s".
 */
#include "vantrel_chain/format.h"

namespace vantrel {

std::string Format(std::string_view format,
                   std::initializer_list<std::string_view> texts) {
  constexpr std::string_view kPlaceholder = "%s";
  std::string out;
  auto next = texts.begin();
  size_t from = 0;
  while (next != texts.end()) {
    size_t at = format.find(kPlaceholder, from);
    // Texts left over are dropped.
    if (at == std::string_view::npos) break;
    out.append(format.substr(from, at - from));
    out.append(*next++);
    from = at + kPlaceholder.size();
  }
  out.append(format.substr(from));
  return out;
}

}  // namespace vantrel
