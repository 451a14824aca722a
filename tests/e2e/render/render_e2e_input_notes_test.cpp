// What the run makes of an input that is not as it should be, and says so
// once in a note (none under --quiet).
//
// A float panorama holding +infinity (a clipped highlight an HDR merge left
// unbounded), as OpenEXR and as float TIFF: the filter reads each one as the
// brightest finite sample of its channel, so the result is the one of the
// same picture with that value written in its place, byte for byte, and
// nowhere a spike or the ringing of one.
//
// A colour profile that is none (random bytes, a 4-byte scrap), in each
// format that carries one: left out of the output, where readers would warn
// about it; a sound one is kept.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "host/host_image.h"
#include "render_e2e_util.h"

namespace {

using render_e2e::Scratch;

constexpr float kInf = std::numeric_limits<float>::infinity();

// A smooth float panorama with a bright patch (up to 6, as HDR highlights
// go) and a band below 0.
gyhost::HostImage Highlights(int32_t width, int32_t height) {
  gyhost::HostImage image;
  EXPECT_TRUE(gyhost::ResizeHostImage(&image, width, height, 3, false, gyhost::SampleType::F32));
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const float u = float(x + 0.5) / float(width), v = float(y + 0.5) / float(height);
      const float du = u - 0.3f, dv = v - 0.4f;
      const float patch = 6.0f * std::exp(-(du * du + dv * dv) * 200.0f);
      const float px[3] = {0.2f + 0.6f * u + patch, 0.5f * v + 0.5f * patch, 0.8f - v - 0.05f};
      std::memcpy(gyhost::PixelAddress(image, x, y), px, sizeof px);
    }
  }
  return image;
}

// Where the +infinities go: a whole pixel in the open middle of the
// picture, a single sample beside the bright patch, one at the seam and one
// at a pole.
struct Spot {
  int32_t x, y, plane;  // plane -1: every plane
};
constexpr Spot kSpots[] = {{70, 20, -1}, {40, 26, 0}, {0, 30, 1}, {90, 0, 2}};
constexpr int kInfinities = 3 + 1 + 1 + 1;

gyhost::HostImage WithInfinities(gyhost::HostImage image) {
  for (const Spot& s : kSpots) {
    float* px = reinterpret_cast<float*>(gyhost::PixelAddress(image, s.x, s.y));
    for (int32_t c = 0; c < 3; ++c)
      if (s.plane < 0 || s.plane == c) px[c] = kInf;
  }
  return image;
}

// The brightest finite sample of each plane, worked out here on its own.
std::vector<float> Brightest(const gyhost::HostImage& image) {
  std::vector<float> brightest(3, -kInf);
  for (int32_t y = 0; y < image.height; ++y)
    for (int32_t x = 0; x < image.width; ++x)
      for (int32_t c = 0; c < 3; ++c) {
        const float v = float(render_e2e::Sample(image, x, y, c));
        if (std::isfinite(v)) brightest[size_t(c)] = std::max(brightest[size_t(c)], v);
      }
  return brightest;
}

