#!/usr/bin/env python3
"""Writes polyhedron/tables/shape_tables_shark.{h,cpp}: the petal solid and net of
the shark florets (shape 65).

Usage: python3 tools/make_shark_net.py [repo root]

A shark petal reads the right half of its net, x >= 0 once the net is
crammed about the centre of its bounding box, turns the sphere point by
pi/10 in longitude, and opens the half sphere x > 0 of the turned point,
whose rim is the great circle x = 0 through the petal's pole (0, 0, 1), to a
lune of 2 pi / n. So the net must show that half sphere, and only it, right
of the line x = 0, with the pole at the centre of its box, and the line
itself must show the rim, up and down alike, so that neighbouring petals
meet.

The solid is the icosahedron of shape 17 (polybuild/catalogue_solids, same
vertex numbers and face rows), turned so that, once the petal's turn is
applied, an edge's midpoint lies at the pole, the edge runs along x, and the
planes x = 0 and y = 0 are mirror planes of the solid. The rim then bisects
the two faces on that edge, runs through the corners above and below them
and along the edges beyond, and bisects the two faces on the opposite edge.

The net is laid from the two faces on the pole's edge, their corners on the
line x = 0: the eight faces wholly in the half sphere x > 0 are hinged on
them to the right, their mirror images to the left. At the corners the rim
passes through first (the apexes of the pole's faces), the sphere's five
faces fill only 300 degrees of the plane, so the rim cannot stay on the line
there: beyond those corners it runs along the edges to the right of the
line, 30 degrees off it, and the left half's mirror image as far the other
way, which leaves a notch of 60 degrees between them. The corner at the
right end of the pole's edge lies inside the half sphere, and its five faces
leave 60 degrees of the plane about it empty: a slit into the petal, along
which the sphere is cut open (nothing is lost there).

The two faces on the far edge are cut in half by the rim, from the corner it
reaches next to the far edge's midpoint, the point opposite the pole. Their
inner halves may lie right of x = 0 only with that cut on the line, and no
hinge of the net lays them so (checked here: every placed face beside a far
face would lay part of its outer half right of x = 0), since past the first
corner the rim never runs up the line again. So each is cut loose and laid
in the notch above or below the pole's edge, its cut along the line away
from the pole for one face height, its inner half in the notch's right side
(30 degrees at the apex) and its outer half in the left side, where no petal
reads. With its rim corner on the pole face's apex its inner half would fill
the notch's right side exactly, flush against the face beside the notch;
but that face's edge there is the rim's edge from the apex to the far
face's rim corner, not the far face's own edge, and the picture would jump
across the line where they touch. So the far face is slid a seventh of an
edge farther along the line: a band of background keeps it apart from the
petal it does not join, as the sunburst's diamonds are kept apart from
theirs. The line shows the rim up and down alike, from the pole to the apex
and on, past that short gap, from the far face's rim corner to the opposite
point, so neighbouring petals still meet; inside each petal the rim's edge
between those two corners is a cut. So the petals show the whole sphere,
each point once: the cap round the point opposite the floret's centre, left
out while the far faces hung on the left half (18 % of the sphere for shark
3, 15 % for shark 4, measured from a panorama whose pixels hold their own
directions), is drawn in the notches between the petals. The slide keeps
the far faces inside the frame the petals had (a fifth of an edge would
push shark 3's past it, and the frame would grow).

The net is now shorter than when the far faces hung at its top and
bottom. The petal crams it by the box it had then, as wide as the net and
three face heights up and down from the pole (written to the header), so
that the petals keep the size the floret's canvas was drawn for and show
what they showed before, the cap added.

The net names the solid vertex of each of its points, so that its rows are
paired with the solid's by that map: the icosahedron looks the same from
every face, and a search by shape would pair the net with a turned copy.

Checked here: 20 faces, each congruent to its solid face and turning the same
way round in the plane as on the solid seen from outside (counter-clockwise,
the catalogue's convention); one piece of 18 faces on 20 points (a tree of
hinges) and the two loose far faces, 26 points in all; no two faces overlap;
the faces right of x = 0 are exactly those on the half sphere x > 0, with the
two pole faces straddling the line and the two far faces cut by it along
their rim, and each face shows right of the line its own share of the half
sphere, ten faces in all; each far face lies apart from every other face (a
quarter of its slide at the least); the box is centred on the pole's edge
midpoint and lies inside the cram box.
"""

import math
import os
import sys

from petal_nets import (area, check_face, coords_table, cross2, edges, faces_table, fmt, hinge, index_table, neighbour,
                        number_points, overlaps, sub, tri, write_tables)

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
PETAL_TURN = math.pi / 10  # the shark petal's LongitudeIt
EPS = 1e-9


