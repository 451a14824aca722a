/*
 * Sets the fragments of an unfolded net in one row and measures bounding boxes of net vertices.
 * LayOutFragments takes the fragment range from the used 2D vertices and may spin the fragments
 * first. It moves each fragment's box to the origin, measures again, then shifts every later
 * fragment right and lifts each fragment vertically. Afterwards a few shape codes stack fragments
 * through Layout_PutBUnderA, join a wedge strip, or record key net vertices. The box finders read
 * the double coordinates per fragment, or the float points overall or over the triangles a
 * callback chooses through a context pointer.
 */
#include "polyhedron/nets/fragment_layout.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "polyhedron/nets/fragment_spin.h"
#include "polyhedron/polyhedron_access.h"
#include "polyhedron/polyhedron_predicates.h"
#include "polyhedron/nets/unfold_facegroups.h"
#include "polyhedron/vertex_maps.h"
#include "polyhedron/nets/wedge_joins.h"

namespace {

// Box arrays by fragment number 0..20; a number without vertices keeps this
// value in all four bounds.
constexpr int32_t kBoxSlots = 21;
constexpr float kNoBox = -2.22f;
constexpr double kRowGap = 0.03;  // of the wider neighbour
constexpr double kLastFragmentPad = 1.03;
constexpr double kStackGap = 0.03;  // of the upper fragment's height

// Shapes whose fragments are stacked: (upper, lower) fragment numbers.
struct Stacking {
  int32_t shapeCode, a, b;
};
// For shape 165, fragment 5 and every later fragment go under fragment 1; the other two rows work
// the same way.
constexpr Stacking kStackings[] = {{165, 1, 5}, {167, 1, 4}, {169, 1, 7}};
// Shapes whose renderer reads three key vertices of fragment 1 and three of
// fragment 2.
constexpr int32_t kKeyVertexShapes[] = {174, 176, 178, 180};
constexpr int32_t kKeyVerticesPerFragment = 3;

// Shapes whose fragments are turned before the row is laid.
bool SpinsFragments(int32_t code) {
  return ShapecodeIsARollout(code) || code == 153 || code == 154 || ShapecodeIsACurvedOrigamiStandard(code) ||
         ShapecodeIsATruchetDual(code);
}

// The wedge shapes join their gores and cap into one strip: after the first
// join (fragment 2 onto fragment 1), each wedge onto the one before it, then
// the cap onto the last wedge.
void JoinWedgeStrip(polyhedron* poly) {
  const int32_t code = poly->shapeCode;
  // Shape 71 makes three joins; 72 and 150 make five, ending with the cap joined to fragments 8
  // and 10.
  if (code != 71 && code != 72 && code != 150) return;
  JoinFirstWedge(poly);
  JoinWedges(poly, 2, 4, 2, 3);
  if (code == 71) {
    JoinLastWedgeToLastCap(poly, 4, 6, 3, 4);
    return;
  }
  JoinWedges(poly, 4, 6, 3, 4);
  JoinWedges(poly, 6, 8, 4, 5);
  JoinLastWedgeToLastCap(poly, 8, 10, 5, 6);
}

// Vertices of any other fragment number are left where they are.
bool LaidOutFragment(int32_t f) { return f >= 0 && f <= kPolyMaxFragments; }

struct Boxes {
  float xMin[kBoxSlots], xMax[kBoxSlots], yMin[kBoxSlots], yMax[kBoxSlots];
};

void MeasureBoxes(const polyhedron* poly, int32_t first, int32_t last, Boxes* boxes) {
  for (int32_t f = first; f <= last; ++f)
    Find2DBoundingBoxPointsAndFragment(poly, &boxes->xMin[f], &boxes->xMax[f], &boxes->yMin[f], &boxes->yMax[f], f);
}

// Moves every used 2D vertex by the offset its fragment number gives.
template <typename Offset>
void MoveVertices(polyhedron* poly, Offset offset) {
  for (int32_t v = 0; v < kPolyMax2DVerts; ++v) {
    if (!poly->vert2DUsed[v]) continue;
    DPoint p;
    Grab2DPoint(v, &p, poly);
    double dx = 0.0, dy = 0.0;
    // Vertices whose fragment the offset rejects are neither changed nor written back.
    if (!offset(p.fragment, &dx, &dy)) continue;
    p.x += dx;
    p.y += dy;
    Set2DPoint(v, p, poly);
  }
}

}  // namespace

