/*
 * Walks the arguments from the left, splits each one that looks like a flag and stops at the first
 * that does not. The first bad flag ends the reading with a failure, and when the flag is repeated
 * the last value wins.
 */
#include "command_line.h"

namespace shim {

namespace {

constexpr std::string_view kPeerAddressFlag = "peer.address";

struct FlagArgument {
  std::string_view name;
  std::string_view value;
  bool has_value = false;
};

// Splits "-name=value" / "--name" into its parts; a failure is the complaint
// for a malformed flag.
Result<FlagArgument> SplitFlag(std::string_view arg) {
  // The caller has checked that arg has at least two characters and starts with a dash.
  std::string_view body = arg.substr(1);
  if (body.starts_with('-')) body.remove_prefix(1);
  if (body.empty() || body.front() == '-' || body.front() == '=') {
    return Fail("bad flag syntax: " + std::string(arg) + "\n");
  }
  FlagArgument flag;
  std::size_t equals = body.find('=');
  // Without an equals sign the whole body is the name. Only the first sign splits, so
  // "-peer.address=a=b" gives the value "a=b".
  flag.name = body.substr(0, equals);
  if (equals != std::string_view::npos) {
    flag.value = body.substr(equals + 1);
    flag.has_value = true;
  }
  return flag;
}

bool IsHelpRequest(std::string_view name) {
  return name == "h" || name == "help";
}

}  // namespace

Result<CommandLine> ParseCommandLine(
    const std::vector<std::string_view>& args) {
  CommandLine line;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg.size() < 2 || arg.front() != '-') break;  // first positional
    if (arg == "--") break;
    Result<FlagArgument> flag = SplitFlag(arg);
    if (!flag) return Fail(flag.error());
    if (flag->name == kPeerAddressFlag) {
      // Tells "-peer.address=", whose empty value is accepted, from "-peer.address", which takes
      // the next argument.
      if (!flag->has_value) {
        if (i + 1 >= args.size()) {
          return Fail("flag needs an argument: -" + std::string(flag->name) +
                      "\n");
        }
        // The next argument is the value even if it starts with a dash; advancing i keeps the loop
        // from reading it again as a flag.
        flag->value = args[++i];
      }
      line.peer_address = std::string(flag->value);
    } else if (IsHelpRequest(flag->name)) {
      return Fail(std::string());
    } else {
      return Fail("flag provided but not defined: -" + std::string(flag->name) +
                  "\n");
    }
  }
  return line;
}

std::string UsageText(std::string_view program) {
  return "Usage of " + std::string(program) +
         ":\n  -peer.address string\n    \tpeer address\n";
}

}  // namespace shim
