// What a picture carries that the run cannot or may not pass on is named in
// a note, and what it can pass on reaches the result whole: text a PNG keeps
// compressed however far it inflates, any number of text chunks, keywords
// the PNG writer refuses, a GeoTIFF's georeference, samples a format clips,
// and the half floats of an OpenEXR input.
#include <gtest/gtest.h>
#include <zlib.h>

#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfInputFile.h>
#include <ImfOutputFile.h>
#include <half.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "e2e_run.h"
#include "host/io/image_io.h"

namespace gyhost_e2e {
namespace {

// Text of `bytes` bytes whose every part differs, so that a value cut short
// or shifted anywhere reads back otherwise.
std::string LongText(const std::string& head, size_t bytes) {
  std::string text = head;
  for (size_t line = 0; text.size() < bytes; ++line) text += " " + std::to_string(line * 7919 % 100003);
  text.resize(bytes);
  return text;
}

std::string BigEndian32(uint32_t v) {
  // PNG stores chunk lengths and CRCs most significant byte first.
  return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// A PNG chunk of `type` around `data`, with its CRC.
std::string Chunk(const std::string& type, const std::string& data) {
  // The CRC covers the type and the data but not the length, as PNG defines it.
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type.data()), uInt(type.size()));
  crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()));
  return BigEndian32(uint32_t(data.size())) + type + data + BigEndian32(uint32_t(crc));
}

std::string Deflated(const std::string& text) {
  // compressBound is the largest size deflate can produce, so compress2 cannot run out of room; it
  // writes the real length back into `size`.
  uLongf size = compressBound(uLong(text.size()));
  std::string out(size, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
                      uLong(text.size()), 9),
            Z_OK);
  out.resize(size);
  return out;
}

std::string TextChunk(const std::string& key, const std::string& text) {
  return Chunk("tEXt", key + '\0' + text);
}
std::string CompressedText(const std::string& key, const std::string& text) {
  // zTXt layout: the keyword, a null, compression method 0 (deflate), then the deflated text.
  return Chunk("zTXt", key + '\0' + '\0' + Deflated(text));
}
std::string CompressedInternational(const std::string& key, const std::string& text) {
  // iTXt layout: the keyword, a null, compression flag 1, method 0, then an empty language tag and
  // an empty translated keyword, each ended by a null, then the deflated text.
  return Chunk("iTXt", key + '\0' + '\1' + '\0' + "" + '\0' + "" + '\0' + Deflated(text));
}

// An XMP packet whose description is `text`.
std::string XmpPacket(const std::string& text) {
  return "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
         "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description rdf:about='' "
         "xmlns:dc='http://purl.org/dc/elements/1.1/'><dc:description><rdf:Alt><rdf:li xml:lang='x-default'>" +
         text + "</rdf:li></rdf:Alt></dc:description></rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end='w'?>";
}

// Returns the first chunk under `key`, or nullptr when none has it.
const gyhost::TextChunk* FindText(const gyhost::ImageMetadata& meta, const std::string& key) {
  for (const gyhost::TextChunk& t : meta.text)
    if (t.key == key) return &t;
  return nullptr;
}

class MetadataSaid : public ::testing::Test {
 protected:
  void SetUp() override {
    Convert("-seed 5 -size 96x48 plasma: -depth 8 -define png:exclude-chunks=date " + Quote(dir_ / "plain.png"),
            dir_);
    plain_ = ReadFile(dir_ / "plain.png");
    // 33 bytes are the 8-byte signature plus the IHDR chunk (4 length, 4 type, 13 data, 4 CRC);
    // Png splices its text in after them.
    ASSERT_GT(plain_.size(), 33u);
  }

  // The plain picture with `before` after its header chunk and `after`
  // after its pixels.
  std::string Png(const std::string& name, const std::string& before, const std::string& after = "") {
    // IEND has no data, so it is the 12 bytes of length, type and CRC, and it is taken to be the
    // file's last chunk; `after` goes between the pixel chunks and it.
    const size_t end = plain_.size() - 12;  // IEND
    const std::string path = dir_ / name;
    WriteFile(path, plain_.substr(0, 33) + before + plain_.substr(33, end - 33) + after + plain_.substr(end));
    return path;
  }

  RunResult Render(const std::string& in, const std::string& out, const std::string& options = "") {
    return RunCommand(OwnFolders(dir_) + Quote(GYRELLE_EXE) + " --plugin " + Quote(GYRELLE_PLUGIN) + " " + options +
                          " " + Quote(in) + " " + Quote(out),
                      dir_);
  }

