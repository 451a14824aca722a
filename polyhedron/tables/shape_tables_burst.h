// The burst florets' petal solid and net (shape 66), written by
// tools/make_burst_net.py (see there for what they are). Do not edit.
#pragma once

#include <cstdint>

// The icosahedron of shape 17, turned so that a corner sits at the
// petal's pole and a face on the middle of its lune
extern const double burst_Coords3D[12][3];
// Its net: the lune a petal reads in the wedge at the first point
extern const double burst_Coords2D[24][2];
// Net face k folds onto face k of the icosahedron's rows, corner by corner
extern const int16_t burst_Faces2D[80];
// The solid vertex of each net point, which pairs the rows without a search
extern const int16_t burst_2D_to_3D[24];
