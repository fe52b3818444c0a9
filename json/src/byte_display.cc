// How a byte is shown in an "invalid character" failure text.
#include "json/detail/scanner.h"

namespace json::detail {
namespace {

constexpr char kHex[] = "0123456789abcdef";

}  // namespace

std::string DisplayByte(unsigned char c) {
  std::string shown = "'";
  switch (c) {
    case '\'':
      shown += "\\'";
      break;
    case '\\':
      shown += "\\\\";
      break;
    case '\a':
      shown += "\\a";
      break;
    case '\b':
      shown += "\\b";
      break;
    case '\t':
      shown += "\\t";
      break;
    case '\n':
      shown += "\\n";
      break;
    case '\v':
      shown += "\\v";
      break;
    case '\f':
      shown += "\\f";
      break;
    case '\r':
      shown += "\\r";
      break;
    default:
      if (c < 0x20) {
        shown += "\\x";
        shown += kHex[c >> 4];
        shown += kHex[c & 0xF];
      } else if (c == 0x7F || (c >= 0x80 && c <= 0xA0) || c == 0xAD) {
        shown += "\\u00";
        shown += kHex[c >> 4];
        shown += kHex[c & 0xF];
      } else if (c < 0x80) {
        shown += static_cast<char>(c);
      } else {
        // The character with the byte's value as its code point.
        shown += static_cast<char>(0xC0 | (c >> 6));
        shown += static_cast<char>(0x80 | (c & 0x3F));
      }
  }
  shown += '\'';
  return shown;
}

}  // namespace json::detail
