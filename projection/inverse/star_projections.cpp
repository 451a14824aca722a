/*
 * Inverse maps for the star and ring net layouts: they turn a sample in one sector of a flat net
 * into a point on the unit sphere. Each Total…ToSphere function rejects an out-of-range sector and
 * stores the sector number as the region. It then fetches the conformal disk image of the sample
 * from a lookup cache, conjugating the mirrored sectors, and multiplies it by a per-sector spin
 * from the tables below. Finally it sends the disk to the sphere stereographically or by the
 * Lagrange map and flips or permutes axes so each sector's patch lands in its place. The spin
 * tables are shared read-only data indexed by sector number.
 */
#include "projection/inverse/star_projections.h"

#include "projection/complex_math.h"
#include "projection/lookup/lookup_fetch.h"
#include "projection/planes.h"
#include "projection/inverse/stereographic.h"

namespace {

// Degree-to-radian factor. R uses it to write the spin tables in degrees while storing them as
// float radians.
constexpr double kDegree = 3.141592653589793 / 180.0;
constexpr float R(double degrees) { return static_cast<float>(degrees * kDegree); }

using Fetch = fcomplex (*)(fcomplex);

// A sector index the layout does not have.
bool RejectSector(int32_t k, int32_t sectors, float point[3], int32_t* region, uint8_t* outside) {
  // Valid sectors are 0..sectors-1. For example, k = -1 or k = sectors is rejected.
  if (k >= 0 && k < sectors) return false;
  *outside = 1;
  *region = -5;
  // A rejected sample is flagged outside with region -5 and given the fixed point (0, 0, 1), so
  // callers never read an unset point.
  point[0] = 0.0f;
  point[1] = 0.0f;
  point[2] = 1.0f;
  return true;
}

// The sector's point on the unit disk: the polygon triangle's conformal
// image, mirrored when the sector is the mirror image of its neighbour, then
// turned to its place in the ring.
fcomplex SectorDisk(Fetch fetch, fcomplex z, bool mirror, double spin) {
  // Conjugates the fetched image for mirrored sectors, then multiplies it by Cspun(spin).
  fcomplex w = fetch(z);
  if (mirror) w.im = -w.im;
  return Cmul(w, Cspun(spin));
}

// The sample's b0 and b2 weights become the real and imaginary parts of the value passed to the
// fetch.
fcomplex CentreCorner(const NetSectorSample* s) { return {s->b0, s->b2}; }

// The triangle sixth of the three-fold layouts is read only up to its
// hypotenuse; a point beyond it is folded back onto it.
fcomplex FoldedCentreCorner(const NetSectorSample* s) {
  // For example, b0 = 0.7 and b2 = 0.5 sum to 1.2, so b2 becomes 0.3 and the point (0.7, 0.3) lies
  // on b0 + b2 = 1.
  const float b2 = s->b0 + s->b2 > 1.0f ? 1.0f - s->b0 : s->b2;
  return {s->b0, b2};
}

// The disk onto one hemisphere by the stereographic map; the far sectors
// take the other hemisphere, mirrored so that the two rims meet.
void HemispherePair(fcomplex w, bool far, float point[3]) {
  // Negating the real part mirrors the far sectors before projection.
  if (far) w.re = -w.re;
  float p[3];
  // The disk value is doubled before StereoIntersect.
  StereoIntersect(static_cast<float>(2.0 * w.re), static_cast<float>(2.0 * w.im), p);
  // Axes are permuted to (±p[2], p[0], -p[1]); the sign of x differs between near and far sectors.
  point[0] = far ? p[2] : -p[2];
  point[1] = p[0];
  point[2] = -p[1];
}

// The disk to the sphere: stereographically onto a hemisphere (mode 0) or
// by the Lagrange map, which opens the disk to the whole sphere but a lune.
void DiskToSphere(fcomplex w, int32_t mode, float p[3]) {
  // Any nonzero mode selects the Lagrange map.
  if (mode == 0) {
    StereoIntersect(static_cast<float>(2.0 * w.re), static_cast<float>(2.0 * w.im), p);
  } else {
    // LagrangeInverse's inside flag is received and discarded.
    uint8_t alwaysInside = 0;
    LagrangeInverse(w, 2.0, &alwaysInside, p, 0);
  }
}

void StoreFloats(const double q[3], float point[3]) {
  point[0] = static_cast<float>(q[0]);
  point[1] = static_cast<float>(q[1]);
  point[2] = static_cast<float>(q[2]);
}

// The ring layouts whose sectors all read the same polygon and fill two
// hemispheres: the first `nearCount` sectors one, the rest the other.
void HemisphereRing(const NetSectorSample* s, Fetch fetch, const float* spin, int32_t sectors, int32_t nearCount,
                    float point[3], int32_t* region, uint8_t* outside) {
  // In these layouts, region is always the sector number itself.
  const int32_t k = s->sector;
  if (RejectSector(k, sectors, point, region, outside)) return;
  *region = k;
  // Odd sectors are conjugated, so each even/odd pair forms a triangle and its mirror image.
  const fcomplex w = SectorDisk(fetch, CentreCorner(s), (k & 1) != 0, spin[k]);
  // With nearCount 10 (pentalene), sectors 0..9 go to one hemisphere and 10 onward to the other.
  HemispherePair(w, k >= nearCount, point);
}

}  // namespace

