// A PNG text chunk as its bytes hold it: each kind read whole, inflated
// where it is compressed, the damaged ones known as such, and the keywords
// the PNG writer would refuse or change known before it is asked.
#include "host/io/png_text.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

namespace gyhost {
namespace {

std::string Deflated(const std::string& text) {
  uLongf size = compressBound(uLong(text.size()));
  std::string out(size, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
                      uLong(text.size()), 9),
            Z_OK);
  out.resize(size);
  return out;
}

PngTextRead Read(const char* type, const std::string& data, TextChunk* out, int64_t* bytes,
                 int64_t most = INT64_MAX / 2) {
  PngTextSource source{nullptr, reinterpret_cast<const uint8_t*>(data.data()), data.size()};
  return ReadPngTextChunk(reinterpret_cast<const unsigned char*>(type), &source, most, out, bytes);
}

TEST(PngText, EachKindReadsWhole) {
  const std::string big(3 << 20, 'x');
  const std::string text = big + "end";
  const struct {
    const char* type;
    std::string data;
    TextChunk want;
  } cases[] = {
      {"tEXt", std::string("Title") + '\0' + "Planet", {"Title", "Planet", "", "", -1}},
      {"tEXt", "no end of keyword", {"no end of keyword", "", "", "", -1}},
      {"zTXt", std::string("Comment") + '\0' + '\0' + Deflated(text), {"Comment", text, "", "", 0}},
      {"iTXt", std::string("Title") + '\0' + '\0' + '\0' + "fr" + '\0' + "Titre" + '\0' + "Planète",
       {"Title", "Planète", "fr", "Titre", 1}},
      {"iTXt", std::string("Description") + '\0' + '\1' + '\0' + "de" + '\0' + '\0' + Deflated(text),
       {"Description", text, "de", "", 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.want.key);
    TextChunk got;
    int64_t bytes = 0;
    ASSERT_EQ(Read(c.type, c.data, &got, &bytes), PngTextRead::Kept);
    EXPECT_TRUE(got == c.want);
    const int64_t held = int64_t(c.want.key.size() + c.want.text.size() + c.want.lang.size() +
                                 c.want.translatedKey.size());
    EXPECT_EQ(bytes, held);
    // Counted alone, it weighs the same.
    int64_t counted = 0;
    EXPECT_EQ(Read(c.type, c.data, nullptr, &counted), PngTextRead::Kept);
    EXPECT_EQ(counted, held);
    // And one byte less than it holds is too much.
    EXPECT_EQ(Read(c.type, c.data, nullptr, &counted, held - 1), PngTextRead::TooLarge);
  }
}

TEST(PngText, DamagedChunksAreKnown) {
  const std::string deflated = Deflated("some text that is long enough to be cut short");
  const struct {
    const char* type;
    std::string data;
  } cases[] = {
      {"zTXt", "no end of keyword"},
      {"zTXt", std::string("Comment") + '\0' + '\1' + deflated},  // a method that is not deflate
      {"zTXt", std::string("Comment") + '\0' + '\0' + deflated.substr(0, deflated.size() / 2)},
      {"zTXt", std::string("Comment") + '\0' + '\0' + "not deflated at all"},
      {"iTXt", std::string("Title") + '\0' + '\2' + '\0' + '\0' + '\0' + "text"},  // a flag of neither kind
      {"iTXt", std::string("Title") + '\0' + '\0' + '\0' + "en"},                   // the language never ends
  };
  for (const auto& c : cases) {
    TextChunk got;
    int64_t bytes = 0;
    EXPECT_EQ(Read(c.type, c.data, &got, &bytes), PngTextRead::Damaged) << c.type << " " << c.data.size();
  }
}

TEST(PngText, KeywordsThePngWriterTakesAsTheyAre) {
  const struct {
    std::string key;
    bool writable;
  } cases[] = {
      {"Title", true},
      {"XML:com.adobe.xmp", true},
      {"Two words", true},
      {std::string(79, 'k'), true},
      {"Caf\xE9", true},  // Latin-1
      {"", false},
      {std::string(80, 'k'), false},
      {" Title", false},
      {"Title ", false},
      {"Two  words", false},
      {"Bell\a", false},
      {"Caf\xC3\xA9 \x85", false},  // 0x85 is no Latin-1 character
      {"Del\x7F", false},
      {"NBSP\xA0", false},
  };
  for (const auto& c : cases) EXPECT_EQ(PngKeywordWritable(c.key), c.writable) << "\"" << c.key << "\"";
}

}  // namespace
}  // namespace gyhost
