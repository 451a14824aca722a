// What an input holds reaches the terminal only as text: a crafted
// picture's keywords, a damaged settings file's line or a name found in a
// folder cannot move the cursor, ring, clear the screen or turn a line
// around. What the run says of them is printable UTF-8.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "plugin_fixture.h"

namespace gyhost_e2e {
namespace {

// Why `text` is not printable UTF-8 with line breaks (a control, a C1 or
// bidirectional control, a byte that is no UTF-8), or empty when it is.
std::string NotPrintable(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const uint8_t c = uint8_t(text[i]);
    if (c == '\n' || (c >= 0x20 && c < 0x7F)) {
      ++i;
      continue;
    }
    const std::string at = " at byte " + std::to_string(i);
    if (c < 0x80) return "control byte " + std::to_string(c) + at;
    const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (length == 0 || i + length > text.size()) return "no UTF-8" + at;
    uint32_t code = c & (0xFF >> (length + 1));
    for (size_t k = 1; k < length; ++k) {
      if ((uint8_t(text[i + k]) & 0xC0) != 0x80) return "no UTF-8" + at;
      code = code << 6 | (uint8_t(text[i + k]) & 0x3F);
    }
    if (code <= 0x9F) return "C1 control" + at;
    if ((code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069) || code == 0x200E ||
        code == 0x200F || code == 0x061C)
      return "bidirectional control" + at;
    i += length;
  }
  return "";
}

uint32_t Crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (const char b : bytes) {
    crc ^= uint8_t(b);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return crc ^ 0xFFFFFFFFu;
}

std::string BigEndian(uint32_t v) {
  return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// `png` with a tEXt chunk of `keyword` and `text` put after its header.
std::string WithText(const std::string& png, const std::string& keyword, const std::string& text) {
  const std::string body = "tEXt" + keyword + std::string(1, '\0') + text;
  const std::string chunk = BigEndian(uint32_t(body.size() - 4)) + body + BigEndian(Crc32(body));
  const size_t afterHeader = 8 + 4 + 4 + 13 + 4;
  return png.substr(0, afterHeader) + chunk + png.substr(afterHeader);
}

class ShownInput : public PluginOnPlasma {};

// Keywords of PNG text a TIFF result leaves out are named in the note, each
// byte a terminal would act on spelt out, and the run goes on.
TEST_F(ShownInput, KeywordsOfACraftedPictureAreShownNotSent) {
  const struct {
    const char* what;
    std::string keyword;
    const char* shown;
  } cases[] = {
      {"an escape that clears the screen, and the bell", "Title\x1B[2J\x07", "Title\\x1B[2J\\x07"},
      {"the 8-bit CSI", "Note\x9B" "31m", "Note\\x9B31m"},
      {"a right-to-left override as UTF-8", "gpj.\xE2\x80\xAEtxt", "gpj.\\xE2\\x80\\xAEtxt"},
  };
  std::string png = ReadFile(in_);
  for (const auto& c : cases) png = WithText(png, c.keyword, "a value");
  const std::string crafted = dir_ / "crafted.png";
  WriteFile(crafted, png);
  const RunResult r = RunAloud({"--set", "Foky=Fo45", crafted, dir_ / "o.tif"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Exists(dir_ / "o.tif"));
  EXPECT_EQ(NotPrintable(r.err), "") << r.err;
  EXPECT_TRUE(Contains(r.err, " left out of the TIFF file")) << r.err;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(Contains(r.err, c.shown)) << r.err;
  }
}

// A settings file whose line cannot be read is quoted by its start, what
// would act on the terminal spelt out, C1 and bidirectional controls and
// bytes of no text included; and a file found under a hostile name is named
// in the same way.
TEST_F(ShownInput, ASettingsLineOrANameIsShownNotSent) {
  const struct {
    const char* what;
    std::string line;
    const char* shown;
  } lines[] = {
      {"the 8-bit CSI", "Foky\x9B" "2J enum", "\"Foky\\x9B2J enum\""},
      {"CSI as UTF-8", "Foky\xC2\x9B" "2J enum", "\"Foky\\xC2\\x9B2J enum\""},
      {"a bidi isolate", "Foky \xE2\x81\xA6" "enum", "\"Foky \\xE2\\x81\\xA6enum\""},
      {"bytes of no text", "Foky \xFF\xFE\x80", "\"Foky \\xFF\\xFE\\x80\""},
  };
  for (const auto& c : lines) {
    SCOPED_TRACE(c.what);
    WriteFile(dir_ / "d.txt", "gyrelle-descriptor 1\nVers integer 47\n" + c.line + "\n");
    const RunResult r = RunAloud({"--descriptor", dir_ / "d.txt", in_, dir_ / "o.png"});
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(Contains(r.err, std::string("line 3: cannot read ") + c.shown)) << r.err;
    EXPECT_EQ(NotPrintable(r.err), "") << r.err;
  }
  // A batch names each result after its input.
  const std::string hostile = dir_ / "a\x1B]2;title\x07\x9B.png";
  WriteFile(hostile, ReadFile(in_));
  const RunResult r = RunAloud({"--set", "Foky=Fo45", "-o", dir_ / "out", hostile});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Contains(r.err, "a\\x1B]2;title\\x07\\x9B.png")) << r.err;
  EXPECT_EQ(NotPrintable(r.err), "") << r.err;
  const RunResult missing = RunAloud({"--set", "Foky=Fo45", dir_ / "gone\x1B[2J.png", dir_ / "o.png"});
  EXPECT_EQ(missing.status, 3);
  EXPECT_TRUE(Contains(missing.err, "gone\\x1B[2J.png")) << missing.err;
  EXPECT_EQ(NotPrintable(missing.err), "") << missing.err;
}

}  // namespace
}  // namespace gyhost_e2e
