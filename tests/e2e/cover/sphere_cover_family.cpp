/*
 * Builds the cover tests' family from the scripting table of output modes: each mode number and
 * code pair, in file order, is kept when the mode is a polyhedron, a floret or flagged as a
 * multi-view sheet.
 */
#include "sphere_cover_family.h"

#include <fstream>

#include "polyhedron/mode_polyhedron_table.h"
#include "projection/nets/florets_basis.h"
#include "render/output_modes.h"

namespace sphere_cover {

std::vector<FamilyMode> FamilyModes() {
  std::vector<FamilyMode> family;
  std::ifstream codes(std::string(GYRELLE_SOURCE_DIR) + "/tests/frame/settings/data/output_mode_codes.txt");
  int32_t mode;
  std::string code;
  // A file that does not open, or a malformed pair, ends the reading and leaves the list empty or
  // cut short.
  while (codes >> mode >> code) {
    const OutputModeRow* row = FindOutputMode(mode);
    const bool sheet = row != nullptr && (row->flags & OutputModeFlag_MultiView) != 0;
    if (IsPolyhedron(mode) || IsProjectionAFloret(mode) || sheet) family.push_back({mode, code});
  }
  return family;
}

}  // namespace sphere_cover
