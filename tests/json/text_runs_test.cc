// Texts are scanned several bytes at a time: a byte that needs a closer look
// is found at every position of short and long texts, in both directions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/detail/emit.h"
#include "json/json.h"
#include "test_records.h"

namespace jt {
namespace {

// For the writer test raw is the text and written its JSON form; for the reader test raw is JSON
// source and written the decoded bytes.
struct Special {
  std::string raw;
  std::string written;
};

// Lengths 0 to 39 with the special part at every offset put it before, on and after the edges of
// any block the scan might use within that span.
TEST(TextRuns, WriterFindsEverySpecialByteAtEveryPosition) {
  const std::vector<Special> specials = {
      {"\"", "\\\""},           {"\\", "\\\\"},
      {"<", "\\u003c"},         {">", "\\u003e"},
      {"&", "\\u0026"},         {"\x01", "\\u0001"},
      {"\x1f", "\\u001f"},      {"\x7f", "\x7f"},
      {"\x80", "\\ufffd"},      {"\xe9", "\\ufffd"},
      {"\xc3\xa9", "\xc3\xa9"}, {"\xe2\x80\xa8", "\\u2028"},
  };
  for (const Special& special : specials) {
    for (size_t length = 0; length < 40; ++length) {
      // The bound is inclusive so that the special part also comes last, with no plain byte after
      // it.
      for (size_t at = 0; at <= length; ++at) {
        const std::string text =
            std::string(at, 'a') + special.raw + std::string(length - at, 'b');
        std::string out;
        json::detail::AppendText(out, text);
        EXPECT_EQ(out, "\"" + std::string(at, 'a') + special.written +
                           std::string(length - at, 'b') + "\"");
      }
    }
  }
}

TEST(TextRuns, ReaderFindsEverySpecialByteAtEveryPosition) {
  const std::vector<Special> specials = {
      {"\\n", "\n"},    {"\\\"", "\""},           {"\xff", "\xef\xbf\xbd"},
      {"\x7f", "\x7f"}, {"\xc3\xa9", "\xc3\xa9"},
  };
  for (const Special& special : specials) {
    for (size_t length = 0; length < 40; ++length) {
      for (size_t at = 0; at <= length; ++at) {
        const std::string head(at, 'a');
        const std::string tail(length - at, 'b');
        // A new record each time, so a name left from the previous round cannot make a failed read
        // look right.
        Sample record;
        ASSERT_TRUE(json::Read(
            "{\"name\":\"" + head + special.raw + tail + "\"}", record));
        EXPECT_EQ(record.Name, head + special.written + tail);
      }
    }
  }
  // A raw control byte must end the read with an error, however many plain bytes come before it.
  for (size_t length = 0; length < 40; ++length) {
    Sample record;
    auto read = json::Read(
        "{\"name\":\"" + std::string(length, 'a') + "\x01\"}", record);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), "invalid character '\\x01' in string literal");
  }
}

}  // namespace
}  // namespace jt
