/*
 * Answers every save-name question from one table of kinds, where each row gives a kind's accepted
 * extensions, its wording and its chooser title, and each lookup falls back to neutral text for a
 * kind not listed. Split cuts a path at its last dot after its last slash. That cut feeds both the
 * extension check of SaveNameRefusal and the sibling names of SaveNameFiles. NamesOneFile compares
 * two paths through IdentityOf, which passes each through ResolveWriteTarget, makes it absolute
 * and cleans it, then falls back to device and inode when both files exist.
 */
#include "export/save_names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <vector>

#include "platform/file_replace.h"

namespace {

// What each kind writes under the name it is given, and the names that say
// so. The map and the cube faces take any format they can be written in,
// as their names end.
struct SaveNameRow {
  const char* kind;
  const char* what;
  std::vector<const char*> extensions;  // lower case, with the dot
  // Changes only the refusal's wording, adding ", as its name ends,"; the accepted extensions are
  // still exactly those listed.
  bool asNameEnds;                      // the format follows the name
  const char* title;                    // of the chooser that asks where to save it
};

// The order of each row's extensions is the order SaveNameEndings prints them in, the first being
// joined with ", " and the last with " or ".
const SaveNameRow kSaveNames[] = {
    {"settings", "a settings file", {".q2q"}, false, "Save the settings"},
    {"psd", "the layered result", {".psd"}, false, "Save the layered result"},
    {"jpeg", "the JPEG result", {".jpg", ".jpeg"}, false, "Save the JPEG result"},
    {"faces", "the layered faces document", {".psd"}, false, "Save the polyhedron's faces"},
    {"obj", "the OBJ model (its .mtl, .jpg and .stl beside it)", {".obj"}, false, "Save the 3D model"},
    {"polymap", "a polyhedron map", {".psd", ".png", ".tif", ".tiff", ".jpg", ".jpeg", ".exr"}, true,
     "Save the polyhedron map"},
    {"cubemap", "a face file", {".psd", ".png", ".tif", ".tiff", ".jpg", ".jpeg", ".exr"}, true, "Save the cube map"},
    {"ldraw", "the LDraw model", {".ldr", ".dat"}, false, "Save the brick sphere's LDraw model"},
    {"brickstats", "the statistics page", {".html", ".htm"}, false, "Save the brick sphere's statistics page"},
    {"presets", "the presets page", {".html", ".htm"}, false, "Save the page of the presets"},
    {"modes-gallery", "the gallery page", {".html", ".htm"}, false, "Save the gallery of output modes"},
    {"dots-gallery", "the memory dots page", {".html", ".htm"}, false, "Save the page of the memory dots"},
    {"plan", "the layer plan, a layered document,", {".psd"}, false, "Save the brick sphere's plan"},
};

// Exact, case-sensitive match on the kind, first row wins; nullptr for a kind not listed, which
// each caller turns into its own fallback or empty answer.
const SaveNameRow* FindSaveNames(const std::string& kind) {
  for (const SaveNameRow& row : kSaveNames)
    if (kind == row.kind) return &row;
  return nullptr;
}

// "/d/x.tar.png" is "/d/x.tar" and ".png"; a name without a dot after its
// last slash has no extension.
struct SplitName {
  std::string stem, extension;
};

SplitName Split(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a folder: "/d.e/x" has no extension. A dot-file keeps
  // its whole name as extension: "/d/.profile" splits into "/d/" and ".profile".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {path, ""};
  return {path.substr(0, dot), path.substr(dot)};
}

std::string LowerAscii(std::string s) {
  // The cast to unsigned char keeps bytes above 127 valid arguments for std::tolower.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

struct FileIdentity {
  std::string name;  // absolute, links followed, cleaned
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
};

FileIdentity IdentityOf(const std::string& path) {
  FileIdentity id;
  std::string target = ResolveWriteTarget(path);
  // An empty or relative target gets the working directory put in front; if getcwd fails it stays
  // relative.
  if (target.empty() || target[0] != '/') {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd)) target = std::string(cwd) + "/" + target;
  }
  // "a/./b" and "a//b" name one file.
  std::string clean;
  // Collapses repeated slashes and drops "./" after a slash, so "/a//./b" becomes "/a/b"; ".." is
  // kept as it stands.
  for (size_t i = 0; i < target.size(); ++i) {
    if (target[i] == '/' && !clean.empty() && clean.back() == '/') continue;
    if (target.compare(i, 2, "./") == 0 && !clean.empty() && clean.back() == '/') {
      ++i;
      continue;
    }
    clean += target[i];
  }
  id.name = clean;
  struct stat st {};
  // stat sees the uncleaned target and follows links; a missing file leaves exists false, so only
  // the cleaned names can then match.
  if (stat(target.c_str(), &st) == 0) {
    id.exists = true;
    id.device = st.st_dev;
    id.inode = st.st_ino;
  }
  return id;
}

}  // namespace