// Each even/odd pair shares one spin, and successive pairs step by 72 degrees.
const float pentalene_disk_spin[kPentaleneSpinCount] = {R(194.4), R(194.4), R(266.4), R(266.4), R(338.4), R(338.4),
                                                        R(410.4), R(410.4), R(482.4), R(482.4), R(-14.4), R(-14.4),
                                                        R(57.6),  R(57.6),  R(129.6), R(129.6), R(201.6), R(201.6),
                                                        R(273.6), R(273.6), 0,        0,        0,        0};
// The ten spins of sectors 0..9 repeat for 10..19; TotalFivestarToSphere then negates z for the
// second set.
const float fivestar_disk_spin[kFivestarSpinCount] = {R(0),   R(0),   R(72),  R(72),  R(144), R(144), R(216), R(216),
                                                      R(288), R(288), R(0),   R(0),   R(72),  R(72),  R(144), R(144),
                                                      R(216), R(216), R(288), R(288), 0,      0,      0,      0};
const float adamsdiamonds_disk_spin[kAdamsDiamondsSpinCount] = {R(90),  R(180), R(180), R(270), R(270), R(360),
                                                                R(360), R(90),  R(270), R(360), R(360), R(90),
                                                                R(90),  R(180), R(180), R(270)};
const float naphthalene_disk_spin[kNaphthaleneSpinCount] = {
    R(0),   R(60),  R(60),  R(120), R(120), R(180), R(180), R(240), R(240), R(300), R(300), R(360),
    R(120), R(180), R(180), R(240), R(240), R(300), R(300), R(360), R(0),   R(60),  R(60),  R(120)};
const float anthracene_disk_spin[kAnthraceneSpinCount] = {
    R(90),  R(150), R(150), R(210), R(210), R(270), R(270), R(330), R(330), R(390), R(390), R(450), R(210), R(270),
    R(270), R(330), R(330), R(390), R(390), R(450), R(90),  R(150), R(150), R(210), R(210), R(270), R(270), R(330),
    R(330), R(390), R(390), R(450), R(450), R(510), R(510), R(570), 0,      0,      0,      0};
const float phenathene_disk_spin[kPhenantheneSpinCount] = {
    R(150), R(210), R(210), R(270), R(270), R(330), R(330), R(390), R(390), R(450), R(450), R(510), R(330), R(390),
    R(390), R(450), R(450), R(510), R(510), R(570), R(210), R(270), R(270), R(330), R(-30), R(30),  R(30),  R(90),
    R(90),  R(150), R(150), R(210), R(210), R(270), R(270), R(330), 0,      0,      0,      0};
// A twelfth of the disk turned by a sixth is a lune turned by a half: sectors
// 2, 3 and 6, 7 are turned a sixth on from 0, 1 and 4, 5, so that the four
// lunes are the four quarters of the sphere about one axis (with the spins of
// 0, 1 and 4, 5 they would show those two lunes again).
const float pointy_disk_spin[kPointySpinCount] = {R(0),   R(60),  R(60),  R(120), R(60),  R(120), R(120), R(180),
                                                  R(120), R(180), R(120), R(180), R(180), R(240), R(180), R(240),
                                                  R(240), R(300), R(240), R(300), R(300), R(360), R(300), R(360)};
const float sixstar_disk_spin[kSixstarSpinCount] = {R(0),   R(60),  R(60),  R(120), R(120), R(180), R(180), R(240),
                                                    R(240), R(300), R(300), R(360), R(0),   R(60),  R(60),  R(120),
                                                    R(120), R(180), R(180), R(240), R(240), R(300), R(300), R(360)};
// Used with the fold-back of FoldedCentreCorner, a mirror for sectors 0 and 3, and a constant
// subtracted from each spin.
const float rhombus1_disk_spin[kRhombusSpinCount] = {R(-240), R(-240), R(-120), R(-120), 0, 0, 0, 0};
const double threestar_disk_spin[kThreestarSpinCount] = {
    0 * kDegree, 0 * kDegree, -120 * kDegree, -120 * kDegree, -240 * kDegree, -240 * kDegree,
    0 * kDegree, 0 * kDegree, -120 * kDegree, -120 * kDegree, -240 * kDegree, -240 * kDegree};
