/*
 * Builds the voxel grid of the brick sphere from the settings and the main input pyramid, and
 * counts its bricks by colour. CreateLegoBall sizes the grid and its four view frames and
 * allocates zeroed cells through the host's buffers. BuildLegoballFrom then fills it in passes:
 * the solid sphere, exposures when dithering, interior cells marked and then hollowed, near-shell
 * hints, colours for visible cells, and colours for hidden shell cells taken from their
 * neighbours. Each pass asks the sampling's stop callback before every layer and returns false
 * when it fires, leaving the grid partly built for the caller to free.
 */
#include "export/brick/lego_build.h"

#include <cmath>
#include <cstring>

#include "export/brick/lego_colour.h"
#include "export/export_progress.h"
#include "frame/globals.h"  // the brick ball is built from the invocation's settings and pyramids
#include "frame/base/host_suites.h"
#include "frame/base/result_codes.h"
#include "projection/inverse/mollweide.h"
#include "projection/tumble.h"

namespace {

// Far beyond any ball a user builds (150 layers make 180 x 180 x 150 cells);
// it keeps the cell count's bytes well inside 32 bits.
constexpr int64_t kMaxCells = int64_t(1) << 26;

// Cells outside the grid read as empty, so neighbour tests at the border treat the outside as a
// hole; only the colour bits count here, not the flags.
int32_t CodeOf(const LegoStructure* ball, int32_t x, int32_t y, int32_t z) {
  return LegoInGrid(ball, x, y, z) ? (LegoCellAt(ball, x, y, z)->code & kCellColourMask) : 0;
}

// Replaces only the colour bits; flag bits such as visible, done and near-shell are kept.
void SetCode(LegoCell* cell, int32_t code) {
  cell->code = uint8_t((cell->code & ~kCellColourMask) | (code & kCellColourMask));
}

// The cell itself is not checked; a cell on the grid's border never passes, since its outside
// neighbours read empty.
bool AllTwentySixFilled(const LegoStructure* ball, int32_t x, int32_t y, int32_t z) {
  for (int32_t dz = -1; dz <= 1; ++dz)
    for (int32_t dy = -1; dy <= 1; ++dy)
      for (int32_t dx = -1; dx <= 1; ++dx)
        if ((dx || dy || dz) && CodeOf(ball, x + dx, y + dy, z + dz) == 0) return false;
  return true;
}

void Normalise(float v[3]) {
  const float n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (n > 0.0f)
    for (int i = 0; i < 3; ++i) v[i] /= n;
}

template <typename F>
void EveryCell(const LegoStructure* ball, F f) {
  for (int32_t z = 0; z < ball->layers; ++z)
    for (int32_t y = 0; y < ball->depth; ++y)
      for (int32_t x = 0; x < ball->width; ++x) f(x, y, z);
}

// A sampling without a stop callback never stops.
bool StopAsked(const LegoSampling* s) { return s->stopRequested && s->stopRequested(s->stopContext); }

// EveryCell, asking the sampling's stop before each layer; false when it
// said stop.
template <typename F>
bool EveryCellUntil(const LegoStructure* ball, const LegoSampling* s, F f) {
  for (int32_t z = 0; z < ball->layers; ++z) {
    if (StopAsked(s)) return false;
    for (int32_t y = 0; y < ball->depth; ++y)
      for (int32_t x = 0; x < ball->width; ++x) f(x, y, z);
  }
  return true;
}

// The build runs for seconds without moving the bar: the progress window's
// Cancel is heard here, as a signal is.
bool ExportStopAsked(void* globals) { return ExportStopRequestedPumping(static_cast<Globals*>(globals)); }

}  // namespace

int32_t LegoBallWidth(int32_t layers, int32_t plates) {
  // The product is truncated: 7 layers give 8 cells across, or 2 with plates.
  return int32_t(double(layers) * (plates ? 0.4 : 1.2));
}

