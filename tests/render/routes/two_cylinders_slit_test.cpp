// The two cylinders' pieces meet only at the centre of their layout, and a
// slit that opens as the cube of the distance runs between them along both
// axes. Where it is narrower than a pixel of the output it is closed, each
// side drawn up to the axis; wider, it stays background; without an output
// to measure a pixel by, nothing is closed.
#include <gtest/gtest.h>

#include <cmath>

#include "projection/framing.h"
#include "render/output_modes.h"
#include "render/routes/routes_stars.h"
#include "render/vort.h"

namespace {

constexpr double kHalfBox = 2.221441468662136;  // the mode's plane box, +-pi/sqrt 2

// Mode 159 framed into an output `width` pixels wide and half as tall; a
// width of 0 leaves the view without a raster.
vort CylinderView(float width) {
  vort v{};
  v.outputMode = 159;
  v.outputWidth = width;
  v.outputHeight = width / 2;
  v.outputAspect = 0.5f;
  v.previewScale = 1;
  SetUpSnugglebox(&v.snuggle, 0.5, -kHalfBox, -kHalfBox, kHalfBox, kHalfBox);
  return v;
}

struct Drawn {
  float p[3];
  uint8_t outside;
};

Drawn At(const vort& view, double x, double y) {
  Drawn d{{9, 9, 9}, 7};
  RouteMarks marks;
  Route_TwoCylinders(fcomplex{x, y}, view, d.p, &d.outside, &marks);
  return d;
}

double Angle(const float a[3], const float b[3]) {
  const double dot = double(a[0]) * b[0] + double(a[1]) * b[1] + double(a[2]) * b[2];
  return std::acos(std::fmin(1.0, std::fmax(-1.0, dot)));
}

TEST(TwoCylindersSlit, ClosedBelowAPixelOnly) {
  const vort raster = CylinderView(1024.0f), none = CylinderView(0.0f);
  // A pixel of the 1024-wide output is 0.0087 of the plane. Along an axis
  // the slit is about 0.56 pixels wide at 0.39 from the centre, 1 pixel at
  // 0.47 and 5 at 0.8.
  struct Case {
    const char* what;
    double x, y;
    uint8_t withRaster, without;
  };
  const Case cases[] = {
      {"the centre", 0.0, 0.0, 0, 1},
      {"vertical axis, slit below a pixel", 0.0, 0.3, 0, 1},
      {"vertical axis below the centre", 0.0, -0.386, 0, 1},
      {"horizontal axis, slit below a pixel", 0.3, 0.0, 0, 1},
      {"horizontal axis, left", -0.386, 0.0, 0, 1},
      {"vertical axis, slit five pixels wide", 0.0, 0.8, 1, 1},
      {"horizontal axis, slit five pixels wide", -0.8, 0.0, 1, 1},
      {"inside a piece", 0.3, 0.1, 0, 0},
      {"the open gap between the pieces", 1.5, 0.0, 1, 1},
  };
  for (const Case& c : cases) {
    const Drawn r = At(raster, c.x, c.y), n = At(none, c.x, c.y);
    EXPECT_EQ(r.outside, c.withRaster) << c.what;
    EXPECT_EQ(n.outside, c.without) << c.what;
    // Where the verdict stays, so does the point; a unit direction always.
    if (c.withRaster == c.without) {
      for (int k = 0; k < 3; ++k) EXPECT_EQ(r.p[k], n.p[k]) << c.what;
    }
    EXPECT_NEAR(double(r.p[0]) * r.p[0] + double(r.p[1]) * r.p[1] + double(r.p[2]) * r.p[2], 1.0, 1e-5) << c.what;
  }
}

// Across the closed slit the picture runs on: the points a quarter pixel
// either side of the axis, and on it, lie within a pixel's angle of each
// other (about 0.004 radians at the centre of this layout), where the
// pieces beside the slit are drawn.
TEST(TwoCylindersSlit, TheSidesMeetWithinAPixel) {
  const vort view = CylinderView(1024.0f);
  const double pixel = view.snuggle.invScale / 1024.0;
  for (double t = -0.46; t <= 0.46; t += 0.02) {
    for (int axis = 0; axis < 2; ++axis) {
      const auto point = [&](double across) { return axis == 0 ? At(view, across, t) : At(view, t, across); };
      const Drawn left = point(-0.25 * pixel), mid = point(0.0), right = point(0.25 * pixel);
      ASSERT_EQ(mid.outside, 0) << "axis " << axis << " at " << t;
      if (left.outside || right.outside) continue;
      EXPECT_LT(Angle(left.p, mid.p), pixel) << "axis " << axis << " at " << t;
      EXPECT_LT(Angle(right.p, mid.p), pixel) << "axis " << axis << " at " << t;
    }
  }
}

}  // namespace