def longitude_it(p, t):
    # (z + i x) times (cos t + i sin t), as projection/planes.cpp turns it.
    x, y, z = p
    c, s = math.cos(t), math.sin(t)
    return (z * s + x * c, y, z * c - x * s)


# The design frame: shape 17's icosahedron turned a quarter about z, which
# puts the edge (-A, 0, B)-(A, 0, B) across the pole; the stored solid is
# that turned back by the petal's turn, so that the petal sees this frame.
DESIGN = [(-y, x, z) for (x, y, z) in NEWICO]
SOLID = [longitude_it(p, -PETAL_TURN) for p in DESIGN]


def dist3(p, q):
    return math.sqrt(sum((a - b) ** 2 for a, b in zip(p, q)))


EDGE = dist3(DESIGN[0], DESIGN[1])  # 2A: faces keep their solid size
HEIGHT = EDGE * math.sqrt(3.0) / 2.0
# How far each loose far face is slid along the line x = 0 from the pole
# face's apex, away from the pole: the background it leaves keeps the face
# apart from the petal it does not join.
LOOSE_GAP = EDGE / 7.0


def side(f):
    """+1 wholly in x > 0, -1 wholly in x < 0, 0 cut by the rim."""
    xs = [DESIGN[v - 1][0] for v in FACES[f]]
    if min(xs) > -EPS and max(xs) > EPS:
        return 1
    if max(xs) < EPS and min(xs) < -EPS:
        return -1
    return 0


def mirror_face(f):
    """The face that x -> -x takes f to."""
    img = set()
    for v in FACES[f]:
        x, y, z = DESIGN[v - 1]
        img.add(next(i + 1 for i, q in enumerate(DESIGN) if dist3(q, (-x, y, z)) < 1e-9))
    return next(g for g in range(len(FACES)) if set(FACES[g]) == img)


def clip_right(poly):
    """The part of a convex polygon at x >= 0."""
    out = []
    for i in range(len(poly)):
        p, q = poly[i], poly[(i + 1) % len(poly)]
        if p[0] >= 0:
            out.append(p)
        if (p[0] >= 0) != (q[0] >= 0):
            t = p[0] / (p[0] - q[0])
            out.append((0.0, p[1] + t * (q[1] - p[1])))
    return out


def lay():
    pole = [f for f in range(len(FACES)) if side(f) == 0 and
            sum(1 for v in FACES[f] if DESIGN[v - 1][2] > 0.8) == 2]
    up = next(f for f in pole if max(DESIGN[v - 1][1] for v in FACES[f]) > 0.5)
    down = next(f for f in pole if f != up)
    # The pole's edge along x, its midpoint at the origin; the apex where the
    # face then turns counter-clockwise.
    placed = {}
    row = FACES[up]
    pts = {}
    for v in row:
        x, y, z = DESIGN[v - 1]
        if abs(x) > EPS:
            pts[v] = (math.copysign(EDGE / 2, x), 0.0)
        else:
            pts[v] = (0.0, HEIGHT)
    if cross2(sub(pts[row[1]], pts[row[0]]), sub(pts[row[2]], pts[row[0]])) < 0:
        pts = {v: (p[0], -p[1]) for v, p in pts.items()}
    placed[up] = pts
    placed[down] = hinge(FACES, placed, up, down)
    parent = {up: None, down: up}
    # The faces of the half sphere x > 0, breadth first, each hinged on the
    # first placed face it fits beside without leaving x >= 0 or overlapping.
    order = [up, down]
    while True:
        grown = False
        for f in list(order):
            for (u, v) in edges(FACES, f):
                g = neighbour(FACES, f, (u, v))
                if g in placed or side(g) != 1:
                    continue
                cand = hinge(FACES, placed, f, g)
                t = [cand[w] for w in FACES[g]]
                if min(p[0] for p in t) < -EPS:
                    continue
                if any(overlaps(t, tri(FACES, placed, h)) for h in placed):
                    continue
                placed[g] = cand
                parent[g] = f
                order.append(g)
                grown = True
        if not grown:
            break
    right = [f for f in order if side(f) == 1]
    if len(right) != 8:
        raise SystemExit("only %d faces of the half sphere laid" % len(right))
    # Their mirror images to the left, hinged the same way.
    for f in right:
        m = mirror_face(f)
        pm = {}
        for v, p in placed[f].items():
            x, y, z = DESIGN[v - 1]
            w = next(i + 1 for i, q in enumerate(DESIGN) if dist3(q, (-x, y, z)) < 1e-9)
            pm[w] = (-p[0], p[1])
        placed[m] = pm
        pf = parent[f]
        parent[m] = pf if pf in (up, down) else mirror_face(pf)
    # The two faces on the far edge, loose, each in the notch at the apex of
    # the pole face beside it.
    for g in far_faces(placed):
        placed[g] = loose_far_face(placed, g)
    return placed


