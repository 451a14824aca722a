/*
 * Writes the brick sphere's statistics page as HTML, with one column-aligned row per colour code
 * and that code's total and visible cell counts. WriteLegoStatsFile formats the counts already
 * held in the invocation's storage. WriteLegoStatsFileOfOwnBall first builds a ball from the
 * settings, gathers its statistics and destroys it, then writes the page.
 */
#include "export/brick/lego_stats_page.h"

#include <cstdio>

#include "export/brick/lego_build.h"
#include "export/safe_output.h"
#include "frame/base/file_layer.h"
#include "frame/globals.h"  // the export writers take the whole invocation: they read its settings, sizes and host procs

namespace {

// Names padded so that the counts stand in columns in the page's <pre>.
constexpr const char* kRowNames[kBrickColourCount] = {"black     ", "blue      ", "green     ", "red       ",
                                                      "white     ", "yellow    ", "light grey", "dark grey ",
                                                      "brown     ", "sand red  ", "tan       ", "green-gray"};
// Each line ends in "<br>" followed by a bare carriage return.
constexpr const char* kBreak = "<br>\r";

}  // namespace

// Slot 0, the empty cells, is never printed. A count wider than five digits pushes its row out of
// alignment.
std::string LegoStatsText(int32_t layers, const int32_t counts[13], const int32_t visible[13]) {
  std::string out = "<html><head><title>Sphere statistics</title></head><body><pre>";
  char line[128];
  std::snprintf(line, sizeof line, "Cell count for %d-layer sphere:", layers);
  out += line;
  out += kBreak;
  out += "(A 2x4 brick counts as 8 cells)";
  for (int i = 0; i < 3; ++i) out += kBreak;
  out += "color      total   visible";
  out += kBreak;
  out += kBreak;
  for (int32_t c = 1; c <= kBrickColourCount; ++c) {
    std::snprintf(line, sizeof line, "%s %5d     %5d", kRowNames[c - 1], counts[c], visible[c]);
    out += line;
    out += kBreak;
  }
  out += "</pre></body></html>";
  out += kBreak;
  return out;
}

int32_t WriteLegoStatsFile(Globals* globals, const FSRef* file) {
  const TParameters* p = Params(globals);
  // Nothing is written unless the parameters, file and storage are all present.
  if (!p || !file || !globals->storage) return kBadParameter;
  const std::string text =
      LegoStatsText(p->brickLayers, globals->storage->brickKindCounts, globals->storage->brickKindFlaggedCounts);
  return CommitExportFile(file, text, FileKind_HTML);
}

int32_t WriteLegoStatsFileOfOwnBall(Globals* globals, const FSRef* file) {
  const TParameters* p = Params(globals);
  if (!p || !file || !globals->storage) return kBadParameter;
  LegoStructure ball;
  // A failed build returns its code, and there is no ball to destroy.
  if (const int32_t e = CreateAndBuildLegoBallFromSettings(&ball, globals)) return e;
  // The counts must be gathered before the ball is destroyed. The page then reads them from
  // storage.
  GenerateBrickStatistics(&ball, globals);
  DestroyLegoBall(&ball, globals);
  return WriteLegoStatsFile(globals, file);
}