// The picture with each +infinity replaced by `value` of its plane.
gyhost::HostImage Replaced(gyhost::HostImage image, const std::vector<float>& value) {
  for (int32_t y = 0; y < image.height; ++y)
    for (int32_t x = 0; x < image.width; ++x) {
      float* px = reinterpret_cast<float*>(gyhost::PixelAddress(image, x, y));
      for (int32_t c = 0; c < 3; ++c)
        if (std::isinf(px[c]) && px[c] > 0.0f) px[c] = value[size_t(c)];
    }
  return image;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// gyrelle as render_e2e::RunGyrelle runs it, with --quiet or without.
render_e2e::Run RunGyrelle(bool quiet, const std::vector<std::string>& options, const std::string& input,
                           const std::string& output, const Scratch& dir) {
  if (quiet) return render_e2e::RunGyrelle(options, input, output, dir);
  const auto quote = [](const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
  };
  std::string cmd = "XDG_CONFIG_HOME=" + quote(dir / "config") + " " + quote(GYRELLE_EXE) + " --plugin " +
                    quote(GYRELLE_PLUGIN);
  for (const std::string& o : options) cmd += " " + quote(o);
  cmd += " " + quote(input) + " " + quote(output) + " >/dev/null 2>" + quote(dir / ".stderr");
  const int raw = std::system(cmd.c_str());
  render_e2e::Run r;
  r.status = (raw != -1 && WIFEXITED(raw)) ? WEXITSTATUS(raw) : -1;
  r.err = Slurp(dir / ".stderr");
  return r;
}

struct Extremes {
  double most = -1e30, least = 1e30;
};

Extremes ExtremesOf(const gyhost::HostImage& image) {
  Extremes e;
  for (int32_t y = 0; y < image.height; ++y)
    for (int32_t x = 0; x < image.width; ++x)
      for (int32_t c = 0; c < gyhost::PlaneCount(image); ++c) {
        const double v = render_e2e::Sample(image, x, y, c);
        e.most = std::max(e.most, v);
        e.least = std::min(e.least, v);
      }
  return e;
}

TEST(InfinityInput, ReadsAsTheBrightestFiniteSampleOfItsChannel) {
  const gyhost::HostImage clean = Highlights(128, 64);
  const gyhost::HostImage damaged = WithInfinities(clean);
  const std::vector<float> brightest = Brightest(damaged);
  const gyhost::HostImage settled = Replaced(damaged, brightest);
  const Extremes input = ExtremesOf(settled);
  // The identity, a closed-form map (its filter reads the levels below the
  // input's size) and a view that enlarges the picture.
  const struct {
    const char* code;
    const char* canvas;
  } layouts[] = {{"Fo01", "128x64"}, {"Fo45", "96x48"}, {"Fo45", "512x256"}, {"Fo70", "128x128"}};
  for (const char* kind : {"exr", "tif"}) {
    Scratch dir;
    const std::string in = dir / (std::string("in.") + kind), reference = dir / (std::string("ref.") + kind);
    render_e2e::WriteImage(in, damaged);
    render_e2e::WriteImage(reference, settled);
    for (const auto& l : layouts) {
      SCOPED_TRACE(std::string(kind) + " " + l.code + " " + l.canvas);
      const std::vector<std::string> options = {"--set", std::string("Foky=") + l.code, "--canvas", l.canvas};
      const std::string out = dir / "out.tif", ref = dir / "ref_out.tif";
      const render_e2e::Run run = render_e2e::RunGyrelle(options, in, out, dir);
      ASSERT_EQ(run.status, 0) << run.err;
      const render_e2e::Run refRun = render_e2e::RunGyrelle(options, reference, ref, dir);
      ASSERT_EQ(refRun.status, 0) << refRun.err;
      const gyhost::HostImage got = render_e2e::ReadImage(out), want = render_e2e::ReadImage(ref);
      ASSERT_EQ(got.data.size(), want.data.size());
      EXPECT_EQ(std::memcmp(got.data.data(), want.data.data(), got.data.size()), 0);
      // Beyond the picture's own range only by what the filter's lobes make
      // of the finite picture: a fraction of it, where a spike of 65535 rang
      // up to tens of thousands.
      const Extremes e = ExtremesOf(got);
      const double span = input.most - input.least;
      EXPECT_LE(e.most, input.most + 0.1 * span);
      EXPECT_GE(e.least, input.least - 0.1 * span);
    }
  }
}

TEST(InfinityInput, TheRunSaysSoOnceAndNotUnderQuiet) {
  Scratch dir;
  const std::string in = dir / "in.exr";
  render_e2e::WriteImage(in, WithInfinities(Highlights(128, 64)));
  const std::string note = "the input holds " + std::to_string(kInfinities) +
                           " samples that are not a finite number (NaN or infinity); +infinity is read as the "
                           "brightest finite sample of its channel in the image";
  const render_e2e::Run loud = RunGyrelle(false, {"--set", "Foky=Fo45"}, in, dir / "out.tif", dir);
  ASSERT_EQ(loud.status, 0) << loud.err;
  const size_t at = loud.err.find(note);
  EXPECT_NE(at, std::string::npos) << loud.err;
  if (at != std::string::npos) {
    EXPECT_EQ(loud.err.find(note, at + 1), std::string::npos) << "said twice";
  }
  const render_e2e::Run quiet = RunGyrelle(true, {"--set", "Foky=Fo45"}, in, dir / "out.tif", dir);
  ASSERT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_EQ(quiet.err.find("not a finite number"), std::string::npos) << quiet.err;

  // A clean float input has nothing to say.
  render_e2e::WriteImage(in, Highlights(128, 64));
  const render_e2e::Run clean = RunGyrelle(false, {"--set", "Foky=Fo45"}, in, dir / "out.tif", dir);
  ASSERT_EQ(clean.status, 0) << clean.err;
  EXPECT_EQ(clean.err.find("not a finite number"), std::string::npos) << clean.err;
}

// A header that holds together: length, signature, an empty tag table.
// An RGB profile as a colour library writes it.
std::vector<uint8_t> SoundProfile() {
  cmsHPROFILE profile = cmsCreate_sRGBProfile();
  cmsUInt32Number bytes = 0;
  std::vector<uint8_t> p;
  if (cmsSaveProfileToMem(profile, nullptr, &bytes)) {
    p.resize(bytes);
    cmsSaveProfileToMem(profile, p.data(), &bytes);
  }
  cmsCloseProfile(profile);
  return p;
}

TEST(DamagedProfile, IsLeftOutOfTheOutputWithOneNote) {
  std::vector<uint8_t> noise(3000);
  uint32_t state = 56;
  for (uint8_t& b : noise) b = uint8_t((state = state * 1664525u + 1013904223u) >> 24);
  const struct {
    const char* kind;
    std::vector<uint8_t> profile;
    const char* fault;  // empty: a sound profile, kept
  } cases[] = {
      {"png", noise, "its header gives its length as"},
      {"jpg", {1, 2, 3, 4}, "it is only 4 bytes long"},
      {"tif", noise, "its header gives its length as"},
      {"exr", {'a', 'c', 's', 'p'}, "it is only 4 bytes long"},
      {"png", SoundProfile(), ""},
      {"exr", SoundProfile(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + (*c.fault ? " damaged" : " sound"));
    Scratch dir;
    gyhost::HostImage picture = std::string(c.kind) == "exr" || std::string(c.kind) == "tif"
                                    ? Highlights(64, 32)
                                    : render_e2e::SmoothPanorama(64, 32);
    picture.meta.icc = c.profile;
    const std::string in = dir / (std::string("in.") + c.kind), out = dir / (std::string("out.") + c.kind);
    render_e2e::WriteImage(in, picture);
    ASSERT_EQ(render_e2e::ReadImage(in).meta.icc, c.profile) << "the input carries the profile as made";
    const render_e2e::Run run = RunGyrelle(false, {"--set", "Foky=Fo01"}, in, out, dir);
    ASSERT_EQ(run.status, 0) << run.err;
    const gyhost::HostImage result = render_e2e::ReadImage(out);
    const std::string note = "note: the input's colour profile is damaged (";
    const size_t at = run.err.find(note);
    if (*c.fault == 0) {
      EXPECT_EQ(result.meta.icc, c.profile);
      EXPECT_EQ(at, std::string::npos) << run.err;
      continue;
    }
    EXPECT_TRUE(result.meta.icc.empty()) << result.meta.icc.size() << " bytes of profile in the output";
    ASSERT_NE(at, std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(c.fault, at), at + note.size()) << run.err;
    EXPECT_EQ(run.err.find(note, at + 1), std::string::npos) << "said twice: " << run.err;
    const render_e2e::Run quiet = RunGyrelle(true, {"--set", "Foky=Fo01"}, in, out, dir);
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.err.find("colour profile"), std::string::npos) << quiet.err;
    EXPECT_TRUE(render_e2e::ReadImage(out).meta.icc.empty());
  }
}

}  // namespace