const double bipolar_rhombus_disk_spin[kThreestarSpinCount] = {
    0 * kDegree, 0 * kDegree, -120 * kDegree, -120 * kDegree, -240 * kDegree, -240 * kDegree,
    0 * kDegree, 0 * kDegree, -120 * kDegree, -120 * kDegree, -240 * kDegree, -240 * kDegree};
const float Reuleaux8_spin[kReuleaux8SpinCount] = {R(0), R(240), R(240), R(120), R(120), R(0), 0, 0};

void TotalPentaleneToSphere(const NetSectorSample* s, float point[3], int32_t, int32_t* region, uint8_t* outside) {
  // The pentalene ring: ten near sectors and the rest far.
  HemisphereRing(s, FetchFromCache_decant, pentalene_disk_spin, kPentaleneSectors, 10, point, region, outside);
}

void TotalAdamsdiamondsToSphere(const NetSectorSample* s, float point[3], int32_t, int32_t* region, uint8_t* outside) {
  // The Adams diamonds ring: eight near sectors and the rest far.
  HemisphereRing(s, FetchFromCache_nuoctant, adamsdiamonds_disk_spin, kAdamsDiamondsSectors, 8, point, region, outside);
}

void TotalNaphthaleneToSphere(const NetSectorSample* s, float point[3], int32_t, int32_t* region, uint8_t* outside) {
  // The naphthalene ring: twelve near sectors and the rest far.
  HemisphereRing(s, FetchFromCache_dodecant, naphthalene_disk_spin, kNaphthaleneSectors, 12, point, region, outside);
}

void TotalFivestarToSphere(const NetSectorSample* s, float point[3], int32_t mode, int32_t* region, uint8_t* outside) {
  const int32_t k = s->sector;
  if (RejectSector(k, kFivestarSectors, point, region, outside)) return;
  *region = k;
  double spin = fivestar_disk_spin[k];
  // Modes 0 and 1 add a constant to the spin, and the float cast rounds the sum. Other modes use
  // the table value unchanged.
  if (mode == 0 || mode == 1) spin = static_cast<float>(spin + 3.4557519183);
  const fcomplex w = SectorDisk(FetchFromCache_decant, CentreCorner(s), (k & 1) != 0, spin);
  DiskToSphere(w, mode, point);
  // Sectors 10 and above are the second ten and are reflected through z = 0.
  if (k > 9) point[2] = -point[2];
}

void TotalSixstarToSphere(const NetSectorSample* s, float point[3], int32_t mode, int32_t* region, uint8_t* outside) {
  const int32_t k = s->sector;
  if (RejectSector(k, kSixstarSectors, point, region, outside)) return;
  *region = k;
  const fcomplex w = SectorDisk(FetchFromCache_dodecant, CentreCorner(s), (k & 1) != 0, sixstar_disk_spin[k]);
  DiskToSphere(w, mode, point);
  // Sectors 12 and above repeat the first twelve spins and are reflected through z = 0.
  if (k > 11) point[2] = -point[2];
}

void TotalNEWPOINTYToSphere(const NetSectorSample* s, float point[3], int32_t mode, int32_t* region, uint8_t* outside) {
  const int32_t k = s->sector;
  if (RejectSector(k, kPointySectors, point, region, outside)) return;
  *region = k;
  double spin = pointy_disk_spin[k];
  // Only mode 0 adds the offset; modes 1 and up use the table spin unchanged.
  if (mode == 0) spin = static_cast<float>(spin + 0.5235987755);
  const fcomplex w = SectorDisk(FetchFromCache_dodecant, CentreCorner(s), (k & 1) != 0, spin);
  float p[3];
  DiskToSphere(w, mode, p);
  // Moves the projected point to (x, z, -y) before the sector-group flip.
  double q[3] = {p[0], p[2], -p[1]};
  // Bit 2 of the sector picks the flip. For example, k = 5 (5 & 4 = 4) negates q[1], while k = 9
  // (9 & 4 = 0) does not.
  if (k & 4) q[1] = -q[1];
  uint8_t scratch = 0;
  // The flag passed here is a scratch value and is not read afterwards.
  SubstituteSphereSegment_NiceD(q, 0.333333333, &scratch, 0.0);
  LatitudeIt(q, -0.5235987755982988);
  StoreFloats(q, point);
}

