// What a picture carries besides its pixels reaches each result format
// whole, as another program reads it back (exiftool), or the run names in a
// note what the format cannot take. Values of megabytes are the point: a
// description or comment of any size the format can address is the user's.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "e2e_run.h"
#include "host/io/image_io.h"

namespace gyhost_e2e {
namespace {

// An sRGB display profile with a private tag of `extra` bytes, so that it
// is larger than one JPEG segment, as printer and camera profiles are.
std::string LargeProfile(size_t extra) {
  std::unique_ptr<void, void (*)(void*)> profile(cmsCreate_sRGBProfile(), [](void* p) { cmsCloseProfile(p); });
  std::string filler(extra, '\0');
  for (size_t i = 0; i < extra; ++i) filler[i] = char('a' + i * 7 % 26);
  EXPECT_TRUE(cmsWriteRawTag(profile.get(), cmsTagSignature(0x67794267 /* 'gyBg' */), filler.data(),
                             cmsUInt32Number(filler.size())));
  cmsUInt32Number size = 0;
  EXPECT_TRUE(cmsSaveProfileToMem(profile.get(), nullptr, &size));
  std::string bytes(size, '\0');
  EXPECT_TRUE(cmsSaveProfileToMem(profile.get(), bytes.data(), &size));
  return bytes;
}

// Text of `bytes` bytes whose every part differs, so that a value cut short
// or shifted anywhere reads back otherwise.
std::string LongText(const std::string& head, size_t bytes) {
  std::string text = head;
  for (size_t line = 0; text.size() < bytes; ++line) text += " " + std::to_string(line);
  text.resize(bytes);
  return text;
}

class MetadataKept : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(RunShell("command -v exiftool >/dev/null 2>&1"), 0)
        << "exiftool reads the results back here (scripts/deps-debian.txt installs it)";
    Convert("-seed 3 -size 96x48 plasma: -depth 8 -define png:exclude-chunks=date " + Quote(dir_ / "plain.png"),
            dir_);
    Convert(Quote(dir_ / "plain.png") + " " + Quote(dir_ / "plain.tif"), dir_);
  }

  // A copy of the plain picture in `format` with exiftool's `args`.
  std::string Input(const std::string& name, const std::string& format, const std::string& args) {
    const std::string path = dir_ / (name + "." + format);
    const RunResult r = RunCommand("exiftool -q -q -o " + Quote(path) + " " + args + " " +
                                       Quote(dir_ / ("plain." + format)),
                                   dir_);
    EXPECT_EQ(r.status, 0) << r.err;
    return path;
  }

  // A tag's value as exiftool reads it, as stored (-b).
  std::string Tag(const std::string& file, const std::string& tag) {
    return RunCommand("exiftool -q -q -b -" + tag + " " + Quote(file), dir_).out;
  }

  // gyrelle with the real plug-in, its notes on stderr.
  RunResult Render(const std::string& in, const std::string& out) {
    return RunCommand(OwnFolders(dir_) + Quote(GYRELLE_EXE) + " --plugin " + Quote(GYRELLE_PLUGIN) + " " + Quote(in) +
                          " " + Quote(out),
                      dir_);
  }

  ScratchDir dir_;
};

// A tag of a piece and the least size it must read back at (every one of
// the piece's tags is compared with the input's as exiftool reads both),
// or what the result says instead where the tag is the result's own.
struct Probe {
  const char* tag;
  size_t atLeast;
  const char* becomes = nullptr;
};

