// The one thing the builders read of the invocation that owns a record: its
// gallery item (the Truchet pattern bits of the Voronoi solids, and so part
// of what keys a kept unfolding).
#pragma once

#include <cstdint>

struct polyhedron;

// The modes gallery shows the zigzag Truchet solid (shape 200) once in each
// of its 64 patterns: a gallery item of kGalleryTruchetPatternBase + n asks
// that solid for the pattern bits n (0 to 63) in place of its own, every arc
// reversed. Items below the base (0 outside a gallery, a memory dot's
// number) leave every solid as it is drawn anywhere else.
constexpr int32_t kGalleryTruchetPatternBase = 1 << 12;

// True, with *item set, when the record has an owner; else false and *item
// untouched.
bool GalleryItemOfOwner(const polyhedron* poly, int32_t* item);