int32_t LayOutFragments(polyhedron* poly) {
  if (!poly) return 0;
  // With no used vertex, first ends up at kPolyMax2DVerts and last at -1, so the measuring and
  // shifting loops below do not run.
  int32_t first = kPolyMax2DVerts, top = -1;
  for (int32_t v = 0; v < kPolyMax2DVerts; ++v) {
    if (!poly->vert2DUsed[v]) continue;
    first = std::min<int32_t>(first, poly->fragmentOf2D[v]);
    top = std::max<int32_t>(top, poly->fragmentOf2D[v]);
  }
  // Capping last and raising first to 0 keeps the loops to fragment numbers that LaidOutFragment
  // accepts.
  const int32_t last = std::min(top, kPolyMaxFragments);
  first = std::max(first, 0);
  if (SpinsFragments(poly->shapeCode)) SpinFragmentsFelicitously(poly, first, last);

  Boxes boxes;
  std::fill(std::begin(boxes.xMin), std::end(boxes.xMin), kNoBox);
  std::fill(std::begin(boxes.xMax), std::end(boxes.xMax), kNoBox);
  std::fill(std::begin(boxes.yMin), std::end(boxes.yMin), kNoBox);
  std::fill(std::begin(boxes.yMax), std::end(boxes.yMax), kNoBox);
  MeasureBoxes(poly, first, last, &boxes);
  // Each fragment moves by its own minimum corner; a box from x 3 to 5 moves by -3 and becomes 0
  // to 2.
  MoveVertices(poly, [&](int32_t f, double* dx, double* dy) {
    if (!LaidOutFragment(f)) return false;
    *dx = -double(boxes.xMin[f]);
    *dy = -double(boxes.yMin[f]);
    return true;
  });

  // After the move every measured fragment has xMin and yMin of 0, so xMax is its width and the
  // height is its yMax.
  MeasureBoxes(poly, first, last, &boxes);
  double height[kBoxSlots] = {};
  double maxHeight = 0.0;
  for (int32_t f = first; f <= last; ++f) {
    height[f] = std::fabs(double(boxes.yMax[f]) - double(boxes.yMin[f]));
    maxHeight = std::max(maxHeight, height[f]);
  }
  for (int32_t f = first; f <= last; ++f) {
    const double w = boxes.xMax[f];
    // A shift accumulates onto every later fragment. With widths 2 and 3 the second fragment moves
    // 2 + 0.03 * 3 = 2.09. A next number without vertices still holds kNoBox, which is negative,
    // so the max keeps w.
    const double shift = f == last ? w * kLastFragmentPad : w + kRowGap * std::max(w, double(boxes.xMax[f + 1]));
    // Centres fragment f on the tallest; height 1 against a maximum of 3 gives a rise of 1.
    const double rise = -0.5 * height[f] + 0.5 * maxHeight;
    MoveVertices(poly, [&](int32_t g, double* dx, double* dy) {
      if (!LaidOutFragment(g)) return false;
      if (g > f) *dx = shift;
      if (g == f) *dy = rise;
      // dx and dy start at 0, so fragment f gets only the rise and later fragments get only the
      // shift.
      return g >= f;
    });
  }

  // Stacking runs after the row is laid, so it overrides the row position of b and every later
  // fragment.
  for (const Stacking& s : kStackings)
    if (poly->shapeCode == s.shapeCode) Layout_PutBUnderA(s.a, s.b, poly);
  JoinWedgeStrip(poly);

  if (std::find(std::begin(kKeyVertexShapes), std::end(kKeyVertexShapes), poly->shapeCode) !=
      std::end(kKeyVertexShapes)) {
    for (int32_t i = 0; i < 2 * kKeyVerticesPerFragment; ++i) {
      // Entries 0..2 are looked up in half 1 and entries 3..5 in half 2.
      const int32_t half = i < kKeyVerticesPerFragment ? 1 : 2;
      poly->key2DVerts[i] = NetVertexInPeirceHalf(poly, poly->key3DVerts[i], half);
    }
  }
  return 0;
}

void Find2DBoundingBoxPointsAndFragment(const polyhedron* poly, float* xMin, float* xMax, float* yMin, float* yMax,
                                        int32_t fragment) {
  // Reads coords2D, the double coordinates, rather than verts2D.
  if (!poly || !poly->coords2D) return;
  bool seen = false;
  for (int32_t v = 0; v < kPolyMax2DVerts; ++v) {
    if (!poly->vert2DUsed[v] || poly->fragmentOf2D[v] != fragment) continue;
    const float x = float(poly->coords2D[v][0]), y = float(poly->coords2D[v][1]);
    // The first matching vertex seeds all four bounds, so whatever the outputs held before does
    // not matter.
    if (!seen) {
      *xMin = *xMax = x;
      *yMin = *yMax = y;
      seen = true;
      continue;
    }
    *xMin = std::min(*xMin, x);
    *xMax = std::max(*xMax, x);
    *yMin = std::min(*yMin, y);
    *yMax = std::max(*yMax, y);
  }
}

