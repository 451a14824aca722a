/*
 * Builds the Voronoi site lists on the sphere for shape codes 151–160 and 181–200.
 * build_voronoi_pointset picks a pattern by shape code, sets the options that pattern needs, then
 * fills the list. Sites are laid as (u, v) points through AddS or built directly, and every one
 * passes AddVoronoiSite, which folds it into an earlier site within mergeDistance. Some patterns
 * are then moved by MoveEverySite one whole pass at a time, so passes compose in the order they
 * run. Each case sets mergeDistance before its first add, because the merge test reads it at every
 * add.
 */
#include "polybuild/voronoi/voronoi_sites.h"

#include <cmath>
#include <initializer_list>

#include "polybuild/setup/owner_gallery_item.h"
#include "polybuild/voronoi/voronoi_options.h"
#include "polybuild/voronoi/voronoi_truchet.h"
#include "polyhedron/halfspace.h"
#include "polyhedron/polyhedron_predicates.h"
#include "projection/complex_math.h"
#include "projection/planes.h"
#include "projection/scalar_math.h"
#include "projection/sphere_convention.h"
#include "projection/inverse/stereographic.h"

namespace {

constexpr int32_t kTruchetSteps = 32;
constexpr int32_t kZigzagTruchetSteps = 15;
constexpr int32_t kZigzagTruchetPattern = 63;  // every arc reversed
constexpr int32_t kGorePoleIndex = -101;
// A turn about the y axis of 0.4 pi per unit of height.
constexpr double kTwistPerHeight = 0.5 * 2.5132741228718345;

// Converts map coordinates (u, v) to a sphere point before adding, so merges are judged on the
// sphere point.
void AddS(HALFSPACE* sites, const VoronoiHandlingOptions* o, double u, double v, int32_t index) {
  double p[3];
  RectangularToSphericalD(u, v, p);
  AddVoronoiSite(sites, o, p, index);
}

template <typename Move>
void MoveEverySite(HALFSPACE* sites, Move move) {
  // The list is circular with a head element: the walk starts at the first element and stops on
  // reaching the head again, so an empty list calls move zero times.
  for (HALFSPACE* s = GetFirstElement(sites); !s->isHead; s = s->next) move(s->point);
}

// Normalises before and after the disk map, so the map gets a unit vector and the site ends on the
// sphere whatever length the map leaves.
void Disk(double p[3], double shift) {
  NormalizeVectorSlowlyD(p);
  automorphicDisk_prettily_on_sphere(p, shift);
  NormalizeVectorSlowlyD(p);
}

// The spiral rinds: n sites from pole to pole, `turns` times round.
void Spiral(HALFSPACE* sites, const VoronoiHandlingOptions* o, int32_t n, double turns) {
  for (int32_t i = 0; i < n; ++i) {
    // s runs from 0 at i = 0 to 1 at i = n - 1; for code 151 (n = 140, two turns), i = 70 gives s
    // ≈ 0.504 and u ≈ 1.007.
    const double s = double(i) / (n - 1);
    AddS(sites, o, turns * s, s, i);
  }
}

void SpiralOptions(VoronoiHandlingOptions* o, uint8_t shave) {
  o->fanApexRule = kFanApexNearestYAxis;
  o->shaveSillyVerts = shave;
  o->spareFlag = 1;
  o->siteIndexMode = 1;
}

void TruchetSites(HALFSPACE* sites, VoronoiHandlingOptions* o, int32_t shapeCode) {
  o->shaveSillyVerts = 0;
  o->spareFlag = 0;
  if (shapeCode == 200) {
    // patternCode holds the owner's gallery item here: only the modes
    // gallery's cells choose a pattern of their own.
    const int32_t asked = o->patternCode - kGalleryTruchetPatternBase;
    // A value outside 0..63 once the base is removed falls back to 63: base + 5 gives pattern 5,
    // and base + 64 gives 63.
    o->patternCode = asked >= 0 && asked <= kZigzagTruchetPattern ? asked : kZigzagTruchetPattern;
    o->mergeDistance = 0.0002;
    Build_voronoi_sites_truchet(sites, o, kZigzagTruchetSteps);
    MoveEverySite(sites, [](double p[3]) {
      ExtraTumbleForZigzagD(p);
      NormalizeVectorSlowlyD(p);
    });
    return;
  }
  o->patternCode = TruchetCodeFromShapecode(shapeCode);
  Build_voronoi_sites_truchet(sites, o, kTruchetSteps);
  // Where a case runs two passes, the second acts on the first's output, so swapping them gives a
  // different layout.
  switch (shapeCode) {
    case 182:
    case 183:
    case 186:
    case 188:
      MoveEverySite(sites, [](double p[3]) {
        ExtraTumbleForZigzagD(p);
        NormalizeVectorSlowlyD(p);
      });
      MoveEverySite(sites, [](double p[3]) { Disk(p, 0.3); });
      break;
    case 187:
      MoveEverySite(sites, [](double p[3]) { Disk(p, 0.35); });
      break;
    case 190:
      MoveEverySite(sites, [](double p[3]) {
        NormalizeVectorSlowlyD(p);
        // The angle passed grows with height: a site at p[1] = 0.5 gets about 0.628, and one at
        // p[1] = -0.5 gets the negative of that.
        LongitudeIt(p, p[1] * kTwistPerHeight);
        NormalizeVectorSlowlyD(p);
      });
      MoveEverySite(sites, [](double p[3]) { Disk(p, 0.35); });
      break;
    default:
      MoveEverySite(sites, [](double p[3]) { Disk(p, -0.25); });
      MoveEverySite(sites, [](double p[3]) {
        NormalizeVectorSlowlyD(p);
        parabolic_mobius_on_sphere(p, Complex(1, 0));
      });
      break;
  }
}

}  // namespace

