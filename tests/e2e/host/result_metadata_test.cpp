// A result is a new picture: its metadata says what it is, not what the
// input was. A picture stored on its side is read as it is shown, and every
// result is upright; the input's thumbnail does not go on to the result,
// whose sizes and software are its own; a program's record of the input's
// raster is left out, with a note. Read back by exiftool, and by gyrelle's
// own reader where exiftool cannot (OpenEXR).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_run.h"
#include "host/io/exif_edit.h"
#include "host/io/image_io.h"

namespace gyhost_e2e {
namespace {

class ResultMetadata : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(RunShell("command -v exiftool >/dev/null 2>&1"), 0)
        << "exiftool makes the inputs and reads the results back here (scripts/deps-debian.txt installs it)";
    Convert("-seed 5 -size 96x48 plasma: -depth 8 -define png:exclude-chunks=date " + Quote(dir_ / "upright.png"),
            dir_);
  }

  void Exiftool(const std::string& args, const std::string& file) {
    const RunResult r = RunCommand("exiftool -q -q -overwrite_original " + args + " " + Quote(file), dir_);
    ASSERT_EQ(r.status, 0) << args << ": " << r.err;
  }

  // A tag's value as exiftool reads it, as a number where it has one (-n).
  std::string Tag(const std::string& file, const std::string& tag) {
    std::string v = RunCommand("exiftool -q -q -n -s3 -" + tag + " " + Quote(file), dir_).out;
    while (!v.empty() && (v.back() == '\n' || v.back() == '\r')) v.pop_back();
    return v;
  }

  RunResult Render(const std::string& in, const std::string& out, const std::string& options = "") {
    return RunCommand(OwnFolders(dir_) + Quote(GYRELLE_EXE) + " --plugin " + Quote(GYRELLE_PLUGIN) + " " + options +
                          " " + Quote(in) + " " + Quote(out),
                      dir_);
  }

  gyhost::HostImage Read(const std::string& path) {
    gyhost::HostImage image;
    std::string error;
    EXPECT_TRUE(gyhost::ReadImageFile(path, &image, &error)) << path << ": " << error;
    return image;
  }

  ScratchDir dir_;
};

// ImageMagick's words for the turn that makes the stored picture of a
// scene from the upright one, and for the turn that shows it (the tag's
// meaning), orientation by orientation.
struct Turn {
  int orientation;
  const char* store;
  const char* show;
};
constexpr Turn kTurns[] = {
    {1, "", ""},
    {2, "-flop", "-flop"},
    {3, "-rotate 180", "-rotate 180"},
    {4, "-flip", "-flip"},
    {5, "-transpose", "-transpose"},
    {6, "-rotate 270", "-rotate 90"},
    {7, "-transverse", "-transverse"},
    {8, "-rotate 90", "-rotate 270"},
};

// An input kind: the upright picture it is stored from, ImageMagick's
// options for the stored file, its extension.
struct StoredInput {
  const char* name;
  const char* from;
  const char* options;
  const char* ext;
};

class OrientedInput : public ResultMetadata, public ::testing::WithParamInterface<StoredInput> {};

