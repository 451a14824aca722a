// A large, well-compressed OpenEXR panorama without holding it in memory:
// RGB half floats with DWAA compression, a smooth pattern written a band of
// rows at a time. Usage: make_exr WIDTH HEIGHT OUT.exr
#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfOutputFile.h>
#include <half.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_exr WIDTH HEIGHT OUT.exr\n");
    return 2;
  }
  const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
  if (width < 1 || height < 1) return 2;
  Imf::Header header(width, height);
  header.compression() = Imf::DWAA_COMPRESSION;
  for (const char* name : {"R", "G", "B"}) header.channels().insert(name, Imf::Channel(Imf::HALF));
  Imf::OutputFile file(argv[3], header);
  constexpr int kBand = 64;
  std::vector<half> band(size_t(width) * kBand * 3);
  for (int top = 0; top < height; top += kBand) {
    const int rows = std::min(kBand, height - top);
    for (int y = 0; y < rows; ++y) {
      const double v = double(top + y) / height;
      for (int x = 0; x < width; ++x) {
        const double u = double(x) / width;
        half* px = &band[(size_t(y) * width + x) * 3];
        px[0] = half(float(0.5 + 0.4 * std::sin(6.283 * (u + v))));
        px[1] = half(float(0.5 + 0.4 * std::cos(12.566 * u) * std::sin(3.1416 * v)));
        px[2] = half(float(v));
      }
    }
    // The slices point `top` rows before the band, so row `top` is its first.
    char* base = reinterpret_cast<char*>(band.data()) - (size_t(top) * width) * 3 * sizeof(half);
    Imf::FrameBuffer frame;
    const size_t xs = 3 * sizeof(half), ys = xs * size_t(width);
    frame.insert("R", Imf::Slice(Imf::HALF, base, xs, ys));
    frame.insert("G", Imf::Slice(Imf::HALF, base + sizeof(half), xs, ys));
    frame.insert("B", Imf::Slice(Imf::HALF, base + 2 * sizeof(half), xs, ys));
    file.setFrameBuffer(frame);
    file.writePixels(rows);
  }
  return 0;
}
