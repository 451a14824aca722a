/*
 * Lays pictures with transparency onto an opaque backdrop colour taken from the settings' colorB.
 * BackdropColour scales the 16-bit components to 0..1, or gives white without settings;
 * OverBackdrop blends one unpremultiplied pixel onto it and sets its alpha to 1;
 * FlattenOntoBackdrop applies that to every pixel of level 0 that is not already opaque.
 */
#include "export/backdrop.h"

#include "frame/globals.h"  // the backdrop colour is one of the invocation's settings
#include "pyramid/pyramid_descriptor.h"
#include "pyramid/pyramid_pixels.h"
#include "pyramid/pyramid_reads.h"

namespace {

constexpr float kUnit16 = 1.0f / 65535.0f;

}  // namespace

bool HostImageHasTransparency(const FilterRecord* fr) {
  return fr && (fr->filterCase == kFilterCaseEditableTransparencyNoSelection ||
                fr->filterCase == kFilterCaseEditableTransparencyWithSelection);
}

void BackdropColour(const Globals* globals, float rgb[3]) {
  const TParameters* p = globals ? Params(globals) : nullptr;
  for (int k = 0; k < 3; ++k) rgb[k] = p ? float(p->colorB[k]) * kUnit16 : 1.0f;
}

void OverBackdrop(float colour[4], const float rgb[3]) {
  // Alpha is clamped to 0..1 first, so stray values neither amplify nor invert the blend: alpha
  // 0.25 black on a white backdrop gives 0 * 0.25 + 1 * 0.75 = 0.75.
  const float a = colour[3] < 0.0f ? 0.0f : (colour[3] > 1.0f ? 1.0f : colour[3]);
  for (int k = 0; k < 3; ++k) colour[k] = colour[k] * a + rgb[k] * (1.0f - a);
  colour[3] = 1.0f;
}

void FlattenOntoBackdrop(PyramidDescriptor* picture, const float rgb[3]) {
  if (!PyramidHasLevel(picture, 0)) return;
  const int32_t w = picture->levelWidth[0], h = picture->levelHeight[0];
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      float colour[4];
      get_intcoord_unitary_color(x, y, picture, 0, colour);
      if (colour[3] >= 1.0f) continue;
      OverBackdrop(colour, rgb);
      set_unitary_color(x, y, picture, 0, colour);
    }
}

void FlattenOntoSettingsBackdrop(PyramidDescriptor* picture, const Globals* globals) {
  float rgb[3];
  BackdropColour(globals, rgb);
  FlattenOntoBackdrop(picture, rgb);
}
