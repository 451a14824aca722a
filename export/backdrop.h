// The one rule for what a picture without transparency shows where the
// result has none (the void outside a map, the gaps of a net, a partly
// covered edge): the backdrop colour of the settings (colorB), which the
// in-place result of an image without transparency is laid on as well.
// Every writer of a format without alpha (JPEG files, gallery and texture
// JPEGs, preset and memory-dot previews, file icons) lays its picture on it;
// formats that keep transparency (layered documents, PNG, TIFF and EXR of
// an image with transparency) keep it.
#pragma once

#include <cstdint>

#include "platform/plugin_api.h"

struct Globals;
struct PyramidDescriptor;

// True when the host's image keeps transparency of its own (a layer with
// editable transparency), which a result in a format with alpha keeps too.
bool HostImageHasTransparency(const FilterRecord* fr);

// The settings' backdrop colour as unit RGB; white without settings.
void BackdropColour(const Globals* globals, float rgb[3]);
// `colour` (unit RGBA, not premultiplied) laid on the opaque `rgb`: alpha 1.
void OverBackdrop(float colour[4], const float rgb[3]);
// Lays level 0 of the picture on `rgb`; opaque pixels keep their values.
void FlattenOntoBackdrop(PyramidDescriptor* picture, const float rgb[3]);
// The same with the settings' backdrop colour of `globals`.
void FlattenOntoSettingsBackdrop(PyramidDescriptor* picture, const Globals* globals);
