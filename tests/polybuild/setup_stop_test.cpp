// A build given a stop check asks it all along the unfolding of a large
// solid, not only between its steps; a stop leaves either the record as it
// was (asked before any work) or no solid at all, never half a net that a
// render or a later request could take for the build it asked for; and a
// check that never stops changes no byte of the build.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "polybuild/setup/polyhedron_setup.h"
#include "polyhedron/nets/net_fit.h"
#include "polyhedron/polyhedron.h"
#include "setup_fixture.h"

namespace {

using namespace setup_fixture;

constexpr int32_t kGeodesicMode = 194;  // geodesic 12 I 5: thousands of faces, 1,500 groups
constexpr int32_t kCubeMode = 7;
constexpr int32_t kExportNetMethod = 3;
constexpr float kTabDepth = 0.05f;

struct CountingStop {
  int32_t asks = 0;
  int32_t stopAt = 0;  // the ask that first answers "stop"; 0: never
};

bool Ask(void* context) {
  auto* c = static_cast<CountingStop*>(context);
  ++c->asks;
  return c->stopAt > 0 && c->asks >= c->stopAt;
}

bool Build(polyhedron* p, int32_t mode, CountingStop* stop) {
  const PolyStopCheck check = stop ? PolyStopCheck{Ask, stop} : PolyStopCheck{};
  return DarOzoPolySetup(mode, p, 1.0f, kTabDepth, kCramUnitOnly, 0.0f, kExportNetMethod, nullptr, 1, check);
}

// What a render and the exports read of a build: its counts, cache and the
// slots in use (those past the counts may hold an earlier build's values).
bool SameBuild(const polyhedron& a, const polyhedron& b) {
  if (a.errorCode != b.errorCode || a.n3DFaces != b.n3DFaces || a.n2DFaces != b.n2DFaces ||
      a.nTriangles != b.nTriangles || a.n2DVerts != b.n2DVerts ||
      std::memcmp(&a.setupCache, &b.setupCache, sizeof a.setupCache) != 0)
    return false;
  for (int32_t t = 0; t < a.nTriangles; ++t)
    if (std::memcmp(a.triangles[t].vert2D, b.triangles[t].vert2D, sizeof a.triangles[t].vert2D) != 0) return false;
  for (int32_t v = 0; v < a.n2DVerts; ++v)
    if (a.verts2D[v].x != b.verts2D[v].x || a.verts2D[v].y != b.verts2D[v].y) return false;
  for (int32_t f = 0; f < a.n2DFaces; ++f)
    if (a.faces[f].face3D != b.faces[f].face3D ||
        std::memcmp(a.faces[f].vert2D, b.faces[f].vert2D, sizeof a.faces[f].vert2D) != 0)
      return false;
  return true;
}

TEST(SetupStop, ACheckThatNeverStopsIsAskedAlongTheUnfoldingAndChangesNothing) {
  PolyPtr plain = NewRecord(1.0f, kTabDepth);
  PolyPtr checked = NewRecord(1.0f, kTabDepth);
  ASSERT_TRUE(Build(plain.get(), kGeodesicMode, nullptr));
  CountingStop never;
  ASSERT_TRUE(Build(checked.get(), kGeodesicMode, &never));
  ASSERT_GT(plain->nTriangles, 0);
  EXPECT_TRUE(SameBuild(*plain, *checked));
  // Once a face: a build that asked only between its steps would unfold the
  // whole solid, most of a build's time, without a word.
  EXPECT_GT(never.asks, 1000);
  EXPECT_EQ(checked->stopCheck.requested, nullptr) << "the check outlived its build";
  // An unchanged request builds nothing and asks nothing.
  CountingStop again{0, 1};
  EXPECT_TRUE(Build(checked.get(), kGeodesicMode, &again));
  EXPECT_EQ(again.asks, 0);
}

TEST(SetupStop, AStopLeavesTheSolidBuiltBeforeOrNone) {
  PolyPtr reference = NewRecord(1.0f, kTabDepth);
  ASSERT_TRUE(Build(reference.get(), kGeodesicMode, nullptr));
  PolyPtr cube = NewRecord(1.0f, kTabDepth);
  ASSERT_TRUE(Build(cube.get(), kCubeMode, nullptr));
  CountingStop never;
  PolyPtr counted = NewRecord(1.0f, kTabDepth);
  ASSERT_TRUE(Build(counted.get(), kGeodesicMode, &never));
  // The ask that stops: the first (before any work), the next, one halfway
  // through the unfolding and the last a whole build makes.
  for (const int32_t stopAt : {1, 2, never.asks / 2, never.asks}) {
    SCOPED_TRACE(testing::Message() << "stopped at ask " << stopAt);
    PolyPtr p = NewRecord(1.0f, kTabDepth);
    ASSERT_TRUE(Build(p.get(), kCubeMode, nullptr));
    CountingStop stop{0, stopAt};
    EXPECT_FALSE(Build(p.get(), kGeodesicMode, &stop));
    EXPECT_EQ(stop.asks, stopAt) << "went on asking after the stop, or stopped unasked";
    EXPECT_EQ(p->stopCheck.requested, nullptr);
    if (stopAt == 1) {
      EXPECT_TRUE(SameBuild(*p, *cube)) << "a stop before any work keeps the solid built before";
    } else {
      EXPECT_EQ(p->errorCode, kPolyErrorStopped);
      EXPECT_EQ(p->n3DFaces, 0);
      EXPECT_EQ(p->n2DFaces, 0);
      EXPECT_EQ(p->nTriangles, 0);
      EXPECT_EQ(p->setupCache.outputMode, kPolySetupCacheEmpty);
    }
    // The next request is built whole, as if nothing had been stopped.
    ASSERT_TRUE(Build(p.get(), kGeodesicMode, nullptr));
    EXPECT_TRUE(SameBuild(*p, *reference));
  }
}

}  // namespace
