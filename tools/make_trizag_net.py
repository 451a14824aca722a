#!/usr/bin/env python3
"""Writes polyhedron/tables/shape_tables_trizag.{h,cpp}: the petal solid and
net of the trizag floret (shape 64).

Usage: python3 tools/make_trizag_net.py [repo root]

A trizag petal reads the right half of its net, x >= 0. The net's eighths go
through the cube warp, flip B mirrors the point (x negated), the zigzag's
tumble turns it, and the petal takes p = (-y, z, -x) of that; the segment
stretch then opens the half sphere p.z > 0, whose rim is the great circle
p.z = 0 through the petal's pole p = (0, 1, 0), to a third of the sphere. So
the net must show that half sphere, and only it, right of the line x = 0,
with the pole at the centre of the net's box, about which the petal's
set-up crams the net (here the origin).

The cube warp is conformal everywhere but at the cube's corners, where three
faces' 270 degrees of the plane fill the whole turn. A rim through a corner
would have to bend there, so the solid is the cube in eighths turned so
that, seen as the petal sees it, its faces are centred on the axes of p:
the rim then runs along the midlines of four faces (through their centres
and the midpoints of the edges between them) and meets no corner, and the
pole is the centre of the face +p.y. The stored points are those of that
cube taken back through the tumble and flip B, so the zigzag's own points
and net (shape 46) stay as they are.

The net is the cube's cross unfolded along the rim: the faces +p.y, +p.x and
-p.x in a column whose midline is the line x = 0, the face -p.y cut in two
along its midline across the rim, a half at each end of the column, and
the faces +p.z and -p.z either side of +p.y. So the rim lies along x = 0
from end to end, the half sphere p.z > 0 to the right of it (the face +p.z
and the right halves of the column) and the other half to the left.

Checked here: 48 eighths, each congruent to its cube eighth at the net's
scale (face centre, edge midpoint, corner, in the warp's order) and showing
the sphere the same way round in the plane as the catalogue's nets do
(counter-clockwise on the solid seen from outside is counter-clockwise in
the plane); no two eighths overlap; every eighth of the half sphere
p.z > 0 lies right of x = 0 and every other one left of it; the rim's
points lie on x = 0, and the pole's face centre at the origin, the centre
of the net's box; the stored points tumble back to the cube in the petal's
frame.
"""

import math
import os
import sys

from petal_nets import coords_table, cross2, cross3, dot, faces_table, index_table, sub, unit, write_tables

# The zigzag's tumble (projection/nets/net_projection_core.cpp): (z, y) turned
# by the first angle, then (x, y) by the second.
FIRST_TURN = 0.78539816325
SECOND_TURN = 0.6108652380833334
HALF_SIDE = 0.5  # half a cube face's side in the net
EPS = 1e-9


def turn_pair(a, b, t):
    c, s = math.cos(t), math.sin(t)
    return a * c - b * s, a * s + b * c


def stored_of_petal(p):
    """The stored solid point whose warped, mirrored and tumbled image the
    petal sees as p."""
    # p = (-f.y, f.z, -f.x) of the tumbled point f.
    x, y, z = -p[2], -p[0], p[1]
    x, y = turn_pair(x, y, -SECOND_TURN)
    z, y = turn_pair(z, y, -FIRST_TURN)
    return (-x, y, z)  # flip B negates x


def petal_of_stored(q):
    x, y, z = -q[0], q[1], q[2]
    z, y = turn_pair(z, y, FIRST_TURN)
    x, y = turn_pair(x, y, SECOND_TURN)
    return (-y, z, -x)


# The cube in the petal's frame: face centres on the axes.
NORMALS = [(1, 0, 0), (-1, 0, 0), (0, 1, 0), (0, -1, 0), (0, 0, 1), (0, 0, -1)]


