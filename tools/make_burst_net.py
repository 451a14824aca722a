#!/usr/bin/env python3
"""Writes polyhedron/tables/shape_tables_burst.{h,cpp}: the petal solid and
net of the sunburst and starburst florets (shape 66).

Usage: python3 tools/make_burst_net.py [repo root]

A burst petal reads its net in the wedge of 60 degrees about the +x axis at
the net's first point, and takes the solid's point as it is: the segment
stretch then opens the lune of 72 degrees about the y axis, centred on +z,
to the petal's share of the sphere (both florets give their petals a lune
of 72 degrees). The wedge's rays leave the first point, so that point must
be a pole of the lune: the solid is the icosahedron of shape 17 (same vertex
numbers and face rows), turned so that a corner N sits at +y and the face
between the two corners beside N at 36 degrees either side of +z is centred
on the lune. The conformal face map opens the 60 degrees of that face at N
to 72, so the wedge's rays run along the face's edges NU0 and NU1 and the
lune's meridians, and the face A = N U0 U1 and the face B beyond U0 U1 lie
in the lune whole.

Past U0 the meridian bisects the face C on B's edge U0 L and then the face D
beyond C's far edge, down to the opposite corner S. Round U0, A, B and the
half of C inside the lune fill 180 degrees of the sphere but only 150 of the
plane, so the meridian cannot go on straight past U0 if C is hinged on B:
C is cut from B there and laid with its bisector along the ray, its inner
half inside the wedge and its outer half beyond it, where no petal reads;
D is hinged on C, its bisector on the same line. So each ray carries its
meridian from N to S and the wedge holds the lune once: A and B whole, the
inner halves of C, D and of their mirror images C', D' at U1. Between B
and C, and between B and C', the plane stays empty (the sphere is cut open
along B's edges U0 L and U1 L and along the edge L S between D and D'); so
does the wedge past the lune's far corner. The other fourteen faces are
hinged outside the wedge.

Checked here: 20 faces, each congruent to its solid face and turning the
same way round in the plane as on the solid seen from outside
(counter-clockwise, the catalogue's convention); no two faces overlap; the
first point is N at the origin; every face inside the lune lies in the
closed wedge, every face cut by a meridian has its bisector on the wedge's
ray with its inner corner inside, every other face stays clear of the open
wedge; and the areas inside the wedge add up to the lune's four faces.
"""

import math
import os
import sys

from petal_nets import (area, check_face, coords_table, cross2, cross3, dot, edges, faces_table, hinge, index_table,
                        neighbour, number_points, overlaps, tri, unit, write_tables)

# The icosahedron of shape 17: polybuild/catalogue_solids.cpp.
A = 0.5257311121191336
B = 0.8506508083520399
NEWICO = [
    (-A, B, 0.0), (A, B, 0.0), (0.0, A, B), (0.0, A, -B), (-B, 0.0, -A), (-B, 0.0, A),
    (B, 0.0, A), (B, 0.0, -A), (0.0, -A, B), (0.0, -A, -B), (-A, -B, 0.0), (A, -B, 0.0),
]
FACES = [
    (1, 3, 2), (1, 2, 4), (1, 4, 5), (1, 6, 3), (2, 3, 7), (2, 8, 4), (1, 5, 6), (2, 7, 8), (4, 10, 5),
    (3, 6, 9), (3, 9, 7), (4, 8, 10), (5, 11, 6), (7, 12, 8), (5, 10, 11), (6, 11, 9), (7, 9, 12),
    (8, 12, 10), (9, 11, 12), (10, 12, 11),
]
HALF_LUNE = math.radians(36.0)  # half the petal's lune about y
HALF_WEDGE = math.radians(30.0)  # half the petal's wedge at the net's first point
EDGE = 1.0  # net edge length
EPS = 1e-9


