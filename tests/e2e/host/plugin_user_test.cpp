// gyrelle tried as a new user would, with the real plug-in: recorded runs
// replay to the same bytes, bad settings are refused before any work, values
// out of range are named, notes say what the user would otherwise guess,
// the canvas, metadata and an unwritable output.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e_run.h"
#include "plugin_fixture.h"
#include "host/io/image_io.h"

namespace gyhost_e2e {
namespace {

class NewUser : public PluginOnPlasma {};

TEST_F(NewUser, ARecordedRunReplaysToTheSameBytes) {
  for (const char* mode : {"Foky=Fo45", "Foky=Fo01"}) {
    SCOPED_TRACE(mode);
    const std::string record = dir_ / "d.txt";
    RunResult r = Run({"--set", mode, "--record", record, in_, dir_ / "r1.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = Run({"--descriptor", record, in_, dir_ / "r2.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Samples(dir_ / "r1.png", "rgb", 8, dir_), Samples(dir_ / "r2.png", "rgb", 8, dir_));
  }
}

TEST_F(NewUser, BadSettingsAreRefusedBeforeAnyWork) {
  const std::string desc = dir_ / "bad.txt";
  WriteFile(desc, "gyrelle-descriptor 1\nFoky enum Foty Fo4S\n");
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--set", "foky=Fo45"}, "did you mean Foky?"},
      {{"--set", "foky=mollweide"}, "unknown setting key \"foky\"; did you mean Foky?"},
      {{"--set", "mode=mollweide"}, "unknown setting key \"mode\"; did you mean Fiky (input mode), Foky (output mode)"},
      {{"--set", "Foky=Fo4S"}, "did you mean Fo45?"},
      {{"--set", "Foky=Fo34"}, "Fo33 or Fo35"},
      {{"--set", "GLUE=GL99"}, "GL62"},
      {{"--set", "Foky=99999"}, "needs a code such as Fo45"},  // a number no mode has
      {{"--descriptor", desc}, "did you mean Fo45?"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {in_, dir_ / "o.png"});
    const RunResult r = Run(args);
    EXPECT_EQ(r.status, 2) << c.args[1] << "\n" << r.err;
    EXPECT_TRUE(Contains(r.err, c.says)) << r.err;
    EXPECT_FALSE(Exists(dir_ / "o.png")) << c.args[1];
  }
}

// Recorded settings keep the plug-in's rule: a value out of range renders
// as the default does, and says so. Typed on the command line, a turn past
// half a turn is the same turn; any other value out of range stops the run
// (a typo must not turn a planet into a front view).
TEST_F(NewUser, ValuesOutOfRangeArePutBackWrappedOrRefused) {
  ASSERT_EQ(Run({"--set", "Foky=Fo45", in_, dir_ / "plain.png"}).status, 0);
  ASSERT_EQ(Run({"--set", "Foky=Fo45", "--set", "0035=-90", in_, dir_ / "turned.png"}).status, 0);
  const std::string desc = dir_ / "nan.txt";
  WriteFile(desc, "gyrelle-descriptor 1\nFoky enum Foty Fo45\n0035 float nan\n");
  const struct {
    std::vector<std::string> args;
    int status;
    const char* says;
    const char* sameAs;  // the picture it renders, when it does
  } cases[] = {
      {{"--descriptor", desc}, 0, "nan is out of range", "plain.png"},
      {{"--set", "Foky=Fo45", "--set", "0035=270"}, 0, "", "turned.png"},
      {{"--set", "Foky=Fo45", "--set", "0035=nan"}, 2, "nan is out of range; it takes -180 to 180", nullptr},
      {{"--set", "Foky=Fo45", "--set", "0034=-90.5"}, 2, "0034 (tilt", nullptr},
      {{"--set", "Foky=Fo45", "--set", "0037=0"}, 2, "it takes above 0 to 180", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {in_, dir_ / "o.png"});
    std::filesystem::remove(dir_ / "o.png");
    const RunResult r = Run(args);
    ASSERT_EQ(r.status, c.status) << r.err;
    EXPECT_TRUE(Contains(r.err, c.says)) << r.err;
    if (!c.sameAs) {
      EXPECT_FALSE(Exists(dir_ / "o.png"));
      continue;
    }
    EXPECT_EQ(Samples(dir_ / "o.png", "rgb", 8, dir_), Samples(dir_ / c.sameAs, "rgb", 8, dir_));
  }
}

TEST_F(NewUser, NotesSayWhatTheUserWouldOtherwiseGuess) {
  RunResult r = RunGyrelle({"--list"}, dir_);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(Contains(r.out, "  Fo45    46  Mollweide\n"));
  r = RunGyrelle({"--version"}, dir_);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(Contains(r.out, "Gyrelle 2"));
  r = RunGyrelle({"--help"}, dir_);
  EXPECT_TRUE(Contains(r.out, "--list") && Contains(r.out, "--canvas")) << r.out;

  // Glue modes never touch floats.
  const std::string floats = dir_ / "in.tif";
  {
    gyhost::HostImage grey;
    ASSERT_TRUE(gyhost::ResizeHostImageZeroed(&grey, 40, 20, 3, false, gyhost::SampleType::F32));
    std::string error;
    ASSERT_TRUE(gyhost::WriteImageFile(floats, gyhost::ImageFormat::Tiff, grey, &error)) << error;
  }
  r = RunAloud({"--set", "GLUE=GL09", floats, dir_ / "o.tif"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Contains(r.err, "a glue mode has no effect on a floating-point image")) << r.err;

  // After --dialog a plain run says where its settings came from.
  const std::string ok = dir_ / "ok.txt";
  WriteFile(ok, "window xparams\nclick 2\n");
  ASSERT_EQ(Run({"--dialog-script", ok, "--set", "Foky=Fo45", in_, dir_ / "o.png"}).status, 0);
  r = RunAloud({in_, dir_ / "o.png"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Contains(r.err, "starting from the settings last accepted with --dialog")) << r.err;
  EXPECT_TRUE(Contains(r.err, "cached settings")) << r.err;
}

TEST_F(NewUser, TheCanvasSetsTheResultsSize) {
  const RunResult r = Run({"--set", "Foky=Fo70", "--canvas", "100x100", in_, dir_ / "planet.png"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Samples(dir_ / "planet.png", "rgb", 8, dir_).size(), 100u * 100u * 3u);
  EXPECT_EQ(Run({"--canvas", "100", in_, dir_ / "o.png"}).status, 2);
}

TEST_F(NewUser, MetadataTravelsToTheOutput) {
  gyhost::HostImage image;
  std::string error;
  ASSERT_TRUE(gyhost::ReadImageFile(in_, &image, &error)) << error;
  const std::string xmp = "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>";
  image.meta.xmp.assign(xmp.begin(), xmp.end());
  image.meta.exif = {'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  ASSERT_TRUE(gyhost::WriteImageFile(dir_ / "tagged.png", gyhost::ImageFormat::Png, image, &error)) << error;
  for (const char* out : {"o.png", "o.jpg"}) {
    ASSERT_EQ(Run({"--set", "Foky=Fo45", dir_ / "tagged.png", dir_ / out}).status, 0);
    gyhost::HostImage back;
    ASSERT_TRUE(gyhost::ReadImageFile(dir_ / out, &back, &error)) << error;
    EXPECT_EQ(back.meta.xmp, image.meta.xmp) << out;
    // The result names the program that made it: the empty IFD0 gains
    // the one entry, Software (ASCII, 8 bytes at offset 26) "gyrelle".
    const std::vector<uint8_t> named = {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x31, 0x01, 2, 0, 8, 0, 0, 0, 26, 0, 0,
                                        0, 0, 0, 0, 0, 'g', 'y', 'r', 'e', 'l', 'l', 'e', 0};
    EXPECT_EQ(back.meta.exif, named) << out;
  }
}

TEST_F(NewUser, AnUnwritableOutputIsFoundBeforeTheRender) {
  const RunResult r = Run({"--set", "Foky=Fo45", in_, dir_ / "missing/o.png"});
  EXPECT_EQ(r.status, 4);
  EXPECT_TRUE(Contains(r.err, "does not exist")) << r.err;
  EXPECT_FALSE(Contains(r.err, "filter")) << r.err;
}

}  // namespace
}  // namespace gyhost_e2e

namespace gyhost_e2e {
namespace {

// Host faults the plug-in must not take for success: a descriptor whose
// reader closes with an error was not read as recorded, and a write suite
// that lacks a procedure must not be called through it.
TEST_F(NewUser, HostSuiteFaultsAreNotTakenForSuccess) {
  RunResult r = Run({"--descriptor-close-error", "-50", "--set", "Foky=Fo45", in_, dir_ / "o.png"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_FALSE(Exists(dir_ / "o.png"));
  r = Run({"--write-suite-gaps", "--set", "Foky=Fo45", "--record", dir_ / "d.txt", in_, dir_ / "o.png"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Contains(r.err, "the filter recorded no settings")) << r.err;
  EXPECT_TRUE(Exists(dir_ / "o.png"));
}

}  // namespace
}  // namespace gyhost_e2e