def check_and_number(placed):
    if len(placed) != 20:
        raise SystemExit("%d faces laid" % len(placed))
    for f in placed:
        t = check_face(FACES, placed, f, EDGE)
        xs = [p[0] for p in t]
        s = side(f)
        if (s == 1 and min(xs) < -EPS) or (s == -1 and max(xs) > EPS):
            raise SystemExit("face %d lies on the wrong side" % f)
        if s == 0 and f not in pole_faces(placed):
            inner, rim, outer = far_corners(f)
            q = placed[f]
            mid = tuple((q[inner][k] + q[outer][k]) / 2 for k in range(2))
            if abs(q[rim][0]) > EPS or abs(mid[0]) > EPS or q[inner][0] <= EPS or q[outer][0] >= -EPS:
                raise SystemExit("far face %d is not cut by x = 0 along its rim" % f)
            # Apart from every other face: no edge of the net runs along one
            # of its own.
            for g in placed:
                if g != f and triangle_gap(tri(FACES, placed, f), tri(FACES, placed, g)) < LOOSE_GAP / 4:
                    raise SystemExit("far face %d lies against face %d" % (f, g))
    # What lies right of x = 0 is the half sphere x > 0 once: each face shows
    # there the share of itself that lies in that half sphere, and no two
    # faces overlap (above), so the right half holds ten faces' worth.
    face_area = area(tri(FACES, placed, 0))
    right_area = 0.0
    for f in placed:
        held = area(clip_right(tri(FACES, placed, f)))
        share = {1: 1.0, 0: 0.5, -1: 0.0}[side(f)]
        if abs(held - share * face_area) > 1e-9:
            raise SystemExit("face %d shows %.3f of itself right of x = 0, not %.1f" % (f, held / face_area, share))
        right_area += held
    if abs(right_area - 10 * face_area) > 1e-9:
        raise SystemExit("the right half holds %.3f faces, not 10" % (right_area / face_area))
    # Net points: a corner shared by hinged faces is one point.
    points, solid, rows = number_points(FACES, placed)
    # One piece of 18 faces (a tree of hinges: 20 points) and the two loose
    # far faces.
    pieces = {}
    for f, row in enumerate(rows):
        pieces[f] = {f}
    for f in range(len(rows)):
        for g in range(f):
            if pieces[f] is not pieces[g] and len(set(rows[f]) & set(rows[g])) == 2:
                merged = pieces[f] | pieces[g]
                for h in merged:
                    pieces[h] = merged
    sizes = sorted(len(p) for p in {id(p): p for p in pieces.values()}.values())
    if sizes != [1, 1, 18] or len(points) != 26:
        raise SystemExit("pieces of %s faces on %d points, not 18, 1 and 1 on 26" % (sizes, len(points)))
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    if abs(min(xs) + max(xs)) > 1e-12 or abs(min(ys) + max(ys)) > 1e-12:
        raise SystemExit("the box is not centred on the pole")
    return points, solid, rows


def point_segment(p, a, b):
    ab, ap = sub(b, a), sub(p, a)
    t = max(0.0, min(1.0, (ap[0] * ab[0] + ap[1] * ab[1]) / (ab[0] ** 2 + ab[1] ** 2)))
    return math.dist(p, (a[0] + t * ab[0], a[1] + t * ab[1]))


def triangle_gap(t, u):
    """How far apart two triangles that do not overlap lie."""
    return min(min(point_segment(p, q[i], q[(i + 1) % 3]) for p in r for i in range(3)) for r, q in ((t, u), (u, t)))


def far_faces_find_no_hinge(placed):
    """Neither far face fits right of x = 0 on any hinge of the net, which is
    why they are laid loose."""
    for g in far_faces(placed):
        inner, rim, outer = far_corners(g)
        tried = 0
        for f in placed:
            if side(f) != 1 or not any(neighbour(FACES, f, e) == g for e in edges(FACES, f)):
                continue
            tried += 1
            cand = hinge(FACES, placed, f, g)
            mid = tuple((cand[inner][k] + cand[outer][k]) / 2 for k in range(2))
            # The outer half, the triangle of the outer corner, the rim
            # corner and the far edge's midpoint, would have to lie left.
            if max(cand[outer][0], cand[rim][0], mid[0]) <= EPS:
                raise SystemExit("far face %d fits right of x = 0 on face %d" % (g, f))
        if not tried:
            raise SystemExit("no face of the right half borders far face %d" % g)


