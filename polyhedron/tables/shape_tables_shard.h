// The shard floret's petal net on the octahedron (shape 67), written by
// tools/make_shard_net.py (see there for what it is). Do not edit.
#pragma once

#include <cstdint>

// The net: the half sphere a petal reads right of x = 0, the rest left
extern const double shard_Coords2D[10][2];
// Net face k folds onto face k of the octahedron's rows, corner by corner
extern const int16_t shard_Faces2D[32];
// The octahedron vertex of each net point
extern const int16_t shard_2D_to_3D[10];
