// The trizag floret's petal solid and net (shape 64), written by
// tools/make_trizag_net.py (see there for what they are). Do not edit.
#pragma once

#include <cstdint>

// The cube of side 2 in eighths (corners, edge midpoints, face centres),
// placed so that a trizag petal sees its faces centred on its axes
extern const double trizag_Coords3D[26][3];
// Its net: the half sphere a petal reads right of x = 0, the rest left
extern const double trizag_Coords2D[39][2];
// The eighths: face centre, edge midpoint, corner
extern const int16_t trizag_Faces2D[192];
// The solid point of each net point
extern const int16_t trizag_2D_to_3D[39];
