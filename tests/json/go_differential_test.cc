// Differential test against Go's encoding/json: a corpus of documents (hand
// made ones, random mutations of them, random doubles, random texts) read and
// written again by both, answers and failure texts compared whole. Where Go
// departs from the intended behaviour the Go answer is mapped first: input
// that ends inside a literal, number or escape is "unexpected end of JSON
// input", and the byte 0x7F is shown as '\u007f'.
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "json/detail/emit.h"
#include "outcome.h"
#include "test_records.h"
#include "vantrel_chain/records.h"

namespace jt {
namespace {

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 0xF];
  }
  return out;
}

std::string Unhex(std::string_view hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out += static_cast<char>(
        std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  }
  return out;
}

template <class T>
std::string Answer(std::string_view input) {
  T record{};
  if (auto read = json::Read(input, record); !read)
    return "err " + read.error();
  auto written = json::Encode(record);
  return written ? "ok " + *written : "err " + written.error();
}

const std::map<std::string, std::function<std::string(std::string_view)>>&
Readers() {
  static const std::map<std::string,
                        std::function<std::string(std::string_view)>>
      readers = {
          {"Sample", Answer<Sample>},
          {"Holder", Answer<Holder>},
          {"Twin", Answer<Twin>},
          {"CompanyInfo", Answer<vantrel::CompanyInfo>},
          {"InvoiceInfoDto", Answer<vantrel::InvoiceInfoDto>},
          {"BizInfoDto", Answer<vantrel::BizInfoDto>},
          {"ChipUsedDto", Answer<vantrel::ChipUsedDto>},
          {"TransferList", Answer<vantrel::TransferList>},
      };
  return readers;
}

// Go's answer mapped to the intended one.
std::string Intended(const std::string& input, std::string go) {
  if (!go.starts_with("err ")) return go;
  const size_t at = go.rfind('@');
  if (at != std::string::npos && !go.starts_with("err json:")) {
    const size_t offset = std::stoul(go.substr(at + 1));
    go.resize(at);
    const bool at_end =
        offset == input.size() && (input.empty() || input.back() != ' ');
    if (at_end && go.starts_with("err invalid character ' ' ")) {
      return "err unexpected end of JSON input";
    }
  }
  const std::string go_del = "'\\x7f'";
  if (size_t pos = go.find(go_del); pos != std::string::npos) {
    go.replace(pos, go_del.size(), "'\\u007f'");
  }
  return go;
}

struct Request {
  std::string type;  // empty for a text request
  std::string bytes;
};

class GoDifferential : public ::testing::Test {
 protected:
  // Test processes may run side by side: each has its own files.
  static std::string Own(const std::string& name) {
    return std::to_string(getpid()) + "." + name;
  }

  static void TearDownTestSuite() {
    for (const char* name :
         {"gojson", "build.log", "requests.txt", "answers.txt"}) {
      std::remove((std::string(JSON_GO_WORK) + "/" + Own(name)).c_str());
    }
  }

  static void SetUpTestSuite() {
    have_go_ = std::system("command -v go >/dev/null 2>&1") == 0;
    if (!have_go_) return;
    const std::string work = JSON_GO_WORK;
    const std::string command =
        "mkdir -p '" + work + "' && cd '" + work + "' && env GOCACHE='" + work +
        "/cache' GOPATH='" + work + "/path' HOME='" + work +
        "' GOFLAGS= GO111MODULE=auto go build -o '" + work + "/" +
        Own("gojson") + "' '" + JSON_GO_SOURCE + "'/*.go >'" + work + "/" +
        Own("build.log") + "' 2>&1";
    built_ = std::system(command.c_str()) == 0;
  }

  std::vector<std::string> AskGo(const std::vector<Request>& requests) {
    const std::string work = JSON_GO_WORK;
    {
      std::ofstream in(work + "/" + Own("requests.txt"), std::ios::binary);
      for (const Request& r : requests) {
        if (r.type.empty()) {
          in << "text " << Hex(r.bytes) << '\n';
        } else {
          in << "read " << r.type << ' ' << Hex(r.bytes) << '\n';
        }
      }
    }
    const std::string command = "'" + work + "/" + Own("gojson") + "' <'" +
                                work + "/" + Own("requests.txt") + "' >'" +
                                work + "/" + Own("answers.txt") + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream out(work + "/" + Own("answers.txt"), std::ios::binary);
    std::vector<std::string> answers;
    for (std::string line; std::getline(out, line);) {
      const size_t space = line.find(' ');
      answers.push_back(line.substr(0, space + 1) +
                        Unhex(line.substr(space + 1)));
    }
    return answers;
  }

