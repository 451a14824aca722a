/*
 * Manages the heap side of a polyhedron record: resets, initial defaults, the per-build wipe, and
 * the four large coordinate and face-row arrays. Those arrays are either borrowed static tables or
 * blocks owned through BufferProcs, told apart by ownsArrays. GatherOwned and ScatterOwned copy
 * the four typed pointers to and from one untyped array, so FreeOwned and getPolyStorageEtc can
 * treat every array the same way. The stop check is sticky: once it reports a stop, later calls
 * return true from errorCode without asking the callback again.
 */
#include "polyhedron/polyhedron.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "frame/base/host_suites.h"
#include "polyhedron/polyhedron_links.h"
#include "projection/framing.h"

namespace {

// Places of the owned arrays in holders, kOwnedBytes and polyhedron.bufferIds; all three use this
// one order.
constexpr int kOwnedCoords2D = 0;
constexpr int kOwnedCoords3D = 1;
constexpr int kOwnedFaces2D = 2;
constexpr int kOwnedFaces3D = 3;
constexpr int kOwnedArrayCount = kPolyOwnedArrayCount;

// Bytes per owned array at the record's fixed limits: 4010·2·8 = 64160, 4010·3·8 = 96240, and
// 1510·11·2 = 33220 for each face-row array.
constexpr uint64_t kOwnedBytes[kOwnedArrayCount] = {
    uint64_t(kPolyMax2DVerts) * 2 * sizeof(double),
    uint64_t(kPolyMax3DVerts) * 3 * sizeof(double),
    uint64_t(kPolyFaceRowEntries) * sizeof(int16_t),
    uint64_t(kPolyFaceRowEntries) * sizeof(int16_t),
};

// The four owned arrays as untyped holders, in the order they are allocated
// and freed.
void GatherOwned(const polyhedron* poly, void* holders[kOwnedArrayCount]) {
  // The record's fields are pointers to const, so const_cast is needed to hand them to the
  // allocator calls as plain void pointers.
  holders[kOwnedCoords2D] = const_cast<double(*)[2]>(poly->coords2D);
  holders[kOwnedCoords3D] = const_cast<double(*)[3]>(poly->coords3D);
  holders[kOwnedFaces2D] = const_cast<int16_t*>(poly->faces2DRows);
  holders[kOwnedFaces3D] = const_cast<int16_t*>(poly->faces3DRows);
}

// The reverse of GatherOwned: whatever the holders now contain, including null, becomes the
// record's four array pointers.
void ScatterOwned(polyhedron* poly, void* const holders[kOwnedArrayCount]) {
  poly->coords2D = static_cast<const double(*)[2]>(holders[kOwnedCoords2D]);
  poly->coords3D = static_cast<const double(*)[3]>(holders[kOwnedCoords3D]);
  poly->faces2DRows = static_cast<const int16_t*>(holders[kOwnedFaces2D]);
  poly->faces3DRows = static_cast<const int16_t*>(holders[kOwnedFaces3D]);
}

// Releases each array with its own buffer id, then writes the holders back so the record holds
// whatever RobustDisposePtr left in them.
void FreeOwned(polyhedron* poly, BufferProcs* procs) {
  void* holders[kOwnedArrayCount];
  GatherOwned(poly, holders);
  for (int k = 0; k < kOwnedArrayCount; ++k) RobustDisposePtr(&holders[k], &poly->bufferIds[k], procs);
  ScatterOwned(poly, holders);
  // Clearing the flag keeps DumpPolyStorage and a later getPolyStorageEtc from freeing the same
  // blocks a second time.
  poly->ownsArrays = 0;
}

}  // namespace

void NullifyPolyStorage(polyhedron* poly) {
  if (!poly) return;
  poly->coords2D = nullptr;
  poly->coords3D = nullptr;
  poly->faces2DRows = nullptr;
  poly->faces3DRows = nullptr;
  poly->facegroupTable = nullptr;
  poly->stopCheck = PolyStopCheck{};
  // A buffer id of 0 marks plain memory, matching the record's bufferIds convention.
  std::fill(std::begin(poly->bufferIds), std::end(poly->bufferIds), BufferID{0});
  poly->n3DFaces = 0;
  poly->n3DVerts = 0;
  poly->ownsArrays = 0;
  // -1 means no unfolding has been chosen yet.
  poly->unfoldingIndex = -1;
  poly->tabDepthBuilt = 0.0f;
}