TEST_F(MetadataKept, EveryResultFormatKeepsItWholeOrSaysWhatItLeftOut) {
  constexpr size_t kBig = size_t(2) << 20;
  // exiftool's argument that sets `tag` to the contents of a new file.
  const auto from = [&](const std::string& tag, const std::string& name, const std::string& contents) {
    WriteFile(dir_ / name, contents);
    return Quote("-" + tag + "<=" + (dir_ / name));
  };
  const std::string exif = from("ImageDescription", "description.txt", LongText("A description", kBig + 3)) + " " +
                           from("UserComment", "comment.txt", LongText("A comment", kBig + 5)) +
                           " -EXIF:Artist=Gyrelle -EXIF:Software=Shooter -ExposureTime=1/250 -GPSLatitude=48.858 "
                           "-GPSLatitudeRef=N";
  const std::string xmp =
      from("XMP-dc:Description", "caption.txt", LongText("A caption", kBig + 7)) + " -XMP-dc:Title=Planet";
  const std::string icc = from("ICC_Profile", "large.icc", LargeProfile(300 << 10));
  const std::string text = from("PNG:Comment", "note.txt", LongText("A note", kBig + 9)) + " -PNG:Title=Planet";
  const std::vector<Probe> exifTags = {
      {"ImageDescription", kBig}, {"UserComment", kBig}, {"Artist", 7},
      {"Software", 7, "gyrelle"}, {"ExposureTime", 1},  {"GPSLatitude", 1}};
  const std::vector<Probe> xmpTags = {{"XMP-dc:Description", kBig}, {"XMP-dc:Title", 6}};
  const std::vector<Probe> iccTags = {{"ICC_Profile", 300 << 10}};
  const std::vector<Probe> textTags = {{"PNG:Comment", kBig}, {"PNG:Title", 6}};
  // The formats that cannot hold a piece name it in a note, in these words.
  const struct {
    const char* piece;
    const char* input;   // format of the input
    const char* args;    // exiftool's
    const std::vector<Probe>& tags;
    const char* leftOutOf;  // result formats that leave it out ("jpg exr")
    const char* note;       // the note's words for it
  } cases[] = {
      {"EXIF", "png", exif.c_str(), exifTags, "jpg", "the EXIF ("},
      {"EXIF", "tif", exif.c_str(), exifTags, "jpg", "the EXIF ("},
      {"XMP", "png", xmp.c_str(), xmpTags, "jpg", "the XMP ("},
      {"XMP", "tif", xmp.c_str(), xmpTags, "jpg", "the XMP ("},
      {"ICC", "png", icc.c_str(), iccTags, "", ""},
      {"ICC", "tif", icc.c_str(), iccTags, "", ""},
      {"text", "png", text.c_str(), textTags, "tif jpg exr", "the PNG text ("},
  };
  for (const auto& c : cases) {
    const std::string in = Input(std::string(c.piece) + "-in", c.input, c.args);
    // The input holds what the case is about, as exiftool reads it.
    std::vector<std::string> want;
    for (const Probe& p : c.tags) {
      want.push_back(Tag(in, p.tag));
      ASSERT_GE(want.back().size(), p.atLeast) << c.piece << " " << p.tag << " in the " << c.input << " input";
    }
    for (const std::string format : {"png", "tif", "jpg", "exr"}) {
      SCOPED_TRACE(std::string(c.piece) + " from ." + c.input + " to ." + format);
      const std::string out = dir_ / (std::string(c.piece) + "-" + c.input + "." + format);
      const RunResult r = Render(in, out);
      ASSERT_EQ(r.status, 0) << r.err;
      const bool leftOut = Contains(" " + std::string(c.leftOutOf) + " ", " " + format + " ");
      if (leftOut) {
        EXPECT_TRUE(Contains(r.err, std::string("note: ") + c.note) && Contains(r.err, " left out of the "))
            << r.err;
        continue;
      }
      EXPECT_FALSE(Contains(r.err, " left out of the ")) << r.err;
      // exiftool does not read what an OpenEXR file carries as attributes:
      // that file is read back by gyrelle, to PNG, which keeps all of it.
      std::string readable = out;
      if (format == "exr") {
        readable = out + ".png";
        const RunResult back = Render(out, readable);
        ASSERT_EQ(back.status, 0) << back.err;
      }
      for (size_t i = 0; i < c.tags.size(); ++i) {
        const std::string got = Tag(readable, c.tags[i].tag);
        if (c.tags[i].becomes) {
          EXPECT_EQ(got, c.tags[i].becomes) << c.tags[i].tag;
          continue;
        }
        EXPECT_EQ(got.size(), want[i].size()) << c.tags[i].tag;
        EXPECT_TRUE(got == want[i]) << c.tags[i].tag << " differs";
      }
    }
  }
}

