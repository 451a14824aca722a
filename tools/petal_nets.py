"""The plane geometry and table writing the petal-net generators share
(tools/make_{shark,burst,shard,trizag}_net.py): vector helpers, faces of a
solid laid and hinged in the plane, overlap tests between laid triangles,
polygon area, net-point numbering and the table files' lines.

A solid's faces are rows of 1-based vertex numbers, counter-clockwise seen
from outside; a laid face maps each of its vertex numbers to a plane point.
Each generator keeps its own solid, lay-out and checks.
"""

import math
import os


def dot(p, q):
    return sum(a * b for a, b in zip(p, q))


def cross3(p, q):
    return (p[1] * q[2] - p[2] * q[1], p[2] * q[0] - p[0] * q[2], p[0] * q[1] - p[1] * q[0])


def unit(p):
    r = math.sqrt(dot(p, p))
    return tuple(a / r for a in p)


def sub(p, q):
    return (p[0] - q[0], p[1] - q[1])


def cross2(p, q):
    return p[0] * q[1] - p[1] * q[0]


def edges(faces, f):
    r = faces[f]
    return [(r[i], r[(i + 1) % 3]) for i in range(3)]


def neighbour(faces, f, e):
    for g in range(len(faces)):
        if g != f and (e[1], e[0]) in edges(faces, g):
            return g
    raise SystemExit("open solid")


def hinge(faces, placed, f, g):
    """g laid across its edge with the placed face f: its apex mirrored."""
    pf = placed[f]
    for (u, v) in edges(faces, f):
        if (v, u) in edges(faces, g):
            apex = next(w for w in faces[g] if w not in (u, v))
            pu, pv = pf[u], pf[v]
            mid = ((pu[0] + pv[0]) / 2, (pu[1] + pv[1]) / 2)
            w = next(w for w in faces[f] if w not in (u, v))
            pw = pf[w]
            return {u: pu, v: pv, apex: (2 * mid[0] - pw[0], 2 * mid[1] - pw[1])}
    raise SystemExit("faces %d and %d share no edge" % (f, g))


def tri(faces, placed, f):
    return [placed[f][v] for v in faces[f]]


def inside(p, t):
    # Strictly inside the triangle (its corners counter-clockwise).
    return all(cross2(sub(t[(i + 1) % 3], t[i]), sub(p, t[i])) > 1e-7 for i in range(3))


def seg_cross(p1, p2, q1, q2):
    d1 = cross2(sub(p2, p1), sub(q1, p1))
    d2 = cross2(sub(p2, p1), sub(q2, p1))
    d3 = cross2(sub(q2, q1), sub(p1, q1))
    d4 = cross2(sub(q2, q1), sub(p2, q1))
    return d1 * d2 < -1e-12 and d3 * d4 < -1e-12


def overlaps(t, u):
    """Two laid faces share interior points: edges crossing, one's centroid
    inside the other, or the same triangle twice."""
    for i in range(3):
        for j in range(3):
            if seg_cross(t[i], t[(i + 1) % 3], u[j], u[(j + 1) % 3]):
                return True
    cu = ((u[0][0] + u[1][0] + u[2][0]) / 3, (u[0][1] + u[1][1] + u[2][1]) / 3)
    ct = ((t[0][0] + t[1][0] + t[2][0]) / 3, (t[0][1] + t[1][1] + t[2][1]) / 3)
    same = all(min(math.dist(p, q) for q in u) < 1e-9 for p in t)
    return same or inside(ct, u) or inside(cu, t)


def check_face(faces, placed, f, edge):
    """Face f laid as its solid face (equilateral, of side edge), turning
    counter-clockwise like the solid seen from outside and overlapping no
    placed face numbered below it; its laid triangle."""
    t = tri(faces, placed, f)
    for i in range(3):
        if abs(math.dist(t[i], t[(i + 1) % 3]) - edge) > 1e-12:
            raise SystemExit("face %d is not its solid face" % f)
    if cross2(sub(t[1], t[0]), sub(t[2], t[0])) <= 0:
        raise SystemExit("face %d turns the wrong way" % f)
    for g in placed:
        if g < f and overlaps(t, tri(faces, placed, g)):
            raise SystemExit("faces %d and %d overlap" % (g, f))
    return t


def area(poly):
    return abs(sum(cross2(poly[i], poly[(i + 1) % len(poly)]) for i in range(len(poly)))) / 2 if poly else 0.0


def number_points(faces, placed, points=None, solid=None, keys=None):
    """The net's points, the solid vertex (0-based) of each and the net's rows
    (1-based points, face by face): a corner shared by hinged faces is one
    point. points, solid and keys may come seeded with points to put first."""
    points = [] if points is None else points
    solid = [] if solid is None else solid
    keys = {} if keys is None else keys
    rows = []
    for f in range(len(faces)):
        row = []
        for v in faces[f]:
            p = placed[f][v]
            key = (v, round(p[0], 9) + 0.0, round(p[1], 9) + 0.0)
            if key not in keys:
                keys[key] = len(points)
                points.append(p)
                solid.append(v - 1)
            row.append(keys[key] + 1)
        rows.append(row)
    return points, solid, rows


def fmt(x):
    r = repr(float(x))
    return "0.0" if r == "-0.0" else r


def coords_table(name, pts):
    """A constexpr table of 2D or 3D points."""
    k = len(pts[0])
    lines = ["constexpr double %s[%d][%d] = {" % (name, len(pts), k)]
    lines += ["  {%s}," % ", ".join(fmt(v) for v in p) for p in pts]
    lines.append("};")
    return lines


def faces_table(name, rows):
    """The net's rows, four to a face: three points and 0."""
    lines = ["constexpr int16_t %s[%d] = {" % (name, 4 * len(rows))]
    lines += ["  %d, %d, %d, 0," % tuple(r) for r in rows]
    lines.append("};")
    return lines


def index_table(name, values):
    """A table of indices on one line."""
    return ["constexpr int16_t %s[%d] = {" % (name, len(values)), "  " + ", ".join(str(v) for v in values) + ",", "};"]


def write_tables(root, name, h, c):
    """polyhedron/tables/shape_tables_<name>.{h,cpp} under root, their lines
    as given."""
    base = os.path.join(root, "polyhedron", "tables", "shape_tables_%s" % name)
    with open(base + ".h", "w") as f:
        f.write("\n".join(h))
    with open(base + ".cpp", "w") as f:
        f.write("\n".join(c))
