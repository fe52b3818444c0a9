// Syntax failures of the reader: every context, the end-of-input rule, the
// way the offending byte is shown, and syntax errors winning over kind
// mismatches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outcome.h"
#include "test_records.h"

namespace jt {
namespace {

constexpr char kEnd[] = "error: unexpected end of JSON input";

void ExpectAll(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(Outcome<Sample>(c.input), c.expected) << "input: " << c.input;
  }
}

TEST(ReaderSyntax, InputEndingInsideTheDocument) {
  ExpectAll({
      {"", kEnd},
      {" \t\r\n ", kEnd},
      {"{", kEnd},
      {"{ ", kEnd},
      {"{\"id\"", kEnd},
      {"{\"id\" ", kEnd},
      {"{\"id\":", kEnd},
      {"{\"id\":1", kEnd},
      {"{\"id\":1,", kEnd},
      {"{\"id\":1, ", kEnd},
      {"{\"Keys\":[", kEnd},
      {"{\"Keys\":[\"a\"", kEnd},
      {"{\"Keys\":[\"a\",", kEnd},
      {"[", kEnd},
      {"\"abc", kEnd},
      {"{\"name\":\"abc", kEnd},
      // Inside an escape, a number or a literal.
      {"{\"name\":\"\\", kEnd},
      {"{\"name\":\"\\u", kEnd},
      {"{\"name\":\"\\u12", kEnd},
      {"{\"name\":\"\\ud800\\", kEnd},
      {"-", kEnd},
      {"1.", kEnd},
      {"1e", kEnd},
      {"1E+", kEnd},
      {"1e-", kEnd},
      {"t", kEnd},
      {"tru", kEnd},
      {"fals", kEnd},
      {"nul", kEnd},
      {"{\"id\":-", kEnd},
      {"{\"id\":tr", kEnd},
  });
}

TEST(ReaderSyntax, EveryContext) {
  ExpectAll({
      {"x", "error: invalid character 'x' looking for beginning of value"},
      {"{\"id\":}",
       "error: invalid character '}' looking for beginning of value"},
      {"[,]", "error: invalid character ',' looking for beginning of value"},
      {"[1,]", "error: invalid character ']' looking for beginning of value"},
      {"{\"Keys\":[\"a\",]}",
       "error: invalid character ']' looking for beginning of value"},
      {"{,}",
       "error: invalid character ',' looking for beginning of object key "
       "string"},
      {"{\"id\":1,}",
       "error: invalid character '}' looking for beginning of object key "
       "string"},
      {"{id:1}",
       "error: invalid character 'i' looking for beginning of object key "
       "string"},
      {"{\"id\" 1}", "error: invalid character '1' after object key"},
      {"{\"id\";1}", "error: invalid character ';' after object key"},
      {"{\"id\":1 \"name\":\"\"}",
       "error: invalid character '\"' after object key:value pair"},
      {"{\"id\":1]",
       "error: invalid character ']' after object key:value pair"},
      {"[1 2]", "error: invalid character '2' after array element"},
      {"[1}", "error: invalid character '}' after array element"},
      {"{\"name\":\"a\nb\"}",
       "error: invalid character '\\n' in string literal"},
      {"{\"name\":\"\\x\"}",
       "error: invalid character 'x' in string escape code"},
      {"{\"name\":\"\\U0041\"}",
       "error: invalid character 'U' in string escape code"},
      {"{\"name\":\"\\u12G4\"}",
       "error: invalid character 'G' in \\u hexadecimal character escape"},
      {"{\"name\":\"\\u\"}",
       "error: invalid character '\"' in \\u hexadecimal character escape"},
      {"{\"name\":\"\\ud800\\u00zz\"}",
       "error: invalid character 'z' in \\u hexadecimal character escape"},
      {"{\"id\":-x}", "error: invalid character 'x' in numeric literal"},
      {"{\"id\":-.5}", "error: invalid character '.' in numeric literal"},
      {"{\"amount\":1.x}",
       "error: invalid character 'x' after decimal point in numeric literal"},
      {"{\"amount\":1.e5}",
       "error: invalid character 'e' after decimal point in numeric literal"},
      {"{\"amount\":1ex}",
       "error: invalid character 'x' in exponent of numeric literal"},
      {"{\"amount\":1e+x}",
       "error: invalid character 'x' in exponent of numeric literal"},
      {"{\"amount\":1E-}",
       "error: invalid character '}' in exponent of numeric literal"},
      {"tx", "error: invalid character 'x' in literal true (expecting 'r')"},
      {"trx", "error: invalid character 'x' in literal true (expecting 'u')"},
      {"trux", "error: invalid character 'x' in literal true (expecting 'e')"},
      {"fx", "error: invalid character 'x' in literal false (expecting 'a')"},
      {"fax", "error: invalid character 'x' in literal false (expecting 'l')"},
      {"falx", "error: invalid character 'x' in literal false (expecting 's')"},
      {"falsx",
       "error: invalid character 'x' in literal false (expecting 'e')"},
      {"nx", "error: invalid character 'x' in literal null (expecting 'u')"},
      {"nux", "error: invalid character 'x' in literal null (expecting 'l')"},
      {"nulx", "error: invalid character 'x' in literal null (expecting 'l')"},
      {"nULL", "error: invalid character 'U' in literal null (expecting 'u')"},
      {"{} x", "error: invalid character 'x' after top-level value"},
      {"{}}", "error: invalid character '}' after top-level value"},
      {"null null", "error: invalid character 'n' after top-level value"},
  });
}

TEST(ReaderSyntax, LeadingZeroEndsTheNumber) {
  ExpectAll({
      {"01", "error: invalid character '1' after top-level value"},
      {"-01", "error: invalid character '1' after top-level value"},
      {"{\"id\":01}",
       "error: invalid character '1' after object key:value pair"},
      {"{\"Keys\":[00]}", "error: invalid character '0' after array element"},
  });
}

TEST(ReaderSyntax, WhitespaceAroundTokensIsAccepted) {
  EXPECT_EQ(Outcome<Sample>(" \r\n\t{ \"id\" \t: 7 ,\n\"Keys\" : [ \"a\" , "
                            "\"b\" ] }\r\n \t"),
            "{\"id\":7,\"status\":0,\"amount\":0,\"name\":\"\",\"Keys\":[\"a\","
            "\"b\"],\"chips\":null}");
  // Only the four JSON whitespace bytes count.
  EXPECT_EQ(Outcome<Sample>("\f{}"),
            "error: invalid character '\\f' looking for beginning of value");
  EXPECT_EQ(Outcome<Sample>("{}\v"),
            "error: invalid character '\\v' after top-level value");
}

// How the offending byte is shown between the apostrophes.
TEST(ReaderSyntax, ByteDisplay) {
  struct Shown {
    std::string byte;
    std::string shown;
  };
  const std::vector<Shown> shown = {
      {std::string(1, '\0'), "\\x00"},
      {"\x01", "\\x01"},
      {"\x06", "\\x06"},
      {"\a", "\\a"},
      {"\b", "\\b"},
      {"\v", "\\v"},
      {"\f", "\\f"},
      {"\x0e", "\\x0e"},
      {"\x1f", "\\x1f"},
      {"'", "\\'"},
      {"\\", "\\\\"},
      {"/", "/"},
      {"~", "~"},
      {"\x7f", "\\u007f"},
      {"\x80", "\\u0080"},
      {"\x9f", "\\u009f"},
      {"\xa0", "\\u00a0"},
      {"\xa1", "\xc2\xa1"},  // ¡
      {"\xac", "\xc2\xac"},  // ¬
      {"\xad", "\\u00ad"},
      {"\xae", "\xc2\xae"},  // ®
      {"\xe4", "\xc3\xa4"},  // ä
      {"\xff", "\xc3\xbf"},  // ÿ
  };
  for (const Shown& s : shown) {
    EXPECT_EQ(Outcome<Sample>(s.byte), "error: invalid character '" + s.shown +
                                           "' looking for beginning of value")
        << "byte " << static_cast<int>(static_cast<unsigned char>(s.byte[0]));
  }
  // Whitespace bytes and the quotation mark show up in other contexts.
  EXPECT_EQ(Outcome<Sample>("{\"name\":\"\t\"}"),
            "error: invalid character '\\t' in string literal");
  EXPECT_EQ(Outcome<Sample>("{\"name\":\"\r\"}"),
            "error: invalid character '\\r' in string literal");
  EXPECT_EQ(Outcome<Sample>(std::string("{\"name\":\"a\0b\"}", 13)),
            "error: invalid character '\\x00' in string literal");
  EXPECT_EQ(Outcome<Sample>("{}\""),
            "error: invalid character '\"' after top-level value");
  // A parameter in Chinese script, unquoted.
  EXPECT_EQ(
      Outcome<Sample>("\xe4\xb8\xad\xe6\x96\x87"),
      "error: invalid character '\xc3\xa4' looking for beginning of value");
  // A byte order mark is no whitespace.
  EXPECT_EQ(
      Outcome<Sample>("\xef\xbb\xbf{}"),
      "error: invalid character '\xc3\xaf' looking for beginning of value");
}

TEST(ReaderSyntax, SyntaxErrorAnywhereWinsOverKindMismatch) {
  ExpectAll({
      {"{\"id\":\"x\",\"name\":tru}",
       "error: invalid character '}' in literal true (expecting 'e')"},
      {"{\"id\":-1} x", "error: invalid character 'x' after top-level value"},
      {"[1,2", kEnd},
      {"\"text", kEnd},
      {"[1,}", "error: invalid character '}' looking for beginning of value"},
      {"{\"id\":[1,}]}",
       "error: invalid character '}' looking for beginning of value"},
      {"{\"id\":{\"a\":[tru]}}",
       "error: invalid character ']' in literal true (expecting 'e')"},
      {"{\"chips\":[{\"packCount\":\"x\"}],\"name\":\"\\q\"}",
       "error: invalid character 'q' in string escape code"},
  });
}

TEST(ReaderSyntax, UnknownMembersAreStillValidated) {
  ExpectAll({
      {"{\"other\":[1,{\"a\":[]},\"x\",null,true,false,-1.5e3],\"id\":3}",
       "{\"id\":3,\"status\":0,\"amount\":0,\"name\":\"\",\"Keys\":null,"
       "\"chips\":null}"},
      {"{\"other\":[1,}],\"id\":3}",
       "error: invalid character '}' looking for beginning of value"},
      {"{\"other\":{\"a\" 1}}",
       "error: invalid character '1' after object key"},
      {"{\"other\":{\"a\":1 2}}",
       "error: invalid character '2' after object key:value pair"},
      {"{\"other\":\"\\u00g0\"}",
       "error: invalid character 'g' in \\u hexadecimal character escape"},
      {"{\"other\":\"\x01\"}",
       "error: invalid character '\\x01' in string literal"},
      {"{\"other\":01}",
       "error: invalid character '1' after object key:value pair"},
      {"{\"other\":{\"a\":{\"b\":[[[", kEnd},
  });
}

}  // namespace
}  // namespace jt
