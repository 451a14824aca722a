/*
 * Fills and copies the invocation's preset preview, a pyramid checked for a tile table and a level
 * 0 before any use. Build_preview first paints the grey ramp of Build_blank_preview, then, when
 * memory can be had, replaces it with the centred square of the host's output. It reads that
 * square through CopyPartOfOutrectIntoPyr into a temporary 8-bit pyramid and scales it into the
 * preview. CopyPartOfOutrectIntoPyr reduces byte, 16-bit or float host samples to 8 bits and lays
 * transparent pixels on the backdrop colour. The two copy functions move whole pyramids to and
 * from the preview, scaling when the sizes differ.
 */
#include "export/preset_preview.h"

#include <algorithm>
#include <cstring>

#include "export/backdrop.h"
#include "frame/globals.h"  // the previews live in the invocation's preview pyramid and output rectangle
#include "pyramid/pyramid_copy.h"
#include "pyramid/pyramid_descriptor.h"
#include "pyramid/pyramid_filter_table.h"
#include "pyramid/pyramid_levels.h"
#include "pyramid/pyramid_pixels.h"

namespace {

bool HasTiles(const PyramidDescriptor* p) { return p && p->tileTable && PyramidHasLevel(p, 0); }

}  // namespace

void Build_blank_preview(Globals* globals) {
  PyramidDescriptor* p = globals ? &globals->previewPyramid : nullptr;
  if (!HasTiles(p)) return;
  // Only the first 128 rows are painted, so values run from 255 down to 128; any rows past 128 are
  // left as they were.
  for (int32_t y = 0; y < p->levelHeight[0] && y < kPresetPreviewSide; ++y) {
    const int32_t v = 255 - y;
    for (int32_t x = 0; x < p->levelWidth[0]; ++x) set_pyramid_sample_point4(x, y, p, 0, v, v, v, 255);
  }
  // The preview is scaled into thumbnails of other sizes from its levels.
  paint_mipmap_of_pyramid(p);
}

void CopyPreviewIntoPyramid(Globals* globals, PyramidDescriptor* target) {
  if (!globals || !HasTiles(&globals->previewPyramid) || !HasTiles(target)) return;
  CopyOrScalePyrToPyr(&globals->previewPyramid, target);
}

void CopyPyramidIntoPreview(Globals* globals, const PyramidDescriptor* source) {
  if (!globals || !HasTiles(&globals->previewPyramid) || !HasTiles(source)) return;
  CopyOrScalePyrToPyr(source, &globals->previewPyramid);
}

namespace {

enum class HostSamples { Bytes, Words, Floats };

// The float test comes first, so any image of depth 32 counts as float whatever its mode; a 16-bit
// mode with another depth falls through to bytes.
HostSamples SamplesOf(const FilterRecord* fr) {
  if (fr->imageMode == kImageModeRGB96 || fr->imageMode == kImageModeGray32 || fr->depth == 32)
    return HostSamples::Floats;
  if ((fr->imageMode == kImageModeGray16 || fr->imageMode == kImageModeRGB48) && fr->depth == 16)
    return HostSamples::Words;
  return HostSamples::Bytes;
}

// Scales by 1/128 with rounding, capped at 255: 16384 gives 16385 >> 7 = 128, and 32768 gives 256,
// which is capped to 255.
int32_t Reduce16(uint16_t v) { return std::min((int32_t(v) + 1) >> 7, 255); }

}  // namespace

