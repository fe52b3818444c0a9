#include "command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shim {
namespace {

Result<CommandLine> Parse(const std::vector<std::string_view>& args) {
  return ParseCommandLine(args);
}

TEST(ParseCommandLine, TakesThePeerAddressInEveryForm) {
  struct Case {
    std::vector<std::string_view> args;
    std::string address;
  };
  const Case cases[] = {
      {{}, ""},
      {{"-peer.address=peer0:7052"}, "peer0:7052"},
      {{"-peer.address", "peer0:7052"}, "peer0:7052"},
      {{"--peer.address=peer0:7052"}, "peer0:7052"},
      {{"--peer.address", "peer0:7052"}, "peer0:7052"},
      {{"-peer.address="}, ""},
      {{"-peer.address=a:1", "-peer.address=b:2"}, "b:2"},
      {{"-peer.address=a=b:1"}, "a=b:1"},
      // The value of a flag that needs one is the next argument, whatever
      // it looks like.
      {{"-peer.address", "-h"}, "-h"},
      // Parsing stops at the first argument that is not a flag.
      {{"positional", "-unknown"}, ""},
      {{"-peer.address=a:1", "rest", "-h"}, "a:1"},
      {{"-", "-h"}, ""},
      {{"--", "-unknown"}, ""},
      {{"-peer.address=a:1", "--", "-peer.address=b:2"}, "a:1"},
  };
  for (const Case& c : cases) {
    Result<CommandLine> line = Parse(c.args);
    ASSERT_TRUE(line.has_value()) << line.error();
    EXPECT_EQ(line->peer_address, c.address);
  }
}

TEST(ParseCommandLine, RefusesBadCommandLinesWithTheirComplaint) {
  struct Case {
    std::vector<std::string_view> args;
    std::string complaint;
  };
  const Case cases[] = {
      {{"-h"}, ""},
      {{"-help"}, ""},
      {{"--help"}, ""},
      {{"--h"}, ""},
      {{"-h=1"}, ""},
      {{"-peer.address=a:1", "-h"}, ""},
      {{"-x"}, "flag provided but not defined: -x\n"},
      {{"-peer.addr=a:1"}, "flag provided but not defined: -peer.addr\n"},
      {{"-peer.address=a:1", "-v"}, "flag provided but not defined: -v\n"},
      {{"-PEER.ADDRESS=a:1"}, "flag provided but not defined: -PEER.ADDRESS\n"},
      {{"-peer.address"}, "flag needs an argument: -peer.address\n"},
      {{"--peer.address"}, "flag needs an argument: -peer.address\n"},
      {{"---peer.address=a:1"}, "bad flag syntax: ---peer.address=a:1\n"},
      {{"-=a"}, "bad flag syntax: -=a\n"},
      {{"--=a"}, "bad flag syntax: --=a\n"},
  };
  for (const Case& c : cases) {
    Result<CommandLine> line = Parse(c.args);
    ASSERT_FALSE(line.has_value()) << c.args.front();
    EXPECT_EQ(line.error(), c.complaint) << c.args.front();
  }
}

TEST(UsageText, NamesTheProgramAndTheFlag) {
  EXPECT_EQ(UsageText("/opt/cc/vantrel"),
            "Usage of /opt/cc/vantrel:\n"
            "  -peer.address string\n"
            "    \tpeer address\n");
}

}  // namespace
}  // namespace shim
