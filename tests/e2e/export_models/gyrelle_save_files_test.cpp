// Exports through gyrelle's --save as other programs read them: the
// polyhedron map in the format its name ends in, in the input's depth where
// the format holds it and with the input's colour profile, or refused before
// any work; the model's texture with the profile; and saves made without an
// OUTPUT, which then write nothing else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/export/models/model_scratch.h"

#ifdef GYRELLE_EXE
namespace {

using namespace models_test;

constexpr const char* kProfile = "/usr/share/color/icc/ghostscript/srgb.icc";

std::string Quote(const std::string& s) { return "'" + s + "'"; }

// gyrelle in `dir`, with a home of its own there and no display.
int Gyrelle(const Scratch& dir, const std::string& args, std::string* log) {
  RunCommand("mkdir -p " + Quote(dir.Path("home")), log);
  return RunCommand("cd " + Quote(dir.path()) + " && env -u DISPLAY -u XDG_CONFIG_HOME HOME=" +
                        Quote(dir.Path("home")) + " " + GYRELLE_EXE + " -q --plugin " + Quote(GYRELLE_PLUGIN) + " " +
                        args,
                    log);
}

// The built-in panorama made small and 16-bit, carrying an sRGB profile;
// the profile as ImageMagick extracts it goes to in.icc.
bool MakeProfiledInput(const Scratch& dir, std::string* log) {
  return RunCommand("cd " + Quote(dir.path()) + " && convert " +
                        Quote(std::string(GYRELLE_SOURCE_DIR) + "/resources/default_panorama.png") +
                        " -resize 256x128! -depth 16 -profile " + Quote(kProfile) +
                        " in.png && convert in.png in.icc",
                    log) == 0;
}

// The profile ImageMagick finds in `file`, or empty.
std::string ProfileOf(const Scratch& dir, const std::string& file) {
  std::string log;
  RunCommand("rm -f " + Quote(dir.Path("found.icc")) + " && convert " + Quote(file) + " " + Quote(dir.Path("found.icc")),
             &log);
  return Exists(dir.Path("found.icc")) ? ReadWhole(dir.Path("found.icc")) : "";
}

// Every name in the folder but gyrelle's home.
std::vector<std::string> Written(const Scratch& dir) {
  std::vector<std::string> names;
  for (const std::string& n : dir.Names())
    if (n != "home") names.push_back(n);
  return names;
}

TEST(GyrelleSaveFiles, PolyMapIsAFileOfItsNamesFormat) {
  if (!HaveTool("convert") || !Exists(kProfile)) GTEST_SKIP() << "ImageMagick or an sRGB profile is missing";
  Scratch dir;
  std::string log;
  ASSERT_TRUE(MakeProfiledInput(dir, &log)) << log;
  const std::string icc = ReadWhole(dir.Path("in.icc"));
  ASSERT_FALSE(icc.empty());
  struct Case {
    const char* name;
    const char* magick;  // what ImageMagick calls the format; empty: not read by it here
    const char* depth;   // bits a channel
    bool profile;        // the format holds an ICC profile ImageMagick reads back
  };
  const Case cases[] = {{"map.psd", "PSD", "16", false}, {"map.png", "PNG", "16", true},
                        {"map.tif", "TIFF", "16", true}, {"map.TIFF", "TIFF", "16", true},
                        {"map.jpg", "JPEG", "8", true},  {"map.jpeg", "JPEG", "8", true},
                        {"map.exr", "", "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Gyrelle(dir, "--set Foky=Fo07 --save polymap=" + Quote(dir.Path(c.name)) + ",size=32 in.png out.png",
                      &log),
              0)
        << log;
    const std::string map = dir.Path(c.name);
    ASSERT_TRUE(Exists(map));
    if (!*c.magick) {
      EXPECT_EQ(ReadWhole(map).substr(0, 4), std::string("\x76\x2f\x31\x01", 4)) << "an OpenEXR file";
      continue;
    }
    ASSERT_EQ(RunCommand("identify -format '%m %wx%h %z\\n' " + Quote(map + "[0]"), &log), 0) << log;
    EXPECT_EQ(log, std::string(c.magick) + " 64x32 " + c.depth + "\n");
    if (c.profile) {
      EXPECT_TRUE(ProfileOf(dir, map) == icc) << "the input's profile";
    }
  }
  // One map in every format: the PNG shows what the layered document's
  // layer shows.
  ASSERT_EQ(RunCommand("compare -metric AE -fuzz 1% " + Quote(dir.Path("map.png")) + " " +
                           Quote(dir.Path("map.psd") + "[1]") + " null: 2>&1",
                       &log),
            0)
      << log;
  EXPECT_EQ(log, "0");
}