void InitPoly(polyhedron* poly, float aspect, float tabDepth) {
  if (!poly) return;
  poly->tabDepth = tabDepth;
  poly->targetRect[0] = 0.0f;
  poly->targetRect[1] = 1.0f;
  poly->targetRect[2] = 0.0f;
  poly->targetRect[3] = aspect;
  poly->netBounds[0] = 0.0f;
  poly->netBounds[1] = 1.0f;
  poly->netBounds[2] = 0.0f;
  poly->netBounds[3] = 1.0f;
  poly->snugglingScale = 1.0f;
  // The centre starts at the middle of the target area: for aspect 1.5 it is (0.5, 0.75).
  poly->centre[0] = 0.5f;
  poly->centre[1] = aspect / 2.0f;
  poly->nTriangles = 0;
  poly->n2DVerts = 0;
  poly->cramMode = 0;
  poly->scissorMarkCount = 0;
  std::fill(std::begin(poly->scissorMarkOfTag), std::end(poly->scissorMarkOfTag), -1);
  // Row 0 is all zeros so that i % 0 is never evaluated; row 3, for example, reads 0,1,2,0,1,2,…
  for (int32_t n = 0; n < kPolyModRows; ++n)
    for (int32_t i = 0; i < kPolyModColumns; ++i) poly->modTables[n][i] = n == 0 ? 0 : i % n;
  poly->errorCode = kPolyErrorNone;
  poly->setupCache = PolySetupCache{};
  // These values cannot equal a real request, so the first set-up never matches the cache and
  // always builds.
  poly->setupCache.outputMode = kPolySetupCacheEmpty;
  poly->setupCache.aspect = -1.0f;
  poly->setupCache.tabDepth = -1.0f;
}

bool PolyBuildStopped(polyhedron* poly) {
  if (!poly) return false;
  // A stop already recorded is answered without calling the callback again.
  if (poly->errorCode == kPolyErrorStopped) return true;
  const PolyStopCheck& check = poly->stopCheck;
  // A null callback means the build always runs to its end.
  if (!check.requested || !check.requested(check.context)) return false;
  poly->errorCode = kPolyErrorStopped;
  return true;
}

void getPolyStorageEtc(polyhedron* poly, BufferProcs* procs, uint32_t vertexCount, int32_t faceCount) {
  (void)vertexCount;  // the owned arrays always have the record's fixed limits
  if (!poly) return;
  // Only blocks this record owns are freed; borrowed static tables are not.
  if (poly->ownsArrays) FreeOwned(poly, procs);
  // Borrowed tables are forgotten, never freed.
  void* holders[kOwnedArrayCount] = {};
  // Nulls all four pointers first, so a failed allocation never leaves an old borrowed table next
  // to new owned arrays.
  ScatterOwned(poly, holders);
  bool complete = true;
  for (int k = 0; k < kOwnedArrayCount; ++k) {
    // Each id is reset before its allocation, so an array that is never reached after a failure
    // keeps id 0.
    poly->bufferIds[k] = 0;
    holders[k] = RobustNewPtr(kOwnedBytes[k], &poly->bufferIds[k], procs);
    if (!holders[k]) {
      complete = false;
      break;
    }
    // Zero fill, so face rows read as ended by 0 and coordinates start at the origin.
    std::memset(holders[k], 0, kOwnedBytes[k]);
  }
  ScatterOwned(poly, holders);
  // Fresh arrays hold no 3D vertices or faces. On a failed allocation, FreeOwned below clears this
  // flag again.
  poly->ownsArrays = 1;
  poly->n3DFaces = 0;
  poly->n3DVerts = 0;
  if (!complete) {
    // Half a set of arrays is no storage: the adders would write through the
    // missing ones. Give back what was had and say so.
    FreeOwned(poly, procs);
    poly->errorCode = kPolyErrorNoStorage;
  }
  // Links are cleared even when allocation failed, so stale neighbour indices never survive a
  // rebuild.
  Kill2DConnectivity(poly, faceCount);
  Kill3DConnectivity(poly, faceCount);
}

