// A float panorama with a few samples that are not finite numbers (NaN,
// plus and minus infinity, as a broken HDR merge leaves them): no output
// sample of any kind of layout may be one, at any size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "host/host_image.h"
#include "render_e2e_util.h"

namespace {

using render_e2e::RunGyrelle;
using render_e2e::Scratch;

// A smooth float panorama with `bad` samples spread over it: NaN, +inf and
// -inf in turn, in every plane.
gyhost::HostImage PanoramaWithNonFinite(int32_t width, int32_t height, int bad) {
  gyhost::HostImage image;
  EXPECT_TRUE(gyhost::ResizeHostImage(&image, width, height, 3, false, gyhost::SampleType::F32));
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const float px[3] = {float(x + 0.5) / float(width), float(y + 0.5) / float(height), 0.5f};
      std::memcpy(gyhost::PixelAddress(image, x, y), px, sizeof px);
    }
  }
  const float kinds[3] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()};
  for (int i = 0; i < bad; ++i) {
    // Spread over rows and columns, poles and seam included.
    const int32_t x = int32_t((i * 37 + (i == 0 ? 0 : 5)) % width), y = int32_t((i * 11) % height);
    float* px = reinterpret_cast<float*>(gyhost::PixelAddress(image, x, y));
    px[i % 3] = kinds[i % 3];
  }
  return image;
}

struct Layout {
  const char* code;
  const char* what;
  const char* canvas;
};

// One mode of each kind of route: the identity, closed-form maps, a
// perspective view, nets drawn through the polyhedron (flat and conformal),
// a table-driven square, a sheet of views, florets, gores, cylinders and
// the brick sphere; the smallest sizes read the coarsest levels.
constexpr Layout kLayouts[] = {
    {"Fo01", "equirectangular", "64x32"},  {"Fo45", "Mollweide", "64x32"},    {"Fo45", "Mollweide", "8x4"},
    {"Fo02", "mirror ball", "16x16"},      {"Fo70", "stereographic", "16x16"}, {"Fo07", "cube", "32x24"},
    {"Fo10", "icosahedron", "32x16"},      {"Fo42", "Omnimax", "32x16"},      {"Fp49", "equal squarea", "16x16"},
    {"Fo76", "4 views", "32x16"},          {"Fp11", "3-clover", "16x16"},     {"Fo35", "gores 12", "32x16"},
    {"Fp69", "two cylinders", "32x16"},    {"Fp83", "zenith & nadir", "32x16"}, {"Fo44", "brick preview", "16x8"},
};

TEST(NonFiniteInput, NoOutputSampleIsNonFinite) {
  constexpr int kBad = 16;
  Scratch dir;
  const std::string input = dir / "in.tif";
  render_e2e::WriteImage(input, PanoramaWithNonFinite(128, 64, kBad));
  for (const Layout& l : kLayouts) {
    const std::string output = dir / (std::string(l.code) + "_" + l.canvas + ".tif");
    const render_e2e::Run run = RunGyrelle({"--set", std::string("Foky=") + l.code, "--canvas", l.canvas}, input,
                                           output, dir);
    ASSERT_EQ(run.status, 0) << l.what << " " << l.canvas << ": " << run.err;
    // A note, and --quiet silences notes (render_e2e_input_notes_test hears it).
    EXPECT_EQ(run.err.find("not a finite number"), std::string::npos) << l.what << ": " << run.err;

    const gyhost::HostImage out = render_e2e::ReadImage(output);
    ASSERT_EQ(out.type, gyhost::SampleType::F32) << l.what;
    int nonFinite = 0, drawn = 0;
    for (int32_t y = 0; y < out.height; ++y) {
      for (int32_t x = 0; x < out.width; ++x) {
        bool lit = false;
        for (int32_t c = 0; c < gyhost::PlaneCount(out); ++c) {
          const double v = render_e2e::Sample(out, x, y, c);
          nonFinite += std::isfinite(v) ? 0 : 1;
          lit = lit || (std::isfinite(v) && v > 0.0);
        }
        drawn += lit ? 1 : 0;
      }
    }
    EXPECT_EQ(nonFinite, 0) << l.what << " at " << l.canvas;
    EXPECT_GT(drawn, 0) << l.what << " at " << l.canvas;
  }
}

struct ModeCode {
  int32_t mode;
  std::string code;
};

// Every output mode the filter offers, by its scripting code.
std::vector<ModeCode> EveryOutputMode() {
  std::vector<ModeCode> modes;
  std::ifstream codes(std::string(GYRELLE_SOURCE_DIR) + "/tests/frame/settings/data/output_mode_codes.txt");
  ModeCode m;
  while (codes >> m.mode >> m.code) modes.push_back(m);
  return modes;
}

// One damaged input for the whole sweep, removed when the run ends.
const std::string& SharedDamagedInput() {
  static const render_e2e::Scratch dir;
  static const std::string path = [] {
    const std::string p = dir / "in.tif";
    render_e2e::WriteImage(p, PanoramaWithNonFinite(128, 64, 16));
    return p;
  }();
  return path;
}

class NonFiniteEveryMode : public testing::TestWithParam<ModeCode> {};

// Every mode, small: whatever route a mode takes through the levels, no
// damaged sample reaches its picture.
TEST_P(NonFiniteEveryMode, DrawsNoNonFiniteSample) {
  const ModeCode& m = GetParam();
  Scratch dir;
  const std::string output = dir / "out.tif";
  const render_e2e::Run run =
      RunGyrelle({"--set", "Foky=" + m.code, "--canvas", "32x16"}, SharedDamagedInput(), output, dir);
  if (run.status != 0) {
    // A mode that draws nothing is refused before any sample is read.
    ASSERT_NE(run.err.find("is not drawable"), std::string::npos) << m.code << ": " << run.err;
    return;
  }
  const gyhost::HostImage out = render_e2e::ReadImage(output);
  int nonFinite = 0;
  for (int32_t y = 0; y < out.height; ++y) {
    for (int32_t x = 0; x < out.width; ++x) {
      for (int32_t c = 0; c < gyhost::PlaneCount(out); ++c)
        nonFinite += std::isfinite(render_e2e::Sample(out, x, y, c)) ? 0 : 1;
    }
  }
  EXPECT_EQ(nonFinite, 0) << "mode " << m.mode << " (" << m.code << ")";
}

INSTANTIATE_TEST_SUITE_P(Modes, NonFiniteEveryMode, testing::ValuesIn(EveryOutputMode()),
                         [](const testing::TestParamInfo<ModeCode>& info) { return "m" + std::to_string(info.param.mode); });

TEST(NonFiniteEveryModeTable, ListsTheModes) { EXPECT_GT(EveryOutputMode().size(), 290u); }

// A clean float input draws no note.
TEST(NonFiniteInput, AFiniteInputDrawsNoNote) {
  Scratch dir;
  const std::string input = dir / "in.tif";
  render_e2e::WriteImage(input, PanoramaWithNonFinite(64, 32, 0));
  const render_e2e::Run run = RunGyrelle({"--set", "Foky=Fo45"}, input, dir / "out.tif", dir);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("not a finite number"), std::string::npos) << run.err;
}

}  // namespace
