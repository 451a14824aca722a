#include "sphere_cover.h"

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "host/io/image_io.h"

namespace sphere_cover {

namespace {

constexpr double kPi = 3.141592653589793;
// A decoded colour counts as a direction when its length is within this of
// 1: 16-bit quantisation and the input filter stay far inside it, a blend of
// two directions 25 degrees apart or of a direction with the backdrop does
// not.
constexpr double kUnitTolerance = 0.025;
// A neighbour farther than this (radians) lies across a seam of the layout.
constexpr double kSeamStep = 0.2;

struct Dir {
  double v[3];
  bool ok;
};

// The pixel's colour as a vector (2 c - 1), unit length or not; false for
// a pixel that is not opaque.
bool RawVector(const gyhost::HostImage& image, int32_t x, int32_t y, double v[3]) {
  const uint8_t* p = gyhost::PixelAddress(image, x, y);
  const int32_t planes = gyhost::PlaneCount(image);
  if (image.colorPlanes < 3) return false;
  if (image.hasAlpha) {
    double a = 0.0;
    if (image.type == gyhost::SampleType::U16) {
      uint16_t s;
      std::memcpy(&s, p + 2 * (planes - 1), 2);
      a = s / double(gyhost::kHost16Max);
    } else if (image.type == gyhost::SampleType::U8) {
      a = p[planes - 1] / 255.0;
    } else {
      float s;
      std::memcpy(&s, p + 4 * (planes - 1), 4);
      a = s;
    }
    if (a < 0.99) return false;
  }
  for (int c = 0; c < 3; ++c) {
    double unit = 0.0;
    if (image.type == gyhost::SampleType::U16) {
      uint16_t s;
      std::memcpy(&s, p + 2 * c, 2);
      unit = s / double(gyhost::kHost16Max);
    } else if (image.type == gyhost::SampleType::U8) {
      unit = p[c] / 255.0;
    } else {
      float s;
      std::memcpy(&s, p + 4 * c, 4);
      unit = s;
    }
    v[c] = 2.0 * unit - 1.0;
  }
  return true;
}

Dir Decode(const gyhost::HostImage& image, int32_t x, int32_t y, double tolerance = kUnitTolerance) {
  Dir d{{0.0, 0.0, 0.0}, false};
  if (!RawVector(image, x, y, d.v)) return d;
  const double len = std::sqrt(d.v[0] * d.v[0] + d.v[1] * d.v[1] + d.v[2] * d.v[2]);
  if (std::fabs(len - 1.0) > tolerance) return d;
  for (double& c : d.v) c /= len;
  d.ok = true;
  return d;
}

double Distance(const Dir& a, const Dir& b) {
  const double dx = a.v[0] - b.v[0], dy = a.v[1] - b.v[1], dz = a.v[2] - b.v[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The step to the nearer of the two neighbours along one axis that lies on
// the same side of every seam; false when neither does.
bool Step(const Dir& centre, const Dir& before, const Dir& after, double step[3]) {
  const double db = before.ok ? Distance(centre, before) : 1e9;
  const double da = after.ok ? Distance(centre, after) : 1e9;
  if (std::min(da, db) > kSeamStep) return false;
  for (int c = 0; c < 3; ++c) step[c] = da <= db ? after.v[c] - centre.v[c] : centre.v[c] - before.v[c];
  return true;
}

// Seams and stray pixels are judged on pixels that hold a direction to
// 16-bit precision: a rim blended with the backdrop comes within 0.025 of
// unit length now and then, within this only by a rare fluke.
constexpr double kExactTolerance = 0.002;
// Neighbours closer than this run on smoothly; at 1024x512 a pixel's step
// stays below a third of it.
constexpr double kSmoothStep = 0.1;
// The most a blend of two directions may lie off the chord between them.
constexpr double kBlendSlack = 0.03;

struct Directions {
  int32_t w = 0, h = 0;
  std::vector<Dir> dirs;
  const Dir& At(int32_t x, int32_t y) const {
    static const Dir none{{0.0, 0.0, 0.0}, false};
    return x < 0 || y < 0 || x >= w || y >= h ? none : dirs[size_t(y) * w + x];
  }
};

Directions DecodeAll(const gyhost::HostImage& image, double tolerance) {
  Directions d;
  d.w = image.width;
  d.h = image.height;
  d.dirs.resize(size_t(d.w) * d.h);
  for (int32_t y = 0; y < d.h; ++y)
    for (int32_t x = 0; x < d.w; ++x) d.dirs[size_t(y) * d.w + x] = Decode(image, x, y, tolerance);
  return d;
}

double ChordDistance(const double p[3], const double a[3], const double b[3]) {
  double ab[3], ap[3], t = 0.0, n = 0.0;
  for (int c = 0; c < 3; ++c) {
    ab[c] = b[c] - a[c];
    ap[c] = p[c] - a[c];
    t += ab[c] * ap[c];
    n += ab[c] * ab[c];
  }
  t = n > 0.0 ? std::clamp(t / n, 0.0, 1.0) : 0.0;
  double d2 = 0.0;
  for (int c = 0; c < 3; ++c) d2 += (a[c] + t * ab[c] - p[c]) * (a[c] + t * ab[c] - p[c]);
  return std::sqrt(d2);
}

struct Grid {
  int32_t columns, rows;
  std::vector<uint8_t> hit;
  void Mark(const double v[3]) {
    const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(len > 0.0)) return;
    const double z = std::clamp(v[2] / len, -1.0, 1.0);
    const double lon = std::atan2(v[1], v[0]);
    int32_t c = int32_t((lon + kPi) / (2.0 * kPi) * columns);
    int32_t r = int32_t((z + 1.0) / 2.0 * rows);
    c = std::clamp(c, 0, columns - 1);
    r = std::clamp(r, 0, rows - 1);
    hit[size_t(r) * columns + c] = 1;
  }
};

}  // namespace

gyhost::HostImage DirectionPanorama(int32_t width, int32_t height) {
  gyhost::HostImage image;
  gyhost::ResizeHostImage(&image, width, height, 3, false, gyhost::SampleType::U16);
  for (int32_t y = 0; y < height; ++y) {
    const double lat = (0.5 - (y + 0.5) / height) * kPi;
    for (int32_t x = 0; x < width; ++x) {
      const double lon = ((x + 0.5) / width - 0.5) * 2.0 * kPi;
      const double d[3] = {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
      uint16_t s[3];
      for (int c = 0; c < 3; ++c) s[c] = uint16_t(std::lround((d[c] + 1.0) / 2.0 * gyhost::kHost16Max));
      std::memcpy(gyhost::PixelAddress(image, x, y), s, sizeof s);
    }
  }
  return image;
}

Cover MeasureCover(const gyhost::HostImage& rendered) {
  Cover cover;
  const int32_t w = rendered.width, h = rendered.height;
  if (w < 3 || h < 3) return cover;
  std::vector<Dir> dirs(size_t(w) * h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) dirs[size_t(y) * w + x] = Decode(rendered, x, y);
  const Dir none{{0.0, 0.0, 0.0}, false};
  auto at = [&](int32_t x, int32_t y) -> const Dir& {
    return x < 0 || y < 0 || x >= w || y >= h ? none : dirs[size_t(y) * w + x];
  };
  // Equal-area cells (longitude by height), about 16 output pixels a cell.
  Grid grid;
  grid.rows = std::max(8, int32_t(std::lround(std::sqrt(double(w) * h / 16.0 / 2.0))));
  grid.columns = 2 * grid.rows;
  grid.hit.assign(size_t(grid.rows) * grid.columns, 0);
  // The side of a cell of the sphere's area over their count, in radians.
  const double cellAngle = std::sqrt(4.0 * kPi / double(grid.hit.size()));
  double omega = 0.0;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const Dir& d = at(x, y);
      if (!d.ok) continue;
      ++cover.drawnPixels;
      grid.Mark(d.v);
      double sx[3], sy[3];
      const bool hx = Step(d, at(x - 1, y), at(x + 1, y), sx);
      const bool hy = Step(d, at(x, y - 1), at(x, y + 1), sy);
      if (!hx || !hy) continue;
      // The pixel's footprint: the parallelogram of its two steps, on the
      // sphere's tangent plane.
      const double cx = sx[1] * sy[2] - sx[2] * sy[1], cy = sx[2] * sy[0] - sx[0] * sy[2],
                   cz = sx[0] * sy[1] - sx[1] * sy[0];
      omega += std::sqrt(cx * cx + cy * cy + cz * cz);
      // A stretched footprint spans several cells: mark points across it,
      // two a cell along each of its sides.
      const double lx = std::sqrt(sx[0] * sx[0] + sx[1] * sx[1] + sx[2] * sx[2]);
      const double ly = std::sqrt(sy[0] * sy[0] + sy[1] * sy[1] + sy[2] * sy[2]);
      const int32_t mx = std::clamp(int32_t(std::ceil(2.0 * lx / cellAngle)), 1, 64);
      const int32_t my = std::clamp(int32_t(std::ceil(2.0 * ly / cellAngle)), 1, 64);
      for (int32_t i = 0; i <= mx; ++i)
        for (int32_t j = 0; j <= my; ++j) {
          const double a = double(i) / mx - 0.5, b = double(j) / my - 0.5;
          const double q[3] = {d.v[0] + a * sx[0] + b * sy[0], d.v[1] + a * sx[1] + b * sy[1],
                               d.v[2] + a * sx[2] + b * sy[2]};
          grid.Mark(q);
        }
    }
  }
  int64_t hits = 0;
  for (uint8_t c : grid.hit) hits += c;
  cover.covered = double(hits) / double(grid.hit.size());
  cover.solidAngleShare = omega / (4.0 * kPi);
  return cover;
}

int64_t CountSeamPixels(const gyhost::HostImage& rendered) {
  const Directions d = DecodeAll(rendered, kExactTolerance);
  const int32_t w = d.w, h = d.h;
  std::vector<uint8_t> smooth(size_t(w) * h, 0), seam(size_t(w) * h, 0);
  const int32_t around[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const Dir& a = d.At(x, y);
      if (!a.ok) continue;
      for (const auto& o : around) {
        const Dir& b = d.At(x + o[0], y + o[1]);
        if (b.ok && Distance(a, b) < kSmoothStep) smooth[size_t(y) * w + x] = 1;
      }
    }
  const auto isSmooth = [&](int32_t x, int32_t y) { return x < w && y < h && smooth[size_t(y) * w + x]; };
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      if (!isSmooth(x, y)) continue;
      const Dir& a = d.At(x, y);
      for (const auto& o : around) {
        if (o[0] < 0 || o[1] < 0) continue;
        bool across = false;
        int32_t X = x + o[0], Y = y + o[1];
        if (isSmooth(X, Y) && Distance(a, d.At(X, Y)) > kSeamStep) across = true;
        if (!across) {
          X = x + 2 * o[0];
          Y = y + 2 * o[1];
          double m[3];
          if (isSmooth(X, Y) && !isSmooth(x + o[0], y + o[1]) && Distance(a, d.At(X, Y)) > kSeamStep &&
              RawVector(rendered, x + o[0], y + o[1], m) && ChordDistance(m, a.v, d.At(X, Y).v) < kBlendSlack)
            across = true;
        }
        if (across) seam[size_t(y) * w + x] = seam[size_t(Y) * w + X] = 1;
      }
    }
  int64_t n = 0;
  for (uint8_t s : seam) n += s;
  return n;
}

