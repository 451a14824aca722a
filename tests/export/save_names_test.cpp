// The names a save may take and the input it must never write over, asked
// alike by --save and the dialog's choosers: a format under another's name
// or the input reached through another spelling of its path would otherwise
// be written without a word.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "export/save_names.h"
#include "tests/export/scratch.h"

namespace {

TEST(SaveNames, EachKindTakesTheEndingsOfItsFormat) {
  struct Case {
    const char* kind;
    const char* path;
    const char* says;  // empty: taken
  };
  const Case cases[] = {
      {"psd", "/d/r.psd", ""},
      {"psd", "/d/r.PSD", ""},
      {"psd", "/d/r.png", "r: the layered result is written as .psd, not as \".png\"; nothing was written"},
      {"jpeg", "/d/r.jpeg", ""},
      {"jpeg", "/d/r.tif", "written as .jpg or .jpeg, not as \".tif\""},
      {"settings", "/d/settings_as.png", "a settings file is written as .q2q, not as \".png\""},
      {"settings", "/d.x/noext", "and this name has no extension"},
      {"cubemap", "/d/c.exr", ""},
      {"cubemap", "/d/c.gif", ", as its name ends, not as \".gif\""},
      {"presets", "/d/p.htm", ""},
      {"plan", "/d/plan.png", "the layer plan, a layered document, is written as .psd"},
      {"no such kind", "/d/anything.xyz", ""},
  };
  for (const Case& c : cases) {
    const std::string says = SaveNameRefusal(c.kind, "r", c.path);
    if (!*c.says)
      EXPECT_EQ(says, "") << c.kind << " " << c.path;
    else
      EXPECT_NE(says.find(c.says), std::string::npos) << c.kind << " " << c.path << ": " << says;
  }
  EXPECT_EQ(SaveNameEndings("polymap"), ".psd, .png, .tif, .tiff, .jpg, .jpeg or .exr");
  EXPECT_EQ(SaveNameEndings("no such kind"), "");
}

// A save that writes several files is checked on each of them: a cube face
// or a model's texture could land on the input as well as the name chosen.
TEST(SaveNames, AKindNamesEveryFileItWrites) {
  using Files = std::vector<std::string>;
  EXPECT_EQ(SaveNameFiles("cubemap", "/d/sky.v2.png"),
            (Files{"/d/sky.v2_d.png", "/d/sky.v2_u.png", "/d/sky.v2_l.png", "/d/sky.v2_b.png", "/d/sky.v2_r.png",
                   "/d/sky.v2_f.png"}));
  EXPECT_EQ(SaveNameFiles("obj", "/d.x/ball.obj"), (Files{"/d.x/ball.obj", "/d.x/ball.jpg", "/d.x/ball.mtl", "/d.x/ball.stl"}));
  EXPECT_EQ(SaveNameFiles("psd", "/d/r.psd"), (Files{"/d/r.psd"}));
  EXPECT_EQ(SaveNameWhat("jpeg"), "the JPEG result");
  EXPECT_EQ(SaveNameWhat("no such kind"), "the file");
}

TEST(SaveNames, TheInputIsKnownUnderEverySpellingOfItsPath) {
  ScratchFolder dir;
  const std::string input = dir.path + "/victim.jpg";
  ScratchFolder::Write(input, "photo");
  ASSERT_EQ(symlink(input.c_str(), (dir.path + "/link.psd").c_str()), 0);
  ASSERT_EQ(link(input.c_str(), (dir.path + "/hard.psd").c_str()), 0);
  for (const std::string& target : {input, dir.path + "/./victim.jpg", dir.path + "//victim.jpg",
                                    dir.path + "/link.psd", dir.path + "/hard.psd"}) {
    EXPECT_EQ(OverInputRefusal("the layered result", target, input),
              "the layered result would write over the input " + input + "; choose another name")
        << target;
  }
  EXPECT_EQ(OverInputRefusal("the layered result", dir.path + "/other.psd", input), "");
  EXPECT_EQ(OverInputRefusal("the layered result", input, ""), "");
}

}  // namespace
