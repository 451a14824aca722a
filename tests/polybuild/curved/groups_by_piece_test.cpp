// The net of a solid read by its face groups: every triangle of a face
// carries the group its face is counted in, so that the layered export shows
// each group whole on one layer, and false colours and region edges go by
// the same pieces. On a curved-element solid a piece is made of many faces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "polybuild/setup/face_groups.h"
#include "polybuild/setup/polyhedron_setup.h"
#include "polyhedron/mode_polyhedron_table.h"
#include "polyhedron/nets/net_triangles.h"
#include "polyhedron/nets/unfold_facegroups.h"
#include "support/poly_fixture.h"

namespace {

struct GroupedMode {
  int32_t mode;
  bool manyFacesAPiece;  // fewer groups than net faces
};
// The cube (a face a group), the conformal dodecahedron (a group table), a
// rind, and curved-element solids standard and single-fragment.
constexpr GroupedMode kModes[] = {{7, false},  {168, true},  {248, false}, {256, true},
                                  {258, true}, {289, true},  {290, true},  {1048, true}};

// Built as the layered export builds it: a net with glue tabs.
PolyPtr BuildForLayers(int32_t mode) {
  PolyPtr p = NewPoly();
  DarOzoPolySetup(mode, p.get(), 1.0f, 0.05f, 1, 0.0f, 3, nullptr, 1);
  return p;
}

// The first net face that shows the solid face of net face f: a net may lay
// a solid face out twice (the wings of the standard curved nets join the
// pieces on both their sides), and the second copy is on no layer.
bool FirstCopy(const polyhedron* p, int32_t f) {
  for (int32_t g = 0; g < f; ++g)
    if (p->faces[g].face3D == p->faces[f].face3D) return false;
  return true;
}

TEST(GroupsByPiece, EachSolidFaceLandsOnTheOneLayerOfItsGroup) {
  for (const GroupedMode& c : kModes) {
    SCOPED_TRACE("output mode " + std::to_string(c.mode));
    PolyPtr p = BuildForLayers(c.mode);
    ASSERT_EQ(p->errorCode, 0);
    ASSERT_GT(p->nTriangles, 0);
    const int32_t groups = NewCountFacegroupsInPoly(p.get());
    EXPECT_EQ(groups < p->n3DFaces, c.manyFacesAPiece) << groups << " groups of " << p->n3DFaces << " faces";
    // Borrowed tabs name the faces of the solid they were borrowed from.
    const bool ownTabs = p->exportPlanShape == -1;
    std::vector<int32_t> layerOfSolidFace(size_t(p->n3DFaces), -1);
    int32_t wrong = 0, misplaced = 0, split = 0;
    for (int32_t t = 0; t < p->nTriangles; ++t) {
      const NetTriangle& tri = p->triangles[t];
      if (tri.face2D < 0) continue;  // a corner mark belongs to no face
      if (!tri.isTab || ownTabs) wrong += tri.facegroup != FacegroupOf2DFace(tri.face2D, p.get());
      int32_t layers = 0, layer = -1;
      for (int32_t k = 0; k < groups; ++k) {
        if (ShouldSuppressTriangle(p.get(), t, k)) continue;
        ++layers;
        layer = k;
      }
      const bool first = !ownTabs || FirstCopy(p.get(), tri.face2D);
      misplaced += layers != (first ? 1 : 0);
      if (layer != tri.facegroup && layers > 0) ++misplaced;
      const int32_t solid = p->faces[tri.face2D].face3D;
      if (tri.isTab || layer < 0 || solid < 0 || solid >= p->n3DFaces) continue;
      int32_t& seen = layerOfSolidFace[size_t(solid)];
      if (seen != -1 && seen != layer) ++split;
      seen = layer;
    }
    EXPECT_EQ(wrong, 0) << "triangles whose group is not their face's";
    EXPECT_EQ(misplaced, 0) << "triangles not on exactly the layer of their group (a second copy on none)";
    EXPECT_EQ(split, 0) << "solid faces whose triangles are on two layers";
    EXPECT_EQ(std::count(layerOfSolidFace.begin(), layerOfSolidFace.end(), -1), 0) << "solid faces on no layer";
    // False colours and region edges read the group of the face hit.
    if (ShapeIsCurvedElement(p->shapeCode)) {
      EXPECT_TRUE(p->regionRule[2]);
    }
    for (int32_t f = 0; f < p->n2DFaces; ++f)
      ASSERT_EQ(NetTriangleFacegroup(p.get(), f), FacegroupOf2DFace(f, p.get())) << "net face " << f;
  }
}

}  // namespace
