// The single-fragment nets of the curved-element solids: one outline in
// which every piece lies whole and no face covers another, and renders of a
// uniform grey that show that grey everywhere inside the outline.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>
#include <cmath>
#include <vector>

#include "frame/globals.h"
#include "frame/settings/tparameters.h"
#include "polybuild/setup/polyhedron_setup.h"
#include "polyhedron/nets/unfold_facegroups.h"
#include "support/poly_fixture.h"
#include "support/row_render_harness.h"

namespace {

struct OneFragmentMode {
  int32_t mode;
  bool piecesWhole;  // every piece in one part
};
// Each piece is entered once and grows whole; the tribox, the octahedron and
// the cube grew theirs from every border they met, in several parts. No net
// lays a face over another.
constexpr OneFragmentMode kOneFragmentModes[] = {
    {1035, true}, {1036, true}, {1037, true}, {1038, true}, {1039, true},
    {1040, true}, {1041, true}, {1047, true}, {1048, true},
};

// Net faces of one piece joined where they touch in the net: the number of
// separate parts the piece was laid out in.
int32_t PartsOfPiece(const polyhedron* p, int32_t group) {
  std::vector<int32_t> faces;
  for (int32_t f = 0; f < p->n2DFaces; ++f)
    if (VivoFacegroupOf3DFace(p->faces[f].face3D, p) == group) faces.push_back(f);
  std::vector<size_t> root(faces.size());
  for (size_t i = 0; i < root.size(); ++i) root[i] = i;
  auto find = [&](size_t i) {
    while (root[i] != i) i = root[i] = root[root[i]];
    return i;
  };
  // Corners are compared by place, within a small distance: faces that
  // touch need not share a vertex record.
  constexpr double kTouch = 1e-5;
  std::map<std::pair<long, long>, std::vector<std::pair<size_t, PolyVertex2D>>> cells;
  for (size_t i = 0; i < faces.size(); ++i) {
    const PolyFace& f = p->faces[faces[i]];
    for (int32_t e = 0; e < f.n2D; ++e) {
      const PolyVertex2D& v = p->verts2D[f.vert2D[e]];
      const long cx = std::lround(std::floor(v.x / kTouch)), cy = std::lround(std::floor(v.y / kTouch));
      for (long dx = -1; dx <= 1; ++dx)
        for (long dy = -1; dy <= 1; ++dy) {
          const auto near = cells.find({cx + dx, cy + dy});
          if (near == cells.end()) continue;
          for (const auto& [other, w] : near->second)
            if (std::hypot(double(w.x) - v.x, double(w.y) - v.y) <= kTouch) root[find(other)] = find(i);
        }
      cells[{cx, cy}].push_back({i, v});
    }
  }
  int32_t parts = 0;
  for (size_t i = 0; i < root.size(); ++i) parts += find(i) == i;
  return parts;
}

struct NetPoint {
  double x, y;
};

// A net face's corners, counter-clockwise.
std::vector<NetPoint> Corners(const polyhedron* p, int32_t f) {
  std::vector<NetPoint> c;
  for (int32_t i = 0; i < p->faces[f].n2D; ++i) {
    const PolyVertex2D& v = p->verts2D[p->faces[f].vert2D[i]];
    c.push_back({v.x, v.y});
  }
  double twice = 0.0;
  for (size_t i = 0, j = c.size() - 1; i < c.size(); j = i++) twice += c[j].x * c[i].y - c[i].x * c[j].y;
  if (twice < 0.0) std::reverse(c.begin(), c.end());
  return c;
}

// Taken about the first corner: about the origin, the rounding of products
// of coordinates near 1 would swamp the area of a region a millionth wide.
double Area(const std::vector<NetPoint>& c) {
  double twice = 0.0;
  for (size_t i = 0, j = c.size() - 1; i < c.size(); j = i++)
    twice += (c[j].x - c[0].x) * (c[i].y - c[0].y) - (c[i].x - c[0].x) * (c[j].y - c[0].y);
  return 0.5 * std::fabs(twice);
}

double Perimeter(const std::vector<NetPoint>& c) {
  double length = 0.0;
  for (size_t i = 0, j = c.size() - 1; i < c.size(); j = i++) length += std::hypot(c[i].x - c[j].x, c[i].y - c[j].y);
  return length;
}

bool Convex(const std::vector<NetPoint>& c) {
  for (size_t i = 0; i < c.size(); ++i) {
    const NetPoint &a = c[i], &b = c[(i + 1) % c.size()], &d = c[(i + 2) % c.size()];
    if ((b.x - a.x) * (d.y - b.y) - (b.y - a.y) * (d.x - b.x) < -1e-12) return false;
  }
  return true;
}

// The part of `a` inside the convex counter-clockwise `b`: `a` cut by the
// line of each edge of `b` in turn.
std::vector<NetPoint> Clip(std::vector<NetPoint> a, const std::vector<NetPoint>& b) {
  for (size_t e = 0; e < b.size() && !a.empty(); ++e) {
    const NetPoint p = b[e], q = b[(e + 1) % b.size()];
    auto side = [&](const NetPoint& v) { return (q.x - p.x) * (v.y - p.y) - (q.y - p.y) * (v.x - p.x); };
    std::vector<NetPoint> kept;
    for (size_t i = 0; i < a.size(); ++i) {
      const NetPoint u = a[i], v = a[(i + 1) % a.size()];
      const double su = side(u), sv = side(v);
      if (su >= 0.0) kept.push_back(u);
      if ((su >= 0.0) != (sv >= 0.0)) {
        const double t = su / (su - sv);
        kept.push_back({u.x + t * (v.x - u.x), u.y + t * (v.y - u.y)});
      }
    }
    a = kept;
  }
  return a;
}

// How thick the thickest part that two net faces both cover is (twice its
// area over its perimeter: the thickness of a sliver, half the side of a
// square), as a share of the net's extent. Faces are clipped against each
// other exactly, so an edge a grid of samples happens to run along is not
// taken for an overlap, and a sliver finer than any grid is found. Faces
// that only touch across a cut share slivers about 1e-7 thick: their
// corners are single-precision and were laid out along different hinges.
double ThickestOverlap(const polyhedron* p) {
  std::vector<std::vector<NetPoint>> faces;
  double x0 = 1e30, x1 = -1e30, y0 = 1e30, y1 = -1e30;
  for (int32_t f = 0; f < p->n2DFaces; ++f) {
    faces.push_back(Corners(p, f));
    EXPECT_TRUE(Convex(faces.back())) << "net face " << f << " is not convex";
    for (const NetPoint& c : faces.back())
      x0 = std::min(x0, c.x), x1 = std::max(x1, c.x), y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
  }
  double thickest = 0.0;
  for (size_t a = 0; a < faces.size(); ++a)
    for (size_t b = a + 1; b < faces.size(); ++b) {
      const std::vector<NetPoint> shared = Clip(faces[a], faces[b]);
      if (shared.size() >= 3 && Perimeter(shared) > 0.0)
        thickest = std::max(thickest, 2.0 * Area(shared) / Perimeter(shared));
    }
  return thickest / std::max(x1 - x0, y1 - y0);
}

}  // namespace

