// Hostile input: deep nesting, huge numbers, long texts, NUL bytes and cut
// escapes give a failure text or a value, never a crash or a deep stack.
#include <gtest/gtest.h>

#include <string>

#include "outcome.h"
#include "test_records.h"

namespace jt {
namespace {

constexpr size_t kDeep = 1000000;

TEST(BadInput, DeepNestingIsWalkedWithoutRecursion) {
  EXPECT_EQ(Outcome<Sample>(std::string(kDeep, '[')),
            "error: unexpected end of JSON input");
  EXPECT_EQ(Outcome<Sample>(std::string(kDeep, '[') + std::string(kDeep, ']')),
            "error: json: cannot unmarshal array into Go value of type "
            "main.Sample");
  std::string objects;
  for (size_t i = 0; i < kDeep / 8; ++i) objects += "{\"a\":[";
  EXPECT_EQ(Outcome<Sample>("{\"x\":" + objects),
            "error: unexpected end of JSON input");
  // Deep values in an unknown member or a mismatched field are still read to
  // their end.
  const std::string deep = std::string(kDeep, '[') + std::string(kDeep, ']');
  EXPECT_EQ(Outcome<Sample>("{\"zzz\":" + deep + ",\"id\":4}"),
            "{\"id\":4,\"status\":0,\"amount\":0,\"name\":\"\",\"Keys\":null,"
            "\"chips\":null}");
  EXPECT_EQ(Outcome<Sample>("{\"id\":" + deep + "}"),
            "error: json: cannot unmarshal array into Go struct field "
            "Sample.id of type uint64");
  EXPECT_EQ(Outcome<Sample>("{\"Keys\":[" + deep + "]}"),
            "error: json: cannot unmarshal array into Go struct field "
            "Sample.Keys of type string");
  EXPECT_EQ(Outcome<Sample>("{\"zzz\":" + std::string(kDeep, '[') + "1}"),
            "error: invalid character '}' after array element");
}

TEST(BadInput, HugeNumbers) {
  const std::string digits(100000, '9');
  EXPECT_EQ(Outcome<Sample>("{\"id\":" + digits + "}"),
            "error: json: cannot unmarshal number " + digits +
                " into Go struct field Sample.id of type uint64");
  EXPECT_EQ(Outcome<Sample>("{\"amount\":0." + digits + "}"),
            "{\"id\":0,\"status\":0,\"amount\":1,\"name\":\"\",\"Keys\":null,"
            "\"chips\":null}");
  EXPECT_EQ(Outcome<Sample>("{\"amount\":" + digits + "}"),
            "error: json: cannot unmarshal number " + digits +
                " into Go struct field Sample.amount of type float64");
  EXPECT_EQ(Outcome<Sample>("{\"zzz\":" + digits + "e" + digits + "}"),
            "{\"id\":0,\"status\":0,\"amount\":0,\"name\":\"\",\"Keys\":null,"
            "\"chips\":null}");
}

TEST(BadInput, LongTextsAndNulBytes) {
  const std::string text(4 << 20, 'x');
  Sample record;
  ASSERT_TRUE(json::Read("{\"name\":\"" + text + "\"}", record));
  EXPECT_EQ(record.Name, text);
  EXPECT_EQ(Outcome<Sample>(std::string("{\"name\":\"\0\"}", 12)),
            "error: invalid character '\\x00' in string literal");
  EXPECT_EQ(Outcome<Sample>(std::string("{\0}", 3)),
            "error: invalid character '\\x00' looking for beginning of object "
            "key string");
  EXPECT_EQ(Outcome<Sample>(std::string("{}\0", 3)),
            "error: invalid character '\\x00' after top-level value");
}

TEST(BadInput, CutEscapes) {
  for (std::string cut : {"\\", "\\u", "\\u0", "\\u00", "\\u004", "\\ud800\\",
                          "\\ud800\\u", "\\ud800\\udc0"}) {
    EXPECT_EQ(Outcome<Sample>("{\"name\":\"" + cut),
              "error: unexpected end of JSON input")
        << cut;
  }
}

}  // namespace
}  // namespace jt