void CreateLegoBall(LegoStructure* ball, Globals* globals, int32_t layers, int32_t plates, int32_t dither,
                    int32_t paletteMask) {
  if (!ball) return;
  // Zeroing first leaves cells null when the size check below fails, which callers test.
  std::memset(ball, 0, sizeof *ball);
  ball->layerCount = layers;
  ball->width = ball->depth = LegoBallWidth(layers, plates);
  ball->layers = layers;
  for (int i = 0; i < 3; ++i) ball->centre[i] = 0.5f;
  ball->dither = dither ? 1 : 0;
  ball->plates = plates ? 1 : 0;
  ball->paletteMask = paletteMask;
  ball->layerHeight = plates ? 8 : 24;

  static constexpr float kEye[kBrickViews][3] = {{1, 1, 1}, {-1, -1, 1}, {1, -1, -1}, {-1, 1, -1}};
  static constexpr float kRight[kBrickViews][3] = {{1, -1, 0}, {-1, 1, 0}, {-1, -1, 0}, {1, 1, 0}};
  // The view frames are scaled by 1.6 under 5 layers, by 1.25 under 8, and by 1.1 otherwise.
  const float s = layers < 5 ? 1.6f : (layers < 8 ? 1.25f : 1.1f);
  for (int v = 0; v < kBrickViews; ++v) {
    float r[3] = {kRight[v][0], kRight[v][1], kRight[v][2]};
    Normalise(r);
    const float* e = kEye[v];
    // up is the cross product of eye and right, then normalised; eye itself is stored
    // unnormalised.
    float up[3] = {e[1] * r[2] - e[2] * r[1], e[2] * r[0] - e[0] * r[2], e[0] * r[1] - e[1] * r[0]};
    Normalise(up);
    for (int i = 0; i < 3; ++i) {
      ball->viewEye[v][i] = e[i];
      ball->viewRight[v][i] = r[i] * s;
      ball->viewUp[v][i] = up[i] * s;
    }
  }

  const int64_t cells = int64_t(ball->width) * ball->depth * ball->layers;
  // No cells are allocated for a non-positive width or layer count, or beyond kMaxCells; cells
  // then stays null.
  if (ball->width <= 0 || layers <= 0 || cells > kMaxCells) return;
  BufferProcs* procs = HostBuffers(globals);
  ball->cells = static_cast<LegoCell*>(RobustNewPtr(uint64_t(cells) * sizeof(LegoCell), &ball->cellsBufferId, procs));
  if (ball->cells) std::memset(ball->cells, 0, size_t(cells) * sizeof(LegoCell));
}

void DestroyLegoBall(LegoStructure* ball, Globals* globals) {
  if (!ball || !ball->cells) return;
  // The dispose call gets a local copy, and ball->cells is cleared afterwards either way, so a
  // second call returns early.
  void* cells = ball->cells;
  RobustDisposePtr(&cells, &ball->cellsBufferId, HostBuffers(globals));
  ball->cells = nullptr;
}

// Only the six face neighbours count: true when all of them hold a colour.
bool Six_Surrounded(const LegoStructure* ball, int32_t x, int32_t y, int32_t z) {
  return CodeOf(ball, x - 1, y, z) && CodeOf(ball, x + 1, y, z) && CodeOf(ball, x, y - 1, z) &&
         CodeOf(ball, x, y + 1, z) && CodeOf(ball, x, y, z - 1) && CodeOf(ball, x, y, z + 1);
}

// Counts the empty face neighbours of a filled cell (0 to 6) and stores the count in the cell's
// exposure; an empty cell gets 0. The cell itself must lie in the grid.
int32_t Calc_exposure(LegoStructure* ball, int32_t x, int32_t y, int32_t z) {
  int32_t n = 0;
  if (CodeOf(ball, x, y, z) != 0) {
    n = !CodeOf(ball, x - 1, y, z) + !CodeOf(ball, x + 1, y, z) + !CodeOf(ball, x, y - 1, z) +
        !CodeOf(ball, x, y + 1, z) + !CodeOf(ball, x, y, z - 1) + !CodeOf(ball, x, y, z + 1);
  }
  LegoCellAt(ball, x, y, z)->exposure = uint8_t(n);
  return n;
}

// Votes among visible coloured cells along x and y at distance 1, then 2, then 3, stopping at the
// first distance that finds any; then the cells directly above and below. With no votes the
// fallback colour wins, and codes above kBrickColourCount share the last slot.
int32_t ColorFromNearby(const LegoStructure* ball, int32_t x, int32_t y, int32_t z) {
  int32_t votes[kBrickVoteSlots] = {};
  auto vote = [&](int32_t a, int32_t b, int32_t c) {
    if (!LegoInGrid(ball, a, b, c)) return 0;
    const LegoCell* n = LegoCellAt(ball, a, b, c);
    const int32_t code = n->code & kCellColourMask;
    if (!(n->code & kCellVisible) || code == 0) return 0;
    ++votes[code <= kBrickColourCount ? code : kBrickColourCount];
    return 1;
  };
  int32_t found = 0;
  for (int32_t d = 1; d <= 3 && !found; ++d)
    found = vote(x - d, y, z) + vote(x + d, y, z) + vote(x, y - d, z) + vote(x, y + d, z);
  if (!found) found = vote(x, y, z - 1) + vote(x, y, z + 1);
  if (!found) votes[kBrickFallbackColour] = 1;
  return MajorityOf(votes);
}