TEST(OneFragmentNets, EveryPieceLiesWholeAndNoFaceCoversAnother) {
  for (const OneFragmentMode& m : kOneFragmentModes) {
    SCOPED_TRACE(m.mode);
    PolyPtr p = NewPoly();
    DarOzoPolySetup(m.mode, p.get(), 1.0f, 0.0f, 0, 0.0f, 1, nullptr, 1);
    ASSERT_EQ(p->errorCode, 0);
    EXPECT_EQ(p->fragmentCount, 1);
    EXPECT_EQ(p->n2DFaces, p->n3DFaces) << "each solid face once";
    int32_t groups = 0;
    for (int32_t f = 0; f < p->n3DFaces; ++f) groups = std::max(groups, VivoFacegroupOf3DFace(f, p.get()) + 1);
    if (m.piecesWhole) {
      for (int32_t g = 0; g < groups; ++g) EXPECT_LE(PartsOfPiece(p.get(), g), 1) << "piece " << g;
    }
    EXPECT_LT(ThickestOverlap(p.get()), 1e-5) << "a face covers part of another";
  }
}

TEST(OneFragmentNets, AUniformGreyComesOutGreyInsideTheOutline) {
  // A solid that does not close leaves directions no face sees; the render
  // shows them as black inside the outline. Scissor marks are thin black
  // lines: a small share.
  constexpr int W = 256, H = 128;
  for (int32_t mode : {290, 1048, 259, 261, 1038, 1039, 1040, 1041}) {
    SCOPED_TRACE(mode);
    RowRenderHarness h(W, H, 1);
    NullifyPolyStorage(&h.globals()->storage->outputPolyhedron);
    TParameters* s = h.Settings();
    s->outputMode = mode;
    s->colorB[0] = 0, s->colorB[1] = 0, s->colorB[2] = 65535;  // backdrop blue
    ASSERT_TRUE(h.PaintInput([](int, int, float c[4]) { c[0] = c[1] = c[2] = 0.5f, c[3] = 1.0f; }));
    const std::vector<uint8_t> picture = h.RenderFinal();
    int32_t inside = 0, dark = 0;
    for (size_t i = 0; i + 2 < picture.size(); i += 3) {
      const uint8_t r = picture[i], g = picture[i + 1], b = picture[i + 2];
      if (r == 0 && g == 0 && b == 255) continue;
      ++inside;
      dark += r < 64 && g < 64 && b < 64;
    }
    EXPECT_GT(inside, W * H / 8);
    EXPECT_LT(dark, inside / 100) << dark << " near-black pixels of " << inside;
  }
}