HALFSPACE* AddVoronoiSite(HALFSPACE* sites, const VoronoiHandlingOptions* options, const double point[3],
                          int32_t index) {
  // Without a list or options, nothing is added and null is returned.
  if (!sites || !options) return nullptr;
  sites = sites->head;
  // Each add scans all sites, so filling n sites costs on the order of n squared distance tests.
  for (HALFSPACE* s = GetFirstElement(sites); !s->isHead; s = s->next) {
    const double d[3] = {s->point[0] - point[0], s->point[1] - point[1], s->point[2] - point[2]};
    // A point closer than mergeDistance to any site returns that site, and its own index is
    // dropped; with mergeDistance 0 the strict test never merges.
    if (std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) < options->mergeDistance) return s;
  }
  return AddPointToList(point, sites->prev, index);
}

void ExtraTumbleForZigzagD(double point[3]) {
  // Two turns in sequence, first by pi/4 in the y–z plane and then by b in the x–y plane; the
  // second reads the y the first produced, so their order matters.
  const double a = M_PI / 4, b = 0.6108652381980154;
  const double z = point[2], y = point[1];
  point[2] = z * std::cos(a) - y * std::sin(a);
  point[1] = z * std::sin(a) + y * std::cos(a);
  const double x = point[0], y2 = point[1];
  point[0] = x * std::cos(b) - y2 * std::sin(b);
  point[1] = x * std::sin(b) + y2 * std::cos(b);
}

void crap_Build_voronoi_sites_globegores(HALFSPACE* sites, VoronoiHandlingOptions* options, int32_t rows,
                                         int32_t columns, double twist, double disk, double easing, int32_t skipRows) {
  options->shaveSillyVerts = 1;
  options->siteIndexMode = 1;
  // A single site at (0, 0) with its own index; the rows below run from r = 1 to r = rows - 2
  // only.
  AddS(sites, options, 0, 0, kGorePoleIndex);
  for (int32_t r = 1; r <= rows - 2; ++r) {
    for (int32_t k = 0; k < columns; ++k) {
      const float g = bias(float(r) / float(rows), float(easing));
      double p[3];
      // Between columns u shifts by k / columns, and by g * twist as the eased height g grows.
      RectangularToSphericalD(g * twist + double(k) / columns + 0.2, g, p);
      automorphicDisk_prettily_on_sphere(p, disk);
      // Rows up to skipRows are computed but not added: for code 156 (130 rows, skipRows 5), rows
      // 6 to 128 add at most 3 × 123 = 369 sites.
      if (r > skipRows) AddVoronoiSite(sites, options, p, 2 * k);
    }
  }
}