void Layout_PutBUnderA(int32_t a, int32_t b, polyhedron* poly) {
  if (!poly) return;
  // The zero start means a fragment without vertices measures as a zero box at the origin.
  float axMin = 0, axMax = 0, ayMin = 0, ayMax = 0, bxMin = 0, bxMax = 0, byMin = 0, byMax = 0;
  Find2DBoundingBoxPointsAndFragment(poly, &axMin, &axMax, &ayMin, &ayMax, a);
  Find2DBoundingBoxPointsAndFragment(poly, &bxMin, &bxMax, &byMin, &byMax, b);
  const float dx = axMin - bxMin;
  // With a spanning y 0..2 and b spanning y 0..1, dy = 2 - 0 + 0.06 = 2.06.
  const float dy = float((ayMax - byMin) + kStackGap * std::fabs(ayMin - ayMax));
  MoveVertices(poly, [&](int32_t g, double* mx, double* my) {
    if (g >= b) *mx = dx;
    // For any a other than 0 or 1 there is only the horizontal move. The lambda accepts every
    // fragment number, and unset offsets stay 0.
    if ((a == 1 && g >= b) || (a == 0 && g == b - 1)) *my = dy;
    return true;
  });
}

void Find2DBoundingBox(const polyhedron* poly, float* xMin, float* xMax, float* yMin, float* yMax) {
  *xMin = *xMax = *yMin = *yMax = 0.0f;
  if (!poly) return;
  int32_t v = 0;
  while (v < kPolyMax2DVerts && !poly->vert2DUsed[v]) ++v;
  if (v == kPolyMax2DVerts) return;
  *xMin = *xMax = poly->verts2D[v].x;
  *yMin = *yMax = poly->verts2D[v].y;
  // The main scan stops at n2DVerts, clamped into the table.
  const int32_t end = std::clamp(poly->n2DVerts, 0, kPolyMax2DVerts);
  for (; v < end; ++v) {
    if (!poly->vert2DUsed[v]) continue;
    *xMin = std::min(*xMin, poly->verts2D[v].x);
    *xMax = std::max(*xMax, poly->verts2D[v].x);
    *yMin = std::min(*yMin, poly->verts2D[v].y);
    *yMax = std::max(*yMax, poly->verts2D[v].y);
  }
}

void BoxOfNetTriangles(const polyhedron* poly, NetTriangleChoice chosen, const void* context, float* xMin, float* xMax,
                       float* yMin, float* yMax) {
  if (!poly) return;
  bool seen = false;
  for (int32_t t = 0; t < std::clamp(poly->nTriangles, 0, kPolyMaxTriangles); ++t) {
    if (!chosen(poly, t, context)) continue;
    for (const int32_t v : poly->triangles[t].vert2D) {
      // Negative or out-of-table vertex indices of a triangle are skipped.
      if (v < 0 || v >= kPolyMax2DVerts) continue;
      const float x = poly->verts2D[v].x, y = poly->verts2D[v].y;
      if (!seen) {
        *xMin = *xMax = x;
        *yMin = *yMax = y;
        seen = true;
        continue;
      }
      *xMin = std::min(*xMin, x);
      *xMax = std::max(*xMax, x);
      *yMin = std::min(*yMin, y);
      *yMax = std::max(*yMax, y);
    }
  }
}

void Find2DBoundingBoxSpecial(const polyhedron* poly, float* xMin, float* xMax, float* yMin, float* yMax, int32_t id,
                              uint16_t mode) {
  // The id and mode travel through the context pointer because the lambda captures nothing. That
  // lets it convert to the plain function pointer NetTriangleChoice.
  struct Choice {
    int32_t id;
    uint16_t mode;
  } const choice{id, mode};
  BoxOfNetTriangles(
      poly,
      [](const polyhedron* p, int32_t t, const void* context) {
        const Choice& c = *static_cast<const Choice*>(context);
        const NetTriangle& tri = p->triangles[t];
        // Any mode other than the three constants chooses no triangle, so the outputs stay
        // untouched.
        return (c.mode == kBoxOfFace && tri.face2D == c.id) || (c.mode == kBoxOfFragment && tri.fragment == c.id) ||
               c.mode == kBoxOfAll;
      },
      &choice, xMin, xMax, yMin, yMax);
}
