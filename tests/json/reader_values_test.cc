// What the reader fills: member matching, absent and null members, repeated
// members, texts with their escapes and invalid bytes, the number rules of
// each field kind and the kind-mismatch texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outcome.h"
#include "test_records.h"

namespace jt {
namespace {

// The written form of a Sample from its six member values.
std::string S(std::string_view id, std::string_view status,
              std::string_view amount, std::string_view name,
              std::string_view keys, std::string_view chips) {
  // The values are pasted in as they stand, so a caller passes finished JSON: a text brings its
  // own quotes, as in "\"n\"", and an absent list is the word null. Names and their order must
  // stay equal to the field tuple of Record<Sample>, because the result is compared as one whole
  // string.
  std::string out = "{\"id\":";
  out += id;
  out += ",\"status\":";
  out += status;
  out += ",\"amount\":";
  out += amount;
  out += ",\"name\":";
  out += name;
  out += ",\"Keys\":";
  out += keys;
  out += ",\"chips\":";
  out += chips;
  out += '}';
  return out;
}

// Unlike S, this puts the quotes round the two texts itself, so they are passed bare and, if
// needed, already escaped. P("s", "x", "0") gives {"chipSno":"s","packInfo":"x","packCount":0}.
std::string P(std::string_view sno, std::string_view info,
              std::string_view count) {
  return "{\"chipSno\":\"" + std::string(sno) + "\",\"packInfo\":\"" +
         std::string(info) + "\",\"packCount\":" + std::string(count) + "}";
}

// T picks the record type an input is read into. The expected string is either the record written
// out again or "error: " and the message, so one table can hold successes and failures side by
// side.
template <class T>
void ExpectAll(const std::vector<Case>& cases) {
  // EXPECT_EQ lets the remaining cases run after a failure. The input is added to the message
  // because all cases fail on the same source line and could not be told apart otherwise.
  for (const Case& c : cases) {
    EXPECT_EQ(Outcome<T>(c.input), c.expected) << "input: " << c.input;
  }
}

// A top-level null counts as success and changes nothing. The other kinds fail with a message that
// names the record type alone, since no member has been entered yet.
TEST(ReaderValues, TopLevelNullOrObject) {
  // The lists are null and not [] because Keys and Chips are optionals that hold nothing until a
  // list is read.
  const std::string fresh = S("0", "0", "0", "\"\"", "null", "null");
  // Ties the spelled-out form to what the helper reports for an untouched Sample, so the cases
  // below rest on a checked starting value.
  EXPECT_EQ(Fresh<Sample>(), fresh);
  ExpectAll<Sample>({
      {"null", fresh},
      {" null\n", fresh},
      {"{}", fresh},
      {"[]",
       "error: json: cannot unmarshal array into Go value of type main.Sample"},
      {"\"x\"",
       "error: json: cannot unmarshal string into Go value of type "
       "main.Sample"},
      {"-12.5",
       "error: json: cannot unmarshal number into Go value of type "
       "main.Sample"},
      {"true",
       "error: json: cannot unmarshal bool into Go value of type main.Sample"},
      {"false",
       "error: json: cannot unmarshal bool into Go value of type main.Sample"},
  });
}

TEST(ReaderValues, MemberNamesMatchWithoutRegardToCase) {
  ExpectAll<Sample>({
      {"{\"ID\":1}", S("1", "0", "0", "\"\"", "null", "null")},
      {"{\"Id\":2}", S("2", "0", "0", "\"\"", "null", "null")},
      {"{\"iD\":3}", S("3", "0", "0", "\"\"", "null", "null")},
      {"{\"id\":1,\"ID\":2}", S("2", "0", "0", "\"\"", "null", "null")},
      {"{\"ID\":2,\"id\":1}", S("1", "0", "0", "\"\"", "null", "null")},
      {"{\"keys\":[]}", S("0", "0", "0", "\"\"", "[]", "null")},
      {"{\"KEYS\":[\"a\"]}", S("0", "0", "0", "\"\"", "[\"a\"]", "null")},
      // U+212A KELVIN SIGN for k, U+017F LONG S for s.
      {"{\"\xe2\x84\xaa"
       "ey\xc5\xbf\":[]}",
       S("0", "0", "0", "\"\"", "[]", "null")},
      {"{\"\\u212aeys\":[]}", S("0", "0", "0", "\"\"", "[]", "null")},
      {"{\"\\u0069\\u0064\":9}", S("9", "0", "0", "\"\"", "null", "null")},
      {"{\"St\\u017fatus\":1}", S("0", "0", "0", "\"\"", "null", "null")},
      {"{\"\\u017ftatus\":4}", S("0", "4", "0", "\"\"", "null", "null")},
      // Nothing else folds: not the dotless i, not a trailing space.
      {"{\"\xc4\xb1"
       "d\":5}",
       S("0", "0", "0", "\"\"", "null", "null")},
      {"{\"id \":5}", S("0", "0", "0", "\"\"", "null", "null")},
      {"{\"i\":5,\"idd\":5}", S("0", "0", "0", "\"\"", "null", "null")},
      // The Kelvin sign stands only for a k, the long s only for an s.
      {"{\"\\u212ad\":5}", S("0", "0", "0", "\"\"", "null", "null")},
      {"{\"nam\\u017f\":\"x\"}", S("0", "0", "0", "\"\"", "null", "null")},
  });
  // An exact match wins over the first case-insensitive one.
  ExpectAll<Twin>({
      {"{\"key\":\"l\"}", "{\"KEY\":\"\",\"key\":\"l\"}"},
      {"{\"KEY\":\"u\"}", "{\"KEY\":\"u\",\"key\":\"\"}"},
      {"{\"Key\":\"x\"}", "{\"KEY\":\"x\",\"key\":\"\"}"},
      {"{\"\\u212aey\":\"x\"}", "{\"KEY\":\"x\",\"key\":\"\"}"},
  });
  ExpectAll<Holder>({
      {"{\"ta\\u017fk\":\"1\",\"de\\u017f\\u212a\":\"2\"}",
       "{\"inner\":" + S("0", "0", "0", "\"\"", "null", "null") +
           ",\"maybe\":null,\"uses\":{},\"task\":\"1\",\"desk\":\"2\"}"},
      {"{\"TASK\":\"1\",\"Desk\":\"2\"}",
       "{\"inner\":" + S("0", "0", "0", "\"\"", "null", "null") +
           ",\"maybe\":null,\"uses\":{},\"task\":\"1\",\"desk\":\"2\"}"},
  });
}

// Skipping must step over the whole value, nested lists and objects included, and then go on with
// the next member. The id inside "more" is a text, so reading it as Sample.id would give a
// mismatch; the expected 3 shows that it is passed over. An empty name is an unknown name like any
// other.
TEST(ReaderValues, UnknownMembersAreSkipped) {
  ExpectAll<Sample>({
      {"{\"zzz\":[1,{\"a\":[null,{}]},\"x\"],\"id\":3,\"more\":{\"id\":\"x\"}}",
       S("3", "0", "0", "\"\"", "null", "null")},
      {"{\"\":1}", S("0", "0", "0", "\"\"", "null", "null")},
  });
}

// What null does depends on the kind of the field: numbers, texts and nested records keep their
// value, while an optional list or record loses it. As a list element or map value, null stands
// for a zero value instead.
TEST(ReaderValues, AbsentAndNull) {
  // In the last case the first list leaves counts 2 and 3. The second list has null at position 0,
  // which resets that record to count 0, and {} at position 1, which names no member and so keeps
  // the 3.
  ExpectAll<Sample>({
      {"{\"id\":null,\"status\":null,\"amount\":null,\"name\":null,\"Keys\":"
       "null,\"chips\":null}",
       S("0", "0", "0", "\"\"", "null", "null")},
      // Null leaves a text or number as it was; it makes a list absent.
      {"{\"id\":5,\"id\":null,\"name\":\"n\",\"name\":null}",
       S("5", "0", "0", "\"n\"", "null", "null")},
      {"{\"Keys\":[\"a\"],\"Keys\":null}",
       S("0", "0", "0", "\"\"", "null", "null")},
      {"{\"Keys\":[]}", S("0", "0", "0", "\"\"", "[]", "null")},
      // A null element is an empty text or an all-zero record.
      {"{\"Keys\":[\"a\",null,\"b\"]}",
       S("0", "0", "0", "\"\"", "[\"a\",\"\",\"b\"]", "null")},
      {"{\"chips\":[null]}",
       S("0", "0", "0", "\"\"", "null", "[" + P("", "", "0") + "]")},
      // Also over what an earlier occurrence of the list left there.
      {"{\"Keys\":[\"a\",\"b\"],\"Keys\":[null,\"c\"]}",
       S("0", "0", "0", "\"\"", "[\"\",\"c\"]", "null")},
      {"{\"chips\":[{\"packCount\":2},{\"packCount\":3}],\"chips\":[null,{}]}",
       S("0", "0", "0", "\"\"", "null",
         "[" + P("", "", "0") + "," + P("", "", "3") + "]")},
  });
  // Inner is a plain member and not an optional, so it is written in full even when the input
  // never mentions it or gives null for it.
  const std::string fresh_inner = S("0", "0", "0", "\"\"", "null", "null");
  // The same null after a value has two outcomes here: inner keeps id 1, because it has no absent
  // state, while maybe goes back to null. A null map value still creates its entry, so key a
  // appears with a zero record.
  ExpectAll<Holder>({
      {"{\"inner\":null,\"maybe\":null,\"uses\":null}",
       "{\"inner\":" + fresh_inner +
           ",\"maybe\":null,\"uses\":{},\"task\":\"\",\"desk\":\"\"}"},
      {"{\"inner\":{\"id\":1},\"inner\":null}",
       "{\"inner\":" + S("1", "0", "0", "\"\"", "null", "null") +
           ",\"maybe\":null,\"uses\":{},\"task\":\"\",\"desk\":\"\"}"},
      {"{\"maybe\":{\"packCount\":1}}",
       "{\"inner\":" + fresh_inner + ",\"maybe\":" + P("", "", "1") +
           ",\"uses\":{},\"task\":\"\",\"desk\":\"\"}"},
      {"{\"maybe\":{\"packCount\":1},\"maybe\":null}",
       "{\"inner\":" + fresh_inner +
           ",\"maybe\":null,\"uses\":{},\"task\":\"\",\"desk\":\"\"}"},
      {"{\"uses\":{\"a\":null}}",
       "{\"inner\":" + fresh_inner + ",\"maybe\":null,\"uses\":{\"a\":" +
           P("", "", "0") + "},\"task\":\"\",\"desk\":\"\"}"},
  });
}

// For single values the last occurrence wins. A list takes the length of its last occurrence, but
// its elements are read into the records already there, so members that the later input does not
// name survive.
TEST(ReaderValues, RepeatedMembers) {
  // Traced for the two-and-three-element case: position 0 holds packInfo x and gains chipSno s,
  // position 1 holds packCount 2 and gains packInfo y, position 2 is new and stays zero. In the
  // shrinking case the counts 1 and 2 become 1 alone, and growing back to two gives 1 and 0, not
  // the old 2. A null in between drops the list, so the next {} starts from zero.
  ExpectAll<Sample>({
      {"{\"name\":\"a\",\"name\":\"b\"}",
       S("0", "0", "0", "\"b\"", "null", "null")},
      {"{\"Keys\":[\"a\",\"b\"],\"Keys\":[\"c\"]}",
       S("0", "0", "0", "\"\"", "[\"c\"]", "null")},
      {"{\"Keys\":[\"a\"],\"keys\":[\"c\",\"d\"]}",
       S("0", "0", "0", "\"\"", "[\"c\",\"d\"]", "null")},
      // A later element is read over the earlier one at its position.
      {"{\"chips\":[{\"chipSno\":\"a\",\"packCount\":3}],\"chips\":[{"
       "\"chipSno\":\"b\"}]}",
       S("0", "0", "0", "\"\"", "null", "[" + P("b", "", "3") + "]")},
      {"{\"chips\":[{\"packInfo\":\"x\"},{\"packCount\":2}],\"chips\":[{"
       "\"chipSno\":\"s\"},{\"packInfo\":\"y\"},{}]}",
       S("0", "0", "0", "\"\"", "null",
         "[" + P("s", "x", "0") + "," + P("", "y", "2") + "," + P("", "", "0") +
             "]")},
      // Positions that a shorter occurrence dropped start fresh.
      {"{\"chips\":[{\"packCount\":1},{\"packCount\":2}],\"chips\":[{}],"
       "\"chips\":[{},{}]}",
       S("0", "0", "0", "\"\"", "null",
         "[" + P("", "", "1") + "," + P("", "", "0") + "]")},
      {"{\"chips\":[{\"packCount\":2},{}],\"chips\":[]}",
       S("0", "0", "0", "\"\"", "null", "[]")},
      {"{\"chips\":[{\"packCount\":2}],\"chips\":null,\"chips\":[{}]}",
       S("0", "0", "0", "\"\"", "null", "[" + P("", "", "0") + "]")},
  });
  // What follows inner in a Holder whose other members were not set. The map case below spells its
  // ending out because there uses is filled.
  const std::string tail =
      ",\"maybe\":null,\"uses\":{},\"task\":\"\",\"desk\":\"\"}";
  // Name x survives because the second inner object names only id. Under uses, the second a
  // replaces the first completely, so packInfo is empty again and only packCount 2 remains. The
  // later uses object adds b without removing a.
  ExpectAll<Holder>({
      // A nested record is read over, too.
      {"{\"inner\":{\"id\":1,\"name\":\"x\"},\"inner\":{\"id\":2}}",
       "{\"inner\":" + S("2", "0", "0", "\"x\"", "null", "null") + tail},
      // A map member is a fresh record each time; the maps of several
      // occurrences add up.
      {"{\"uses\":{\"a\":{\"packInfo\":\"x\",\"packCount\":1},\"a\":{"
       "\"packCount\":2}},\"uses\":{\"b\":{}}}",
       "{\"inner\":" + S("0", "0", "0", "\"\"", "null", "null") +
           ",\"maybe\":null,\"uses\":{\"a\":" + P("", "", "2") +
           ",\"b\":" + P("", "", "0") + "},\"task\":\"\",\"desk\":\"\"}"},
  });
}

// Keys are sorted by their decoded bytes, neither in input order nor alphabetically without case:
// the empty key first, then B (0x42), a, ab, b and z, and last the e with an accent, whose first
// byte is 0xC3. Bytes compare as unsigned; as signed values 0xC3 would come before the letters.
TEST(ReaderValues, MapMembersInAscendingByteOrder) {
  EXPECT_EQ(Outcome<Holder>("{\"uses\":{\"b\":{},\"ab\":{},\"a\":{},\"\":{},"
                            "\"B\":{},\"\\u00e9\":{},\"z\":{}}}"),
            "{\"inner\":" + S("0", "0", "0", "\"\"", "null", "null") +
                ",\"maybe\":null,\"uses\":{\"\":" + P("", "", "0") +
                ",\"B\":" + P("", "", "0") + ",\"a\":" + P("", "", "0") +
                ",\"ab\":" + P("", "", "0") + ",\"b\":" + P("", "", "0") +
                ",\"z\":" + P("", "", "0") + ",\"\xc3\xa9\":" + P("", "", "0") +
                "},\"task\":\"\",\"desk\":\"\"}");
}

TEST(ReaderValues, TextEscapesAndInvalidBytes) {
  const std::vector<Case> texts = {
      {R"("\"\\\/\b\f\n\r\t")", R"("\"\\/\u0008\u000c\n\r\t")"},
      {R"("\u0000")", R"("\u0000")"},
      {R"("\u0041\u00e9\u4e2d")", "\"A\xc3\xa9\xe4\xb8\xad\""},
      {R"("\u003C\u003e\u0026")", R"("\u003c\u003e\u0026")"},
      {R"("\u2028\u2029")", R"("\u2028\u2029")"},
      {R"("\ud83d\ude00")", "\"\xf0\x9f\x98\x80\""},
      {R"("\uD83D\uDE00")", "\"\xf0\x9f\x98\x80\""},
      {R"("\udbff\udfff")", "\"\xf4\x8f\xbf\xbf\""},
      // A surrogate without its partner is U+FFFD; what follows is read by
      // itself.
      {R"("\ud800")", "\"\xef\xbf\xbd\""},
      {R"("\udc00")", "\"\xef\xbf\xbd\""},
      {R"("\ud800\u0041")",
       "\"\xef\xbf\xbd"
       "A\""},
      {R"("\ud800\ud800")", "\"\xef\xbf\xbd\xef\xbf\xbd\""},
      {R"("\ud800\udbff\udc00")", "\"\xef\xbf\xbd\xf4\x8f\xb0\x80\""},
      {R"("\udc00\ud800")", "\"\xef\xbf\xbd\xef\xbf\xbd\""},
      {R"("\ud800\n")", "\"\xef\xbf\xbd\\n\""},
      {R"("\ud800x")", "\"\xef\xbf\xbdx\""},
      // Raw bytes that begin no valid UTF-8 sequence: one U+FFFD each.
      {"\"\xff\"", "\"\xef\xbf\xbd\""},
      {"\"\xc3(\"", "\"\xef\xbf\xbd(\""},
      {"\"\xe4\xb8\"", "\"\xef\xbf\xbd\xef\xbf\xbd\""},
      {"\"\xc0\xaf\"", "\"\xef\xbf\xbd\xef\xbf\xbd\""},
      {"\"\xed\xa0\x80\"", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
      {"\"\xf4\x90\x80\x80\"",
       "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
      {"\"\x80\"", "\"\xef\xbf\xbd\""},
      // Valid characters stay as they are, 0x7F and U+FFFD included.
      {"\"\xc3\xa9\x7f\xef\xbf\xbd\xf0\x9f\x98\x80\"",
       "\"\xc3\xa9\x7f\xef\xbf\xbd\xf0\x9f\x98\x80\""},
  };
  // Inputs carry their own quotes and go in as the value of name. The other members must stay at
  // their defaults, which also shows that the reader found the right end of the text.
  for (const Case& c : texts) {
    EXPECT_EQ(Outcome<Sample>("{\"name\":" + c.input + "}"),
              S("0", "0", "0", c.expected, "null", "null"))
        << "text: " << c.input;
  }
  // A text read holds the decoded bytes, 0x00 included.
  Sample record;
  // The record is looked at directly because the writer would escape 0x00 and < again and hide
  // what is stored. ASSERT stops here on failure, as the name would then mean nothing.
  ASSERT_TRUE(json::Read(R"({"name":"a\u0000b\u003c"})", record));
  // The length 4 is needed: built from the literal alone, the expected string would end at the
  // 0x00 and be just "a".
  EXPECT_EQ(record.Name, std::string("a\0b<", 4));
}

// The spelling decides, not only the value: a minus sign, a fraction or an exponent is refused
// even where the number is whole, as with 7.0, 1E+0 and -0.
TEST(ReaderValues, UnsignedNumbers) {
  const auto id = [](std::string_view v) {
    return S(v, "0", "0", "\"\"", "null", "null");
  };
  // The message repeats the number exactly as the input spells it, so 1E+0 is not turned into 1.
  const auto bad = [](std::string_view v) {
    return "error: json: cannot unmarshal number " + std::string(v) +
           " into Go struct field Sample.id of type uint64";
  };
  // 18446744073709551615 is 2^64 - 1, the largest uint64. One more must be an error and not wrap
  // round to 0, and the same goes for a number with more digits than the type can ever hold.
  ExpectAll<Sample>({
      {"{\"id\":0}", id("0")},
      {"{\"id\":18446744073709551615}", id("18446744073709551615")},
      {"{\"id\":18446744073709551616}", bad("18446744073709551616")},
      {"{\"id\":99999999999999999999999}", bad("99999999999999999999999")},
      {"{\"id\":-1}", bad("-1")},
      {"{\"id\":-0}", bad("-0")},
      {"{\"id\":1.5}", bad("1.5")},
      {"{\"id\":7.0}", bad("7.0")},
      {"{\"id\":1e3}", bad("1e3")},
      {"{\"id\":1E+0}", bad("1E+0")},
  });
}

// Fractions and exponents are refused as for the unsigned field, but a minus sign is allowed. So
// -0 is accepted here and written as 0, since an integer has no negative zero.
TEST(ReaderValues, SignedNumbers) {
  const auto status = [](std::string_view v) {
    return S("0", v, "0", "\"\"", "null", "null");
  };
  const auto bad = [](std::string_view v) {
    return "error: json: cannot unmarshal number " + std::string(v) +
           " into Go struct field Sample.status of type int64";
  };
  // The range is not symmetric: 9223372036854775808 is one too many, while the same digits with a
  // minus sign are the smallest int64 and must be read. Negating a positive int64 after parsing
  // would not reach that value.
  ExpectAll<Sample>({
      {"{\"status\":-5}", status("-5")},
      {"{\"status\":-0}", status("0")},
      {"{\"status\":9223372036854775807}", status("9223372036854775807")},
      {"{\"status\":-9223372036854775808}", status("-9223372036854775808")},
      {"{\"status\":9223372036854775808}", bad("9223372036854775808")},
      {"{\"status\":-9223372036854775809}", bad("-9223372036854775809")},
      {"{\"status\":1.0}", bad("1.0")},
      {"{\"status\":2.5}", bad("2.5")},
      {"{\"status\":1e2}", bad("1e2")},
  });
}

// The reader rounds to the nearest double and the writer gives the shortest digits for it. In
// these cases sizes from 0.000001 up to below 1e21 come out plain, and smaller or larger ones with
// an exponent.
TEST(ReaderValues, Doubles) {
  // 4e-324 rounds to the smallest positive double, written 5e-324, while 1e-400 is too small and
  // becomes zero with its sign kept. A zero with a huge exponent is still 0, so the exponent alone
  // must not decide that a number is out of range. The last case has 51 digits and e-50, which
  // cancel to 1; digits and exponent have to be weighed together.
  const std::vector<Case> doubles = {
      {"12.0", "12"},
      {"12.50", "12.5"},
      {"1E5", "100000"},
      {"1e20", "100000000000000000000"},
      {"1e21", "1e+21"},
      {"0.000001", "0.000001"},
      {"0.0000001", "1e-7"},
      {"9.99999e-7", "9.99999e-7"},
      {"1.5e-10", "1.5e-10"},
      {"-0", "-0"},
      {"-0.0e-0", "-0"},
      {"0.1", "0.1"},
      {"0.30000000000000004", "0.30000000000000004"},
      {"123456789012345678901234567890", "1.2345678901234568e+29"},
      {"1.2345678901234567e20", "123456789012345670000"},
      {"5e-324", "5e-324"},
      {"4e-324", "5e-324"},
      {"1.7976931348623157e308", "1.7976931348623157e+308"},
      {"-123.456e-2", "-1.23456"},
      {"1e-400", "0"},
      {"-1e-400", "-0"},
      {"0e999999999999", "0"},
      {"0.0000000000000000000000000000000001e-99999999999999999999", "0"},
      {"100000000000000000000000000000000000000000000000000e-50", "1"},
  };
  for (const Case& c : doubles) {
    EXPECT_EQ(Outcome<Sample>("{\"amount\":" + c.input + "}"),
              S("0", "0", c.expected, "\"\"", "null", "null"))
        << "number: " << c.input;
  }
  // Numbers too large are errors, unlike those too small, which become zero.
  // 179769313486231590000e288 is 1.7976931348623159e308, just past the largest double, and checks
  // that the limit is found by value and not by the size of the exponent.
  for (std::string_view huge :
       {"1e400", "-1e400", "1.8e308", "179769313486231590000e288",
        "1e99999999999999999999"}) {
    EXPECT_EQ(Outcome<Sample>("{\"amount\":" + std::string(huge) + "}"),
              "error: json: cannot unmarshal number " + std::string(huge) +
                  " into Go struct field Sample.amount of type float64");
  }
}

// The place in a message is made of the innermost record's type name and the path of member names
// from the outermost record down. Names are the declared ones, so input "keys" is reported as
// Sample.Keys.
TEST(ReaderValues, KindMismatches) {
  // The found text carries the number itself only where a number met a number field but does not
  // fit it, as in "number -1" for packCount. A number met by a text, list or record field is plain
  // "number".
  const auto mismatch = [](std::string_view found, std::string_view where,
                           std::string_view type) {
    return "error: json: cannot unmarshal " + std::string(found) +
           " into Go struct field " + std::string(where) + " of type " +
           std::string(type);
  };
  // A wrong list is reported with the list type and a wrong element with the element type: {} for
  // Keys names []string, [1] names string. In the chips case with three bad values only the first,
  // the bare 1, is reported. A later good value does not clear an earlier mismatch, as the
  // repeated id shows.
  ExpectAll<Sample>({
      {"{\"id\":\"7\"}", mismatch("string", "Sample.id", "uint64")},
      {"{\"id\":true}", mismatch("bool", "Sample.id", "uint64")},
      {"{\"status\":[]}", mismatch("array", "Sample.status", "int64")},
      {"{\"amount\":{}}", mismatch("object", "Sample.amount", "float64")},
      {"{\"name\":5}", mismatch("number", "Sample.name", "string")},
      {"{\"name\":false}", mismatch("bool", "Sample.name", "string")},
      {"{\"Keys\":{}}", mismatch("object", "Sample.Keys", "[]string")},
      {"{\"Keys\":\"a\"}", mismatch("string", "Sample.Keys", "[]string")},
      {"{\"keys\":[1]}", mismatch("number", "Sample.Keys", "string")},
      {"{\"Keys\":[[]]}", mismatch("array", "Sample.Keys", "string")},
      {"{\"chips\":[1]}", mismatch("number", "Sample.chips", "main.Packing")},
      {"{\"chips\":{}}", mismatch("object", "Sample.chips", "[]main.Packing")},
      {"{\"chips\":[{\"packCount\":-1}]}",
       mismatch("number -1", "Packing.chips.packCount", "uint64")},
      {"{\"chips\":[{\"chipSno\":1}]}",
       mismatch("number", "Packing.chips.chipSno", "string")},
      // The first mismatch in document order wins; reading goes on.
      {"{\"id\":\"x\",\"name\":5}", mismatch("string", "Sample.id", "uint64")},
      {"{\"chips\":[1,{\"packCount\":\"x\"}],\"id\":-1}",
       mismatch("number", "Sample.chips", "main.Packing")},
      {"{\"id\":\"x\",\"id\":7}", mismatch("string", "Sample.id", "uint64")},
  });
  // List positions and map keys leave no trace in the path: a bad packCount under key a is
  // Packing.uses.packCount. The path and type name must also be restored when a nested record
  // ends; after a good inner, the bad task is Holder.task and not something below inner.
  ExpectAll<Holder>({
      {"{\"inner\":[]}", mismatch("array", "Holder.inner", "main.Sample")},
      {"{\"inner\":{\"chips\":[{\"packCount\":\"x\"}]}}",
       mismatch("string", "Packing.inner.chips.packCount", "uint64")},
      {"{\"inner\":{\"id\":1},\"task\":1}",
       mismatch("number", "Holder.task", "string")},
      {"{\"maybe\":5}", mismatch("number", "Holder.maybe", "main.Packing")},
      {"{\"maybe\":{\"packCount\":1.5}}",
       mismatch("number 1.5", "Packing.maybe.packCount", "uint64")},
      {"{\"uses\":[]}",
       mismatch("array", "Holder.uses", "map[string]main.Packing")},
      {"{\"uses\":{\"a\":\"x\"}}",
       mismatch("string", "Holder.uses", "main.Packing")},
      {"{\"uses\":{\"a\":{\"packCount\":true}}}",
       mismatch("bool", "Packing.uses.packCount", "uint64")},
  });
}

}  // namespace
}  // namespace jt
