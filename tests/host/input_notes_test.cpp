// An input settled for a run: +infinity read as its plane's brightest finite
// sample, NaN and -infinity left for the filter (which reads them as 0), a
// damaged colour profile, or one no colour transform can be built from,
// dropped; each said once, and only when there is something to say. A
// result that keeps its profile converts in ImageMagick.
#include "host/input_notes.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>

#include <lcms2.h>

#include "host/io/icc_profile.h"
#include "host/io/image_io.h"

namespace gyhost {
namespace {

// Quiet NaN and +infinity for planting samples; the cases below write -infinity as `-kInf`.
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Reads the 4-byte float of `plane` at pixel (x, y): planes sit one after another from the pixel's
// address, and memcpy makes no assumption about the alignment of the bytes. Only meaningful on F32
// images.
float At(const HostImage& image, int32_t x, int32_t y, int32_t plane) {
  float v;
  std::memcpy(&v, PixelAddress(image, x, y) + 4 * plane, 4);
  return v;
}

// Writes a float sample the same way `At` reads one.
void Put(HostImage* image, int32_t x, int32_t y, int32_t plane, float v) {
  std::memcpy(PixelAddress(*image, x, y) + 4 * plane, &v, 4);
}

// A float RGBA picture whose planes run over different ranges: red up to
// 7.5 (an HDR highlight), green negative throughout, blue 0..1, alpha 1.
HostImage Ramp(int32_t width, int32_t height) {
  HostImage image;
  // Three colour planes and the alpha flag give the four planes written below, alpha at plane 3.
  EXPECT_TRUE(ResizeHostImage(&image, width, height, 3, true, SampleType::F32));
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // t runs over the pixels in row order from 0 at the first to 1 at the last: in a 9x7 picture
      // pixel (8,6) has index 62 and t = 62/62 = 1. The picture needs at least two pixels, or the
      // divisor is 0.
      const float t = float(x + y * width) / float(width * height - 1);
      Put(&image, x, y, 0, 7.5f * t);
      Put(&image, x, y, 1, -2.0f - t);
      Put(&image, x, y, 2, t);
      Put(&image, x, y, 3, 1.0f);
    }
  }
  return image;
}

TEST(InputNotes, PositiveInfinityBecomesTheBrightestFiniteSampleOfItsPlane) {
  HostImage image = Ramp(9, 7);
  // The brightest red (the last pixel's) is itself replaced below: the
  // brightest left is the sample before it.
  const float nextRed = 7.5f * float(9 * 7 - 2) / float(9 * 7 - 1);
  // Each case plants `value` at one sample and gives what the settled image must hold there.
  // Green's brightest, -2.0, is the untouched first pixel's. Blue's, 1.0, is the last pixel's
  // blue, which no case touches.
  const struct {
    int32_t x, y, plane;
    float value;
    float read;  // what the settled image holds there
  } cases[] = {
      {0, 0, 0, kInf, nextRed},
      {8, 6, 0, kInf, nextRed},
      {4, 3, 1, kInf, -2.0f},     // all green is negative: its brightest is still below 0
      {2, 5, 2, kInf, 1.0f},
      {6, 1, 3, kInf, 1.0f},      // alpha is a plane like the others
      {1, 1, 0, kNan, kNan},      // left for the filter, which reads it as 0
      {3, 2, 2, -kInf, -kInf},
  };
  // Five +infinities, one NaN and one -infinity, which the counts below must match.
  for (const auto& c : cases) Put(&image, c.x, c.y, c.plane, c.value);

  // An unsettled copy, to be settled with one thread and compared byte for byte with the
  // five-thread result.
  HostImage single = image;
  // Five threads here and one for the copy; the test's own comment reads this argument as the
  // thread count.
  const NonFiniteCounts counts = SettleNonFiniteSamples(&image, 5);
  EXPECT_EQ(counts.positiveInfinities, 5u);
  EXPECT_EQ(counts.others, 2u);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " plane " << c.plane);
    const float got = At(image, c.x, c.y, c.plane);
    const float want = c.read;
    if (std::isnan(want)) {
      EXPECT_TRUE(std::isnan(got));
    } else {
      EXPECT_EQ(got, want);
    }
  }
  // Every other sample is as it was, and any number of threads gives the
  // same bytes.
  SettleNonFiniteSamples(&single, 1);
  // A byte compare rather than a float compare, so the NaN left in place must match too, where
  // `==` would never hold.
  EXPECT_EQ(std::memcmp(single.data.data(), image.data.data(), image.data.size()), 0);
  // Settled once, the image holds no +infinity to settle again.
  const NonFiniteCounts again = SettleNonFiniteSamples(&image, 3);
  EXPECT_EQ(again.positiveInfinities, 0u);
  EXPECT_EQ(again.others, 2u);
}

