// What the dialog hands to the desktop: the photo command's picture, the
// gallery pages and the maker's web page, opened with the desktop's
// opener. A stand-in xdg-open on the PATH records what it was given; where
// there is no opener the run says where the file is and still succeeds.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>

#include "save_run.h"

namespace {

// A folder with a stand-in opener in bin/ that appends its argument to
// opened.txt.
std::string FolderWithOpener() {
  const std::string dir = NewDir();
  Shell("mkdir -p '" + dir + "/bin'", nullptr);
  std::ofstream(dir + "/bin/xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << dir << "/opened.txt'\n";
  Shell("chmod +x '" + dir + "/bin/xdg-open'", nullptr);
  return dir;
}

const char kWithOpener[] = "WAYLAND_DISPLAY=gyrelle-test PATH=\"$DIR/bin:$PATH\"";

// The opener runs on its own: its record may come a moment after the run.
std::string Opened(const std::string& dir) {
  for (int i = 0; i < 100 && !Exists(dir + "/opened.txt"); ++i) ::usleep(50000);
  return Slurp(dir + "/opened.txt");
}

SaveRun RunSteps(const std::string& dir, const std::string& steps, const std::string& env,
                 const std::string& args = "") {
  std::ofstream(dir + "/steps.txt") << steps;
  return RunGyrelle(args + " --dialog-script '$DIR/steps.txt'", dir, env);
}

std::string Handoff(const std::string& dir) {
  std::string found;
  Shell("ls '" + dir + "/home/Pictures' 2>/dev/null", &found);
  return found.empty() ? "" : dir + "/home/Pictures/" + found.substr(0, found.find('\n'));
}

const char kPhotoSteps[] = "window xparams\nclick 96\nsettle\nwindow xparams\nexpect command-ok\nclick 2\n";

TEST(DesktopOpener, ThePhotoCommandHandsItsDocumentToTheViewer) {
  const std::string dir = FolderWithOpener();
  const SaveRun r = RunSteps(dir, kPhotoSteps, kWithOpener, "--set Foky=Fo45");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string file = Handoff(dir);
  ASSERT_NE(file, "") << "nothing in the pictures folder";
  EXPECT_NE(file.find("/from Gyrelle 2 20"), std::string::npos) << file;
  EXPECT_EQ(file.substr(file.size() - 4), ".png");
  const std::string png = Slurp(file);
  ASSERT_GT(png.size(), 26u);
  EXPECT_EQ(png.substr(1, 3), "PNG") << "a picture every viewer reads";
  EXPECT_EQ(int(uint8_t(png[24])), 8) << "8 bits per channel, as the image has";
  EXPECT_EQ(Opened(dir), file + "\n");
  EXPECT_EQ(r.err.find("No image viewer"), std::string::npos) << r.err;
  // Where it went is the viewer's to show; a quiet run names no file
  // (without -q it is named once, as every file the dialog writes).
  EXPECT_EQ(r.err.find(file), std::string::npos) << r.err;
  RemoveDir(dir);
}

TEST(DesktopOpener, WithoutAnOpenerThePhotoCommandSaysWhereTheFileIs) {
  const std::string dir = NewDir();
  // The user's own pictures folder, as the desktop's user-dirs file names it.
  Shell("mkdir -p '" + dir + "/home/.config' && echo 'XDG_PICTURES_DIR=\"$HOME/Bilder\"' > '" + dir +
            "/home/.config/user-dirs.dirs'",
        nullptr);
  const SaveRun r = RunSteps(dir, kPhotoSteps, "PATH=/usr/bin:/bin");
  ASSERT_EQ(r.status, 0) << r.err;
  std::string found;
  Shell("ls '" + dir + "/home/Bilder'", &found);
  ASSERT_NE(found, "");
  const std::string file = dir + "/home/Bilder/" + found.substr(0, found.find('\n'));
  EXPECT_NE(r.err.find("No image viewer could be opened.\ngyrelle: It is written at " + file), std::string::npos) << r.err;
  EXPECT_FALSE(Exists(dir + "/home/Pictures"));
  RemoveDir(dir);
}

// A float image first hears that the viewer gets it in fewer bits; the
// hand-off follows all the same, as a 16-bit picture.
TEST(DesktopOpener, AFloatImageIsWarnedOfFirst) {
  if (!HaveTool("convert")) GTEST_SKIP() << "ImageMagick makes the float image";
  const std::string dir = FolderWithOpener();
  ASSERT_EQ(Shell("convert '" GYRELLE_SOURCE_DIR "/resources/default_panorama.png' -resize 256x128 -depth 32 "
                  "-define quantum:format=floating-point '" + dir + "/float.tif'",
                  nullptr),
            0);
  std::ofstream(dir + "/steps.txt") << "window xparams\nclick 96\nwindow caution alert\n"
                                       "expect text 2 The image viewer and 32-bit images\n"
                                       "expect text 3 The desktop's image viewer is handed a 16-bit PNG of this\n"
                                       "click 1\nsettle\nwindow xparams\nexpect command-ok\nclick 2\n";
  std::string out;
  const int status = Shell("cd '" + dir + "' && env -u DISPLAY -u XDG_CONFIG_HOME -u XDG_CACHE_HOME HOME='" + dir +
                               "/home' WAYLAND_DISPLAY=gyrelle-test PATH=\"" + dir + "/bin:$PATH\" '" + GYRELLE_EXE +
                               "' -q --dialog-script steps.txt float.tif out.tif 2>&1",
                           &out);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("a 16-bit PNG of this 32-bit image"), std::string::npos) << out;
  EXPECT_EQ(out.find("iPhoto"), std::string::npos) << out;
  const std::string file = Handoff(dir);
  ASSERT_NE(file, "");
  const std::string png = Slurp(file);
  ASSERT_GT(png.size(), 26u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_EQ(int(uint8_t(png[24])), 16) << "as many bits as a PNG holds";
  EXPECT_EQ(Opened(dir), file + "\n");
  RemoveDir(dir);
}

// A page saved from the command line is for a script or a later look: no
// browser is started for it, and -q keeps the run silent (without -q the
// run names the page as it names every file it writes).
TEST(DesktopOpener, ACommandLineSaveOpensNoBrowser) {
  const std::string dir = FolderWithOpener();
  const SaveRun r = RunGyrelle("--save 'modes-gallery=$DIR/all modes.html'", dir, kWithOpener);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Exists(dir + "/all modes.html"));
  ::usleep(500000);  // the opener, were it started, runs on its own
  EXPECT_FALSE(Exists(dir + "/opened.txt")) << Slurp(dir + "/opened.txt");
  EXPECT_EQ(r.err, "");
  RemoveDir(dir);
}

// "All modes" (item 222): the save chooser proposes the output-mode gallery
// page, the page and its 64 pictures go where it is answered, the browser is
// handed the page, and the settings render as they did before.
TEST(DesktopOpener, AllModesWritesTheGalleryPageWhereTheChooserSaysAndOpensIt) {
  const std::string dir = FolderWithOpener();
  const std::string page = dir + "/Gyrelle 2 results.html";
  const SaveRun r = RunSteps(dir,
                             "window xparams\nchooser window\nclick 222\nwindow chooser\n"
                             "expect text 4 Gyrelle 2 results.html\nfill 4 " + dir + "\nclick 8\n"
                             "fill 4 Gyrelle 2 results.html\nclick 8\nsettle\nwindow xparams\nexpect command-ok\n"
                             "click 2\n",
                             kWithOpener, "--set Foky=Fo45");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(Exists(page)) << r.err;
  EXPECT_EQ(Opened(dir), page + "\n");
  const std::string html = Slurp(page);
  int cells = 0;
  for (size_t at = html.find("<img src=\"web_images/code%20"); at != std::string::npos;
       at = html.find("<img src=\"web_images/code%20", at + 1))
    ++cells;
  EXPECT_EQ(cells, 64);
  for (int i : {0, 31, 63}) EXPECT_TRUE(Exists(dir + "/web_images/code " + std::to_string(i) + ".jpg")) << i;
  if (HaveTool("tidy")) {
    std::string out;
    Shell("tidy -q -e '" + page + "' 2>&1; echo status $?", &out);
    EXPECT_EQ(out.find("Error"), std::string::npos) << out;
  }
  const SaveRun plain = RunGyrelle("--set Foky=Fo45");
  EXPECT_EQ(Slurp(plain.dir + "/out.png"), Slurp(dir + "/out.png")) << "the page left the settings as they were";
  RemoveDir(dir);
  RemoveDir(plain.dir);
}

TEST(DesktopOpener, TheWebPageButtonOpensTheMakersSite) {
  const std::string dir = FolderWithOpener();
  const SaveRun r = RunSteps(dir, "window xparams\nclick 5\n", kWithOpener);
  EXPECT_NE(r.status, -1) << r.err;
  const std::string opened = Opened(dir);
  EXPECT_EQ(opened.rfind("https://", 0), 0u) << opened;
  EXPECT_EQ(opened.find('\n'), opened.size() - 1) << "once";
  RemoveDir(dir);
}

}  // namespace