void TotalAnthraceneToSphere(const NetSectorSample* s, float point[3], int32_t, int32_t* region, uint8_t* outside) {
  const int32_t k = s->sector;
  if (RejectSector(k, kAnthraceneSectors, point, region, outside)) return;
  *region = k;
  const fcomplex w = SectorDisk(FetchFromCache_dodecant, CentreCorner(s), (k & 1) != 0, anthracene_disk_spin[k]);
  double q[3];
  // Unlike HemispherePair, this double-precision call takes the disk value without doubling it.
  StereoIntersect_NiceD(w.re, w.im, q);
  uint8_t scratch = 0;
  SubstituteSphereSegmentD(q, 1.5, &scratch);
  // Each of the three hexagons fills a lune of a third of the sphere.
  const int32_t g = k / 12;
  // g = 1 gives a whole turn and is skipped. g = 0 turns by -4π/3 and g = 2 by -8π/3, which is the
  // same as -2π/3.
  if (g + 2 != 3) LongitudeIt(q, static_cast<float>(g + 2) * 6.283185307179586 / -3.0);
  StoreFloats(q, point);
}

void TotalPhenatheneToSphere(const NetSectorSample* s, float point[3], int32_t, int32_t* region, uint8_t* outside) {
  const int32_t k = s->sector;
  if (RejectSector(k, kPhenantheneSectors, point, region, outside)) return;
  *region = k;
  const fcomplex w = SectorDisk(FetchFromCache_dodecant, CentreCorner(s), (k & 1) != 0, phenathene_disk_spin[k]);
  double q[3];
  StereoIntersect_NiceD(w.re, w.im, q);
  uint8_t scratch = 0;
  SubstituteSphereSegmentD(q, 1.5, &scratch);
  // Group k/12 turns by a third of a turn each: 0 for sectors 0..11, 2π/3 for sectors 12..23, and
  // so on.
  LongitudeIt(q, static_cast<float>(k / 12) * 6.283185307179586 / 3.0);
  // Stores the point as (x, -z, y).
  const double r[3] = {q[0], -q[2], q[1]};
  StoreFloats(r, point);
}

void TotalRhombusToSphere(const NetSectorSample* s, float point[3], int32_t, int32_t* region, uint8_t* outside) {
  const int32_t k = s->sector;
  if (RejectSector(k, kRhombusSectors, point, region, outside)) return;
  *region = k;
  // Only sectors 0 and 3 are conjugated, not the odd ones as in the other layouts.
  const bool mirror = k == 0 || k == 3;
  const double spin = static_cast<float>(rhombus1_disk_spin[k] - 1.5707963268333334);
  fcomplex w = SectorDisk(FetchFromCache_sextant, FoldedCentreCorner(s), mirror, spin);
  // Cubing cubes the modulus and triples the angle. A value at 30 degrees goes to 90 degrees, so
  // the sextant's wedge opens three times as wide.
  w = Cpow(w, 3.0);
  double q[3];
  StereoIntersectD(2.0 * w.re, 2.0 * w.im, q);
  // Sectors 0 and 1 take -z as y and the rest +z, which puts the two pairs on opposite sides.
  const double r[3] = {q[0], k <= 1 ? -q[2] : q[2], q[1]};
  StoreFloats(r, point);
}

void TotalThreestarToSphere(const NetSectorSample* s, float point[3], int32_t mode, int32_t* region, uint8_t* outside) {
  const int32_t k = s->sector;
  if (RejectSector(k, kThreestarSectors, point, region, outside)) return;
  *region = k;
  double spin;
  // Mode 2 reads the bipolar table with a constant subtracted. Modes 0 and 1 add their own
  // constant to the threestar table.
  if (mode == 2) {
    spin = static_cast<float>(static_cast<float>(bipolar_rhombus_disk_spin[k]) - 1.5707963268333334);
  } else {
    const double add = mode == 1 ? 4.712388979794897 : 4.188790204;
    spin = static_cast<float>(static_cast<float>(threestar_disk_spin[k]) + add);
  }
  // Here the even sectors are conjugated, the reverse of the other layouts.
  const fcomplex w = SectorDisk(FetchFromCache_sextant, FoldedCentreCorner(s), (k & 1) == 0, spin);
  float p[3];
  // Only mode 1 uses the Lagrange map; modes 0 and 2 are stereographic.
  DiskToSphere(w, mode == 1 ? 1 : 0, p);
  // Mode 2 permutes axes to (∓p[2], p[1], ±p[0]), with the sign set by whether k > 5.
  if (mode == 2) {
    const bool far = k > 5;
    point[0] = far ? p[2] : -p[2];
    point[1] = p[1];
    point[2] = far ? -p[0] : p[0];
  } else {
    point[0] = p[0];
    point[1] = p[1];
    // Sectors 6 and above are reflected through z = 0.
    point[2] = k > 5 ? -p[2] : p[2];
  }
}