std::string SaveNameEndings(const std::string& kind) {
  const SaveNameRow* row = FindSaveNames(kind);
  if (!row) return "";
  std::string s;
  // For polymap this gives ".psd, .png, .tif, .tiff, .jpg, .jpeg or .exr"; a single extension
  // stands alone.
  for (size_t i = 0; i < row->extensions.size(); ++i)
    s += std::string(i == 0 ? "" : i + 1 == row->extensions.size() ? " or " : ", ") + row->extensions[i];
  return s;
}

std::string SaveNameWhat(const std::string& kind) {
  const SaveNameRow* row = FindSaveNames(kind);
  return row ? row->what : "the file";
}

const char* SaveNameTitle(const std::string& kind) {
  const SaveNameRow* row = FindSaveNames(kind);
  return row ? row->title : "Save";
}

std::vector<std::string> SaveNameFiles(const std::string& kind, const std::string& path) {
  const auto [stem, extension] = Split(path);
  if (kind == "cubemap") {
    std::vector<std::string> faces;
    // "/d/sky.png" gives "/d/sky_d.png" through "/d/sky_f.png"; a name without an extension gets
    // the tag alone at its end.
    for (const char* tag : {"_d", "_u", "_l", "_b", "_r", "_f"}) faces.push_back(stem + tag + extension);
    return faces;
  }
  // "/d/m.obj" gives "/d/m.obj", "/d/m.jpg", "/d/m.mtl" and "/d/m.stl", each keeping the stem
  // whatever the chosen extension was.
  if (kind == "obj") return {path, stem + ".jpg", stem + ".mtl", stem + ".stl"};
  return {path};
}

std::string SaveNameRefusal(const std::string& kind, const std::string& given, const std::string& path) {
  const SaveNameRow* row = FindSaveNames(kind);
  if (!row) return "";
  const std::string extension = Split(path).extension;
  for (const char* e : row->extensions)
    if (LowerAscii(extension) == e) return "";
  return given + ": " + row->what + " is written as " + SaveNameEndings(kind) +
         (row->asNameEnds ? ", as its name ends, " : ", ") +
         (!extension.empty() ? "not as \"" + extension + "\"" : "and this name has no extension") +
         "; nothing was written";
}

bool NamesOneFile(const std::string& a, const std::string& b) {
  const FileIdentity x = IdentityOf(a), y = IdentityOf(b);
  // Equal cleaned names match even when neither file exists; otherwise both must exist on the same
  // device and inode, as hard links or two spellings of one path do.
  return x.name == y.name || (x.exists && y.exists && x.device == y.device && x.inode == y.inode);
}

std::string OverInputRefusal(const std::string& what, const std::string& target, const std::string& input) {
  // An empty input means there is nothing to protect, so no refusal.
  if (input.empty() || !NamesOneFile(target, input)) return "";
  return what + " would write over the input " + input + "; choose another name";
}

std::string PagePicturesFolder(const std::string& page) {
  return FolderOfPath(page) + "/" + kPagePicturesFolderName;
}

std::string PagePicturesRefusal(const std::string& page) {
  const std::string folder = PagePicturesFolder(page);
  std::string what;
  // When refusing, FolderTargetAllowed gives in `what` the wording the message names as holding
  // the folder's name.
  if (FolderTargetAllowed(folder, &what)) return "";
  return "the page's pictures go into the folder " + folder + ", but " + what +
         " has that name; it is never replaced: remove or rename it, or save the page in another folder";
}
