#include "host/shown_text.h"

#include <algorithm>
#include <cstdint>

namespace gyhost {

namespace {

// "\xHH" for one byte.
struct Hex {
  char text[4];
};
Hex HexOf(uint8_t byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return Hex{{'\\', 'x', kDigits[byte >> 4], kDigits[byte & 15]}};
}

void AddHex(uint8_t byte, std::string* out) { out->append(HexOf(byte).text, 4); }

// The length of the valid UTF-8 character at `at` and its code point, or 0
// when the bytes there are not one.
size_t Utf8Character(std::string_view s, size_t at, uint32_t* code) {
  const uint8_t lead = uint8_t(s[at]);
  size_t length = 0;
  uint32_t value = 0, least = 0;
  if (lead < 0x80) {
    *code = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  if (at + length > s.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    const uint8_t b = uint8_t(s[at + i]);
    if ((b & 0xC0) != 0x80) return 0;
    value = value << 6 | (b & 0x3F);
  }
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *code = value;
  return length;
}

// A character a terminal acts on rather than shows, or one that turns the
// order of what follows it on the line.
bool ActsOnTheTerminal(uint32_t code) {
  return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x061C || code == 0x200E || code == 0x200F ||
         (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

// The bytes at `at` that are shown together (a printable character, or the
// bytes of one spelt out) and how many characters they take when shown.
size_t ShownUnit(std::string_view bytes, size_t at, size_t* shownSize) {
  uint32_t code = 0;
  const size_t length = Utf8Character(bytes, at, &code);
  if (length == 0) {
    *shownSize = 4;
    return 1;
  }
  *shownSize = ActsOnTheTerminal(code) ? 4 * length : length;
  return length;
}

}  // namespace

std::string ShownText(std::string_view bytes) {
  std::string shown;
  shown.reserve(bytes.size());
  for (size_t at = 0; at < bytes.size();) {
    size_t shownSize = 0;
    const size_t length = ShownUnit(bytes, at, &shownSize);
    if (shownSize == length) {
      shown.append(bytes.substr(at, length));
    } else {
      for (size_t i = 0; i < length; ++i) AddHex(uint8_t(bytes[at + i]), &shown);
    }
    at += length;
  }
  return shown;
}

size_t ShownCut(std::string_view bytes, size_t most) {
  size_t at = 0, shown = 0;
  while (at < bytes.size()) {
    size_t shownSize = 0;
    const size_t length = ShownUnit(bytes, at, &shownSize);
    if (shown + shownSize > most) break;
    shown += shownSize;
    at += length;
  }
  return at;
}

std::string QuotedText(std::string_view bytes) { return "\"" + ShownText(bytes) + "\""; }

void WriteShownLines(std::FILE* stream, std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    size_t shownSize = 0;
    const size_t length = text[at] == '\n' ? 1 : ShownUnit(text, at, &shownSize);
    if (text[at] == '\n' || shownSize == length) {
      std::fwrite(text.data() + at, 1, length, stream);
    } else {
      for (size_t i = 0; i < length; ++i) std::fwrite(HexOf(uint8_t(text[at + i])).text, 1, 4, stream);
    }
    at += length;
  }
}

std::string ShownLines(std::string_view text) {
  std::string shown;
  for (size_t start = 0; start <= text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    shown += ShownText(text.substr(start, end - start));
    if (end == text.size()) break;
    shown += '\n';
    start = end + 1;
  }
  return shown;
}

}  // namespace gyhost