def eighths_of(n):
    """The eight triangles (centre, edge midpoint, corner) of face n."""
    axes = [k for k in range(3) if n[k] == 0]
    out = []
    for k in axes:
        other = next(j for j in axes if j != k)
        for sk in (1, -1):
            m = list(n)
            m[k] = sk
            for so in (1, -1):
                v = list(m)
                v[other] = so
                out.append((tuple(n), tuple(m), tuple(v)))
    return out


def unfold(face_map, n_from, n_to, a, b):
    """The placement of face n_to hinged on the placed face n_from along the
    cube edge a-b: a function from a cube point of n_to to the plane."""
    a2, b2 = face_map(a), face_map(b)
    c2 = face_map(n_from)
    e = (b2[0] - a2[0], b2[1] - a2[1])
    el = math.hypot(*e)
    perp = (-e[1] / el, e[0] / el)
    if (c2[0] - a2[0]) * perp[0] + (c2[1] - a2[1]) * perp[1] > 0:
        perp = (-perp[0], -perp[1])
    d3 = tuple(y - x for x, y in zip(a, b))
    d33 = dot(d3, d3)

    def m(p):
        r = tuple(y - x for x, y in zip(a, p))
        t = dot(r, d3) / d33
        off = math.sqrt(max(0.0, dot(r, r) - t * t * d33)) * el / math.sqrt(d33)
        return (a2[0] + t * e[0] + off * perp[0], a2[1] + t * e[1] + off * perp[1])

    return m


def lay():
    s = HALF_SIDE
    # The pole's face +y: the rim (its midline along x) up the line x = 0,
    # the half z > 0 to the right; (z, x) keeps the face's turn.
    maps = {}
    maps[(0, 1, 0)] = lambda p: (s * p[2], s * p[0])
    # The column: +x above, -x below, hinged on +y.
    maps[(1, 0, 0)] = unfold(maps[(0, 1, 0)], (0, 1, 0), (1, 0, 0), (1, 1, -1), (1, 1, 1))
    maps[(-1, 0, 0)] = unfold(maps[(0, 1, 0)], (0, 1, 0), (-1, 0, 0), (-1, 1, -1), (-1, 1, 1))
    # The sides: +z right of +y, -z left of it.
    maps[(0, 0, 1)] = unfold(maps[(0, 1, 0)], (0, 1, 0), (0, 0, 1), (-1, 1, 1), (1, 1, 1))
    maps[(0, 0, -1)] = unfold(maps[(0, 1, 0)], (0, 1, 0), (0, 0, -1), (-1, 1, -1), (1, 1, -1))
    # -y in two halves, x > 0 above +x and x < 0 below -x.
    up = unfold(maps[(1, 0, 0)], (1, 0, 0), (0, -1, 0), (1, -1, -1), (1, -1, 1))
    down = unfold(maps[(-1, 0, 0)], (-1, 0, 0), (0, -1, 0), (-1, -1, -1), (-1, -1, 1))
    placed = []
    for n in NORMALS:
        for e in eighths_of(n):
            if n == (0, -1, 0):
                m = up if e[2][0] > 0 else down
            else:
                m = maps[n]
            placed.append((e, [m(p) for p in e]))
    return placed


def overlap(t, u):
    """Two triangles share interior points (separating axis test)."""
    for poly in (t, u):
        for i in range(3):
            a, b = poly[i], poly[(i + 1) % 3]
            n = (a[1] - b[1], b[0] - a[0])
            pt = [dot(n, p) for p in t]
            pu = [dot(n, p) for p in u]
            if max(pt) <= min(pu) + 1e-9 or max(pu) <= min(pt) + 1e-9:
                return False
    return True