  void Compare(const std::vector<Request>& requests) {
    if (!have_go_) GTEST_SKIP() << "go is not available";
    if (!built_) {
      std::ifstream log(std::string(JSON_GO_WORK) + "/" + Own("build.log"));
      std::stringstream text;
      text << log.rdbuf();
      FAIL() << "building the Go reference program failed:\n" << text.str();
    }
    const std::vector<std::string> answers = AskGo(requests);
    ASSERT_EQ(answers.size(), requests.size());
    int shown = 0;
    int differing = 0;
    for (size_t i = 0; i < requests.size(); ++i) {
      const Request& r = requests[i];
      std::string ours;
      if (r.type.empty()) {
        ours = "ok ";
        json::detail::AppendText(ours, r.bytes);
      } else {
        ours = Readers().at(r.type)(r.bytes);
      }
      const std::string go = Intended(r.bytes, answers[i]);
      if (ours != go) {
        ++differing;
        if (shown++ < 20) {
          ADD_FAILURE() << "type " << r.type << " input hex " << Hex(r.bytes)
                        << "\n  input: " << r.bytes << "\n  ours:  " << ours
                        << "\n  go:    " << go;
        }
      }
    }
    EXPECT_EQ(differing, 0) << "of " << requests.size();
  }

  static bool have_go_;
  static bool built_;
};

bool GoDifferential::have_go_ = false;
bool GoDifferential::built_ = false;

// Hand-made documents, each read as every type of the corpus.
const std::vector<std::string>& Seeds() {
  static const std::vector<std::string> seeds = {
      "",
      "null",
      " {} ",
      "[]",
      "\"x\"",
      "12",
      "true",
      "{\"id\":7,\"status\":-3,\"amount\":12.50,\"name\":\"a<b>&\\\"x\\\"\","
      "\"Keys\":[\"k1\",null,\"\\u2028\"],\"chips\":[{\"chipSno\":\"c1\","
      "\"packInfo\":\"box\",\"packCount\":3},null]}",
      "{\"ID\":1,\"Id\":2,\"iD\":3,\"NAME\":\"n\",\"keys\":[],\"CHIPS\":null}",
      "{\"inner\":{\"id\":1,\"chips\":[{\"packCount\":18446744073709551615}]},"
      "\"maybe\":{\"chipSno\":\"m\"},\"uses\":{\"b\":{\"packCount\":2},\"a\":{}"
      ","
      "\"\":null,\"ab\":{\"packInfo\":\"\\ud83d\\ude00\"}},\"ta\\u017fk\":"
      "\"t\","
      "\"de\\u017f\\u212a\":\"d\"}",
      "{\"KEY\":\"u\",\"key\":\"l\",\"Key\":\"x\"}",
      "{\"id\":\"7\",\"status\":1.0,\"amount\":1e400,\"name\":5}",
      "{\"id\":-0,\"status\":9223372036854775808,\"amount\":-1e-400}",
      "{\"status\":-9223372036854775808,\"amount\":1E5,\"Keys\":{}}",
      "{\"chips\":[{\"chipSno\":\"a\",\"packCount\":3}],\"chips\":[{"
      "\"chipSno\":"
      "\"b\"}]}",
      "{\"name\":\"\\ud800\\u0041\\udc00\\ud800\\ud800\\udbff\\udfff\"}",
      "{\"name\":\"\xff\xc3(\xe4\xb8\xed\xa0\x80\xf4\x90\x80\x80\xc0\xaf\"}",
      "{\"other\":[1,{\"a\":[[],{}]},\"\\/\\b\\f\\n\\r\\t\",-0.5e-3,true,false,"
      "null],\"id\":4}",
      "{\"invoice_info\":{\"invoiceNo\":\"INV-1\",\"amount\":99.99,"
      "\"ProductCodes\":[\"p\"],\"lnoKeys\":[]},\"bussiness_info\":{\"lno\":"
      "\"L1\",\"amount\":\"12.5\",\"chips\":[{\"chipSno\":\"S1\",\"packCount\":"
      "1}]},\"chip_used_dto_s\":{\"S2\":{\"chipSno\":\"S2\",\"userId\":9},"
      "\"S1\":{\"videoKeys\":null}}}",
      "{\"cid\":1,\"uid\":2,\"userId\":3,\"billingType\":-1,\"invoiceType\":2,"
      "\"cmpanyAddress\":\"x\",\"companyAddress\":\"y\",\"lno\":\"\\u0000\"}",
      "{\"chip_used_dto_s\":{\"a\":{\"userId\":\"x\"}},\"invoice_info\":[]}",
      "{\"bussiness_info\":{\"chips\":[{\"packCount\":-1}]}}",
      "{\"id\":01}",
      "{\"amount\":0.000001,\"status\":1e2}",
  };
  return seeds;
}