  // The host's own reader is used here, so the text chunks and XMP are compared as gyrelle itself
  // parses them.
  gyhost::ImageMetadata ReadBack(const std::string& path) {
    gyhost::HostImage image;
    std::string error;
    EXPECT_TRUE(gyhost::ReadImageFile(path, &image, &error)) << path << ": " << error;
    return image.meta;
  }

  ScratchDir dir_;
  std::string plain_;
};

TEST_F(MetadataSaid, PngTextReachesEveryResultWholeOrIsNamed) {
  // 9 MiB per value, so the values reach megabytes and inflate far beyond their deflated size.
  constexpr size_t kBig = size_t(9) << 20;
  const std::string comment = LongText("A comment", kBig + 3);
  const std::string description = LongText("A description", kBig + 5);
  const std::string xmpText = LongText("A caption", kBig + 7);
  std::string many;
  // 1200 tEXt chunks, each with its own key and value, so a loss or a mix-up anywhere shows.
  for (int i = 0; i < 1200; ++i) many += TextChunk("Note " + std::to_string(i), "value " + std::to_string(i * 31));
  // 80 characters is one more than the 79 a PNG keyword may have.
  const std::string longKey(80, 'k');
  const struct {
    const char* name;
    std::string before, after;
    // Kept by a PNG result as they came (and by the others where `xmp`).
    std::vector<std::pair<std::string, const std::string*>> kept;
    size_t keptChunks;       // text chunks a PNG result holds
    const std::string* xmp;  // the XMP description every result but JPEG keeps
    std::string pngNote;     // what a PNG result's note names; empty: none
  } cases[] = {
      {"compressed-text", CompressedText("Comment", comment), CompressedInternational("Description", description),
       {{"Comment", &comment}, {"Description", &description}}, 2, nullptr, ""},
      {"compressed-xmp", CompressedInternational("XML:com.adobe.xmp", XmpPacket(xmpText)), "", {}, 0, &xmpText, ""},
      {"many-chunks", many, "", {}, 1200, nullptr, ""},
      {"empty-keyword", TextChunk("", "no key") + TextChunk("Title", "Planet"), "", {}, 1, nullptr,
       "(\"\": 1 chunk, 6 bytes)"},
      {"refused-keywords",
       TextChunk(" lead", "a") + TextChunk("trail ", "b") + TextChunk("two  spaces", "c") + TextChunk(longKey, "d") +
           TextChunk("bell\a", "e") + TextChunk("Title", "Planet"),
       "", {}, 1, nullptr, "\"bell\\x07\""},
  };
  for (const auto& c : cases) {
    // Each case writes its own input, then renders it to all four formats.
    const std::string in = Png(std::string(c.name) + ".png", c.before, c.after);
    for (const std::string format : {"png", "tif", "jpg", "exr"}) {
      SCOPED_TRACE(std::string(c.name) + " to ." + format);
      const std::string out = dir_ / (std::string(c.name) + "-out." + format);
      const RunResult r = Render(in, out);
      ASSERT_EQ(r.status, 0) << r.err;
      const gyhost::ImageMetadata meta = ReadBack(out);
      // Only a JPEG result goes without the XMP, and it must name it in a note instead.
      if (c.xmp && format != "jpg") {
        const std::string xmp(meta.xmp.begin(), meta.xmp.end());
        EXPECT_NE(xmp.find(*c.xmp), std::string::npos) << "the XMP's " << c.xmp->size() << " bytes of text";
      } else if (c.xmp) {
        EXPECT_TRUE(Contains(r.err, "note: the XMP (")) << r.err;
      }
      // Other formats hold no PNG text; they are only checked for a note, and only where a PNG
      // result would have kept some.
      if (format != "png") {
        if (c.keptChunks > 0) {
          EXPECT_TRUE(Contains(r.err, "note: the PNG text (")) << r.err;
        }
        continue;
      }
      // For refused-keywords, six chunks go in, five are refused and only Title is kept, hence 1.
      EXPECT_EQ(meta.text.size(), c.keptChunks);
      for (const auto& [key, text] : c.kept) {
        const gyhost::TextChunk* t = FindText(meta, key);
        ASSERT_NE(t, nullptr) << key;
        EXPECT_EQ(t->text.size(), text->size()) << key;
        EXPECT_TRUE(t->text == *text) << key << " differs";
      }
      if (c.name == std::string("many-chunks"))
        for (int i = 0; i < 1200; i += 199) {
          const gyhost::TextChunk* t = FindText(meta, "Note " + std::to_string(i));
          ASSERT_NE(t, nullptr) << i;
          EXPECT_EQ(t->text, "value " + std::to_string(i * 31));
        }
      if (c.pngNote.empty()) {
        EXPECT_FALSE(Contains(r.err, "left out")) << r.err;
      } else {
        // The empty keyword's value "no key" is 6 bytes, hence "1 chunk, 6 bytes"; the bell in a
        // keyword is shown escaped as \x07.
        EXPECT_TRUE(Contains(r.err, "note: the PNG text under ") && Contains(r.err, c.pngNote)) << r.err;
        EXPECT_NE(FindText(meta, "Title"), nullptr) << "the allowed chunk beside it is kept";
      }
    }
  }
}

