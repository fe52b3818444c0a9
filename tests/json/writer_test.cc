// The writer: compact records in declaration order, text escapes, integers,
// doubles in their shortest plain or exponent form, lists, record references
// and maps, and the failure for a double it cannot write.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "json/json.h"
#include "test_records.h"

namespace jt {
namespace {

// Encodes a Sample that differs from the default only in its name and cuts that value out, quotes
// included.
std::string WrittenName(const std::string& text) {
  Sample record;
  record.Name = text;
  const std::string written = *json::Encode(record);
  // Head and tail are the fixed text around the value, so a change to the fields of Sample has to
  // be made here too.
  const std::string head = "{\"id\":0,\"status\":0,\"amount\":0,\"name\":";
  const std::string tail = ",\"Keys\":null,\"chips\":null}";
  // Checks the frame before cutting, since with a different frame the lengths below would cut out
  // the wrong piece.
  EXPECT_TRUE(written.starts_with(head) && written.ends_with(tail)) << written;
  return written.substr(head.size(),
                        written.size() - head.size() - tail.size());
}

// Returns the written number or "error: " and the message, so the failure test can compare strings
// in the same way as the table of doubles.
std::string WrittenAmount(double value) {
  Sample record;
  record.Amount = value;
  auto written = json::Encode(record);
  if (!written) return "error: " + written.error();
  const std::string head = "{\"id\":0,\"status\":0,\"amount\":";
  const std::string tail = ",\"name\":\"\",\"Keys\":null,\"chips\":null}";
  return written->substr(head.size(),
                         written->size() - head.size() - tail.size());
}

// Uses the largest uint64 and the smallest int64, where a detour through a type of the other sign
// or through double would show. The second Packing is left at its defaults and must still be
// written with all its members.
TEST(Writer, EveryFieldInDeclarationOrder) {
  Sample record;
  record.Id = 18446744073709551615u;
  record.Status = std::numeric_limits<int64_t>::min();
  record.Amount = 12.5;
  record.Name = "n";
  record.Keys = std::vector<std::string>{"a", ""};
  record.Chips = std::vector<Packing>{{"s", "i", 3}, {}};
  EXPECT_EQ(*json::Encode(record),
            "{\"id\":18446744073709551615,\"status\":-9223372036854775808,"
            "\"amount\":12.5,\"name\":\"n\",\"Keys\":[\"a\",\"\"],\"chips\":[{"
            "\"chipSno\":\"s\",\"packInfo\":\"i\",\"packCount\":3},{"
            "\"chipSno\":\"\",\"packInfo\":\"\",\"packCount\":0}]}");
}

TEST(Writer, AbsentAndEmptyLists) {
  Sample record;
  EXPECT_EQ(*json::Encode(record),
            "{\"id\":0,\"status\":0,\"amount\":0,\"name\":\"\",\"Keys\":null,"
            "\"chips\":null}");
  // emplace makes the optional hold an empty vector, which turns null into [] in the output.
  record.Keys.emplace();
  record.Chips.emplace();
  EXPECT_EQ(*json::Encode(record),
            "{\"id\":0,\"status\":0,\"amount\":0,\"name\":\"\",\"Keys\":[],"
            "\"chips\":[]}");
}

// An optional record without a value is null, but an empty map is {}, since the map itself has no
// absent state.
TEST(Writer, RecordReferencesAndMaps) {
  Holder holder;
  const std::string inner =
      "{\"id\":0,\"status\":0,\"amount\":0,\"name\":\"\",\"Keys\":null,"
      "\"chips\":null}";
  const std::string zero =
      "{\"chipSno\":\"\",\"packInfo\":\"\",\"packCount\":0}";
  EXPECT_EQ(*json::Encode(holder),
            "{\"inner\":" + inner +
                ",\"maybe\":null,\"uses\":{},\"task\":\"\",\"desk\":\"\"}");
  // Gives the optional a default Packing, so maybe is now written as a zero record and no longer
  // as null.
  holder.Maybe.emplace();
  // Ascending byte order of the keys before escaping; a prefix first.
  for (std::string key : {"b", "ab", "a", "", "B", "\xc3\xa9", "<", "\x01"}) {
    holder.Uses[key] = Packing{};
  }
  // The order shows that sorting comes before escaping: the key 0x01 stands before B (0x42), while
  // its escaped form begins with a backslash (0x5C) and would stand after it. < (0x3C) is in the
  // same position.
  EXPECT_EQ(*json::Encode(holder),
            "{\"inner\":" + inner + ",\"maybe\":" + zero +
                ",\"uses\":{\"\":" + zero + ",\"\\u0001\":" + zero +
                ",\"\\u003c\":" + zero + ",\"B\":" + zero + ",\"a\":" + zero +
                ",\"ab\":" + zero + ",\"b\":" + zero + ",\"\xc3\xa9\":" + zero +
                "},\"task\":\"\",\"desk\":\"\"}");
}

TEST(Writer, TextEscapes) {
  struct Text {
    std::string text;
    std::string written;
  };
  const std::vector<Text> texts = {
      {"<b> & \"x\"", R"("\u003cb\u003e \u0026 \"x\"")"},
      {"a\\b/c", R"("a\\b/c")"},
      {"\n\r\t", R"("\n\r\t")"},
      {std::string("\0\x01\x08\x0b\x0c\x1f", 6),
       R"("\u0000\u0001\u0008\u000b\u000c\u001f")"},
      {"\xe2\x80\xa8\xe2\x80\xa9", R"("\u2028\u2029")"},
      {"\x7f \x20 ~", "\"\x7f   ~\""},
      {"\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80\xef\xbf\xbd",
       "\"\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80\xef\xbf\xbd\""},
      {"\xe2\x80\xa7\xe2\x80\xaa", "\"\xe2\x80\xa7\xe2\x80\xaa\""},
      // Each byte that begins no valid sequence is \ufffd; writing goes on
      // with the next byte.
      {"\xff", R"("\ufffd")"},
      {"a\x80z", R"("a\ufffdz")"},
      {"\xc3", R"("\ufffd")"},
      {"\xc3(", R"("\ufffd(")"},
      {"\xe4\xb8", R"("\ufffd\ufffd")"},
      {"\xc0\xaf", R"("\ufffd\ufffd")"},
      {"\xe0\x80\xaf", R"("\ufffd\ufffd\ufffd")"},
      {"\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},
      {"\xf4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},
      {"\xf8\x88\x80\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd\ufffd")"},
      {"\xf0\x9f\x98", R"("\ufffd\ufffd\ufffd")"},
      {"\xe2\x80", R"("\ufffd\ufffd")"},
  };
  for (const Text& t : texts) {
    EXPECT_EQ(WrittenName(t.text), t.written);
  }
}

// Starts from double values, so it checks the number format without the reader taking part.
TEST(Writer, Doubles) {
  struct Double {
    double value;
    std::string written;
  };
  // The plain form reaches up to just below 1e21, as 999999999999999900000 shows, and down to
  // 0.000001. 9007199254740993 is 2^53 + 1, which no double can hold; the literal is already
  // rounded to the even neighbour ending in 2 before the writer sees it. Negative zero keeps its
  // sign.
  const std::vector<Double> doubles = {
      {0.0, "0"},
      {-0.0, "-0"},
      {12.0, "12"},
      {12.5, "12.5"},
      {-3.25, "-3.25"},
      {0.1, "0.1"},
      {1e20, "100000000000000000000"},
      {1e21, "1e+21"},
      {-1e21, "-1e+21"},
      {999999999999999900000.0, "999999999999999900000"},
      {0.000001, "0.000001"},
      {-0.000001, "-0.000001"},
      {0.0000001, "1e-7"},
      {9.99999e-7, "9.99999e-7"},
      {1.5e-10, "1.5e-10"},
      {1.2345678901234568e+29, "1.2345678901234568e+29"},
      {5e-324, "5e-324"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::numeric_limits<double>::min(), "2.2250738585072014e-308"},
      {123456789.125, "123456789.125"},
      {9007199254740993.0, "9007199254740992"},
      {1e100, "1e+100"},
  };
  for (const Double& d : doubles) {
    EXPECT_EQ(WrittenAmount(d.value), d.written) << d.written;
  }
}

// JSON has no spelling for these values, so encoding returns an error. The sign of an infinity is
// part of the message.
TEST(Writer, NaNAndInfinitiesFail) {
  EXPECT_EQ(WrittenAmount(std::nan("")), "error: json: unsupported value: NaN");
  EXPECT_EQ(WrittenAmount(std::numeric_limits<double>::infinity()),
            "error: json: unsupported value: +Inf");
  EXPECT_EQ(WrittenAmount(-std::numeric_limits<double>::infinity()),
            "error: json: unsupported value: -Inf");
  // Write appends; a failed write leaves the output as it was.
  Holder holder;
  holder.Inner.Chips = std::vector<Packing>{{}};
  // The bad number is inside inner, behind id and status in declaration order, so the failure
  // comes up when part of the record has already been dealt with. Nothing of that part may remain
  // in out.
  holder.Inner.Amount = std::nan("");
  std::string out = "prefix";
  EXPECT_FALSE(json::Write(holder, out));
  EXPECT_EQ(out, "prefix");
  holder.Inner.Amount = 1;
  // The same holder and the same string are used again, so this also shows that the failed call
  // does not hinder a later one and that the new text follows the prefix.
  ASSERT_TRUE(json::Write(holder, out));
  EXPECT_TRUE(out.starts_with("prefix{\"inner\":{\"id\":0,")) << out;
}

}  // namespace
}  // namespace jt
