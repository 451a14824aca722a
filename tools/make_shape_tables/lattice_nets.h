// Nets on a plane lattice whose faces the renderer draws straight (or
// through a whole-face warp): the octahedron in a square and the
// tetrahedron's repeating tile.
#pragma once

#include <vector>

#include "sector_nets.h"

namespace shapes {

struct LatticeNet {
  std::vector<cplx> points;
  std::vector<std::vector<int32_t>> faces;  // 0-based
  std::vector<Dir3> solid;                  // empty: the solid is borrowed
  std::vector<int32_t> solidOf;             // empty: no 2D-to-3D map
};

// The octahedron opened from one pole: the pole at the centre of a square,
// the equator on the midpoints of its sides, the other pole on its four
// corners. 8 faces, 9 points.
LatticeNet SquareOctahedron();

// The tetrahedron's tile of the plane in sheared coordinates (the renderer
// shears the plane back so the faces are equilateral): a 2 x 2 block of
// squares cut along one diagonal, the solid vertex of lattice point (i, j)
// being (i mod 2) + 2 (j mod 2), so the block repeats in both directions.
// 8 faces, 9 points, on the 4 vertices of the catalogue's tetrahedron.
LatticeNet TetrahedronTile();

}  // namespace shapes