// A name of no format the map is written in is refused as the command line
// is read: the input is not even opened, and nothing at all is written.
TEST(GyrelleSaveFiles, PolyMapOfAnotherFormatIsRefusedBeforeAnyWork) {
  for (const char* name : {"map.gif", "map.webp", "map", "map.png.bak"}) {
    SCOPED_TRACE(name);
    Scratch dir;
    std::string log;
    EXPECT_EQ(Gyrelle(dir, "--set Foky=Fo07 --save polymap=" + Quote(dir.Path(name)) + " missing.png out.png", &log), 2)
        << log;
    EXPECT_NE(log.find("a polyhedron map is written as .psd, .png, .tif, .tiff, .jpg, .jpeg or .exr"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("missing.png"), std::string::npos) << "the input is not read: " << log;
    EXPECT_EQ(Written(dir), std::vector<std::string>{});
  }
}

TEST(GyrelleSaveFiles, ModelTextureKeepsTheInputsProfile) {
  if (!HaveTool("convert") || !Exists(kProfile)) GTEST_SKIP() << "ImageMagick or an sRGB profile is missing";
  Scratch dir;
  std::string log;
  ASSERT_TRUE(MakeProfiledInput(dir, &log)) << log;
  ASSERT_EQ(Gyrelle(dir, "--set Foky=Fo07 --save obj=" + Quote(dir.Path("cube.obj")) + ",size=64 in.png out.png", &log),
            0)
      << log;
  EXPECT_TRUE(ProfileOf(dir, dir.Path("cube.jpg")) == ReadWhole(dir.Path("in.icc")));
  ASSERT_EQ(RunCommand("identify -format '%m %wx%h' " + Quote(dir.Path("cube.jpg")), &log), 0) << log;
  EXPECT_EQ(log, "JPEG 64x64");
}

// With a --save, OUTPUT may be left out: the saves are made and no result
// is written. Without a --save it is still needed.
TEST(GyrelleSaveFiles, SavesWithoutAnOutput) {
  const std::string panorama = Quote(std::string(GYRELLE_SOURCE_DIR) + "/resources/default_panorama.png");
  struct Case {
    std::string args;
    int status;
    std::vector<std::string> written;
  };
  const Case cases[] = {
      {"--save cubemap=c.png,face=256 " + panorama, 0,
       {"c_b.png", "c_d.png", "c_f.png", "c_l.png", "c_r.png", "c_u.png"}},
      {"--save settings=s.q2q --record r.txt " + panorama, 0, {"r.txt", "s.q2q"}},
      {panorama, 2, {}},
      {"--load s.q2q " + panorama, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Scratch dir;
    std::string log;
    EXPECT_EQ(Gyrelle(dir, c.args, &log), c.status) << log;
    EXPECT_EQ(Written(dir), c.written);
    if (c.status == 2) {
      EXPECT_NE(log.find("an input and an output file are needed"), std::string::npos) << log;
    } else {
      EXPECT_EQ(log, "");
    }
  }
  // The faces are those of a run that also writes OUTPUT.
  Scratch a, b;
  std::string log;
  ASSERT_EQ(Gyrelle(a, "--save cubemap=c.png,face=64 " + panorama, &log), 0) << log;
  ASSERT_EQ(Gyrelle(b, "--save cubemap=c.png,face=64 " + panorama + " out.png", &log), 0) << log;
  for (const char* face : {"c_b.png", "c_d.png", "c_f.png", "c_l.png", "c_r.png", "c_u.png"})
    EXPECT_TRUE(ReadWhole(a.Path(face)) == ReadWhole(b.Path(face))) << face;
}

}  // namespace
#endif
