// An input settled for a run: +infinity read as its plane's brightest finite
// sample, NaN and -infinity left for the filter (which reads them as 0), a
// damaged colour profile dropped; each said once, and only when there is
// something to say.
#include "host/input_notes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include <lcms2.h>

#include "host/io/icc_profile.h"

namespace gyhost {
namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

float At(const HostImage& image, int32_t x, int32_t y, int32_t plane) {
  float v;
  std::memcpy(&v, PixelAddress(image, x, y) + 4 * plane, 4);
  return v;
}

void Put(HostImage* image, int32_t x, int32_t y, int32_t plane, float v) {
  std::memcpy(PixelAddress(*image, x, y) + 4 * plane, &v, 4);
}

// A float RGBA picture whose planes run over different ranges: red up to
// 7.5 (an HDR highlight), green negative throughout, blue 0..1, alpha 1.
HostImage Ramp(int32_t width, int32_t height) {
  HostImage image;
  EXPECT_TRUE(ResizeHostImage(&image, width, height, 3, true, SampleType::F32));
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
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
  for (const auto& c : cases) Put(&image, c.x, c.y, c.plane, c.value);

  HostImage single = image;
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
  EXPECT_EQ(std::memcmp(single.data.data(), image.data.data(), image.data.size()), 0);
  // Settled once, the image holds no +infinity to settle again.
  const NonFiniteCounts again = SettleNonFiniteSamples(&image, 3);
  EXPECT_EQ(again.positiveInfinities, 0u);
  EXPECT_EQ(again.others, 2u);
}

TEST(InputNotes, APlaneWithNoFiniteSampleReadsItsInfinitiesAsZero) {
  HostImage image;
  ASSERT_TRUE(ResizeHostImage(&image, 3, 2, 1, false, SampleType::F32));
  const float values[6] = {kInf, kNan, kInf, -kInf, kInf, kInf};
  std::memcpy(image.data.data(), values, sizeof values);
  const NonFiniteCounts counts = SettleNonFiniteSamples(&image);
  EXPECT_EQ(counts.positiveInfinities, 4u);
  EXPECT_EQ(counts.others, 2u);
  for (int32_t i : {0, 2, 4, 5}) EXPECT_EQ(At(image, i % 3, i / 3, 0), 0.0f) << i;
}

TEST(InputNotes, IntegerImagesAreLeftAlone) {
  HostImage bytes;
  ASSERT_TRUE(ResizeHostImage(&bytes, 4, 4, 3, false, SampleType::U8));
  std::memset(bytes.data.data(), 0xff, bytes.data.size());
  const SampleBytes before = bytes.data;
  const NonFiniteCounts counts = SettleNonFiniteSamples(&bytes);
  EXPECT_EQ(counts.positiveInfinities + counts.others, 0u);
  EXPECT_TRUE(bytes.data == before);
}

TEST(InputNotes, TheNoteSaysWhatEachKindIsReadAs) {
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
    if (*c.says == 0) {
      EXPECT_EQ(note, "");
    } else {
      EXPECT_NE(note.find(c.says), std::string::npos) << note;
      EXPECT_EQ(note.find("65535"), std::string::npos) << note;
    }
  }
}

// A profile header that holds together: `bytes` long, claiming `claimed`,
// with `tags` entries in its table.
std::vector<uint8_t> Profile(size_t bytes, uint32_t claimed, uint32_t tags) {
  std::vector<uint8_t> p(bytes, 0);
  const auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
      if (at + size_t(i) < p.size()) p[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
  };
  put32(0, claimed);
  if (bytes >= 40) std::memcpy(p.data() + 36, "acsp", 4);
  put32(128, tags);
  return p;
}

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
  cmsWriteRawTag(profile, cmsTagSignature(0x7a7a7a7a), data.data(), cmsUInt32Number(data.size()));
  return Saved(profile);
}

std::vector<uint8_t> GreyProfile() {
  cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
  std::vector<uint8_t> p = Saved(cmsCreateGrayProfile(cmsD50_xyY(), curve));
  cmsFreeToneCurve(curve);
  return p;
}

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
  std::mt19937 random(55);
  for (uint8_t& b : noise) b = uint8_t(random());
  std::vector<uint8_t> unsigned_ = Profile(600, 600, 2);
  std::memcpy(unsigned_.data() + 36, "ACSP", 4);
  const std::vector<uint8_t> rgb = RgbProfile(), grey = GreyProfile();
  ASSERT_GT(rgb.size(), 300u);
  std::vector<uint8_t> padded = rgb;
  padded.resize(rgb.size() + 100, 0);
  const size_t red = TagEntry(rgb, "rTRC"), white = TagEntry(rgb, "wtpt");
  const uint32_t size = uint32_t(rgb.size());
  // The red curve's data with a count of points far past the profile.
  std::vector<uint8_t> smashed = With(rgb, Get32(rgb, red + 4), "curv");
  Set32(&smashed, Get32(rgb, red + 4) + 8, 0x7fffffff);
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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ProfileFault(c.profile, c.planes).find(c.fault), 0u) << ProfileFault(c.profile, c.planes);
    HostImage image;
    ASSERT_TRUE(ResizeHostImageZeroed(&image, 2, 2, c.planes, false, SampleType::U8));
    image.meta.icc = c.profile;
    const std::vector<std::string> notes = SettleInput(&image);
    if (*c.fault == 0) {
      EXPECT_TRUE(notes.empty());
      EXPECT_EQ(image.meta.icc, c.profile);
    } else {
      ASSERT_EQ(notes.size(), 1u);
      EXPECT_EQ(notes[0].find("note: the input's colour profile is damaged (" + std::string(c.fault)), 0u)
          << notes[0];
      EXPECT_NE(notes[0].find("the outputs are written without one"), std::string::npos) << notes[0];
      EXPECT_TRUE(image.meta.icc.empty());
    }
  }
}

TEST(InputNotes, SettlingGivesOneNoteForEachThingSaid) {
  HostImage image = Ramp(4, 2);
  Put(&image, 1, 1, 0, kInf);
  Put(&image, 2, 0, 1, kNan);
  image.meta.icc = {1, 2, 3, 4};
  const std::vector<std::string> notes = SettleInput(&image, 2);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_NE(notes[0].find("the input holds 2 samples that are not a finite number"), std::string::npos);
  EXPECT_NE(notes[1].find("colour profile is damaged"), std::string::npos);
  EXPECT_EQ(At(image, 1, 1, 0), 7.5f);
  EXPECT_TRUE(SettleInput(&image).size() == 1u) << "the NaN stays for the filter and is said again";
}

}  // namespace
}  // namespace gyhost
