#include "render/routes/petal_slits.h"

#include <algorithm>
#include <cmath>

#include "projection/nets/florets_basis.h"
#include "render/vort.h"

namespace {

constexpr double kPiD = 3.141592653589793;
// How far inside its edge a closed slit's point is drawn, as a share of the
// petal's half angle: far enough that the petal's own test keeps it after
// rounding, and far below what a pixel can show.
constexpr double kInsideEdge = 1e-9;
// A slit narrower than two pixels covers no pixel whole where it runs along
// a pixel border, as the petals' slits do at a centred floret: left open it
// is drawn only as a light blend of the backdrop with the petals on either
// side, which at a pixel's width is the faint line the closing is for, and
// a sliver of it at the tip of an open slit a pixel wide is one more such
// blend. Closed up to two pixels, the open slit starts as a line of
// backdrop.
constexpr double kClosedBelowPixels = 2.0;

}  // namespace

double PlanePixel(const vort& view) {
  if (!(view.outputWidth > 0.0f)) return 0.0;
  return view.snuggle.invScale * std::max(1, view.previewScale) / view.outputWidth;
}

// The floret finds a point's petal k by its angle about the centre and
// turns the point into the petal's wedge, |psi| <= pi / n; there the petal
// is the disc |w - 1/2| < 1/2 of w = scale z^alpha, alpha being n / 2 over
// the basis's exponent divisor. At distance r the disc leaves out the
// angles within asin(scale r^alpha) / alpha of the wedge's edge, on each
// side of the line two petals meet on: a slit 2 r asin(scale r^alpha) /
// alpha wide. Beyond the petal's tip, where scale r^alpha reaches 1,
// nothing is left to close.
bool InNarrowFloretSlit(fcomplex plane, const FloretBasis& basis, const vort& view, fcomplex* edge) {
  if (basis.kind != FloretKind_Circle || basis.petalCount < 1) return false;
  const double pixel = PlanePixel(view);
  if (!(pixel > 0.0)) return false;
  const double n = basis.petalCount;
  // The petal's wedge, found as the floret finds it.
  fcomplex z = Cmul(plane, basis.spin);
  const double theta = std::atan2(z.re, z.im);
  const double v = (theta - kPiD / 2) * n / (2 * kPiD) + (n + 0.5);
  if (!(v >= 0.0 && v < 2.0 * n + 1.0)) return false;
  int32_t k = static_cast<int32_t>(v);
  if (k >= basis.petalCount) k -= basis.petalCount;
  z = Cmul(z, Cspun(2 * kPiD * k / n));
  const double r = std::hypot(z.re, z.im);
  const double alpha = (n / 2) / basis.exponentDivisor;
  const double reach = basis.scale * std::pow(r, alpha);
  if (!(reach < 1.0)) return false;
  if (!(2.0 * r * std::asin(reach) / alpha < kClosedBelowPixels * pixel)) return false;
  // The petal spans the angles within acos(reach) / alpha of the wedge's
  // middle; a point nearer the middle is not in the slit.
  const double inner = std::acos(reach) / alpha;
  const double psi = std::atan2(z.im, z.re);
  if (!(std::fabs(psi) > inner)) return false;
  const double to = std::copysign(inner * (1.0 - kInsideEdge), psi);
  *edge = Cmul(plane, Cspun(to - psi));
  return true;
}