uint64_t PolyOwnedArrayBytes(int32_t index) {
  // Any place outside 0..3 gives 0. For example, index 4 returns 0 and index 1 returns 96240.
  return index >= 0 && index < kOwnedArrayCount ? kOwnedBytes[index] : 0;
}

void DumpPolyStorage(polyhedron* poly, BufferProcs* procs) {
  // A record that borrows its tables, or has already been dumped, has ownsArrays 0 and is left
  // untouched.
  if (!poly || !poly->ownsArrays) return;
  FreeOwned(poly, procs);
}

void WipeFaceInfo(polyhedron* poly) {
  if (!poly) return;
  poly->n3DFaces = 0;
  poly->skipOverlapTest = 0;
  poly->upFace = -1;
  // Every face slot is reset, not only the ones in use, so no neighbour or corner index from a
  // previous build survives.
  for (PolyFace& f : poly->faces) {
    std::fill(std::begin(f.nbrFace2D), std::end(f.nbrFace2D), -1);
    std::fill(std::begin(f.nbrEdge2D), std::end(f.nbrEdge2D), -1);
    std::fill(std::begin(f.nbrFace3D), std::end(f.nbrFace3D), -1);
    std::fill(std::begin(f.nbrEdge3D), std::end(f.nbrEdge3D), -1);
    f.n2D = f.n3D = 0;
    f.face3D = f.cornerOffset = f.netFace = -1;
    f.isSeed = 0;
    std::fill(std::begin(f.vert2D), std::end(f.vert2D), -1);
    std::fill(std::begin(f.vert3D), std::end(f.vert3D), -1);
    std::fill(std::begin(f.edgeFlags3D), std::end(f.edgeFlags3D), 0);
    std::fill(std::begin(f.dualVisited), std::end(f.dualVisited), uint8_t{0});
    f.extraVertex = f.extraVertex2D = -1;
    // The placed flag [3] belongs to the unfolding, which clears it itself.
    f.placedFlags[0] = f.placedFlags[1] = f.placedFlags[2] = 0;
  }
  // Every entry becomes kPolyNoVertex16, so each side and tag list reads as empty.
  for (auto& list : poly->sideVertexLists) std::fill(std::begin(list), std::end(list), kPolyNoVertex16);
  for (auto& list : poly->tagVertexLists) std::fill(std::begin(list), std::end(list), kPolyNoVertex16);
  // All triangle slots are reset; their corners and corner3D values stay until they are
  // overwritten.
  for (NetTriangle& t : poly->triangles) {
    t.face2D = t.facegroup = -1;
    t.fragment = 0;
    t.isTab = 0;
    t.fancyFace = 0;
  }
  poly->nTriangles = 0;
  poly->n2DVerts = 0;
  // Clearing the used flags makes every 2D vertex slot free again for the next build's adders.
  std::fill(std::begin(poly->vert2DUsed), std::end(poly->vert2DUsed), uint8_t{0});
  std::fill(std::begin(poly->vert3DOf2D), std::end(poly->vert3DOf2D), kPolyNoVertex16);
  std::fill(std::begin(poly->faceCount2D), std::end(poly->faceCount2D), int16_t{0});
  std::fill(std::begin(poly->faceCount3D), std::end(poly->faceCount3D), int16_t{0});
  std::fill(std::begin(poly->fragmentOf2D), std::end(poly->fragmentOf2D), int16_t{0});
}

void FetchPolySnuggling(const polyhedron* poly, SnuggleRecord* snuggle) {
  if (!poly || !snuggle) return;
  snuggle->scale = double(poly->snugglingScale);
  // With InitPoly's defaults the scale is 1, so the reciprocal is also 1.
  snuggle->invScale = 1.0 / snuggle->scale;
  // centerX is the offset of the net's centre from the middle of the unit width. The default
  // centre of 0.5 gives 0.
  snuggle->centerX = double(poly->centre[0]) - 0.5;
}
