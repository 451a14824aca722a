#!/usr/bin/env python3
"""Writes polyhedron/tables/shape_tables_shard.{h,cpp}: the net of the shard
floret's petal solid (shape 67).

Usage: python3 tools/make_shard_net.py [repo root]

A shard petal reads the right half of its net, x >= 0, and turns the solid's
point (which the shape's flip A has turned a half turn about z) by a spin
of pi/4 about z; the segment stretch then opens the half sphere z > 0 of
the turned point, whose rim is the great circle z = 0 through the petal's
pole (0, 1, 0), to a third of the sphere. So the net must show that half
sphere, and only it, right of the line x = 0, with the pole at the centre
of the net's box, about which the petal's set-up crams the net (here the
origin).

The solid is the octahedron of shape 19 (its points and rows as they are):
the spin lays its four corners round the equator 45 degrees either side of
the axes, so the pole is the midpoint of the edge between the corners +y
and +x and the rim runs along the four edges round the equator. The half
sphere is then the four faces round the corner +z, whole. The face on the
pole's edge is laid with that edge along x = 0, centred on the origin, the
other three fanned round +z to the right, cut apart along one edge from +z
(the four faces fill 240 degrees there). The rim cannot stay on the line
beyond the pole's edge (at a corner on the rim the two faces inside fill
180 degrees of the sphere but 120 of the plane), so the petal's outline
leaves its neighbour's in notches past the pole's edge: nothing is shown
twice and nothing is lost. The four faces round -z are laid left of x = 0
in the same way, where no petal reads.

The octahedron's points and rows serve shape 19 too, whose net stays its
own; this net names the solid vertex of each of its points.

Checked here: 8 faces, each congruent to its solid face and turning the same
way round in the plane as on the solid seen from outside (counter-clockwise,
the catalogue's convention); one piece; no two faces overlap; the faces
round +z lie right of x = 0 and the others left of it, the pole's edge
lies on x = 0 centred on the origin, and so does the net's box.
"""

import math
import os
import sys

from petal_nets import (check_face, coords_table, cross2, edges, faces_table, hinge, index_table, neighbour,
                        number_points, overlaps, sub, tri, write_tables)

# The octahedron of shape 19: polyhedron/catalogue_solids.h.
SOLID = [(0.0, 1.0, 0.0), (-1.0, 0.0, 0.0), (0.0, 0.0, 1.0), (1.0, 0.0, 0.0), (0.0, 0.0, -1.0), (0.0, -1.0, 0.0)]
FACES = [(1, 5, 2), (1, 2, 3), (1, 3, 4), (1, 4, 5), (2, 5, 6), (2, 6, 3), (3, 6, 4), (4, 6, 5)]
PETAL_SPIN = math.pi / 4  # the shard petal's SpinIt
EDGE = math.sqrt(2.0)  # faces keep their solid size
EPS = 1e-9


def spin(p, t):
    # (x + i y) times (cos t + i sin t), as projection/planes.cpp turns it.
    x, y, z = p
    c, s = math.cos(t), math.sin(t)
    return (x * c - y * s, x * s + y * c, z)


def flip_a(p):
    # The shape's flip A (polybuild/setup): x and y of every render point
    # negated, a half turn about z.
    return (-p[0], -p[1], p[2])


TURNED = [spin(flip_a(p), PETAL_SPIN) for p in SOLID]


def side(f):
    """+1 wholly in the half sphere z > 0 of the turned solid, -1 wholly below."""
    zs = [TURNED[v - 1][2] for v in FACES[f]]
    if min(zs) > -EPS and max(zs) > EPS:
        return 1
    if max(zs) < EPS and min(zs) < -EPS:
        return -1
    raise SystemExit("face %d is cut by the rim" % f)


def pole_edge():
    """The two corners whose edge's midpoint the spin turns to the pole."""
    for f in range(len(FACES)):
        for (u, v) in edges(FACES, f):
            m = tuple((TURNED[u - 1][k] + TURNED[v - 1][k]) / 2 for k in range(3))
            if abs(m[0]) < EPS and m[1] > 0 and abs(m[2]) < EPS:
                return u, v
    raise SystemExit("no edge's midpoint at the pole")


