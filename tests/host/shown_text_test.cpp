// Whatever an input holds, what the run shows of it is printable UTF-8:
// a byte a terminal acts on, or one that is no text, is spelt out.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/shown_text.h"

namespace gyhost {
namespace {

TEST(ShownText, EveryByteATerminalWouldActOnIsSpeltOut) {
  const struct {
    const char* what;
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"plain text", "Comment", "Comment"},
      {"letters of other scripts, kept", "caf\xC3\xA9 \xE2\x80\x94 \xE5\x9C\xB0 \xF0\x9F\x8C\x8D",
       "caf\xC3\xA9 \xE2\x80\x94 \xE5\x9C\xB0 \xF0\x9F\x8C\x8D"},
      {"an escape sequence that clears the screen", "a\x1B[2Jb", "a\\x1B[2Jb"},
      {"the bell, a tab, a newline, a carriage return", "\x07\t\n\r", "\\x07\\x09\\x0A\\x0D"},
      {"a NUL inside", std::string("a\0b", 3), "a\\x00b"},
      {"DEL", "x\x7Fy", "x\\x7Fy"},
      {"the 8-bit CSI byte alone", "\x9B" "31m", "\\x9B31m"},
      {"CSI as UTF-8 (U+009B)", "\xC2\x9B" "31m", "\\xC2\\x9B31m"},
      {"the first and last C1 as UTF-8", "\xC2\x80\xC2\x9F", "\\xC2\\x80\\xC2\\x9F"},
      {"NBSP just past C1, kept", "\xC2\xA0", "\xC2\xA0"},
      {"a right-to-left override (U+202E)", "txt\xE2\x80\xAEgnp.exe", "txt\\xE2\\x80\\xAEgnp.exe"},
      {"the first bidi embedding (U+202A)", "\xE2\x80\xAA", "\\xE2\\x80\\xAA"},
      {"bidi isolates (U+2066, U+2069)", "\xE2\x81\xA6x\xE2\x81\xA9", "\\xE2\\x81\\xA6x\\xE2\\x81\\xA9"},
      {"bidi marks (U+200E, U+200F, U+061C)", "\xE2\x80\x8E\xE2\x80\x8F\xD8\x9C",
       "\\xE2\\x80\\x8E\\xE2\\x80\\x8F\\xD8\\x9C"},
      {"a stray continuation byte", "a\x80z", "a\\x80z"},
      {"a Latin-1 letter, not UTF-8", "caf\xE9", "caf\\xE9"},
      {"a sequence cut short by the end", "ab\xE2\x80", "ab\\xE2\\x80"},
      {"a sequence cut short by ASCII", "\xE2\x80" "A", "\\xE2\\x80A"},
      {"an overlong slash", "\xC0\xAF", "\\xC0\\xAF"},
      {"an overlong of three bytes", "\xE0\x80\xAF", "\\xE0\\x80\\xAF"},
      {"a surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
      {"a lead byte no character has", "\xFF\xFE", "\\xFF\\xFE"},
      {"a backslash, as it is", "C:\\x", "C:\\x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ShownText(c.bytes), c.shown);
    EXPECT_EQ(QuotedText(c.bytes), "\"" + c.shown + "\"");
  }
}

// Every byte value, alone and after each lead byte: nothing but printable
// UTF-8 comes out, whatever went in.
TEST(ShownText, NoPairOfBytesGetsThrough) {
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      const std::string bytes = {char(a), char(b)};
      const std::string shown = ShownText(bytes);
      for (size_t i = 0; i < shown.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(shown[i]);
        ASSERT_FALSE(c < 0x20 || c == 0x7F) << a << " " << b;
      }
      // A two-byte character comes through whole only when it is a
      // printable one; anything else is spelt out byte by byte.
      const bool kept = a >= 0xC2 && a <= 0xDF && (b & 0xC0) == 0x80 && !(a == 0xC2 && b <= 0x9F) &&
                        !(a == 0xD8 && b == 0x9C);
      if (a >= 0x80) {
        ASSERT_EQ(shown.compare(0, 2, "\\x") != 0, kept) << a << " " << b << " " << shown;
      }
    }
  }
}

// A text quoted by its start is cut where its shown form fills the room,
// never inside a character, whatever the character is shown as.
TEST(ShownText, ACutFallsBetweenCharactersOfTheShownForm) {
  const struct {
    const char* what;
    std::string bytes;
    size_t most;
    size_t cut;
  } cases[] = {
      {"short text, whole", "abc", 8, 3},
      {"plain text at the room", "abcdefghij", 8, 8},
      {"a two-byte letter across the room", "abcdefg\xC3\xA9", 8, 7},
      {"a two-byte letter inside the room", "abcdef\xC3\xA9z", 8, 8},
      {"bytes spelt out take four each", "\x1B\x1B\x1B", 8, 2},
      {"a C1 character spelt out whole or not at all", "ab\xC2\x9B", 8, 2},
      {"lone continuation bytes, each its own", std::string(10, '\x80'), 9, 2},
      {"no room", "abc", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t cut = ShownCut(c.bytes, c.most);
    EXPECT_EQ(cut, c.cut);
    EXPECT_LE(ShownText(std::string_view(c.bytes).substr(0, cut)).size(), c.most);
  }
}

// Each line of a message is shown alike; its line breaks stay.
TEST(ShownText, AMessageKeepsItsLinesAndLosesItsControls) {
  EXPECT_EQ(ShownLines("a\x1B[1m\nb\x9B\n"), "a\\x1B[1m\nb\\x9B\n");
  EXPECT_EQ(ShownLines(""), "");
  EXPECT_EQ(ShownLines("\n\n"), "\n\n");
  // Written as it goes, the same bytes.
  for (const std::string text : {"a\x1B[1m\nb\x9B\n", "caf\xC3\xA9\xE2\x80\xAE\n\xFF", ""}) {
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* stream = open_memstream(&buffer, &size);
    ASSERT_NE(stream, nullptr);
    WriteShownLines(stream, text);
    std::fclose(stream);
    EXPECT_EQ(std::string(buffer, size), ShownLines(text));
    std::free(buffer);
  }
}

}  // namespace
}  // namespace gyhost