def turned_solid():
    """Shape 17's icosahedron turned: corner 1 to +y, the centre of face 0
    (which holds corner 1) to the half plane x = 0, z > 0."""
    n = unit(NEWICO[FACES[0][0] - 1])
    c = unit(tuple(sum(NEWICO[v - 1][k] for v in FACES[0]) for k in range(3)))
    ez = unit(tuple(c[k] - dot(c, n) * n[k] for k in range(3)))
    ex = cross3(n, ez)
    return [(dot(p, ex), dot(p, n), dot(p, ez)) for p in NEWICO]


SOLID = turned_solid()
NORTH = FACES[0][0]


def azimuth(p):
    """The angle about y from +z towards +x."""
    return math.atan2(p[0], p[2])


def lune_side(v):
    """+1 inside the lune, 0 on one of its meridians, -1 outside (a pole is 0)."""
    p = SOLID[v - 1]
    if math.hypot(p[0], p[2]) < EPS:
        return 0
    a = abs(azimuth(p))
    if abs(a - HALF_LUNE) < EPS:
        return 0
    return 1 if a < HALF_LUNE else -1


def polar(r, a):
    return (r * math.cos(a), r * math.sin(a))


def clip_to_wedge(poly):
    """The part of a convex polygon inside the wedge |angle| <= HALF_WEDGE."""
    for sgn in (1, -1):
        # Half plane left of the ray at -HALF_WEDGE (sgn 1) / right of +HALF_WEDGE.
        d = polar(1.0, -sgn * HALF_WEDGE)
        out = []
        for i in range(len(poly)):
            p, q = poly[i], poly[(i + 1) % len(poly)]
            sp, sq = sgn * cross2(d, p), sgn * cross2(d, q)
            if sp >= 0:
                out.append(p)
            if (sp >= 0) != (sq >= 0):
                t = sp / (sp - sq)
                out.append((p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1])))
        poly = out
        if not poly:
            return []
    return poly


def on_ray(p, sgn):
    """p on the wedge's ray at sgn * HALF_WEDGE."""
    d = polar(1.0, sgn * HALF_WEDGE)
    return abs(cross2(d, p)) < 1e-9 and dot(d, p) > -1e-9


def lay():
    A_ = 0
    n, u0, u1 = FACES[A_]  # counter-clockwise from outside
    placed = {A_: {n: (0.0, 0.0), u0: polar(EDGE, -HALF_WEDGE), u1: polar(EDGE, HALF_WEDGE)}}
    b = neighbour(FACES, A_, (u0, u1))
    placed[b] = hinge(FACES, placed, A_, b)
    l_in = next(v for v in FACES[b] if v not in (u0, u1))
    # C at U0 and C' at U1: the faces on B's other edges, laid with their
    # bisector along the ray, the corner they share with B inside; D and D'
    # hinged on their far edges.
    for corner, sgn in ((u0, -1), (u1, 1)):
        c = neighbour(FACES, b, next(e for e in edges(FACES, b) if corner in e and l_in in e))
        others = [v for v in FACES[c] if v != corner]
        pc = placed[A_][corner]
        ray = sgn * HALF_WEDGE
        pts = {corner: pc}
        for v in others:
            turn = -sgn * HALF_WEDGE if v == l_in else sgn * HALF_WEDGE
            q = polar(EDGE, ray + turn)
            pts[v] = (pc[0] + q[0], pc[1] + q[1])
        placed[c] = pts
        d = neighbour(FACES, c, next(e for e in edges(FACES, c) if corner not in e))
        placed[d] = hinge(FACES, placed, c, d)
    # The other faces, hinged breadth first outside the wedge.
    order = list(placed)
    while len(placed) < len(FACES):
        grown = False
        for f in list(order):
            for e in edges(FACES, f):
                g = neighbour(FACES, f, e)
                if g in placed:
                    continue
                cand = hinge(FACES, placed, f, g)
                t = [cand[w] for w in FACES[g]]
                if area(clip_to_wedge(t)) > 1e-9:
                    continue
                if any(overlaps(t, tri(FACES, placed, h)) for h in placed):
                    continue
                placed[g] = cand
                order.append(g)
                grown = True
        if not grown:
            raise SystemExit("%d faces laid; the rest find no place outside the wedge" % len(placed))
    return placed


