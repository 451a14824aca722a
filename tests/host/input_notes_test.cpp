// The note on float samples that are not finite numbers: counted in every
// plane, alpha included, and said only when there are some.
#include "host/input_notes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace gyhost {
namespace {

TEST(InputNotes, NonFiniteSamplesAreCountedInEveryPlane) {
  HostImage image;
  ASSERT_TRUE(ResizeHostImageZeroed(&image, 5, 3, 3, true, SampleType::F32));
  EXPECT_EQ(CountNonFiniteSamples(image), 0u);
  EXPECT_EQ(NonFiniteSamplesNote(image), "");
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const struct {
    int32_t x, y, plane;
    float value;
  } bad[] = {{0, 0, 0, nan}, {4, 2, 3, inf}, {2, 1, 1, -inf}};
  for (const auto& b : bad) std::memcpy(PixelAddress(image, b.x, b.y) + 4 * b.plane, &b.value, 4);
  EXPECT_EQ(CountNonFiniteSamples(image), 3u);
  EXPECT_NE(NonFiniteSamplesNote(image).find("holds 3 samples that are not a finite number"), std::string::npos);

  HostImage one;
  ASSERT_TRUE(ResizeHostImageZeroed(&one, 2, 2, 1, false, SampleType::F32));
  std::memcpy(PixelAddress(one, 1, 1), &nan, 4);
  EXPECT_NE(NonFiniteSamplesNote(one).find("holds 1 sample that is not a finite number"), std::string::npos);

  // Integer samples are always finite.
  HostImage bytes;
  ASSERT_TRUE(ResizeHostImage(&bytes, 4, 4, 3, false, SampleType::U8));
  std::memset(PixelAddress(bytes, 0, 0), 0xff, 4 * 4 * 3);
  EXPECT_EQ(CountNonFiniteSamples(bytes), 0u);
}

}  // namespace
}  // namespace gyhost