// The run is weighed with the text as it inflates, wherever it lies in the
// file: a few megabytes of deflated text may stand for far more.
TEST_F(MetadataSaid, CompressedTextIsWeighedAsItInflates) {
  constexpr size_t kBig = size_t(9) << 20;
  const std::string chunk = CompressedText("Comment", LongText("A comment", kBig));
  // Repeated digits deflate well, so the chunk stays under half of what it inflates to.
  ASSERT_LT(chunk.size(), kBig / 2);
  // The same chunk before and after the pixels: the weighing must not depend on where the text
  // lies.
  for (const bool afterPixels : {false, true}) {
    SCOPED_TRACE(afterPixels ? "after the pixels" : "before the pixels");
    const std::string in = Png("weighed.png", afterPixels ? "" : chunk, afterPixels ? chunk : "");
    const RunResult r = Render(in, dir_ / "weighed-out.png", "--memory-report");
    ASSERT_EQ(r.status, 0) << r.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.err, m, std::regex("metadata ([0-9]+)"))) << r.err;
    EXPECT_GE(std::stoll(m[1]), int64_t(2 * kBig)) << "the picture's copy and the coder's, inflated";
    // Under a limit that holds the compressed bytes but not the text.
    const RunResult refused = Render(in, dir_ / "refused.png", "--memory-limit 24M");
    // Status 3 is the refusal; no result file may be left behind.
    EXPECT_EQ(refused.status, 3) << refused.err;
    EXPECT_TRUE(Contains(refused.err, "memory")) << refused.err;
    EXPECT_FALSE(Exists(dir_ / "refused.png"));
  }
}

// A GeoTIFF with its georeference as a GIS program writes it.
TEST_F(MetadataSaid, GeoreferenceIsNamedWhereItIsLeftOut) {
  // Registers the three GeoTIFF tags with libtiff. A read and write count of -1 makes each
  // variable-length, and the last flag (passcount 1) makes TIFFSetField take a count before the
  // array, as used below.
  static const TIFFFieldInfo kGeoFields[] = {
      {33550, -1, -1, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("ModelPixelScale")},
      {33922, -1, -1, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("ModelTiepoint")},
      {34735, -1, -1, TIFF_SHORT, FIELD_CUSTOM, 1, 1, const_cast<char*>("GeoKeyDirectory")},
  };
  const std::string path = dir_ / "geo.tif";
  {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    // TIFFMergeFieldInfo returns 0 on success.
    ASSERT_EQ(TIFFMergeFieldInfo(tif, kGeoFields, 3), 0);
    constexpr uint32_t kWidth = 64, kHeight = 32;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // A single strip holds every row.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, kHeight);
    // 5.625 per pixel spans 360 over the 64 columns and 180 over the 32 rows; the tiepoint puts
    // pixel (0, 0) at (-180, 90).
    const double scale[3] = {5.625, 5.625, 0};
    const double tiepoint[6] = {0, 0, 0, -180, 90, 0};
    const uint16_t keys[8] = {1, 1, 0, 1, 1024, 0, 1, 2};
    EXPECT_TRUE(TIFFSetField(tif, 33550, 3, scale));
    EXPECT_TRUE(TIFFSetField(tif, 33922, 6, tiepoint));
    EXPECT_TRUE(TIFFSetField(tif, 34735, 8, keys));
    std::vector<uint8_t> row(kWidth * 3);
    for (uint32_t y = 0; y < kHeight; ++y) {
      for (uint32_t x = 0; x < row.size(); ++x) row[x] = uint8_t(x * 3 + y);
      // TIFFWriteScanline returns 1 for each row written.
      ASSERT_EQ(TIFFWriteScanline(tif, row.data(), y, 0), 1);
    }
    TIFFClose(tif);
  }
  // Confirms, before any run, that the input really carries a georeference exiftool can see.
  ASSERT_TRUE(Contains(RunCommand("exiftool -s -GeoTiffDirectory -PixelScale " + Quote(path), dir_).out,
                       "PixelScale"));
  for (const std::string format : {"png", "tif"}) {
    const RunResult r = Render(path, dir_ / ("geo-out." + format));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Contains(r.err, "note: the input's GeoTIFF georeference (ModelPixelScale, ModelTiepoint, "
                                "GeoKeyDirectory) is left out"))
        << format << ": " << r.err;
  }
  // An input without a georeference must get no such note.
  const RunResult plain = Render(dir_ / "plain.png", dir_ / "plain-out.png");
  EXPECT_FALSE(Contains(plain.err, "GeoTIFF")) << plain.err;
}