int64_t CountStrayPixels(const gyhost::HostImage& rendered) {
  // The neighbours must hold their directions exactly; the pixels between
  // count as drawn as the cover measure counts them.
  const Directions exact = DecodeAll(rendered, kExactTolerance);
  const Directions drawn = DecodeAll(rendered, kUnitTolerance);
  const int32_t w = exact.w, h = exact.h;
  std::vector<uint8_t> stray(size_t(w) * h, 0);
  constexpr double kMargin = 0.05;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      for (const auto& o : {std::array<int32_t, 2>{1, 0}, std::array<int32_t, 2>{0, 1}})
        for (int32_t span = 1; span <= 2; ++span) {
          const Dir& l = exact.At(x, y);
          const Dir& r = exact.At(x + (span + 1) * o[0], y + (span + 1) * o[1]);
          if (!l.ok || !r.ok) continue;
          const double across = Distance(l, r);
          if (across > kSmoothStep) continue;
          for (int32_t k = 1; k <= span; ++k) {
            const int32_t mx = x + k * o[0], my = y + k * o[1];
            const Dir& m = drawn.At(mx, my);
            if (m.ok && std::min(Distance(m, l), Distance(m, r)) > across + kMargin) stray[size_t(my) * w + mx] = 1;
          }
        }
  int64_t n = 0;
  for (uint8_t s : stray) n += s;
  return n;
}

