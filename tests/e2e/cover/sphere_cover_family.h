// The family the cover table answers for: every output mode that draws a
// solid, its net or petals of a net, every floret, and every sheet of views.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sphere_cover {

struct FamilyMode {
  int32_t mode;
  std::string code;  // scripting code
};

// In mode order, from the scripting table of output modes.
std::vector<FamilyMode> FamilyModes();

}  // namespace sphere_cover