def lay():
    u, v = pole_edge()
    up = next(f for f in range(len(FACES)) if u in FACES[f] and v in FACES[f] and side(f) == 1)
    down = next(f for f in range(len(FACES)) if u in FACES[f] and v in FACES[f] and side(f) == -1)
    apex = next(w for w in FACES[up] if w not in (u, v))
    h = EDGE * math.sqrt(3.0) / 2
    pts = {u: (0.0, EDGE / 2), v: (0.0, -EDGE / 2), apex: (h, 0.0)}
    if cross2(sub(pts[FACES[up][1]], pts[FACES[up][0]]), sub(pts[FACES[up][2]], pts[FACES[up][0]])) < 0:
        pts = {w: (p[0], -p[1]) for w, p in pts.items()}
    placed = {up: pts}
    placed[down] = hinge(FACES, placed, up, down)
    # The rest of each half, breadth first, each face hinged on the first
    # placed face of its own half it fits beside without crossing x = 0 or
    # overlapping.
    order = [up, down]
    while len(placed) < len(FACES):
        grown = False
        for f in list(order):
            for e in edges(FACES, f):
                g = neighbour(FACES, f, e)
                if g in placed or side(g) != side(f):
                    continue
                cand = hinge(FACES, placed, f, g)
                xs = [cand[w][0] for w in FACES[g]]
                if (side(g) == 1 and min(xs) < -EPS) or (side(g) == -1 and max(xs) > EPS):
                    continue
                t = [cand[w] for w in FACES[g]]
                if any(overlaps(t, tri(FACES, placed, k)) for k in placed):
                    continue
                placed[g] = cand
                order.append(g)
                grown = True
        if not grown:
            raise SystemExit("%d faces laid; the rest find no place on their side" % len(placed))
    return placed, (u, v)


def check_and_number(placed, pole):
    if len(placed) != len(FACES):
        raise SystemExit("%d faces laid" % len(placed))
    for f in placed:
        t = check_face(FACES, placed, f, EDGE)
        xs = [p[0] for p in t]
        if (side(f) == 1 and min(xs) < -EPS) or (side(f) == -1 and max(xs) > EPS):
            raise SystemExit("face %d lies on the wrong side" % f)
    if sum(1 for f in placed if side(f) == 1) != 4:
        raise SystemExit("the half sphere is not four faces")
    for f in placed:
        if pole[0] in FACES[f] and pole[1] in FACES[f]:
            a, b = placed[f][pole[0]], placed[f][pole[1]]
            if abs(a[0]) > EPS or abs(b[0]) > EPS or abs(a[1] + b[1]) > EPS:
                raise SystemExit("the pole's edge is not on x = 0 about the origin")
    # The petal's set-up crams the net about the centre of its box, which
    # must therefore be the pole.
    xs = [p[0] for f in placed for p in tri(FACES, placed, f)]
    ys = [p[1] for f in placed for p in tri(FACES, placed, f)]
    if abs(min(xs) + max(xs)) > 1e-12 or abs(min(ys) + max(ys)) > 1e-12:
        raise SystemExit("the box is not centred on the pole")
    points, solid, rows = number_points(FACES, placed)
    # One piece: a tree of hinges over the 8 faces has 8 + 2 points.
    if len(points) != len(FACES) + 2:
        raise SystemExit("%d net points, not the %d of one piece" % (len(points), len(FACES) + 2))
    return points, solid, rows


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    placed, pole = lay()
    points, solid, rows = check_and_number(placed, pole)
    n = len(points)
    h = [
        "// The shard floret's petal net on the octahedron (shape 67), written by",
        "// tools/make_shard_net.py (see there for what it is). Do not edit.",
        "#pragma once",
        "",
        "#include <cstdint>",
        "",
        "// The net: the half sphere a petal reads right of x = 0, the rest left",
        "extern const double shard_Coords2D[%d][2];" % n,
        "// Net face k folds onto face k of the octahedron's rows, corner by corner",
        "extern const int16_t shard_Faces2D[%d];" % (4 * len(rows)),
        "// The octahedron vertex of each net point",
        "extern const int16_t shard_2D_to_3D[%d];" % n,
        "",
    ]
    c = ["// Written by tools/make_shard_net.py; do not edit.", '#include "polyhedron/tables/shape_tables_shard.h"', ""]
    c += coords_table("shard_Coords2D", points)
    c += faces_table("shard_Faces2D", rows)
    c += index_table("shard_2D_to_3D", solid)
    c.append("")
    write_tables(root, "shard", h, c)


if __name__ == "__main__":
    main()