// Some writers put a PNG's text after its pixels: it is the picture's all
// the same, kept by a PNG result and named by the others.
TEST_F(MetadataKept, TextAfterThePixelsIsTheUsersToo) {
  const std::string in = dir_ / "after.png";
  Convert(Quote(dir_ / "plain.png") + " -set comment " + Quote(LongText("A comment", 50000)) +
              " -set Title Planet " + Quote(in),
          dir_);
  const std::string listing = RunCommand("exiftool -v1 " + Quote(in) + " | grep -E '^PNG (IDAT|tEXt|zTXt|iTXt)'", dir_).out;
  ASSERT_LT(listing.find("IDAT"), listing.find("Xt")) << "the text is not after the pixels:\n" << listing;
  const RunResult png = Render(in, dir_ / "after-out.png");
  ASSERT_EQ(png.status, 0) << png.err;
  for (const char* tag : {"PNG:Comment", "PNG:Title"})
    EXPECT_EQ(Tag(dir_ / "after-out.png", tag), Tag(in, tag)) << tag;
  EXPECT_GE(Tag(dir_ / "after-out.png", "PNG:Comment").size(), 50000u);
  const RunResult tif = Render(in, dir_ / "after-out.tif");
  ASSERT_EQ(tif.status, 0) << tif.err;
  EXPECT_TRUE(Contains(tif.err, "note: the PNG text (comment, Title: ")) << tif.err;
}

// A value of any size is kept, but what damaged entries bring together is
// bounded by the block they come from: entries that all point at the same
// bytes are not each given a copy of them (the TIFF would grow by the
// value for every entry).
TEST_F(MetadataKept, EntriesSharingOneValueAreNotMultiplied) {
  constexpr uint32_t kValue = 1 << 20, kEntries = 200;
  std::vector<uint8_t> block = {'I', 'I', 42, 0, 8, 0, 0, 0};
  const auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) block.push_back(uint8_t(v >> (8 * i)));
  };
  const uint32_t exifAt = 8 + 2 + 12 + 4, valueAt = exifAt + 2 + 12 * kEntries + 4;
  put(1, 2), put(0x8769, 2), put(4, 2), put(1, 4), put(exifAt, 4), put(0, 4);  // IFD0: the EXIF pointer
  put(kEntries, 2);
  for (uint32_t i = 0; i < kEntries; ++i) put(0xC000 + i, 2), put(7, 2), put(kValue, 4), put(valueAt, 4);
  put(0, 4);
  for (uint32_t i = 0; i < kValue; ++i) block.push_back(uint8_t(i * 13 / 7));
  gyhost::HostImage image;
  ASSERT_TRUE(gyhost::ResizeHostImageZeroed(&image, 16, 16, 3, false, gyhost::SampleType::U8));
  image.meta.exif = block;
  std::string error;
  const std::string tif = dir_ / "shared.tif";
  ASSERT_TRUE(gyhost::WriteImageFile(tif, gyhost::ImageFormat::Tiff, image, &error)) << error;
  const uintmax_t bytes = std::filesystem::file_size(tif);
  EXPECT_GE(bytes, kValue);
  EXPECT_LT(bytes, 2u * block.size()) << "the shared value was copied for each entry";
  // The entries it could not give the value are named, not dropped in silence.
  const std::vector<std::string> notes = gyhost::MetadataLeftOut(gyhost::ImageFormat::Tiff, image.meta);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_TRUE(Contains(notes[0], std::to_string(kEntries - 1) + " EXIF entries left out of the TIFF file"))
      << notes[0];
  // Read back, the block holds the value once, whole.
  gyhost::HostImage back;
  ASSERT_TRUE(gyhost::ReadImageFile(tif, &back, &error)) << error;
  EXPECT_GE(back.meta.exif.size(), kValue);
  EXPECT_LT(back.meta.exif.size(), 2u * block.size());
  EXPECT_NE(std::search(back.meta.exif.begin(), back.meta.exif.end(), block.begin() + valueAt, block.end()),
            back.meta.exif.end());
}

}  // namespace
}  // namespace gyhost_e2e