// Floats above 1.0 reach a result of 0 to 1 clipped, and said; a float
// result keeps them.
TEST_F(MetadataSaid, ClippedSamplesAreCounted) {
  constexpr int32_t kWidth = 64, kHeight = 32;
  gyhost::HostImage bright;
  ASSERT_TRUE(gyhost::ResizeHostImage(&bright, kWidth, kHeight, 3, false, gyhost::SampleType::F32));
  auto* v = reinterpret_cast<float*>(bright.data.data());
  for (int32_t i = 0; i < kWidth * kHeight; ++i) {
    // i % 7 / 8 runs from 0 to 0.75, so red lies between 2.0 and 2.75.
    v[3 * i] = 2.0f + float(i % 7) / 8;  // every red sample above 1
    v[3 * i + 1] = 0.5f;
    v[3 * i + 2] = 0.25f;
  }
  std::string error;
  const std::string in = dir_ / "bright.tif";
  ASSERT_TRUE(gyhost::WriteImageFile(in, gyhost::ImageFormat::Tiff, bright, &error)) << error;
  const struct {
    const char* format;
    bool clipped;
  } cases[] = {{"png", true}, {"jpg", true}, {"tif", false}, {"exr", false}};
  for (const auto& c : cases) {
    // Each format is rendered with the same options; only the result's type changes.
    const RunResult r = Render(in, dir_ / (std::string("bright-out.") + c.format), "--set Foky=Fo01");
    ASSERT_EQ(r.status, 0) << r.err;
    std::smatch m;
    const bool said =
        std::regex_search(r.err, m, std::regex("note: [A-Z]+ holds samples from 0 to 1; of the floating-point "
                                               "result's ([0-9]+) samples, ([0-9]+) samples above 1.0 written as 1.0"));
    EXPECT_EQ(said, c.clipped) << c.format << ": " << r.err;
    if (said) {
      // 64 × 32 pixels × 3 channels is 6144 samples; only red exceeds 1, once per pixel, so 2048
      // are clipped.
      EXPECT_EQ(m[1], std::to_string(kWidth * kHeight * 3)) << c.format;
      EXPECT_EQ(m[2], std::to_string(kWidth * kHeight)) << c.format;
    }
  }
}

// An OpenEXR input's depth, halves or floats, is the OpenEXR result's.
TEST_F(MetadataSaid, OpenExrResultKeepsTheInputsDepth) {
  constexpr int kWidth = 64, kHeight = 32;
  for (const Imf::PixelType type : {Imf::HALF, Imf::FLOAT}) {
    SCOPED_TRACE(type == Imf::HALF ? "half" : "float");
    const std::string in = dir_ / "depth.exr", out = dir_ / "depth-out.exr";
    {
      Imf::Header header(kWidth, kHeight);
      for (const char* name : {"R", "G", "B"}) header.channels().insert(name, Imf::Channel(type));
      std::vector<float> floats(size_t(kWidth) * kHeight * 3);
      std::vector<half> halves(floats.size());
      // Values i % 97 / 64 run from 0 to 1.5; both arrays are filled, but only the one of `type`
      // is written.
      for (size_t i = 0; i < floats.size(); ++i) halves[i] = floats[i] = float(i % 97) / 64;
      const size_t bytes = type == Imf::HALF ? sizeof(half) : sizeof(float);
      char* samples = type == Imf::HALF ? reinterpret_cast<char*>(halves.data()) : reinterpret_cast<char*>(floats.data());
      Imf::OutputFile file(in.c_str(), header);
      Imf::FrameBuffer frame;
      const char* names[3] = {"R", "G", "B"};
      for (int c = 0; c < 3; ++c)
        frame.insert(names[c], Imf::Slice(type, samples + bytes * c, 3 * bytes, 3 * bytes * kWidth));
      file.setFrameBuffer(frame);
      file.writePixels(kHeight);
    }
    const RunResult r = Render(in, out, "--set Foky=Fo01");
    ASSERT_EQ(r.status, 0) << r.err;
    Imf::InputFile result(out.c_str());
    int channels = 0;
    // Every channel of the result must have the input's type, and there must be exactly three
    // channels.
    for (auto ch = result.header().channels().begin(); ch != result.header().channels().end(); ++ch, ++channels)
      EXPECT_EQ(ch.channel().type, type) << ch.name();
    EXPECT_EQ(channels, 3);
  }
}

}  // namespace
}  // namespace gyhost_e2e
