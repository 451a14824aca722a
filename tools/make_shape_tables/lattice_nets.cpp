#include "lattice_nets.h"

#include <cmath>

namespace shapes {

namespace {

int32_t Add(LatticeNet* net, cplx p) {
  net->points.push_back(p);
  return int32_t(net->points.size() - 1);
}

}  // namespace

LatticeNet SquareOctahedron() {
  LatticeNet net;
  // Solid: +z the pole at the centre, -z the corners, the equator on the axes.
  net.solid = {{{0, 0, 1}}, {{1, 0, 0}}, {{0, 1, 0}}, {{-1, 0, 0}}, {{0, -1, 0}}, {{0, 0, -1}}};
  for (int32_t j = 0; j < 3; ++j)
    for (int32_t i = 0; i < 3; ++i) {
      Add(&net, cplx(i - 1.0, j - 1.0));
      int32_t s = 5;
      if (i == 1 && j == 1) s = 0;
      if (i == 2 && j == 1) s = 1;
      if (i == 1 && j == 2) s = 2;
      if (i == 0 && j == 1) s = 3;
      if (i == 1 && j == 0) s = 4;
      net.solidOf.push_back(s);
    }
  auto at = [](int32_t i, int32_t j) { return j * 3 + i; };
  // Each quarter of the square: the face at the centre pole, then the face
  // at the corner, both counter-clockwise.
  const int32_t quarter[4][2] = {{2, 2}, {0, 2}, {0, 0}, {2, 0}};
  for (const auto& q : quarter) {
    const int32_t ci = q[0], cj = q[1];
    const int32_t a = at(ci, 1), b = at(1, cj), corner = at(ci, cj), centre = at(1, 1);
    const bool ccw = (ci == 2) == (cj == 2);
    net.faces.push_back(ccw ? std::vector<int32_t>{centre, a, b} : std::vector<int32_t>{centre, b, a});
    net.faces.push_back(ccw ? std::vector<int32_t>{corner, b, a} : std::vector<int32_t>{corner, a, b});
  }
  return net;
}

LatticeNet TetrahedronTile() {
  LatticeNet net;
  for (int32_t j = 0; j < 3; ++j)
    for (int32_t i = 0; i < 3; ++i) {
      Add(&net, cplx(i, j));
      net.solidOf.push_back((i % 2) + 2 * (j % 2));
    }
  auto at = [](int32_t i, int32_t j) { return j * 3 + i; };
  for (int32_t j = 0; j < 2; ++j)
    for (int32_t i = 0; i < 2; ++i) {
      net.faces.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      net.faces.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  return net;
}

}  // namespace shapes