// One plane, no alpha, and no finite sample at all, so no brightest sample exists to stand in for
// +infinity.
TEST(InputNotes, APlaneWithNoFiniteSampleReadsItsInfinitiesAsZero) {
  HostImage image;
  ASSERT_TRUE(ResizeHostImage(&image, 3, 2, 1, false, SampleType::F32));
  const float values[6] = {kInf, kNan, kInf, -kInf, kInf, kInf};
  std::memcpy(image.data.data(), values, sizeof values);
  const NonFiniteCounts counts = SettleNonFiniteSamples(&image);
  EXPECT_EQ(counts.positiveInfinities, 4u);
  EXPECT_EQ(counts.others, 2u);
  // Sample i sits at x = i % 3, y = i / 3 in the 3x2 picture; indices 1 (NaN) and 3 (-infinity)
  // are not checked here.
  for (int32_t i : {0, 2, 4, 5}) EXPECT_EQ(At(image, i % 3, i / 3, 0), 0.0f) << i;
}

TEST(InputNotes, IntegerImagesAreLeftAlone) {
  HostImage bytes;
  ASSERT_TRUE(ResizeHostImage(&bytes, 4, 4, 3, false, SampleType::U8));
  // All bytes 0xff: read four at a time as floats they would be NaNs, so an untouched buffer shows
  // settling goes by the sample type.
  std::memset(bytes.data.data(), 0xff, bytes.data.size());
  const SampleBytes before = bytes.data;
  const NonFiniteCounts counts = SettleNonFiniteSamples(&bytes);
  EXPECT_EQ(counts.positiveInfinities + counts.others, 0u);
  EXPECT_TRUE(bytes.data == before);
}

TEST(InputNotes, TheNoteSaysWhatEachKindIsReadAs) {
  // Counts of each kind and the text the note must contain; 5 + 11 gives the 16 in the last case.
  const struct {
    uint64_t positive, others;
    const char* says;  // empty: no note
  } cases[] = {
      {0, 0, ""},
      {0, 1, "the input holds 1 sample that is not a finite number (NaN or infinity); NaN and -infinity are read as 0"},
      {2, 0,
       "the input holds 2 samples that are not a finite number (NaN or infinity); +infinity is read as the brightest "
       "finite sample of its channel in the image (0 when it has none)"},
      {5, 11,
       "the input holds 16 samples that are not a finite number (NaN or infinity); NaN and -infinity are read as 0, "
       "+infinity as the brightest finite sample of its channel in the image"},
  };
  for (const auto& c : cases) {
    const std::string note = NonFiniteSamplesNote(NonFiniteCounts{c.positive, c.others});
    // An empty expected text means no note at all.
    if (*c.says == 0) {
      EXPECT_EQ(note, "");
    } else {
      // The note need only contain the text, so wording around it is free.
      EXPECT_NE(note.find(c.says), std::string::npos) << note;
      // Each non-empty note must also not contain the number 65535.
      EXPECT_EQ(note.find("65535"), std::string::npos) << note;
    }
  }
}