namespace {

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

bool RenderDirections(const std::string& mode, int32_t width, int32_t height, const std::string& panoramaPath,
                      const std::string& outputPath, const std::string& configDir, gyhost::HostImage* image,
                      std::string* error) {
  const std::string errPath = outputPath + ".stderr";
  const std::string cmd = "XDG_CONFIG_HOME=" + Quote(configDir) + " " + Quote(GYRELLE_EXE) + " --quiet --plugin " +
                          Quote(GYRELLE_PLUGIN) + " --threads 1 --set Foky=" + Quote(mode) + " --canvas " +
                          std::to_string(width) + "x" + std::to_string(height) + " " + Quote(panoramaPath) + " " +
                          Quote(outputPath) + " >/dev/null 2>" + Quote(errPath);
  const int raw = std::system(cmd.c_str());
  if (raw == -1 || !WIFEXITED(raw) || WEXITSTATUS(raw) != 0) {
    std::ifstream in(errPath);
    std::ostringstream s;
    s << in.rdbuf();
    *error = "gyrelle failed in mode " + mode + ": " + s.str();
    return false;
  }
  return gyhost::ReadImageFile(outputPath, image, error);
}

bool RenderAndMeasure(const std::string& mode, int32_t width, int32_t height, const std::string& panoramaPath,
                      const std::string& outputPath, const std::string& configDir, Cover* cover, std::string* error) {
  gyhost::HostImage image;
  if (!RenderDirections(mode, width, height, panoramaPath, outputPath, configDir, &image, error)) return false;
  *cover = MeasureCover(image);
  return true;
}

}  // namespace sphere_cover