void LegoTumbleFromSettings(const Globals* globals, tumbletype* tumble) {
  const TParameters* p = Params(globals);
  InitTwirlTranformationForGyrelle(p ? p->twirlY : 0.0f, p ? p->twirlX : 0.0f, p ? p->twirlSpin : 0.0f, tumble);
}

int32_t CreateAndBuildLegoBallFromSettings(LegoStructure* ball, Globals* globals) {
  const TParameters* p = Params(globals);
  // Returns 1 without a ball or settings, or when the cells could not be allocated;
  // kUserCancelled, after freeing the cells, when stopped; 0 once built.
  if (!ball || !p) return 1;
  CreateLegoBall(ball, globals, p->brickLayers, p->brickPlates, p->brickDither, p->brickPalette);
  if (!ball->cells) return 1;
  tumbletype tumble;
  LegoTumbleFromSettings(globals, &tumble);
  if (!BuildLegoball(ball, globals, &tumble, true)) {
    DestroyLegoBall(ball, globals);
    return kUserCancelled;
  }
  return 0;
}

bool BuildLegoball(LegoStructure* ball, Globals* globals, const tumbletype* tumble, bool hearStops) {
  // Nothing to build counts as finished, not as stopped.
  if (!ball || !ball->cells || !globals) return true;
  const TParameters* p = Params(globals);
  LegoSampling s{};
  s.input = &globals->pyramids[kPyramidMain];
  s.inputMode = p ? p->inputMode : 1;
  s.mirrorInput = p ? p->mirrorInput : 0;
  s.anamorphic = p ? p->anamorphic : 0;
  // The input's proportions exactly as the renderer sees them.
  // The input's proportions as the renderer sees them: the host's image.
  const Rect& r = globals->savedFilterRect;
  const float w = float(int32_t(r.right) - r.left), h = float(int32_t(r.bottom) - r.top);
  // Height over width of the saved filter rect; 0.5 when either side is empty.
  s.imageAspect = w > 0.0f && h > 0.0f ? h / w : 0.5f;
  s.mollweideTable = MollweideThetaTable();
  s.inputPolyhedron = globals->inputPolyhedron;
  s.inputHint.scale = 5.656854f;  // 2^2.5, as every fresh input hint
  s.inputHint.band = -9999999;
  s.tumble = *tumble;
  if (hearStops) {
    s.stopRequested = ExportStopAsked;
    s.stopContext = globals;
  }
  return BuildLegoballFrom(ball, &s);
}