// A profile header that holds together: `bytes` long, claiming `claimed`,
// with `tags` entries in its table.
std::vector<uint8_t> Profile(size_t bytes, uint32_t claimed, uint32_t tags) {
  // Zero-filled, so every field not set below reads as 0. `put32` writes big-endian, as ICC stores
  // numbers, and skips bytes past the end so that short buffers work.
  std::vector<uint8_t> p(bytes, 0);
  const auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
      if (at + size_t(i) < p.size()) p[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
  };
  // Offset 0 holds the length the header claims; offset 36 the "acsp" signature; offset 128 the
  // tag count, with 12-byte entries from 132. Profile(600, 600, 39) fills 132 + 39 * 12 = 600
  // bytes exactly with all-zero entries; 40 tags need 612.
  put32(0, claimed);
  if (bytes >= 40) std::memcpy(p.data() + 36, "acsp", 4);
  put32(128, tags);
  return p;
}

// Takes ownership of `profile` and closes it. The first save, with no buffer, only reports the
// size; the second fills the vector. A null profile or a failed save gives an empty vector.
std::vector<uint8_t> Saved(cmsHPROFILE profile) {
  cmsUInt32Number bytes = 0;
  std::vector<uint8_t> out;
  if (profile && cmsSaveProfileToMem(profile, nullptr, &bytes)) {
    out.resize(bytes);
    cmsSaveProfileToMem(profile, out.data(), &bytes);
  }
  if (profile) cmsCloseProfile(profile);
  return out;
}

std::vector<uint8_t> RgbProfile() { return Saved(cmsCreate_sRGBProfile()); }

// With a private tag whose data are in no type the colour library knows.
std::vector<uint8_t> RgbProfileWithPrivateTag() {
  cmsHPROFILE profile = cmsCreate_sRGBProfile();
  std::vector<uint8_t> data(40);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 31 + 7);
  // Written raw, so the bytes are stored as they stand rather than through a tag type.
  cmsWriteRawTag(profile, cmsTagSignature(0x7a7a7a7a), data.data(), cmsUInt32Number(data.size()));
  return Saved(profile);
}

std::vector<uint8_t> GreyProfile() {
  // A plain gamma-2.2 curve under a D50 white point.
  cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
  std::vector<uint8_t> p = Saved(cmsCreateGrayProfile(cmsD50_xyY(), curve));
  cmsFreeToneCurve(curve);
  return p;
}

// sRGB's profile without the tags `drop`, or with only those of `keep`.
std::vector<uint8_t> RgbProfileWithout(std::initializer_list<cmsTagSignature> drop) {
  cmsHPROFILE profile = cmsCreate_sRGBProfile();
  // Writing a tag with null data deletes it in LittleCMS.
  for (cmsTagSignature sig : drop) cmsWriteTag(profile, sig, nullptr);
  return Saved(profile);
}

std::vector<uint8_t> RgbProfileWithOnly(cmsTagSignature keep) {
  cmsHPROFILE profile = cmsCreate_sRGBProfile();
  std::vector<cmsTagSignature> drop;
  // The signatures are gathered first and deleted afterwards, since deleting while walking the
  // table by index would shift the indices still to be read.
  for (cmsInt32Number i = 0; i < cmsGetTagCount(profile); ++i) {
    const cmsTagSignature sig = cmsGetTagSignature(profile, cmsUInt32Number(i));
    if (sig != keep) drop.push_back(sig);
  }
  for (cmsTagSignature sig : drop) cmsWriteTag(profile, sig, nullptr);
  return Saved(profile);
}

std::vector<uint8_t> GreyProfileWithout(cmsTagSignature drop) {
  cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
  cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), curve);
  cmsFreeToneCurve(curve);
  cmsWriteTag(profile, drop, nullptr);
  return Saved(profile);
}

// A wide-gamut display's profile: P3 primaries, a D65 white, sRGB's curve.
std::vector<uint8_t> DisplayP3Profile() {
  // D65's chromaticity, and P3's red, green and blue primaries.
  const cmsCIExyY white = {0.3127, 0.3290, 1.0};
  const cmsCIExyYTRIPLE primaries = {{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}};
  // Parametric type 4 is the sRGB-shaped curve: Y = (aX + b)^g for X >= d, else cX, with g = 2.4,
  // a = 1/1.055, b = 0.055/1.055, c = 1/12.92, d = 0.04045.
  const cmsFloat64Number srgb[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
  cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, srgb);
  cmsToneCurve* curves[3] = {curve, curve, curve};
  std::vector<uint8_t> p = Saved(cmsCreateRGBProfile(&white, &primaries, curves));
  cmsFreeToneCurve(curve);
  return p;
}

