// The encoded Response that COMPLETED carries, byte for byte.
#include "response_codec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// Compares shim::EncodeResponse with the exact protobuf bytes expected, through a table of
// responses and a separate check of total sizes. A last test covers the one refusal, a message
// that is not UTF-8.
struct EncodeCase {
  const char* name;
  shim::Response response;
  std::string bytes;
};

class ResponseEncodingTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(ResponseEncodingTest, EncodesProto3Form) {
  const EncodeCase& c = GetParam();
  auto encoded = shim::EncodeResponse(c.response);
  ASSERT_TRUE(encoded.has_value()) << encoded.error();
  EXPECT_EQ(*encoded, c.bytes);
}

const std::string kInitPayload = "vantrel chain init success";
const std::string kEmptyParamText =
    "\xE5\x8F\x82\xE6\x95\xB0\xE5\x86\x85\xE5\xAE\xB9\xE4\xB8\xBA\xE7\xA9\xBA";
const std::string kUnsupported = " Unsupported function name ";

// \x08 introduces the status as a varint, \x12 the message and \x1A the payload, the latter two
// followed by a length. \xC8\x01 is 72 + 128 = 200 and \xF4\x03 is 116 + 3 * 128 = 500. Zero or
// empty fields are left out, so a default response encodes to nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResponseEncodingTest,
    ::testing::Values(
        EncodeCase{"init", shim::Success(kInitPayload),
                   "\x08\xC8\x01\x1A\x1A" + kInitPayload},
        EncodeCase{"empty_param_text", shim::Success(kEmptyParamText),
                   "\x08\xC8\x01\x1A\x12" + kEmptyParamText},
        EncodeCase{"empty_payload", shim::Success(""), "\x08\xC8\x01"},
        EncodeCase{"unsupported", shim::Error(kUnsupported),
                   "\x08\xF4\x03\x12\x1B" + kUnsupported},
        EncodeCase{"payload_not_utf8", shim::Success("\xFF\xFE"),
                   "\x08\xC8\x01\x1A\x02\xFF\xFE"},
        EncodeCase{"all_zero", shim::Response{}, ""}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(ResponseEncodingTest, SizesOfKnownAnswers) {
  // Three bytes of status, two of tag and length, then the text: 3 + 2 + 26 = 31.
  EXPECT_EQ(shim::EncodeResponse(shim::Success(kInitPayload))->size(), 31u);
  EXPECT_EQ(shim::EncodeResponse(shim::Success(kEmptyParamText))->size(), 23u);
  EXPECT_EQ(shim::EncodeResponse(shim::Error(kUnsupported))->size(), 32u);
}

TEST(ResponseEncodingTest, MessageMustBeUtf8) {
  // \xC3 opens a two-byte sequence that "(" cannot continue. The payload has no such rule, as the
  // payload_not_utf8 row shows.
  auto encoded = shim::EncodeResponse(shim::Error("\xC3(" + kUnsupported));
  ASSERT_FALSE(encoded.has_value());
  EXPECT_EQ(encoded.error(),
            "proto: field \"protos.Response.Message\" contains invalid UTF-8");
}

}  // namespace