// The identity of a picture stored in any orientation, with its tag in
// EXIF (JPEG, PNG) or TIFF's own (and XMP's, which says the same), is the
// identity of the picture shown upright, in every result format, and every
// result says it is upright.
TEST_P(OrientedInput, IsReadAsItIsShown) {
  const StoredInput& input = GetParam();
  const std::vector<std::string> outputs = {"png", "jpg", "tif", "exr"};
  // A palette TIFF is decoded by another path; its upright picture has
  // few colours, so that each stored one keeps them all, undithered.
  Convert(Quote(dir_ / "upright.png") + " +dither -colors 16 " + Quote(dir_ / "upright16.png"), dir_);
  const std::string upright = input.from == std::string("upright.png") ? "upright.png" : "upright16.tif";
  if (upright != input.from) Convert(Quote(dir_ / input.from) + " " + input.options + " " + Quote(dir_ / upright), dir_);
  // The identity of the upright picture, the one every input of lossless
  // pixels must give.
  for (const std::string& out : outputs) {
    const RunResult r = Render(dir_ / upright, dir_ / ("want." + out));
    ASSERT_EQ(r.status, 0) << r.err;
  }
  const std::string in = input.ext;
  for (const Turn& t : kTurns) {
    const std::string name = std::string(input.name) + std::to_string(t.orientation);
    const std::string stored = dir_ / (name + "." + in);
    Convert(Quote(dir_ / input.from) + " " + t.store + " " + input.options + " " + Quote(stored), dir_);
    // A JPEG's pixels are what its decoder makes of them: the picture
    // shown is the decoded one turned as the tag says, made before the
    // file has a tag.
    std::string want = dir_ / "want";
    if (in == "jpg") {
      Convert(Quote(stored) + " " + t.show + " " + Quote(dir_ / (name + "-shown.png")), dir_);
      want = dir_ / (name + "-want");
      for (const std::string& out : outputs) {
        const RunResult r = Render(dir_ / (name + "-shown.png"), want + "." + out);
        ASSERT_EQ(r.status, 0) << r.err;
      }
    }
    Exiftool((in == "tif" ? "-IFD0:Orientation#=" : "-EXIF:Orientation#=") + std::to_string(t.orientation) +
                 " -XMP-tiff:Orientation#=" + std::to_string(t.orientation),
             stored);
    ASSERT_EQ(Tag(stored, "Orientation"), std::to_string(t.orientation)) << stored;
    for (const std::string& out : outputs) {
      SCOPED_TRACE("orientation " + std::to_string(t.orientation) + ", " + input.name + " to ." + out);
      const std::string result = dir_ / (name + "." + out + "." + out);
      const RunResult r = Render(stored, result);
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(Contains(r.err, "note: the input's orientation tag (" + std::to_string(t.orientation) + ")"),
                t.orientation != 1)
          << r.err;
      EXPECT_FALSE(Contains(r.err, "not 2:1")) << r.err;
      const gyhost::HostImage got = Read(result), expected = Read(want + "." + out);
      ASSERT_EQ(got.width, expected.width);
      ASSERT_EQ(got.height, expected.height);
      EXPECT_TRUE(got.data == expected.data) << "the result is not the upright picture's";
      if (out == "exr") {
        // exiftool does not read OpenEXR's attributes.
        EXPECT_LE(gyhost::ExifOrientation(got.meta.exif), 1);
        const std::string xmp(got.meta.xmp.begin(), got.meta.xmp.end());
        EXPECT_FALSE(Contains(xmp, "Orientation>" + std::to_string(t.orientation)) && t.orientation != 1) << xmp;
        EXPECT_FALSE(Contains(xmp, "Orientation=\"" + std::to_string(t.orientation)) && t.orientation != 1) << xmp;
        continue;
      }
      for (const char* tag : {"EXIF:Orientation", "XMP-tiff:Orientation", "IFD0:Orientation"}) {
        const std::string v = Tag(result, tag);
        EXPECT_TRUE(v.empty() || v == "1") << tag << " says " << v;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, OrientedInput,
                         ::testing::Values(StoredInput{"png", "upright.png", "", "png"},
                                           StoredInput{"tif", "upright.png", "", "tif"},
                                           StoredInput{"palette", "upright16.png", "-type palette", "tif"},
                                           StoredInput{"jpg", "upright.png", "-quality 95", "jpg"}),
                         [](const ::testing::TestParamInfo<StoredInput>& i) { return std::string(i.param.name); });

// A phone's JPEG: its thumbnail is of the input, and the sizes it gives are
// the input's. A result leaves the thumbnail out and gives its own sizes,
// in EXIF and XMP alike, and names this program as the one that made it;
// the rest goes on.
TEST_F(ResultMetadata, AResultsSizesAndSoftwareAreItsOwnAndTheInputsThumbnailIsLeftOut) {
  Convert(Quote(dir_ / "upright.png") + " -resize 32x16 " + Quote(dir_ / "thumb.jpg"), dir_);
  const std::string in = dir_ / "phone.jpg";
  Convert(Quote(dir_ / "upright.png") + " " + Quote(in), dir_);
  Exiftool(Quote("-ThumbnailImage<=" + (dir_ / "thumb.jpg")) +
               " -ExifImageWidth=1024 -ExifImageHeight=512 -Software=PhoneCam -Make=Maker -Artist=Someone"
               " -XMP-exif:ExifImageWidth=1024 -XMP-exif:ExifImageHeight=512 -XMP-tiff:ImageWidth=1024"
               " -XMP-tiff:ImageHeight=512 -XMP-xmp:CreatorTool=PhoneCam -XMP-dc:Title=Bridge",
           in);
  ASSERT_FALSE(Tag(in, "ThumbnailImage").empty());
  const struct {
    const char* options;
    int width, height;
  } runs[] = {{"", 96, 48}, {"--set Foky=Fo45 --canvas 80x40", 80, 40}};
  for (const auto& run : runs)
    for (const std::string out : {"png", "jpg", "tif"}) {
      SCOPED_TRACE(std::string(run.options) + " to ." + out);
      const std::string result = dir_ / ("result." + out);
      const RunResult r = Render(in, result, run.options);
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(Tag(result, "ThumbnailImage"), "");
      EXPECT_EQ(Tag(result, "ThumbnailOffset"), "");
      const std::string w = std::to_string(run.width), h = std::to_string(run.height);
      for (const char* tag : {"EXIF:ExifImageWidth", "XMP-exif:ExifImageWidth", "XMP-tiff:ImageWidth"})
        EXPECT_EQ(Tag(result, tag), w) << tag;
      for (const char* tag : {"EXIF:ExifImageHeight", "XMP-exif:ExifImageHeight", "XMP-tiff:ImageHeight"})
        EXPECT_EQ(Tag(result, tag), h) << tag;
      EXPECT_EQ(Tag(result, "Software"), "gyrelle");
      EXPECT_EQ(Tag(result, "XMP-xmp:CreatorTool"), "gyrelle");
      EXPECT_EQ(Tag(result, "Make"), "Maker");
      EXPECT_EQ(Tag(result, "Artist"), "Someone");
      EXPECT_EQ(Tag(result, "XMP-dc:Title"), "Bridge");
    }
}

// A description that is a program's record of the input's raster would
// claim the result's raster is the input's (a reader of such files then
// fails on the result): it is left out with a note. Any other description
// is the user's and goes on. The result names this program as its
// software, with EXIF or without.
TEST_F(ResultMetadata, ARecordOfTheInputsRasterIsLeftOutWithANote) {
  const struct {
    const char* description;
    const char* note;  // "" when it is kept
  } cases[] = {
      {"{\"shape\": [48, 96, 3]}", "tifffile's record"},
      {"ImageJ=1.53t\nimages=1\nunit=micron\n", "ImageJ's header"},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OME xmlns=\"http://www.openmicroscopy.org/Schemas/OME/2016-06\">"
       "<Image ID=\"Image:0\"/></OME>",
       "an OME-XML record"},
      {"A bridge at night", ""},
      {"", ""},
  };
  int i = 0;
  for (const auto& c : cases) {
    const std::string in = dir_ / ("described" + std::to_string(i++) + ".tif");
    Convert(Quote(dir_ / "upright.png") + " " + Quote(in), dir_);
    const std::string file = dir_ / "description.txt";
    WriteFile(file, c.description);
    Exiftool(std::string(*c.description ? Quote("-ImageDescription<=" + file) : "-ImageDescription=") +
                 " -Software=tifffile.py",
             in);
    for (const std::string out : {"tif", "png", "jpg"}) {
      SCOPED_TRACE(std::string(c.description) + " to ." + out);
      const std::string result = dir_ / ("described." + out);
      const RunResult r = Render(in, result, "--canvas 64x32");
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(Tag(result, "Software"), "gyrelle");
      if (*c.note) {
        EXPECT_TRUE(Contains(r.err, std::string("note: the input's description is ") + c.note)) << r.err;
        EXPECT_EQ(Tag(result, "ImageDescription"), "");
      } else {
        EXPECT_FALSE(Contains(r.err, "description")) << r.err;
        EXPECT_EQ(RunCommand("exiftool -q -q -b -ImageDescription " + Quote(result), dir_).out, c.description);
      }
    }
  }
}

}  // namespace
}  // namespace gyhost_e2e