std::string Mutate(std::string doc, std::mt19937_64& rng) {
  static const std::string alphabet =
      std::string("{}[]\",:0123456789eE.+- tfnulrsa\\/ubx") + '\0' +
      "\x7f\xe4\xff\x1f\n";
  const int edits = 1 + static_cast<int>(rng() % 3);
  for (int i = 0; i < edits; ++i) {
    const size_t at = doc.empty() ? 0 : rng() % (doc.size() + 1);
    const char c = alphabet[rng() % alphabet.size()];
    switch (rng() % 5) {
      case 0:
        if (at < doc.size()) doc.erase(at, 1);
        break;
      case 1:
        doc.insert(doc.begin() + static_cast<std::ptrdiff_t>(at), c);
        break;
      case 2:
        if (at < doc.size()) doc[at] = c;
        break;
      case 3:
        doc.resize(at);
        break;
      default:
        if (at < doc.size()) {
          const size_t length = 1 + rng() % 12;
          doc.insert(at, doc.substr(at, length));
        }
    }
  }
  return doc;
}

TEST_F(GoDifferential, HandMadeDocuments) {
  std::vector<Request> requests;
  for (const auto& [type, reader] : Readers()) {
    for (const std::string& seed : Seeds()) requests.push_back({type, seed});
  }
  Compare(requests);
}

TEST_F(GoDifferential, MutatedDocuments) {
  std::mt19937_64 rng(20240611);
  std::vector<Request> requests;
  for (int round = 0; round < 300; ++round) {
    for (const auto& [type, reader] : Readers()) {
      for (const std::string& seed : Seeds()) {
        requests.push_back({type, Mutate(seed, rng)});
      }
    }
  }
  Compare(requests);
}

TEST_F(GoDifferential, RandomDoubles) {
  std::mt19937_64 rng(7);
  std::vector<Request> requests;
  for (int i = 0; i < 20000; ++i) {
    double value = std::bit_cast<double>(rng());
    if (!std::isfinite(value)) continue;
    if (i % 3 == 0) value = static_cast<double>(rng() % 100000000) / 1000.0;
    if (i % 3 == 1)
      value = std::ldexp(static_cast<double>(rng() % 1000),
                         static_cast<int>(rng() % 160) - 80);
    char digits[64];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    requests.push_back(
        {"Sample", "{\"amount\":" + std::string(digits, end) + "}"});
  }
  Compare(requests);
}

TEST_F(GoDifferential, RandomTexts) {
  std::mt19937_64 rng(11);
  static const std::string fragments[] = {"a",
                                          "<",
                                          ">",
                                          "&",
                                          "\"",
                                          "\\",
                                          "/",
                                          "\x7f",
                                          "\xe2\x80\xa8",
                                          "\xe2\x80\xa9",
                                          "\xc3\xa9",
                                          "\xf0\x9f\x98\x80",
                                          "\xef\xbf\xbd",
                                          "\xff",
                                          "\xc3",
                                          "\xe4\xb8",
                                          "\xed\xa0\x80",
                                          "\xf4\x90\x80\x80",
                                          "\xc0\xaf",
                                          "\x80",
                                          "\n",
                                          "\r",
                                          "\t",
                                          std::string(1, '\0'),
                                          "\x08",
                                          "\x0c",
                                          "\x1f",
                                          " "};
  std::vector<Request> requests;
  for (int i = 0; i < 5000; ++i) {
    std::string text;
    const int count = static_cast<int>(rng() % 8);
    for (int j = 0; j < count; ++j)
      text += fragments[rng() % std::size(fragments)];
    requests.push_back({"", text});
    // The same bytes inside a document, raw.
    requests.push_back({"Sample", "{\"name\":\"" + text + "\"}"});
  }
  Compare(requests);
}

}  // namespace
}  // namespace jt