def far_faces(placed):
    far = [g for g in range(len(FACES)) if side(g) == 0 and g not in pole_faces(placed)]
    if len(far) != 2:
        raise SystemExit("%d faces on the far edge" % len(far))
    return far


def far_corners(g):
    """The far face's corners inside the half sphere x > 0, on the rim and
    outside it; the rim cuts it from the rim corner to the far edge's midpoint."""
    inner = [v for v in FACES[g] if DESIGN[v - 1][0] > EPS]
    rim = [v for v in FACES[g] if abs(DESIGN[v - 1][0]) <= EPS]
    outer = [v for v in FACES[g] if DESIGN[v - 1][0] < -EPS]
    if len(inner) != 1 or len(outer) != 1 or len(rim) != 1:
        raise SystemExit("far face %d is not cut through a corner" % g)
    return inner[0], rim[0], outer[0]


def loose_far_face(placed, g):
    """g on its own, its cut on x = 0 from LOOSE_GAP past the apex of the
    pole face beside its rim corner, away from the pole: the inner half lies
    in the notch right of the line there, the outer half in the left half's
    notch, and background between them and the faces they do not join."""
    inner, rim, outer = far_corners(g)
    apex = {v: placed[f][v] for f in pole_faces(placed) for v in FACES[f] if abs(DESIGN[v - 1][0]) <= EPS}
    beside = [v for v in apex if any({rim, v} <= set(row) for row in FACES)]
    if len(beside) != 1:
        raise SystemExit("far face %d has %d pole-face apexes beside its rim corner" % (g, len(beside)))
    r = apex[beside[0]]
    if abs(r[0]) > EPS:
        raise SystemExit("the pole face's apex is off the line x = 0")
    away = math.copysign(1.0, r[1])
    rim_at = (0.0, r[1] + away * LOOSE_GAP)
    mid = (0.0, rim_at[1] + away * HEIGHT)
    return {rim: rim_at, inner: (EDGE / 2, mid[1]), outer: (-EDGE / 2, mid[1])}


def pole_faces(placed):
    return [f for f in placed if side(f) == 0 and
            sum(1 for v in FACES[f] if DESIGN[v - 1][2] > 0.8) == 2]


def cram_box(points):
    """The box the petal crams the net by: the net's own across, and up and
    down three face heights, where the far faces' apexes reached when they
    hung on the left half; the floret's canvas is drawn round petals of that
    size, and the loose far faces change nothing else in them."""
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    box = (min(xs), max(xs), -3 * HEIGHT, 3 * HEIGHT)
    if not (box[2] < min(ys) and max(ys) < box[3]):
        raise SystemExit("the net leaves its cram box")
    return box


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    placed = lay()
    far_faces_find_no_hinge(placed)
    points, solid, rows = check_and_number(placed)
    box = cram_box(points)
    np_ = len(points)
    h = [
        "// The shark florets' petal solid and net (shape 65), written by",
        "// tools/make_shark_net.py (see there for what they are). Do not edit.",
        "#pragma once",
        "",
        "#include <cstdint>",
        "",
        "// The icosahedron of shape 17, turned so that a shark petal sees an edge's",
        "// midpoint at its pole",
        "extern const double shark_Coords3D[12][3];",
        "// Its net: the half sphere a petal reads right of x = 0, the rest left",
        "extern const double shark_Coords2D[%d][2];" % np_,
        "// Net face k folds onto face k of the icosahedron's rows, corner by corner",
        "extern const int16_t shark_Faces2D[80];",
        "// The solid vertex of each net point, which pairs the rows without a search",
        "extern const int16_t shark_2D_to_3D[%d];" % np_,
        "// The box the petal crams the net by (x min, x max, y min, y max), centred",
        "// on the pole and taller than the net",
        "inline constexpr double shark_CramBox[4] = {",
        "    %s, %s, %s, %s};" % tuple(fmt(v) for v in box),
        "",
    ]
    c = ["// Written by tools/make_shark_net.py; do not edit.", '#include "polyhedron/tables/shape_tables_shark.h"', ""]
    c += coords_table("shark_Coords3D", SOLID)
    c += coords_table("shark_Coords2D", points)
    c += faces_table("shark_Faces2D", rows)
    c += index_table("shark_2D_to_3D", solid)
    c.append("")
    write_tables(root, "shark", h, c)


if __name__ == "__main__":
    main()