def check_and_number(placed):
    if len(placed) != 48:
        raise SystemExit("%d eighths laid" % len(placed))
    for k, (e, t) in enumerate(placed):
        q = [unit(c) for c in e]
        # Congruent at the net's scale: the legs of an eighth.
        want = [HALF_SIDE, HALF_SIDE, HALF_SIDE * math.sqrt(2.0)]
        got = [math.dist(t[0], t[1]), math.dist(t[1], t[2]), math.dist(t[0], t[2])]
        if any(abs(a - b) > 1e-12 for a, b in zip(want, got)):
            raise SystemExit("eighth %d is not its cube eighth" % k)
        plane = cross2(sub(t[1], t[0]), sub(t[2], t[0]))
        solid = dot(cross3(q[0], q[1]), q[2])
        if plane * solid <= 0:
            raise SystemExit("eighth %d shows the sphere the wrong way round" % k)
        for j in range(k):
            if overlap(t, placed[j][1]):
                raise SystemExit("eighths %d and %d overlap" % (j, k))
        centre_z = sum(c[2] for c in e)
        xs = [p[0] for p in t]
        if centre_z > 0 and min(xs) < -EPS:
            raise SystemExit("eighth %d of the half sphere reaches left of x = 0" % k)
        if centre_z < 0 and max(xs) > EPS:
            raise SystemExit("eighth %d of the other half reaches right of x = 0" % k)
        for c, p in zip(e, t):
            if c[2] == 0 and abs(p[0]) > EPS:
                raise SystemExit("a rim point of eighth %d is off x = 0" % k)
            if c == (0, 1, 0) and math.hypot(*p) > EPS:
                raise SystemExit("the pole is not at the origin")
    # The petal's set-up crams the net about the centre of its box, which
    # must therefore be the pole.
    xs = [p[0] for _, t in placed for p in t]
    ys = [p[1] for _, t in placed for p in t]
    if abs(min(xs) + max(xs)) > 1e-12 or abs(min(ys) + max(ys)) > 1e-12:
        raise SystemExit("the box is not centred on the pole")
    solid_points, solid_index = [], {}
    points, solid_of, keys, rows = [], [], {}, []
    for e, t in placed:
        row = []
        for c, p in zip(e, t):
            if c not in solid_index:
                solid_index[c] = len(solid_points)
                solid_points.append(c)
            key = (c, round(p[0], 9) + 0.0, round(p[1], 9) + 0.0)
            if key not in keys:
                keys[key] = len(points)
                points.append(p)
                solid_of.append(solid_index[c])
            row.append(keys[key] + 1)
        rows.append(row)
    if len(solid_points) != 26:
        raise SystemExit("%d cube points" % len(solid_points))
    stored = [stored_of_petal(c) for c in solid_points]
    for c, q in zip(solid_points, stored):
        back = petal_of_stored(q)
        if math.dist(back, c) > 1e-12:
            raise SystemExit("the stored point does not tumble back to its place")
    return points, solid_of, rows, stored


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    points, solid_of, rows, stored = check_and_number(lay())
    n = len(points)
    h = [
        "// The trizag floret's petal solid and net (shape 64), written by",
        "// tools/make_trizag_net.py (see there for what they are). Do not edit.",
        "#pragma once",
        "",
        "#include <cstdint>",
        "",
        "// The cube of side 2 in eighths (corners, edge midpoints, face centres),",
        "// placed so that a trizag petal sees its faces centred on its axes",
        "extern const double trizag_Coords3D[26][3];",
        "// Its net: the half sphere a petal reads right of x = 0, the rest left",
        "extern const double trizag_Coords2D[%d][2];" % n,
        "// The eighths: face centre, edge midpoint, corner",
        "extern const int16_t trizag_Faces2D[%d];" % (4 * len(rows)),
        "// The solid point of each net point",
        "extern const int16_t trizag_2D_to_3D[%d];" % n,
        "",
    ]
    c = ["// Written by tools/make_trizag_net.py; do not edit.", '#include "polyhedron/tables/shape_tables_trizag.h"', ""]
    c += coords_table("trizag_Coords3D", stored)
    c += coords_table("trizag_Coords2D", points)
    c += faces_table("trizag_Faces2D", rows)
    c += index_table("trizag_2D_to_3D", solid_of)
    c.append("")
    write_tables(root, "trizag", h, c)


if __name__ == "__main__":
    main()