bool BuildLegoballFrom(LegoStructure* ball, LegoSampling* s) {
  if (!ball || !ball->cells) return true;
  // 1. Inside the ball: strictly within half a unit of the centre.
  if (!EveryCellUntil(ball, s, [&](int32_t x, int32_t y, int32_t z) {
    const float c[3] = {(float(x) + 0.5f) / float(ball->width) - ball->centre[0],
                        (float(y) + 0.5f) / float(ball->depth) - ball->centre[1],
                        (float(z) + 0.5f) / float(ball->layers) - ball->centre[2]};
    // In unit coordinates the centre is 0.5 and the radius 0.5, hence the squared distance under
    // 0.25; each axis is divided by its own size, so the ball spans the whole grid even when the
    // layer count differs from the width.
    SetCode(LegoCellAt(ball, x, y, z), (c[0] * c[0] + c[1] * c[1] + c[2] * c[2] < 0.25f) ? kCellInside : 0);
  }))
    return false;
  // 2. Exposures, measured on the solid ball.
  if (ball->dither) {
    if (!EveryCellUntil(ball, s, [&](int32_t x, int32_t y, int32_t z) {
      // Measured before hollowing, so the inner faces of the shell do not count as exposed.
      Calc_exposure(ball, x, y, z);
      LegoCell* cell = LegoCellAt(ball, x, y, z);
      cell->error[0] = cell->error[1] = cell->error[2] = 0;
      cell->code &= uint8_t(~kCellDone);
    }))
      return false;
  }
  // 3-5. Interior cells are marked, the visible ones flagged, and then the
  // interior is hollowed out, so that visibility is that of the solid ball.
  if (!EveryCellUntil(ball, s, [&](int32_t x, int32_t y, int32_t z) {
    // Cells near the sphere's surface fail this test, since some neighbour lies outside the sphere
    // and is empty.
    if (AllTwentySixFilled(ball, x, y, z)) SetCode(LegoCellAt(ball, x, y, z), kCellInterior);
  }))
    return false;
  if (!EveryCellUntil(ball, s, [&](int32_t x, int32_t y, int32_t z) {
    LegoCell* cell = LegoCellAt(ball, x, y, z);
    // Visible means filled with at least one empty face neighbour; it is set before hollowing, so
    // the emptied interior does not make the inner side of the shell visible.
    if ((cell->code & kCellColourMask) && !Six_Surrounded(ball, x, y, z))
      cell->code |= kCellVisible;
    else
      cell->code &= uint8_t(~kCellVisible);
  }))
    return false;
  if (!EveryCellUntil(ball, s, [&](int32_t x, int32_t y, int32_t z) {
    LegoCell* cell = LegoCellAt(ball, x, y, z);
    // Hollowing leaves filled only the cells that were not marked interior.
    if ((cell->code & kCellColourMask) == kCellInterior) SetCode(cell, 0);
  }))
    return false;
  // 6. Near-shell hints for the preview's ray march.
  if (!EveryCellUntil(ball, s, [&](int32_t x, int32_t y, int32_t z) {
    // Every cell of the 3x3x3 block around a filled cell, itself included, gets the near-shell
    // flag.
    if (!CodeOf(ball, x, y, z)) return;
    for (int32_t dz = -1; dz <= 1; ++dz)
      for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx)
          if (LegoInGrid(ball, x + dx, y + dy, z + dz)) LegoCellAt(ball, x + dx, y + dy, z + dz)->code |= kCellNearShell;
  }))
    return false;
  // 7. Colours of the visible cells.
  if (!ball->dither) {
    if (!EveryCellUntil(ball, s, [&](int32_t x, int32_t y, int32_t z) {
      LegoCell* cell = LegoCellAt(ball, x, y, z);
      if (cell->code & kCellVisible) SetCode(cell, ChooseLegoColor(ball, s, x, y, z));
    }))
      return false;
  } else {
    // A serpentine walk that turns with the layer, so that the diffused
    // error does not pile up along one side of the ball.
    const int32_t w = ball->width, d = ball->depth;
    for (int32_t z = 0; z < ball->layers; ++z) {
      if (StopAsked(s)) return false;
      for (int32_t r = 0; r < d; ++r)
        for (int32_t k = 0; k < w; ++k) {
          // Rows alternate direction, and z & 3 picks one of four orientations; with z = 2 the
          // walk starts at the far corner (w-1, d-1).
          const int32_t kk = (r & 1) ? w - 1 - k : k;
          int32_t x = kk, y = r;
          switch (z & 3) {
            case 1: x = r, y = kk; break;
            case 2: x = w - 1 - kk, y = d - 1 - r; break;
            case 3: x = w - 1 - r, y = d - 1 - kk; break;
            default: break;
          }
          // In cases 1 and 3, x runs over depth and y over width, so the grid test guards grids
          // whose width and depth differ.
          if (LegoInGrid(ball, x, y, z)) Bonk(ball, s, x, y, z);
        }
    }
  }
  // 8. Hidden shell cells take the colour around them.
  if (!EveryCellUntil(ball, s, [&](int32_t x, int32_t y, int32_t z) {
    LegoCell* cell = LegoCellAt(ball, x, y, z);
    // Runs after the visible colours are set, since ColorFromNearby reads only visible cells.
    if ((cell->code & kCellColourMask) && !(cell->code & kCellVisible)) SetCode(cell, ColorFromNearby(ball, x, y, z));
  }))
    return false;
  return true;
}

void CountBrickKinds(const LegoStructure* ball, int32_t counts[kBrickColourCount + 1],
                     int32_t visible[kBrickColourCount + 1]) {
  // The counts are cleared even without cells, so callers get zeros rather than earlier values.
  for (int32_t i = 0; i <= kBrickColourCount; ++i) counts[i] = visible[i] = 0;
  if (!ball || !ball->cells) return;
  EveryCell(ball, [&](int32_t x, int32_t y, int32_t z) {
    const LegoCell* cell = LegoCellAt(ball, x, y, z);
    int32_t code = cell->code & kCellColourMask;
    // Codes above kBrickColourCount are counted together in the last slot.
    if (code > kBrickColourCount) code = kBrickColourCount;
    ++counts[code];
    if (cell->code & kCellVisible) ++visible[code];
  });
}

void GenerateBrickStatistics(const LegoStructure* ball, Globals* globals) {
  // Nothing is counted without globals or their storage.
  if (!globals || !globals->storage) return;
  CountBrickKinds(ball, globals->storage->brickKindCounts, globals->storage->brickKindFlaggedCounts);
}
