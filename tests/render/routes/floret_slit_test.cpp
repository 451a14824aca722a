// The clover and malta petals meet only at the floret's centre, and between
// two neighbours a slit opens as a power of the distance from it. Where it
// is narrower than two pixels of the output it is closed, each side drawn
// up to the line the petals meet on; wider, it stays background; without an
// output to measure a pixel by, nothing is closed. The slit's width is
// measured here through the route itself, on a view without a raster.
#include <gtest/gtest.h>

#include <cmath>

#include "projection/framing.h"
#include "projection/nets/florets_basis.h"
#include "render/output_modes.h"
#include "render/routes/petal_slits.h"
#include "render/vort.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr float kWidth = 1024.0f;
constexpr int32_t kFloretModes[] = {108, 109, 110, 111, 112, 130, 131, 132, 133};

// The mode framed as gyrelle frames it into an output `width` pixels wide and
// half as tall; a width of 0 leaves the view without a raster.
vort FloretView(int32_t mode, float width) {
  vort v{};
  v.outputMode = mode;
  v.outputWidth = width;
  v.outputHeight = width / 2;
  v.outputAspect = 0.5f;
  v.previewScale = 1;
  const PlaneBox b = FindOutputMode(mode)->box;
  SetUpSnugglebox(&v.snuggle, 0.5, b.xMin, b.yMin, b.xMax, b.yMax);
  return v;
}

struct Drawn {
  float p[3];
  uint8_t outside;
};

// The point `across` (plane units) off the meeting line, at `r` from the
// centre along it.
Drawn At(const vort& view, double line, double r, double across) {
  Drawn d{{9, 9, 9}, 7};
  RouteMarks marks;
  const fcomplex plane{r * std::cos(line) - across * std::sin(line), r * std::sin(line) + across * std::cos(line)};
  FindOutputMode(view.outputMode)->route(plane, view, d.p, &d.outside, &marks);
  return d;
}

// The direction of one line two petals meet on: a border of the first
// petal's wedge, turned back by the floret's spin.
double MeetingLine(int32_t mode) {
  FloretBasis basis;
  GetBasisOfWarpyPolyprojection(mode, &basis);
  return kPi / basis.petalCount - std::atan2(basis.spin.im, basis.spin.re);
}

// The slit's width at `r`, by bisection to the first drawn point on either
// side of the line; 0 where the line itself is drawn.
double SlitWidth(const vort& bare, double line, double r) {
  if (At(bare, line, r, 0.0).outside == 0) return 0.0;
  double width = 0.0;
  for (double side : {-1.0, 1.0}) {
    double in = 0.0, out = 0.25 * r;  // a quarter of the way round stays within the petal
    if (At(bare, line, r, side * out).outside) return -1.0;
    for (int i = 0; i < 60; ++i) {
      const double mid = 0.5 * (in + out);
      (At(bare, line, r, side * mid).outside ? in : out) = mid;
    }
    width += out;
  }
  return width;
}

double Angle(const float a[3], const float b[3]) {
  const double dot = double(a[0]) * b[0] + double(a[1]) * b[1] + double(a[2]) * b[2];
  return std::acos(std::fmin(1.0, std::fmax(-1.0, dot)));
}

TEST(FloretSlits, ClosedBelowTwoPixelsOnly) {
  for (int32_t mode : kFloretModes) {
    const vort raster = FloretView(mode, kWidth), bare = FloretView(mode, 0.0f);
    const double pixel = PlanePixel(raster), line = MeetingLine(mode);
    ASSERT_GT(pixel, 0.0) << mode;
    EXPECT_EQ(PlanePixel(bare), 0.0) << mode;
    int32_t closed = 0, open = 0;
    // Out from the centre until the slit is eight pixels wide.
    for (double r = 2.0 * pixel;; r *= 1.05) {
      const double w = SlitWidth(bare, line, r) / pixel;
      ASSERT_GT(w, 0.0) << "mode " << mode << " at " << r << ": no slit on the meeting line";
      if (w > 8.0) break;
      for (double at : {0.0, -0.45, 0.45}) {
        const Drawn d = At(raster, line, r, at * w * pixel);
        EXPECT_EQ(At(bare, line, r, at * w * pixel).outside, 1) << mode;
        if (w < 1.95) {
          EXPECT_EQ(d.outside, 0) << "mode " << mode << ", slit of " << w << " pixels at " << r;
          EXPECT_NEAR(double(d.p[0]) * d.p[0] + double(d.p[1]) * d.p[1] + double(d.p[2]) * d.p[2], 1.0, 1e-5);
          ++closed;
        } else if (w > 2.05) {
          EXPECT_EQ(d.outside, 1) << "mode " << mode << ", slit of " << w << " pixels at " << r;
          ++open;
        }
      }
    }
    EXPECT_GT(closed, 0) << mode;
    EXPECT_GT(open, 0) << mode;
    // Inside a petal, the raster changes nothing.
    const Drawn a = At(raster, line + kPi / 8, 10.0 * pixel, 0.0), b = At(bare, line + kPi / 8, 10.0 * pixel, 0.0);
    EXPECT_EQ(a.outside, 0) << mode;
    EXPECT_EQ(b.outside, 0) << mode;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(a.p[k], b.p[k]) << mode;
  }
}

// Across the closed slit the picture runs on: the points a quarter pixel
// either side of the meeting line lie no farther apart on the sphere than
// two points a pixel apart along it, beside the slit.
TEST(FloretSlits, TheSidesMeetWithinAPixel) {
  for (int32_t mode : kFloretModes) {
    const vort raster = FloretView(mode, kWidth), bare = FloretView(mode, 0.0f);
    const double pixel = PlanePixel(raster), line = MeetingLine(mode);
    for (double r = 2.0 * pixel; SlitWidth(bare, line, r) < 1.9 * pixel; r += pixel) {
      const Drawn left = At(raster, line, r, -0.25 * pixel), right = At(raster, line, r, 0.25 * pixel);
      const Drawn near = At(raster, line, r, -2.0 * pixel), far = At(raster, line, r + pixel, -2.0 * pixel);
      ASSERT_EQ(left.outside, 0) << mode << " at " << r;
      ASSERT_EQ(right.outside, 0) << mode << " at " << r;
      ASSERT_EQ(near.outside + far.outside, 0) << mode << " at " << r;
      EXPECT_LT(Angle(left.p, right.p), Angle(near.p, far.p)) << mode << " at " << r;
    }
  }
}

// The other florets keep every point as it was: their petals leave no
// such slit, and a view's raster changes none of their points.
TEST(FloretSlits, OtherFloretsAreLeftAlone) {
  for (int32_t mode : {51, 146, 147, 148, 149, 164, 165, 251, 252}) {
    FloretBasis basis;
    GetBasisOfWarpyPolyprojection(mode, &basis);
    const vort raster = FloretView(mode, kWidth);
    const double pixel = PlanePixel(raster);
    for (int i = 0; i < 720; ++i) {
      const double t = 2.0 * kPi * i / 720;
      for (double r : {0.5 * pixel, 3.0 * pixel, 20.0 * pixel}) {
        fcomplex edge{7.0, 7.0};
        EXPECT_FALSE(InNarrowFloretSlit(fcomplex{r * std::cos(t), r * std::sin(t)}, basis, raster, &edge)) << mode;
        EXPECT_EQ(edge.re, 7.0) << mode;
      }
    }
  }
}

}  // namespace