void Build_voronoi_sites_curvycube(HALFSPACE* sites, VoronoiHandlingOptions* options) {
  options->shaveSillyVerts = 0;
  options->spareFlag = 0;
  options->siteIndexMode = 1;
  struct Face {
    double c[3], m[3];
  };
  constexpr Face kFaces[6] = {{{1, 0, 0}, {0, 0, 1}},  {{0, 1, 0}, {1, 0, 0}},  {{0, 0, 1}, {0, 1, 0}},
                              {{-1, 0, 0}, {0, 0, 1}}, {{0, 0, -1}, {0, 1, 0}}, {{0, -1, 0}, {1, 0, 0}}};
  // Twenty steps from each face centre c along +m and -m; at s = 0 both signs give c, so the
  // second merges into the first when mergeDistance is above zero.
  for (int32_t s = 0; s <= 19; ++s) {
    const double f = s / 19.0;
    for (int32_t k = 0; k < 6; ++k) {
      for (double sign : {1.0, -1.0}) {
        double p[3];
        for (int i = 0; i < 3; ++i) p[i] = kFaces[k].c[i] + sign * f * kFaces[k].m[i];
        NormalizeVectorSlowlyD(p);
        AddVoronoiSite(sites, options, p, 5 * k);
      }
    }
  }
}

void Build_voronoi_sites_baseball(HALFSPACE* sites, VoronoiHandlingOptions* options) {
  options->shaveSillyVerts = 1;
  options->siteIndexMode = 1;
  for (int32_t i = 0; i <= 39; ++i) {
    // a climbs from 0 to 0.75 while b = 1 - a falls from 1 to 0.25, so the index-1 and index-3
    // arcs run in opposite directions of v.
    const double a = i / 39.0 * 0.75, b = 1 - a;
    AddS(sites, options, 0, a, 1);
    AddS(sites, options, 0.5, a, 1);
    AddS(sites, options, 0.25, b, 3);
    AddS(sites, options, 0.75, b, 3);
  }
}

void build_voronoi_pointset(HALFSPACE* sites, VoronoiHandlingOptions* o, int32_t shapeCode, uint8_t) {
  if (!sites || !o) return;
  switch (shapeCode) {
    case 151:
      SpiralOptions(o, 1);
      Spiral(sites, o, 140, 2);
      break;
    case 152: {
      o->pullToSphere = 1.0;
      SpiralOptions(o, 1);
      o->mergeDistance = 0.0002;
      // 210 sites over three turns, eased by bias with 0.4, then all moved by the disk map with
      // shift -0.7.
      for (int32_t i = 0; i <= 209; ++i) {
        const double s = bias(float(i) / 209.0f, 0.4f);
        AddS(sites, o, 3 * s, s, i);
      }
      MoveEverySite(sites, [](double p[3]) { Disk(p, -0.7); });
      break;
    }
    case 153:
      o->mergeDistance = 0.0002;
      o->planeTolerance = 0.00001;
      Build_voronoi_sites_curvycube(sites, o);
      break;
    case 154:
      o->shaveSillyVerts = 1;
      o->siteIndexMode = 1;
      Build_voronoi_sites_baseball(sites, o);
      break;
    case 155:
      SpiralOptions(o, 0);
      Spiral(sites, o, 98, 1.4);
      break;
    case 156:
      o->mergeDistance = 0.001;
      crap_Build_voronoi_sites_globegores(sites, o, 130, 3, -2, -0.95, 0.18, 5);
      break;
    case 157:
      o->mergeDistance = 0.001;
      crap_Build_voronoi_sites_globegores(sites, o, 80, 3, -0.2, 0, 0.5, 0);
      break;
    case 158:
      o->mergeDistance = 0.001;
      crap_Build_voronoi_sites_globegores(sites, o, 90, 3, -2, -0.8, 0.3, 0);
      break;
    case 159:
      o->mergeDistance = 0.002;
      o->planeTolerance = 0.0001;
      crap_Build_voronoi_sites_globegores(sites, o, 80, 3, -0.5, 0, 0.5, 0);
      break;
    case 160:
      crap_Build_voronoi_sites_globegores(sites, o, 80, 3, 0, 0, 0.5, 0);
      break;
    default:
      // Codes outside 151–160 and 181–200 leave the list as it was.
      if (shapeCode >= 181 && shapeCode <= 200) TruchetSites(sites, o, shapeCode);
      break;
  }
}
