/*
 * Turns one argument into a prefixed key and passes on what getStateByte returns, failures
 * included.
 */
#include "vantrel_chain/record_read.h"

#include "vantrel_chain/store.h"

namespace vantrel {

Result<std::string> ReadRecord(const ReadSlots& slots, const Args& args,
                               shim::Stub& stub) {
  if (args.size() != 1) return Fail(std::string(slots.count_message));
  const std::string& text = args.front();
  // Must precede the prefixing, after which no key would look blank.
  if (IsBlank(text)) return Fail(std::string(kBlankSearchKey));
  std::string key(slots.key_prefix);
  key += text;
  return getStateByte(key, stub);
}

}  // namespace vantrel
