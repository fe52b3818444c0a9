// Composite keys: layout, and the validity rules with their failure texts.
#include "shim/composite_key.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// Each row drives one CreateCompositeKey call, and the fails flag picks the branch that checks it.
// With false, expected holds the exact key bytes. With true, it holds the whole error text, so a
// change of wording breaks the row just as a change of layout does.
struct KeyCase {
  const char* name;
  std::string object_type;
  std::vector<std::string> attributes;
  std::string expected;  // the key, or the failure text
  bool fails;
};

const std::string kNotAllowed =
    ". U+0000 and U+10FFFF are not allowed in the input attribute of a "
    "composite key";

class CompositeKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(CompositeKeyTest, FormsKeyOrFails) {
  const KeyCase& c = GetParam();
  auto key = shim::CreateCompositeKey(c.object_type, c.attributes);
  // The ASSERT in each branch ends the row before the wrong side of the result is read: error() is
  // looked at only after a failure, *key only after success.
  if (c.fails) {
    ASSERT_FALSE(key.has_value()) << c.name;
    EXPECT_EQ(key.error(), c.expected) << c.name;
  } else {
    ASSERT_TRUE(key.has_value()) << c.name << ": " << key.error();
    EXPECT_EQ(*key, c.expected) << c.name;
  }
}

// A key is U+0000, then the object type and each attribute, each closed by U+0000; {"L", ""}
// therefore ends in two zero bytes. The s suffix keeps those bytes, since a plain literal would be
// cut at the first one. Positions in failure texts count bytes: a two-byte letter before U+10FFFF
// gives 2, not 1. Encoding is judged first, so "a\0\xFF" is reported as invalid UTF-8 although it
// also holds U+0000.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompositeKeyTest,
    ::testing::Values(
        KeyCase{"chip use",
                "used_key",
                {"L-1", "SN9"},
                "\0used_key\0L-1\0SN9\0"s,
                false},
        KeyCase{"no attributes", "used_key", {}, "\0used_key\0"s, false},
        KeyCase{"empty attribute",
                "used_key",
                {"L", ""},
                "\0used_key\0L\0\0"s,
                false},
        KeyCase{"empty object type", "", {""}, "\0\0\0"s, false},
        KeyCase{"multi-byte text",
                "t",
                {"\xE4\xB8\xAD"},
                "\0t\0\xE4\xB8\xAD\0"s,
                false},
        KeyCase{"U+10FFFE allowed",
                "t",
                {"\xF4\x8F\xBF\xBE"},
                "\0t\0\xF4\x8F\xBF\xBE\0"s,
                false},
        KeyCase{"U+0000 after three letters",
                "used_key",
                {"abc\0"s, "x"},
                "input contain unicode U+0000 starting at position [3]" +
                    kNotAllowed,
                true},
        KeyCase{"U+10FFFF after a two-byte letter",
                "used_key",
                {"L", "\xC3\xA9\xF4\x8F\xBF\xBF"},
                "input contain unicode U+10FFFF starting at position [2]" +
                    kNotAllowed,
                true},
        KeyCase{"first attribute decides",
                "used_key",
                {"\xF4\x8F\xBF\xBF", "\0"s},
                "input contain unicode U+10FFFF starting at position [0]" +
                    kNotAllowed,
                true},
        KeyCase{"object type tested first",
                "o\0"s,
                {"\0"s},
                "input contain unicode U+0000 starting at position [1]" +
                    kNotAllowed,
                true},
        KeyCase{"invalid byte",
                "used_key",
                {"a\0\xFF"s},
                "not a valid utf8 string: [6100ff]",
                true},
        KeyCase{"overlong form",
                "\xC0\x80",
                {},
                "not a valid utf8 string: [c080]",
                true},
        KeyCase{"surrogate",
                "t",
                {"\xED\xA0\x80"},
                "not a valid utf8 string: [eda080]",
                true},
        KeyCase{"above U+10FFFF",
                "t",
                {"\xF4\x90\x80\x80"},
                "not a valid utf8 string: [f4908080]",
                true},
        KeyCase{"truncated sequence",
                "t",
                {"\xE4\xB8"},
                "not a valid utf8 string: [e4b8]",
                true}),
    [](const auto& param_info) {
      std::string name = param_info.param.name;
      for (char& c : name) {
        // gtest accepts only letters, digits and underscores here, and names must stay unique
        // after the replacement. The cast matters because isalnum is undefined for negative char
        // values.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

// No attribute may contain U+10FFFF, so in byte order this end key sorts after every composite key
// that starts with the given prefix.
TEST(RangeEndKeyTest, AppendsMaxCodePoint) {
  EXPECT_EQ(shim::RangeEndKey("\0used_key\0A\0"s),
            "\0used_key\0A\0\xF4\x8F\xBF\xBF"s);
}

}  // namespace
