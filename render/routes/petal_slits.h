// Slits narrower than a pixel where a layout's pieces meet. Some layouts
// lay pieces side by side that touch at one point and open apart from it
// slowly, so that near the point the backdrop between them is a slit far
// narrower than a pixel of the output, whose two sides show the same points
// of the sphere. The sampler would blend such a slit with the backdrop into
// a faint line whose colour fits neither side; a route closes it instead,
// each side drawn up to the slit's middle, where it can measure the slit
// against a pixel of the output.
#pragma once

#include "projection/complex_math.h"

struct FloretBasis;
struct vort;

// The plane's width of one pixel of the output; 0 where the view has no
// output raster (nothing is closed then).
double PlanePixel(const vort& view);

// Clover petals (the circle kind of floret) meet only at the floret's
// centre, and between neighbours a slit opens as a power of the distance
// from it. True where `plane` lies in such a slit, and the slit there is
// narrower than two pixels: `edge` is then the point of the same petal, at
// the same distance from the centre, just inside the petal's edge. False
// for any other point, any other kind of floret and a view without an
// output raster.
bool InNarrowFloretSlit(fcomplex plane, const FloretBasis& basis, const vort& view, fcomplex* edge);