void CopyPartOfOutrectIntoPyr(Globals* globals, const Rect* area, PyramidDescriptor* target) {
  const FilterRecord* fr = globals ? globals->filterRecord : nullptr;
  if (!fr || !fr->outData || !area || !HasTiles(target)) return;
  const HostSamples kind = SamplesOf(fr);
  const int32_t sampleBytes = kind == HostSamples::Bytes ? 1 : kind == HostSamples::Words ? 2 : 4;
  // Pixels are interleaved, so a pixel's samples sit planes * sampleBytes apart; at least one
  // plane is assumed.
  const int32_t planes = std::max<int32_t>(1, fr->planes);
  // With one or two planes (grey, grey and transparency) the first is grey.
  const int32_t g = planes <= 2 ? 0 : 1, b = planes <= 2 ? 0 : 2;
  // A preview has no transparency: what the result leaves transparent shows
  // the backdrop colour, as in the result of an image without it.
  const int32_t alphaPlane = HostImageHasTransparency(fr) && (planes == 2 || planes == 4) ? planes - 1 : -1;
  float backdrop[3];
  BackdropColour(globals, backdrop);
  // The copy is clipped to the target's level 0, so an area larger than the target loses its right
  // and bottom parts.
  const int32_t rows = std::min<int32_t>(area->bottom - area->top, target->levelHeight[0]);
  const int32_t cols = std::min<int32_t>(area->right - area->left, target->levelWidth[0]);
  const uint8_t* base = static_cast<const uint8_t*>(fr->outData);
  for (int32_t y = 0; y < rows; ++y) {
    const uint8_t* row = base + ptrdiff_t(area->top + y) * fr->outRowBytes;
    for (int32_t x = 0; x < cols; ++x) {
      const uint8_t* px = row + ptrdiff_t(area->left + x) * planes * sampleBytes;
      int32_t c[4] = {0, 0, 0, 255};
      const int32_t at[4] = {0, g, b, alphaPlane};
      // Only three samples are read unless a transparency plane was found, so c[3] stays 255 and
      // the backdrop step below is skipped.
      for (int k = 0; k < (alphaPlane < 0 ? 3 : 4); ++k) {
        const uint8_t* s = px + at[k] * sampleBytes;
        if (kind == HostSamples::Bytes) {
          c[k] = s[0];
        } else if (kind == HostSamples::Words) {
          uint16_t v;
          std::memcpy(&v, s, 2);
          c[k] = Reduce16(v);
        } else {
          float f;
          std::memcpy(&f, s, 4);
          // Transparency is linear: it takes no preview curve.
          c[k] = k == 3 ? make8from32f(f) : make8from32f_for_little_previews(f);
        }
      }
      // Fully opaque pixels skip the float round trip; the others are composited in 0..1 and
      // rounded back to 0..255.
      if (c[3] < 255) {
        float colour[4] = {float(c[0]) / 255.0f, float(c[1]) / 255.0f, float(c[2]) / 255.0f, float(c[3]) / 255.0f};
        OverBackdrop(colour, backdrop);
        for (int k = 0; k < 3; ++k) c[k] = int32_t(colour[k] * 255.0f + 0.5f);
      }
      set_pyramid_sample_point4(x, y, target, 0, c[0], c[1], c[2], 255);
    }
  }
}

void Build_preview(Globals* globals) {
  // Without advanceState, or without a preview with tiles, the preview is left exactly as it was.
  if (!globals || !HasTiles(&globals->previewPyramid) || !globals->filterRecord ||
      !globals->filterRecord->advanceState)
    return;
  const FilterRecord* fr = globals->filterRecord;
  if (globals->storage) initGaussianPyrTable(globals->storage->filterTable);
  // The ramp is painted before the early returns below, so a zero-sized output, missing output
  // data or a failed allocation leaves the ramp.
  Build_blank_preview(globals);
  const int32_t w = fr->outRect.right - fr->outRect.left, h = fr->outRect.bottom - fr->outRect.top;
  const int32_t side = std::min(w, h);
  if (side < 1 || !fr->outData) return;
  // For a 300 x 200 output rectangle, side is 200, left is 50 and top is 0, giving the square from
  // (50, 0) to (250, 200).
  const int16_t left = int16_t((w - side) / 2), top = int16_t((h - side) / 2);
  const Rect square{top, left, int16_t(top + side), int16_t(left + side)};
  PyramidDescriptor copy{};
  InitPyramidProcs_from_another_pyr(&copy, &globals->previewPyramid);
  if (!TryToAllocatePyramid_2006(&copy, side, side, PyramidDataKind_Packed8, 0)) return;
  CopyPartOfOutrectIntoPyr(globals, &square, &copy);
  // Mipmaps are built on the full-size copy before it is scaled into the 128 x 128 preview.
  paint_mipmap_of_pyramid(&copy);
  CopyOrScalePyrToPyr(&copy, &globals->previewPyramid);
  DisposePyramidData(&copy);
}
