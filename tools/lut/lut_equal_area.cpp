#include "lut_equal_area.h"

#include <cmath>

namespace lut {

namespace {

constexpr double kQuarterPi = 0.78539816339744831;
constexpr double kHalfPi = 1.5707963267948966;

// The parallel of latitude phi in the triangle 0 <= X <= Y, and how its
// terms change with phi (the primes).
struct Parallel {
  double c;        // cos(phi)
  double r, dr;    // the arc's flattening
  double a2;       // the arc's half width, squared
  double h, dh;    // the arc's centre on the Y axis
  double p;        // where the arc meets X = Y
  double dra2;     // (r a^2)'
};

Parallel ParallelAt(double phi) {
  Parallel l;
  const double s = std::sin(phi);
  l.c = std::cos(phi);
  l.r = s * s;
  l.dr = 2.0 * s * l.c;
  const double r2 = l.r * l.r;
  const double j = 1.0 + r2, k = 1.0 + 3.0 * r2, q = 1.0 - r2;
  // Square to the line X = Y: the arc meets it at (p, p) with a^2 = p^2 j
  // and h = p q. Its area from the pole, p^2 v / 2, is that of the cap,
  // (1 - sin(phi)) / 2 in units where the triangle holds 1/2.
  const double z = std::asin(1.0 / std::sqrt(j));
  const double v = q + l.r * j * z;
  const double dv = l.dr * (z * k - 3.0 * l.r);
  const double p2 = (1.0 - s) / v;
  const double dp2 = (-l.c * v - (1.0 - s) * dv) / (v * v);
  l.p = std::sqrt(p2);
  const double dp = l.p > 0.0 ? 0.5 * dp2 / l.p : 0.0;
  l.a2 = p2 * j;
  l.h = l.p * q;
  l.dh = q * dp - 2.0 * l.r * l.dr * l.p;
  l.dra2 = l.r * j * dp2 + p2 * k * l.dr;
  return l;
}

// Whether (X, Y) lies between the pole and the parallel.
bool Within(const Parallel& l, double X, double Y) {
  return X <= l.p && Y <= l.h + l.r * std::sqrt(std::fmax(0.0, l.a2 - X * X));
}

// The latitude and the angle from the Y axis (0 to pi/4) of (X, Y),
// 0 <= X <= Y <= 1, Y > 0.
void TriangleToSphere(double X, double Y, double* phi, double* mu) {
  // The parallels nest: bisect for the one through the point. The
  // diamond's edge is the equator itself.
  double lo = 0.0, hi = Y >= 1.0 ? 0.0 : kHalfPi;
  for (int i = 0; i < 200 && hi - lo > 1e-17; ++i) {
    const double mid = 0.5 * (lo + hi);
    (Within(ParallelAt(mid), X, Y) ? lo : hi) = mid;
  }
  *phi = 0.5 * (lo + hi);
  // The strip between the parallels phi and phi + dphi holds, from the Y
  // axis to the point, the share mu / (pi/4) of its area c dphi / 2.
  const Parallel l = ParallelAt(*phi);
  const double a = std::sqrt(l.a2);
  const double g = std::sqrt(std::fmax(0.0, l.a2 - X * X));
  const double along = a > 0.0 ? std::asin(std::fmin(1.0, X / a)) : 0.0;
  const double share = -(2.0 * l.dh * X + l.dr * X * g + l.dra2 * along) / l.c;
  *mu = kQuarterPi * std::fmin(1.0, std::fmax(0.0, share));
}

}  // namespace

void EqualAreaSquareToSphere(double x, double y, double p[3]) {
  double back = 1.0;
  if (x + y > 1.0) {
    const double mx = 1.0 - y, my = 1.0 - x;
    x = mx;
    y = my;
    back = -1.0;
  }
  const double Y = x + y, X = std::fabs(x - y);
  double sinTheta = 0.0, cosTheta = 1.0, cosPsi = 1.0, sinPsi = 0.0;
  if (Y > 0.0) {
    double phi, mu;
    TriangleToSphere(X, Y, &phi, &mu);
    sinTheta = std::cos(phi);
    cosTheta = std::sin(phi);
    // The square's axes are the meridians psi = 0 and pi/2 exactly.
    if (x == 0.0) {
      cosPsi = 0.0;
      sinPsi = 1.0;
    } else if (y != 0.0) {
      const double psi = x >= y ? kQuarterPi - mu : kQuarterPi + mu;
      cosPsi = std::cos(psi);
      sinPsi = std::sin(psi);
    }
  }
  p[0] = -sinTheta * cosPsi;
  p[1] = -sinTheta * sinPsi;
  p[2] = back * cosTheta;
}

}  // namespace lut
