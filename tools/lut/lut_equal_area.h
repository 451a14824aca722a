// The equal-area square ("peirceoid"): the equal-area map of the square
// [-1, 1]^2 onto the whole sphere in the quincuncial arrangement of the
// Peirce map, with no closed form: Gringorten's square equal-area map (1972).
// The inner diamond |x| + |y| <= 1 is the front hemisphere about +z, the four
// corner triangles the back one (the corners are the back pole), and the
// square's edges fold at their midpoints as the conformal quincuncial map's
// do. At the pole the map is as round as an equal-area map can be: a small
// circle about the pole is drawn as a circle, not as a diamond.
//
// The front hemisphere is cut into sixteen right triangles by the diamond's
// axes and diagonals. In one of them, with Y along the diagonal of the
// quadrant (from the pole to the middle of the diamond's edge, Y = x + y)
// and X across it (X = |x - y|, 0 <= X <= Y <= 1), the parallel of latitude
// phi is the arc of an ellipse
//   Y = h + r sqrt(a^2 - X^2),   r = sin^2(phi),
// square to the Y axis and to the line X = Y (the triangle's two meridians,
// so that the mirrored arcs join smoothly), whose area from the pole is that
// of its cap: h and a follow. A meridian crosses each parallel where the
// strip between two neighbouring parallels, from the Y axis on, holds its
// share of the strip's area. The arcs shrink to circles at the pole and
// straighten into the diamond's edge at the equator.
//
// A point beyond the diamond is first mirrored in the line x + y = 1,
// (x, y) -> (1 - y, 1 - x), and lands on the back hemisphere. The sphere
// point is (-sin(theta) cos(psi), -sin(theta) sin(psi), cos(theta)), theta
// the angle from the pole and psi the angle from the x axis: plane +x goes to
// sphere -x, as in the quincuncial maps of this system.
#pragma once

namespace lut {

// The unit-sphere point of (x, y) in the quadrant [0, 1]^2.
void EqualAreaSquareToSphere(double x, double y, double p[3]);

}  // namespace lut
