/*
 * Names come from the generated tables, with the one-piece menu names kept in a short local table
 * that is checked before the shared name. Output-mode names and synonyms are found by a binary
 * search over rows sorted by mode, and that order is checked at compile time. Glue keywords are
 * indexed directly from 1. Every lookup returns the empty string, never null, for a number it does
 * not know.
 */
#include "export/mode_names.h"

#include <algorithm>

#include "export/mode_names_tables.h"
#include "polyhedron/polyhedron_predicates.h"

namespace {

// Strictly ascending rows also means no duplicate modes. A row edited out of order fails the build
// instead of letting lower_bound quietly miss a name.
constexpr bool RowsAscend() {
  for (int i = 1; i < kOutputModeNameRows; ++i) {
    if (kOutputModeNames[i - 1].mode >= kOutputModeNames[i].mode) return false;
  }
  return true;
}
static_assert(RowsAscend(), "the lookup searches the name rows by mode");
static_assert(kGlueModeKeywordCount == 62);

// The twins draw their net in one piece where their full modes draw several.
struct TwinMenuName {
  int32_t mode;
  const char* name;
};
constexpr TwinMenuName kTwinMenuNames[] = {
    {1035, "VivoTet (one piece)"},       {1036, "Tribox (one piece)"},        {1037, "VivoOct (one piece)"},
    {1038, "squarebox A (one piece)"},   {1039, "squarebox B (one piece)"},   {1040, "squirclebox A (one piece)"},
    {1041, "squirclebox B (one piece)"}, {1047, "VivoCube (one piece)"},      {1048, "VivoDodecahedron (one piece)"},
    {1049, "VivoIcosahedron (one piece)"},
};

// lower_bound gives the first row whose mode is not below `mode`. That row counts only on an exact
// match, so a number falling between two rows gives nullptr.
const OutputModeNameRow* FindRow(int32_t mode) {
  const OutputModeNameRow* end = kOutputModeNames + kOutputModeNameRows;
  const OutputModeNameRow* row =
      std::lower_bound(kOutputModeNames, end, mode, [](const OutputModeNameRow& r, int32_t m) { return r.mode < m; });
  return (row != end && row->mode == mode) ? row : nullptr;
}

}  // namespace

const char* GyrelleOutputModeName(int32_t mode) {
  const OutputModeNameRow* row = FindRow(mode);
  return row ? row->name : "";
}

const char* OutputModeMenuName(int32_t mode) {
  // The twins are looked for first, so a twin shows " (one piece)" in menus while every file still
  // gets the shared name.
  for (const TwinMenuName& twin : kTwinMenuNames)
    if (twin.mode == mode) return twin.name;
  return GyrelleOutputModeName(mode);
}

const char* GyrelleOutputModeNameSynonym(int32_t mode) {
  const OutputModeNameRow* row = FindRow(mode);
  // An explicit synonym wins; only a mode without one falls back to the rollout test.
  if (row && row->synonym[0] != '\0') return row->synonym;
  return OutputModeIsARollout(mode) ? "sphericon" : "";
}

const char* GlueModeKeyword(int32_t glueMode) {
  // Keywords are 1-based: 0 and 63 both give "".
  if (glueMode < 1 || glueMode > kGlueModeKeywordCount) return "";
  return kGlueModeKeywords[glueMode - 1];
}

int32_t OutputModeNameCount() { return kOutputModeNameRows; }

int32_t OutputModeNumberAt(int32_t index) {
  if (index < 0 || index >= kOutputModeNameRows) return 0;
  return kOutputModeNames[index].mode;
}