// An RGB profile that is a table, not a matrix and curves: sRGB to Lab
// sampled on a 9x9x9 grid. Empty when the library cannot save it.
std::vector<uint8_t> TableProfile() {
  cmsHPROFILE srgb = cmsCreate_sRGBProfile(), lab = cmsCreateLab4Profile(nullptr);
  // A 16-bit sRGB-to-Lab transform used only to fill the grid below.
  cmsHTRANSFORM toLab = cmsCreateTransform(srgb, TYPE_RGB_16, lab, TYPE_Lab_16, INTENT_PERCEPTUAL, 0);
  cmsCloseProfile(srgb);
  cmsCloseProfile(lab);
  // Built by hand: a v4 display profile, RGB device space, Lab connection space.
  cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(profile, 4.3);
  cmsSetDeviceClass(profile, cmsSigDisplayClass);
  cmsSetColorSpace(profile, cmsSigRgbData);
  cmsSetPCS(profile, cmsSigLabData);
  cmsPipeline* table = cmsPipelineAlloc(nullptr, 3, 3);
  // Nine points on each of three inputs, 729 nodes of three outputs each.
  cmsStage* grid = cmsStageAllocCLut16bit(nullptr, 9, 3, 3, nullptr);
  // Fills a node by running its RGB input through the transform passed as cargo; returning nonzero
  // lets sampling go on.
  const auto sample = [](const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) -> cmsInt32Number {
    cmsDoTransform(static_cast<cmsHTRANSFORM>(cargo), in, out, 1);
    return 1;
  };
  cmsStageSampleCLut16bit(grid, sample, toLab, 0);
  // The grid between curves, as the table's type stores it.
  cmsPipelineInsertStage(table, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
  cmsPipelineInsertStage(table, cmsAT_END, grid);
  cmsPipelineInsertStage(table, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
  cmsWriteTag(profile, cmsSigAToB0Tag, table);
  // A D50 media white point, which the colour library reads from every profile.
  cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
  cmsPipelineFree(table);
  cmsDeleteTransform(toLab);
  return Saved(profile);
}

// Big-endian 32-bit read, the byte order of every ICC number.
uint32_t Get32(const std::vector<uint8_t>& p, size_t at) {
  return uint32_t(p[at]) << 24 | uint32_t(p[at + 1]) << 16 | uint32_t(p[at + 2]) << 8 | uint32_t(p[at + 3]);
}

void Set32(std::vector<uint8_t>* p, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*p)[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}

// Where the entry of tag `sig` sits in the table of `p`.
size_t TagEntry(const std::vector<uint8_t>& p, const char* sig) {
  for (size_t i = 0; i < Get32(p, 128); ++i)
    if (std::memcmp(p.data() + 132 + 12 * i, sig, 4) == 0) return 132 + 12 * i;
  ADD_FAILURE() << sig << " not in the profile";
  return 132;
}

// `p` with four bytes at `at` set to `text`, or with the number `v`.
std::vector<uint8_t> With(std::vector<uint8_t> p, size_t at, const char* text) {
  std::memcpy(p.data() + at, text, 4);
  return p;
}
std::vector<uint8_t> With(std::vector<uint8_t> p, size_t at, uint32_t v) {
  Set32(&p, at, v);
  return p;
}

TEST(InputNotes, ADamagedColourProfileIsDroppedWithANote) {
  std::vector<uint8_t> noise(3000);
  // A fixed seed keeps the random bytes, and so the expected fault, the same on every run.
  std::mt19937 random(55);
  for (uint8_t& b : noise) b = uint8_t(random());
  std::vector<uint8_t> unsigned_ = Profile(600, 600, 2);
  // The signature in upper case, which does not match "acsp".
  std::memcpy(unsigned_.data() + 36, "ACSP", 4);
  const std::vector<uint8_t> rgb = RgbProfile(), grey = GreyProfile(), p3 = DisplayP3Profile(), table = TableProfile();
  ASSERT_GT(rgb.size(), 300u);
  ASSERT_GT(p3.size(), 300u);
  ASSERT_GT(table.size(), 1000u);
  // 100 zero bytes past the length the header claims, which must still be kept.
  std::vector<uint8_t> padded = rgb;
  padded.resize(rgb.size() + 100, 0);
  const size_t red = TagEntry(rgb, "rTRC"), white = TagEntry(rgb, "wtpt");
  const uint32_t size = uint32_t(rgb.size());
  // The red curve's data with a count of points far past the profile.
  std::vector<uint8_t> smashed = With(rgb, Get32(rgb, red + 4), "curv");
  Set32(&smashed, Get32(rgb, red + 4) + 8, 0x7fffffff);
  // The expected fault is the start of the text inside the note's parentheses. The header offsets
  // used are 12 class, 16 colour space, 20 connection space and 64 rendering intent. Intent 4 lies
  // one past the four ICC intents 0 to 3, and 0x12345678 is 305419896 in decimal.
  const struct {
    const char* what;
    std::vector<uint8_t> profile;
    int32_t planes;
    const char* fault;  // empty: kept
  } cases[] = {
      {"none", {}, 3, ""},
      {"an RGB profile on RGB", rgb, 3, ""},
      {"a private tag", RgbProfileWithPrivateTag(), 3, ""},
      {"a grey profile on grey", grey, 1, ""},
      {"padding past its length", padded, 3, ""},
      {"a 4-byte scrap", {0, 0, 0, 4}, 3, "it is only 4 bytes long"},
      {"a header alone", Profile(128, 128, 0), 3, "it is only 128 bytes long"},
      {"random bytes", noise, 3, "its header gives its length as"},
      {"cut short", Profile(500, 600, 2), 3, "its header gives its length as 600 bytes, but it holds 500"},
      {"a length below the header", Profile(600, 100, 0), 3, "its header gives its length as only 100 bytes"},
      {"no signature", unsigned_, 3, "it lacks the profile signature"},
      {"a tag table past its end", Profile(600, 600, 40), 3, "its table of 40 tags runs past its end"},
      {"an absurd tag count", With(rgb, 128, 0x40000000u), 3, "its table of 1073741824 tags runs past its end"},
      {"no tags", With(rgb, 128, 0u), 3, "it has no tags"},
      {"empty tags", Profile(600, 600, 39), 3, "its tag 0x00000000 lies outside it"},
      {"a tag's offset past its end", With(rgb, red + 4, size + 16), 3, "its tag 'rTRC' lies outside it"},
      {"a tag's size past its end", With(rgb, red + 8, size), 3, "its tag 'rTRC' lies outside it"},
      {"a tag in the table", With(rgb, red + 4, 132u), 3, "its tag 'rTRC' lies outside it"},
      {"a tag listed twice", With(rgb, white, "rTRC"), 3, "it lists its tag 'rTRC' twice"},
      {"a smashed type", With(rgb, Get32(rgb, red + 4), "\xff\x01\x02\x03"), 3,
       "its tag 'rTRC' is damaged (its data are not of a type it takes: 0xff010203)"},
      {"smashed tag data", smashed, 3, "its tag 'rTRC' is damaged"},
      {"an unknown class", With(rgb, 12, "zork"), 3, "it does not open as a colour profile (Unsupported device class"},
      {"a device link's class", With(rgb, 12, "link"), 3, "its class 'link' is not one of a picture's"},
      {"an unknown connection space", With(rgb, 20, "zork"), 3, "its connection space 'zork' is neither XYZ nor Lab"},
      {"CMYK on RGB", With(rgb, 16, "CMYK"), 3, "its colour space is CMYK, but the picture is RGB"},
      {"grey on RGB", grey, 3, "its colour space is grey, but the picture is RGB"},
      {"RGB on grey", rgb, 1, "its colour space is RGB, but the picture is grey"},
      // What a colour transform to sRGB needs.
      {"a wide-gamut display's profile", p3, 3, ""},
      {"a table profile", table, 3, ""},
      {"no white point", RgbProfileWithout({cmsSigMediaWhitePointTag}), 3, ""},
      {"no description", RgbProfileWithout({cmsSigProfileDescriptionTag}), 3, ""},
      {"no curves", RgbProfileWithout({cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag}), 3,
       "it lacks the tags a colour transform needs: 'rTRC', 'gTRC', 'bTRC'"},
      {"no green curve", RgbProfileWithout({cmsSigGreenTRCTag}), 3,
       "it lacks the tags a colour transform needs: 'gTRC'"},
      {"no colorants", RgbProfileWithout({cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag}), 3,
       "it lacks the tags a colour transform needs: 'rXYZ', 'gXYZ', 'bXYZ'"},
      {"a copyright alone", RgbProfileWithOnly(cmsSigCopyrightTag), 3,
       "it lacks the tags a colour transform needs: 'rXYZ', 'gXYZ', 'bXYZ', 'rTRC', 'gTRC', 'bTRC'"},
      {"grey without its curve", GreyProfileWithout(cmsSigGrayTRCTag), 1,
       "it lacks the tags a colour transform needs: 'kTRC'"},
      {"an unknown rendering intent", With(rgb, 64, 0x12345678u), 3,
       "no colour transform can be built from it (Unsupported intent '305419896')"},
      {"the intent after the last", With(rgb, 64, 4u), 3, "no colour transform can be built from it"},
      {"a table profile on grey", table, 1, "its colour space is RGB, but the picture is grey"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The fault must begin with the expected text. For a kept case the expected text is empty, and
    // find returns 0 for any string, so keeping is checked through SettleInput below.
    EXPECT_EQ(ProfileFault(c.profile, c.planes).find(c.fault), 0u) << ProfileFault(c.profile, c.planes);
    HostImage image;
    // The plane count alone decides whether the picture is grey (1) or RGB (3).
    ASSERT_TRUE(ResizeHostImageZeroed(&image, 2, 2, c.planes, false, SampleType::U8));
    image.meta.icc = c.profile;
    const std::vector<std::string> notes = SettleInput(&image);
    if (*c.fault == 0) {
      EXPECT_TRUE(notes.empty());
      EXPECT_EQ(image.meta.icc, c.profile);
    } else {
      ASSERT_EQ(notes.size(), 1u);
      // Exactly one note, beginning with the fixed prefix and then the fault.
      EXPECT_EQ(notes[0].find("note: the input's colour profile is damaged (" + std::string(c.fault)), 0u)
          << notes[0];
      EXPECT_NE(notes[0].find("the outputs are written without one"), std::string::npos) << notes[0];
      EXPECT_TRUE(image.meta.icc.empty());
    }
  }
}

TEST(InputNotes, SettlingGivesOneNoteForEachThingSaid) {
  // In the 4x2 ramp the last pixel's red, 7.5, is untouched, so the +infinity at (1,1) becomes
  // 7.5.
  HostImage image = Ramp(4, 2);
  Put(&image, 1, 1, 0, kInf);
  Put(&image, 2, 0, 1, kNan);
  // Four bytes can hold no profile, so this is the second note.
  image.meta.icc = {1, 2, 3, 4};
  const std::vector<std::string> notes = SettleInput(&image, 2);
  // Samples are spoken of first, the profile second.
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_NE(notes[0].find("the input holds 2 samples that are not a finite number"), std::string::npos);
  EXPECT_NE(notes[1].find("colour profile is damaged"), std::string::npos);
  EXPECT_EQ(At(image, 1, 1, 0), 7.5f);
  // The profile is gone and the +infinity replaced, so only the NaN and its one note remain.
  EXPECT_TRUE(SettleInput(&image).size() == 1u) << "the NaN stays for the filter and is said again";
}

// What `command` writes to stdout and stderr; its exit status in *status.
std::string Output(const std::string& command, int* status) {
  std::string out;
  // stderr is folded into stdout, so the caller sees the tool's complaints.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) {
    *status = -1;
    return out;
  }
  char chunk[4096];
  // Reads until EOF before closing. pclose gives the shell's wait status, 0 when the command
  // exited with 0.
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
  *status = pclose(pipe);
  return out;
}

// Every result the host writes from an input with a profile either carries
// the profile byte for byte, and then ImageMagick converts it to sRGB, or
// carries none after a note: a profile that lacks what a transform needs
// made ImageMagick fail on the result.
TEST(InputNotes, AResultKeepsOnlyAProfileImageMagickConverts) {
  // Skipped when `convert` is not on the PATH.
  if (std::system("command -v convert >/dev/null 2>&1") != 0) GTEST_SKIP() << "ImageMagick is not installed";
  // mkdtemp replaces the X's in place with a fresh directory's name.
  char pattern[] = "/tmp/gyrelle-profiles-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  // The target profile for `convert -profile`, written next to the results.
  const std::vector<uint8_t> srgb = RgbProfile();
  std::ofstream(dir + "/srgb.icc", std::ios::binary)
      .write(reinterpret_cast<const char*>(srgb.data()), std::streamsize(srgb.size()));
  const struct {
    const char* what;
    std::vector<uint8_t> profile;
    int32_t planes;
    bool kept;
  } cases[] = {
      {"sRGB", srgb, 3, true},
      {"a wide-gamut display's", DisplayP3Profile(), 3, true},
      {"a table", TableProfile(), 3, true},
      {"grey", GreyProfile(), 1, true},
      {"without a white point", RgbProfileWithout({cmsSigMediaWhitePointTag}), 3, true},
      {"without a description", RgbProfileWithout({cmsSigProfileDescriptionTag}), 3, true},
      {"without curves", RgbProfileWithout({cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag}), 3, false},
      {"without colorants", RgbProfileWithout({cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag}),
       3, false},
      {"a copyright alone", RgbProfileWithOnly(cmsSigCopyrightTag), 3, false},
      {"grey without its curve", GreyProfileWithout(cmsSigGrayTRCTag), 1, false},
  };
  for (const auto& c : cases) {
    // Each profile goes through a write and a read in each of the three formats.
    for (const char* format : {"png", "jpg", "tif"}) {
      SCOPED_TRACE(std::string(c.what) + " profile in a ." + format + " result");
      ASSERT_FALSE(c.profile.empty());
      HostImage image;
      ASSERT_TRUE(ResizeHostImage(&image, 16, 8, c.planes, false, SampleType::U8));
      // A byte pattern i * 7 mod 256, so the picture is not flat.
      for (size_t i = 0; i < image.data.size(); ++i) image.data[i] = uint8_t(i * 7);
      image.meta.icc = c.profile;
      const std::vector<std::string> notes = SettleInput(&image);
      // A kept profile gives no note; a dropped one gives one.
      EXPECT_EQ(notes.empty(), c.kept) << (notes.empty() ? "" : notes[0]);
      const std::string path = dir + "/result." + format;
      std::string error;
      ASSERT_TRUE(WriteImageFile(path, FormatFromExtension(path), image, &error)) << error;
      HostImage back;
      ASSERT_TRUE(ReadImageFile(path, &back, &error)) << error;
      // The profile must come back byte for byte, or not at all.
      EXPECT_EQ(back.meta.icc, c.kept ? c.profile : std::vector<uint8_t>{});
      int status = 0;
      // With an embedded profile, `-profile` converts from it to sRGB; `null:` discards the
      // pixels, so only the messages and the status matter.
      const std::string said = Output("convert '" + path + "' -profile '" + dir + "/srgb.icc' null:", &status);
      EXPECT_EQ(said.find("unable to create color transform"), std::string::npos) << said;
      EXPECT_EQ(status, 0) << said;
    }
  }
  // The error_code form keeps a failed cleanup from throwing.
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

}  // namespace
}  // namespace gyhost
