// The names a saved file may take, asked before any work by every save
// there is: the command line's --save and every chooser of the dialog that
// writes. A file of one format is never written under a name of another,
// and nothing is ever written over the picture the run is working on.
// Both sides refuse in the same words. Plain functions of paths: the host
// shares this file.
#pragma once

#include <string>
#include <vector>

// The kinds of saved file, by the names --save gives them: "settings",
// "psd", "jpeg", "faces", "obj", "polymap", "cubemap", "ldraw",
// "brickstats", "presets", "modes-gallery", "dots-gallery" and "plan" (a
// brick sphere's layer plan). A kind not listed takes any name.

// The endings `kind` takes, as text: ".psd", ".jpg or .jpeg", ...; empty
// for a kind not listed.
std::string SaveNameEndings(const std::string& kind);

// What a file of `kind` is, in the words of the refusals: "the layered
// result", "a face file"; "the file" for a kind not listed.
std::string SaveNameWhat(const std::string& kind);

// The title of the chooser that asks where a file of `kind` goes, in its
// title bar and at its top: "Save the layered result"; "Save" for a kind
// not listed.
const char* SaveNameTitle(const std::string& kind);

// Every file a save of `kind` named `path` writes: the cube map's six faces
// (named from it, "_d" to "_f" before its extension, which they keep), the
// OBJ model and its .jpg, .mtl and .stl beside it, else `path` alone.
std::vector<std::string> SaveNameFiles(const std::string& kind, const std::string& path);

// Empty when `path` ends as a file of `kind` must; else the refusal,
// "GIVEN: the layered result is written as .psd, not as ".png"; nothing
// was written". `given` is how the user named the file (the option they
// typed, or the chosen path).
std::string SaveNameRefusal(const std::string& kind, const std::string& given, const std::string& path);

// True when `a` and `b` name one file: the same name once made absolute
// and cleaned ("x/./y", "x//y"), links followed, or the same device and
// inode.
bool NamesOneFile(const std::string& a, const std::string& b);

// Empty when `target` is not the input file `input` (or `input` is
// empty); else "WHAT would write over the input INPUT; choose another
// name".
std::string OverInputRefusal(const std::string& what, const std::string& target, const std::string& input);

// The folder beside a page (the presets page and the galleries) that its
// pictures go into.
inline constexpr char kPagePicturesFolderName[] = "web_images";
std::string PagePicturesFolder(const std::string& page);
// Empty when that folder is there or can be made; else why not, "the
// page's pictures go into the folder /d/web_images, but a pipe (FIFO) has
// that name; ...", asked before any picture is made.
std::string PagePicturesRefusal(const std::string& page);