def check_and_number(placed):
    if len(placed) != 20:
        raise SystemExit("%d faces laid" % len(placed))
    lune_area = 0.0
    for f in placed:
        t = check_face(FACES, placed, f, EDGE)
        side = [lune_side(v) for v in FACES[f]]
        full = area(t)
        held = area(clip_to_wedge(t))
        centre = tuple(sum(SOLID[v - 1][k] for v in FACES[f]) for k in range(3))
        if min(side) >= 0 and abs(azimuth(centre)) < HALF_LUNE:
            # Wholly in the lune (A and B): wholly in the wedge.
            if abs(held - full) > 1e-9:
                raise SystemExit("face %d of the lune leaves the wedge" % f)
            lune_area += full
        elif side.count(0) == 1 and sorted(side) == [-1, 0, 1]:
            # Cut by a meridian through its rim corner: the bisector on the ray.
            rim = next(v for v in FACES[f] if lune_side(v) == 0)
            inner = next(v for v in FACES[f] if lune_side(v) == 1)
            outer = next(v for v in FACES[f] if lune_side(v) == -1)
            mid = tuple((placed[f][inner][k] + placed[f][outer][k]) / 2 for k in range(2))
            sgn = 1 if mid[1] > 0 else -1
            if not (on_ray(placed[f][rim], sgn) and on_ray(mid, sgn)):
                raise SystemExit("face %d is not cut by the ray along its bisector" % f)
            if abs(held - full / 2) > 1e-9:
                raise SystemExit("face %d shows %.3f of itself in the wedge, not half" % (f, held / full))
            lune_area += full / 2
        elif max(side) <= 0:
            if held > 1e-9:
                raise SystemExit("face %d outside the lune reaches into the wedge" % f)
        else:
            raise SystemExit("face %d meets the lune in no way the net can hold" % f)
    if abs(lune_area - 4 * area(tri(FACES, placed, 0))) > 1e-9:
        raise SystemExit("the wedge holds %.3f faces, not the lune's 4" % (lune_area / area(tri(FACES, placed, 0))))
    # Net points: a corner shared by hinged faces is one point; N first.
    return number_points(FACES, placed, [(0.0, 0.0)], [NORTH - 1], {(NORTH, 0.0, 0.0): 0})


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    placed = lay()
    points, solid, rows = check_and_number(placed)
    np_ = len(points)
    h = [
        "// The burst florets' petal solid and net (shape 66), written by",
        "// tools/make_burst_net.py (see there for what they are). Do not edit.",
        "#pragma once",
        "",
        "#include <cstdint>",
        "",
        "// The icosahedron of shape 17, turned so that a corner sits at the",
        "// petal's pole and a face on the middle of its lune",
        "extern const double burst_Coords3D[12][3];",
        "// Its net: the lune a petal reads in the wedge at the first point",
        "extern const double burst_Coords2D[%d][2];" % np_,
        "// Net face k folds onto face k of the icosahedron's rows, corner by corner",
        "extern const int16_t burst_Faces2D[80];",
        "// The solid vertex of each net point, which pairs the rows without a search",
        "extern const int16_t burst_2D_to_3D[%d];" % np_,
        "",
    ]
    c = ["// Written by tools/make_burst_net.py; do not edit.", '#include "polyhedron/tables/shape_tables_burst.h"', ""]
    c += coords_table("burst_Coords3D", SOLID)
    c += coords_table("burst_Coords2D", points)
    c += faces_table("burst_Faces2D", rows)
    c += index_table("burst_2D_to_3D", solid)
    c.append("")
    write_tables(root, "burst", h, c)


if __name__ == "__main__":
    main()
