// The grammar walk of the reader: tokens, punctuation, skipping and the
// syntax failure texts with their contexts.
#include "json/detail/scanner.h"

#include "vantrel/utf8.h"

namespace json::detail {
namespace {

constexpr std::string_view kEndOfInput = "unexpected end of JSON input";

// Gives the tail of a syntax failure text. FailAt puts it behind the shown byte, as in "invalid
// character 'x' after array element".
std::string_view ContextText(Context context) {
  switch (context) {
    case Context::kBeginValue:
      return "looking for beginning of value";
    case Context::kBeginKey:
      return "looking for beginning of object key string";
    case Context::kAfterKey:
      return "after object key";
    case Context::kAfterPair:
      return "after object key:value pair";
    case Context::kAfterElement:
      return "after array element";
    case Context::kInString:
      return "in string literal";
    case Context::kInEscape:
      return "in string escape code";
    case Context::kInHexEscape:
      return "in \\u hexadecimal character escape";
    case Context::kInNumber:
      return "in numeric literal";
    case Context::kAfterPoint:
      return "after decimal point in numeric literal";
    case Context::kInExponent:
      return "in exponent of numeric literal";
    case Context::kAfterTop:
      return "after top-level value";
  }
  return "";
}

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

int HexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Appends cp as UTF-8 in one to four bytes; U+20AC becomes E2 82 AC. Surrogates must be replaced
// beforehand, as ReadEscape does, since the three-byte branch would encode them like any other
// value.
void AppendCodePoint(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool IsSurrogate(uint32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }

// The value of a complete \uXXXX at p, or -1 when there is none.
int64_t LookAheadHex4(const unsigned char* p, const unsigned char* end) {
  // Six bytes must remain before any is read. A malformed escape gives -1 and no failure here,
  // because the cursor has not moved and the string loop will meet the same bytes and report them.
  if (end - p < 6 || p[0] != '\\' || p[1] != 'u') return -1;
  int64_t value = 0;
  for (int i = 2; i < 6; ++i) {
    const int digit = HexValue(p[i]);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

}  // namespace

// Reads the byte at the given position, so that position must lie before end_; callers that have
// run out of input use FailEnd. The result is false so that a caller can return the call directly.
bool Scanner::FailAt(const unsigned char* at, std::string_view context) {
  failure_ = "invalid character ";
  failure_ += DisplayByte(*at);
  failure_ += ' ';
  failure_ += context;
  return false;
}

bool Scanner::Fail(Context context) { return FailAt(p_, ContextText(context)); }

bool Scanner::FailEnd() {
  failure_ = kEndOfInput;
  return false;
}

// Returns the first byte of the value without consuming it, so the scan that follows still starts
// on it. The comma expressions store the failure text first, then yield -1.
int Scanner::BeginValueSlow() {
  const int c = Peek();
  if (c < 0) return FailEnd(), -1;
  switch (c) {
    case '{':
    case '[':
    case '"':
    case '-':
    case 't':
    case 'f':
    case 'n':
      return c;
    default:
      if (IsDigit(static_cast<unsigned char>(c))) return c;
      return Fail(Context::kBeginValue), -1;
  }
}

// Takes over a string whose bytes from start up to p_ have already been passed. They replace the
// contents of out, then plain runs, escapes and multi-byte sequences are appended in turn until
// the closing quote, which is consumed.
bool Scanner::ReadStringSlow(const unsigned char* start, std::string& out) {
  out.assign(reinterpret_cast<const char*>(start),
             static_cast<size_t>(p_ - start));
  while (true) {
    const unsigned char* run = p_;
    p_ = SkipRun<'"', '\\'>(p_, end_, kPlainText.plain);
    out.append(reinterpret_cast<const char*>(run),
               static_cast<size_t>(p_ - run));
    if (p_ == end_) return FailEnd();
    const unsigned char c = *p_;
    if (c == '"') {
      ++p_;
      return true;
    }
    if (c == '\\') {
      if (!ReadEscape(out)) return false;
      continue;
    }
    if (c < 0x20) return Fail(Context::kInString);
    const size_t length = vantrel::Utf8SequenceLength(p_, end_);
    // An invalid sequence costs one byte and yields one U+FFFD, and scanning resumes at the very
    // next byte. Two stray bytes in a row therefore give two replacements.
    if (length == 0) {
      out.append(vantrel::kReplacement, 3);
      ++p_;
    } else {
      out.append(reinterpret_cast<const char*>(p_), length);
      p_ += length;
    }
  }
}

// The cursor moves only past good digits, so a failure names the exact byte that is not
// hexadecimal.
bool Scanner::ScanHex4(uint32_t& value) {
  value = 0;
  for (int i = 0; i < 4; ++i) {
    if (p_ == end_) return FailEnd();
    const int digit = HexValue(*p_);
    if (digit < 0) return Fail(Context::kInHexEscape);
    value = value * 16 + static_cast<uint32_t>(digit);
    ++p_;
  }
  return true;
}

bool Scanner::ReadEscape(std::string& out) {
  ++p_;  // the backslash
  if (p_ == end_) return FailEnd();
  const unsigned char c = *p_;
  char plain = 0;
  switch (c) {
    case '"':
    case '\\':
    case '/':
      plain = static_cast<char>(c);
      break;
    case 'b':
      plain = '\b';
      break;
    case 'f':
      plain = '\f';
      break;
    case 'n':
      plain = '\n';
      break;
    case 'r':
      plain = '\r';
      break;
    case 't':
      plain = '\t';
      break;
    case 'u': {
      ++p_;
      uint32_t cp = 0;
      if (!ScanHex4(cp)) return false;
      if (IsSurrogate(cp)) {
        const int64_t next = LookAheadHex4(p_, end_);
        if (cp < 0xDC00 && next >= 0xDC00 && next <= 0xDFFF) {
          cp = 0x10000 + ((cp - 0xD800) << 10) +
               (static_cast<uint32_t>(next) - 0xDC00);
          p_ += 6;
        } else {
          cp = 0xFFFD;
        }
      }
      AppendCodePoint(out, cp);
      return true;
    }
    default:
      return Fail(Context::kInEscape);
  }
  out.push_back(plain);
  ++p_;
  return true;
}

// Starts on the opening quote and ends behind the closing one. Control bytes and escapes are
// checked as in ReadStringSlow, but nothing is copied, bytes from 0x80 up pass unexamined and
// surrogates are not paired.
bool Scanner::SkipString() {
  ++p_;
  while (true) {
    while (p_ < end_ && *p_ >= 0x20 && *p_ != '"' && *p_ != '\\') ++p_;
    if (p_ == end_) return FailEnd();
    const unsigned char c = *p_;
    if (c == '"') {
      ++p_;
      return true;
    }
    if (c < 0x20) return Fail(Context::kInString);
    ++p_;  // the backslash
    if (p_ == end_) return FailEnd();
    switch (*p_) {
      case '"':
      case '\\':
      case '/':
      case 'b':
      case 'f':
      case 'n':
      case 'r':
      case 't':
        ++p_;
        break;
      case 'u': {
        ++p_;
        uint32_t ignored = 0;
        if (!ScanHex4(ignored)) return false;
        break;
      }
      default:
        return Fail(Context::kInEscape);
    }
  }
}

// Must start on '-' or a digit. It checks only the grammar; the literal is a view into the input,
// valid as long as the input is, and conversion is left to the caller.
bool Scanner::ScanNumber(std::string_view& literal) {
  const unsigned char* start = p_;
  if (*p_ == '-') {
    ++p_;
    if (p_ == end_) return FailEnd();
    if (!IsDigit(*p_)) return Fail(Context::kInNumber);
  }
  // A leading zero stands alone. In "01" the literal is "0", and the '1' is left for the next
  // punctuation check to reject.
  if (*p_ == '0') {
    ++p_;
  } else {
    while (p_ < end_ && IsDigit(*p_)) ++p_;
  }
  if (p_ < end_ && *p_ == '.') {
    ++p_;
    if (p_ == end_) return FailEnd();
    if (!IsDigit(*p_)) return Fail(Context::kAfterPoint);
    while (p_ < end_ && IsDigit(*p_)) ++p_;
  }
  if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
    ++p_;
    if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
    if (p_ == end_) return FailEnd();
    if (!IsDigit(*p_)) return Fail(Context::kInExponent);
    while (p_ < end_ && IsDigit(*p_)) ++p_;
  }
  literal = std::string_view(reinterpret_cast<const char*>(start),
                             static_cast<size_t>(p_ - start));
  return true;
}

// The caller has already matched the first byte, so comparison starts at the second. For "trux"
// the failure is "invalid character 'x' in literal true (expecting 'e')".
bool Scanner::ScanLiteral(std::string_view word) {
  ++p_;
  for (size_t i = 1; i < word.size(); ++i, ++p_) {
    if (p_ == end_) return FailEnd();
    if (*p_ != static_cast<unsigned char>(word[i])) {
      std::string context = "in literal ";
      context += word;
      context += " (expecting '";
      context += word[i];
      context += "')";
      return FailAt(p_, context);
    }
  }
  return true;
}

// Consumes the brace. An empty object is consumed whole; otherwise the cursor rests on the quote
// of the first key, ready for a string scan.
bool Scanner::OpenObject(bool& empty) {
  ++p_;
  const int c = Peek();
  if (c < 0) return FailEnd();
  empty = c == '}';
  if (empty) {
    ++p_;
    return true;
  }
  if (c != '"') return Fail(Context::kBeginKey);
  return true;
}

bool Scanner::NameColonSlow() {
  const int c = Peek();
  if (c < 0) return FailEnd();
  if (c != ':') return Fail(Context::kAfterKey);
  ++p_;
  return true;
}

bool Scanner::NextMemberSlow(bool& more) {
  int c = Peek();
  if (c < 0) return FailEnd();
  if (c == '}') {
    ++p_;
    more = false;
    return true;
  }
  if (c != ',') return Fail(Context::kAfterPair);
  ++p_;
  c = Peek();
  if (c < 0) return FailEnd();
  // Requiring a quote after the comma rejects a trailing one: {"a":1,} fails on '}' as a missing
  // key.
  if (c != '"') return Fail(Context::kBeginKey);
  more = true;
  return true;
}

// Unlike OpenObject, it does not check what follows the bracket, because any value may start there
// and BeginValue judges it.
bool Scanner::OpenArray(bool& empty) {
  ++p_;
  const int c = Peek();
  if (c < 0) return FailEnd();
  empty = c == ']';
  if (empty) ++p_;
  return true;
}

bool Scanner::NextElementSlow(bool& more) {
  const int c = Peek();
  if (c < 0) return FailEnd();
  if (c == ']') {
    ++p_;
    more = false;
    return true;
  }
  if (c != ',') return Fail(Context::kAfterElement);
  ++p_;
  // The byte after the comma is not examined here. In [1,] the next BeginValue fails on ']'.
  more = true;
  return true;
}

bool Scanner::EndDocument() {
  if (Peek() >= 0) return Fail(Context::kAfterTop);
  return true;
}

// Walks one complete value without recursion, so nesting depth uses skip_stack_ and not the call
// stack. The outer loop starts values, the inner loop handles what follows a finished one. In
// [{"a":1}] the stack grows to two entries; after 1, '}' pops the first and ']' the second, and
// the empty stack ends the walk.
bool Scanner::SkipValue() {
  // One byte per open container: '{' or '['. Bounded by the input's size.
  skip_stack_.clear();
  while (true) {
    // A value begins here.
    const int c = BeginValue();
    if (c < 0) return false;
    bool empty = false;
    bool ok = true;
    switch (c) {
      case '{':
        ok = OpenObject(empty);
        if (ok && !empty) {
          skip_stack_.push_back('{');
          ok = SkipString() && NameColon();
          // The first key and its colon are consumed, so the outer loop can start directly on the
          // member's value.
          if (ok) continue;
        }
        break;
      case '[':
        ok = OpenArray(empty);
        if (ok && !empty) {
          skip_stack_.push_back('[');
          continue;
        }
        break;
      case '"':
        ok = SkipString();
        break;
      case 't':
        ok = ScanLiteral("true");
        break;
      case 'f':
        ok = ScanLiteral("false");
        break;
      case 'n':
        ok = ScanLiteral("null");
        break;
      default: {
        std::string_view ignored;
        ok = ScanNumber(ignored);
      }
    }
    if (!ok) return false;
    // A value ended: close the containers it completes.
    while (true) {
      if (skip_stack_.empty()) return true;
      bool more = false;
      if (skip_stack_.back() == '{') {
        if (!NextMember(more)) return false;
        if (more) {
          if (!SkipString() || !NameColon()) return false;
          // Leaves only the inner loop; the next member's value is then read by the outer one.
          break;
        }
      } else {
        if (!NextElement(more)) return false;
        if (more) break;
      }
      // The closed container is itself a finished value, so the loop goes on to its parent.
      skip_stack_.pop_back();
    }
  }
}

// Records a kind mismatch without stopping the read. A null path means there is no enclosing
// field, and the text then names only the type.
void Scanner::Mismatch(std::string_view found, const FieldPath* path,
                       std::string_view type_name) {
  // The first mismatch wins; later ones leave its text unchanged.
  if (!mismatch_.empty()) return;
  mismatch_ = "json: cannot unmarshal ";
  mismatch_ += found;
  if (path == nullptr) {
    mismatch_ += " into Go value of type ";
  } else {
    mismatch_ += " into Go struct field ";
    mismatch_ += path->record;
    // The path links run from the innermost field outwards, so the keys are collected and then
    // written in reverse. Key "b" with parent "a" and record R reads "R.a.b"; the record name
    // comes from the innermost link.
    std::vector<std::string_view> keys;
    for (const FieldPath* at = path; at != nullptr; at = at->parent) {
      keys.push_back(at->key);
    }
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
      mismatch_ += '.';
      mismatch_ += *key;
    }
    mismatch_ += " of type ";
  }
  mismatch_ += type_name;
}

// Expects c to be the value's first byte, with the cursor still on it. The default case stands for
// '-' and the digits.
bool Scanner::MismatchValue(int c, const FieldPath* path,
                            std::string_view type_name) {
  std::string_view found;
  switch (c) {
    case '{':
      found = "object";
      break;
    case '[':
      found = "array";
      break;
    case '"':
      found = "string";
      break;
    case 't':
    case 'f':
      found = "bool";
      break;
    case 'n':
      found = "null";
      break;
    default:
      found = "number";
  }
  Mismatch(found, path, type_name);
  // The mismatched value is still walked, so reading can go on behind it and a syntax error inside
  // it is reported as such. The result is false only for that syntax error.
  return SkipValue();
}

}  // namespace json::detail
