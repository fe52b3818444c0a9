// The reader's scanner: it walks the input once, checking the grammar as it
// goes, and hands texts, numbers and punctuation to the record readers. The
// first syntax error stops the walk; the first kind mismatch is kept.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "json/detail/byte_runs.h"

namespace json::detail {

// Where a value being read sits: the record whose field it fills and the
// chain of field keys from the top, for the kind-mismatch text.
struct FieldPath {
  const FieldPath* parent;
  std::string_view record;
  std::string_view key;
};

// What the scanner was looking at when it met a byte it could not take.
enum class Context : uint8_t {
  kBeginValue,
  kBeginKey,
  kAfterKey,
  kAfterPair,
  kAfterElement,
  kInString,
  kInEscape,
  kInHexEscape,
  kInNumber,
  kAfterPoint,
  kInExponent,
  kAfterTop,
};

class Scanner {
 public:
  explicit Scanner(std::string_view input)
      : p_(reinterpret_cast<const unsigned char*>(input.data())),
        end_(p_ + input.size()) {}

  // Skips whitespace and gives the next byte, or -1 at the end of the input.
  int Peek() {
    while (p_ < end_) {
      const unsigned char c = *p_;
      if (c > ' ' || !(c == ' ' || c == '\t' || c == '\n' || c == '\r')) {
        return c;
      }
      ++p_;
    }
    return -1;
  }
  void Advance() { ++p_; }

  // Skips whitespace to the first byte of a value and gives it; -1 after a
  // syntax error (end of input, or a byte that begins no value).
  int BeginValue();

  // Each of these starts at its token's first byte and returns false after a
  // syntax error, which failure() then holds.
  bool ReadString(std::string& out);
  // The name stays valid until the next call.
  bool ReadName(std::string_view& name);
  bool SkipString();
  bool ScanNumber(std::string_view& literal);
  bool ScanLiteral(std::string_view word);
  // Skips one value of any kind and depth without recursion.
  bool SkipValue();

  // Punctuation of objects and arrays. Open* start at the bracket and tell
  // whether the container is empty; Next* run after a member or element and
  // tell whether another follows.
  bool OpenObject(bool& empty);
  bool NameColon();
  bool NextMember(bool& more);
  bool OpenArray(bool& empty);
  bool NextElement(bool& more);
  // After the top-level value: only whitespace may follow.
  bool EndDocument();

  // Records a kind mismatch if it is the first; reading goes on.
  void Mismatch(std::string_view found, const FieldPath* path,
                std::string_view type_name);
  // A mismatch for the value that begins with c: names its kind, skips it.
  bool MismatchValue(int c, const FieldPath* path, std::string_view type_name);

  bool has_mismatch() const { return !mismatch_.empty(); }
  const std::string& mismatch() const { return mismatch_; }
  const std::string& failure() const { return failure_; }

 private:
  // The full forms of the punctuation steps, for whitespace and failures.
  int BeginValueSlow();
  bool NameColonSlow();
  bool NextMemberSlow(bool& more);
  bool NextElementSlow(bool& more);

  bool Fail(Context context);
  bool FailAt(const unsigned char* at, std::string_view context);
  bool FailEnd();
  bool ReadStringSlow(const unsigned char* start, std::string& out);
  bool ReadEscape(std::string& out);
  bool ScanHex4(uint32_t& value);

  const unsigned char* p_;
  const unsigned char* end_;
  std::string failure_;
  std::string mismatch_;
  std::string name_buffer_;
  std::vector<char> skip_stack_;
};

// Bytes a text may hold as they are on the fast path: not the quotation mark,
// the backslash, a control byte or a byte from 0x80 up.
struct PlainTextBytes {
  bool plain[256];
  constexpr PlainTextBytes() : plain() {
    for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '"' && c != '\\';
  }
};
inline constexpr PlainTextBytes kPlainText{};

// Bytes that begin a value.
struct ValueStartBytes {
  bool starts[256];
  constexpr ValueStartBytes() : starts() {
    for (unsigned char c : {'{', '[', '"', '-', 't', 'f', 'n'})
      starts[c] = true;
    for (int c = '0'; c <= '9'; ++c) starts[c] = true;
  }
};
inline constexpr ValueStartBytes kValueStart{};

// The steps below take compact input (no whitespace) in line and leave
// everything else to their full forms.
inline int Scanner::BeginValue() {
  if (p_ < end_ && kValueStart.starts[*p_]) return *p_;
  return BeginValueSlow();
}

inline bool Scanner::NameColon() {
  if (p_ < end_ && *p_ == ':') {
    ++p_;
    return true;
  }
  return NameColonSlow();
}

inline bool Scanner::NextMember(bool& more) {
  if (end_ - p_ >= 2) {
    if (p_[0] == ',' && p_[1] == '"') {
      ++p_;
      more = true;
      return true;
    }
    if (p_[0] == '}') {
      ++p_;
      more = false;
      return true;
    }
  }
  return NextMemberSlow(more);
}

inline bool Scanner::NextElement(bool& more) {
  if (p_ < end_) {
    if (*p_ == ',') {
      ++p_;
      more = true;
      return true;
    }
    if (*p_ == ']') {
      ++p_;
      more = false;
      return true;
    }
  }
  return NextElementSlow(more);
}

inline bool Scanner::ReadString(std::string& out) {
  const unsigned char* start = ++p_;
  const unsigned char* q = SkipRun<'"', '\\'>(p_, end_, kPlainText.plain);
  if (q < end_ && *q == '"') {
    out.assign(reinterpret_cast<const char*>(start),
               static_cast<size_t>(q - start));
    p_ = q + 1;
    return true;
  }
  p_ = q;
  return ReadStringSlow(start, out);
}

inline bool Scanner::ReadName(std::string_view& name) {
  const unsigned char* start = ++p_;
  const unsigned char* q = SkipRun<'"', '\\'>(p_, end_, kPlainText.plain);
  if (q < end_ && *q == '"') {
    name = std::string_view(reinterpret_cast<const char*>(start),
                            static_cast<size_t>(q - start));
    p_ = q + 1;
    return true;
  }
  p_ = q;
  if (!ReadStringSlow(start, name_buffer_)) return false;
  name = name_buffer_;
  return true;
}

// Number conversions for the three number field kinds; false when the
// literal does not fit the field (a kind mismatch).
bool ParseUnsigned(std::string_view literal, uint64_t& value);
bool ParseSigned(std::string_view literal, int64_t& value);
bool ParseDouble(std::string_view literal, double& value);

// Whether a member name matches a field key without regard to case: ASCII
// letters in either case, and U+212A or U+017F where the key has k or s.
bool FoldEquals(std::string_view key, std::string_view name);

// A byte shown in an "invalid character" text, apostrophes included.
std::string DisplayByte(unsigned char c);

}  // namespace json::detail
