#include "host/io/orientation.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "host/parallel_parts.h"

namespace gyhost {

namespace {

// The quarter turns walk the stored picture down its columns: in blocks of
// this many pixels a side the rows they touch stay in the cache.
constexpr int32_t kBlock = 32;

template <size_t N>
struct Pixel {
  uint8_t b[N];
};

// Where the pixel shown at (x, y) is stored, as an index into the stored
// picture of `width` x `height`: start + x * perX + y * perY.
struct Walk {
  int64_t start = 0, perX = 1, perY = 0;
};

Walk WalkOf(int orientation, int64_t width, int64_t height) {
  switch (orientation) {
    case 5: return {0, width, 1};                                // transposed
    case 6: return {(height - 1) * width, -width, 1};            // turned 90° clockwise to be shown
    case 7: return {(height - 1) * width + width - 1, -width, -1};  // transversed
    case 8: return {width - 1, width, -1};                       // turned 90° counter-clockwise
    default: return {0, 1, width};
  }
}

// Rows [firstRow, endRow) of the turned picture, `turnedWidth` wide.
template <size_t N>
void QuarterTurn(const uint8_t* from, uint8_t* to, const Walk& walk, int32_t turnedWidth, int32_t firstRow,
                 int32_t endRow) {
  const auto* in = reinterpret_cast<const Pixel<N>*>(from);
  auto* out = reinterpret_cast<Pixel<N>*>(to);
  for (int32_t by = firstRow; by < endRow; by += kBlock)
    for (int32_t bx = 0; bx < turnedWidth; bx += kBlock)
      for (int32_t y = by; y < std::min(by + kBlock, endRow); ++y) {
        const int64_t row = walk.start + int64_t(y) * walk.perY;
        for (int32_t x = bx; x < std::min(bx + kBlock, turnedWidth); ++x)
          out[size_t(y) * size_t(turnedWidth) + size_t(x)] = in[row + int64_t(x) * walk.perX];
      }
}

void MirrorRow(uint8_t* row, int32_t width, size_t pixel) {
  uint8_t held[16];
  for (int32_t a = 0, b = width - 1; a < b; ++a, --b) {
    uint8_t* left = row + size_t(a) * pixel;
    uint8_t* right = row + size_t(b) * pixel;
    std::memcpy(held, left, pixel);
    std::memcpy(left, right, pixel);
    std::memcpy(right, held, pixel);
  }
}

// Mirrors and half turns: rows `first` to `end` of the upper half, each with
// the row it changes places with.
void InPlace(HostImage* image, int orientation, int32_t first, int32_t end) {
  const size_t rowBytes = RowBytes(*image), pixel = PixelBytes(*image);
  const int32_t h = image->height;
  for (int32_t y = first; y < end; ++y) {
    uint8_t* row = image->data.data() + size_t(y) * rowBytes;
    const int32_t partner = orientation == 2 ? y : h - 1 - y;
    uint8_t* other = image->data.data() + size_t(partner) * rowBytes;
    if (partner != y) std::swap_ranges(row, row + rowBytes, other);
    if (orientation == 2 || orientation == 3) {
      MirrorRow(row, image->width, pixel);
      if (partner != y) MirrorRow(other, image->width, pixel);
    }
  }
}

template <size_t N>
bool QuarterTurnImage(HostImage* image, int orientation, int32_t threads) {
  const int32_t w = image->width, h = image->height;
  SampleBytes turned;
  try {
    turned.resize(image->data.size());
  } catch (const std::bad_alloc&) {
    return false;
  }
  const size_t parts = std::min<size_t>(ThreadsFor(threads), size_t(std::max(w, 1)));
  const Walk walk = WalkOf(orientation, w, h);
  RunSpans(size_t(w), parts, [&](size_t a, size_t b) {
    QuarterTurn<N>(image->data.data(), turned.data(), walk, h, int32_t(a), int32_t(b));
  });
  image->data.swap(turned);
  image->width = h;
  image->height = w;
  return true;
}

}  // namespace

bool OrientationSwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

void WeighUpright(int orientation, int64_t* width, int64_t* height, int32_t planes, int32_t bytesPerSample,
                  int64_t* decoderBytes) {
  if (!OrientationSwapsSides(orientation)) return;
  std::swap(*width, *height);
  // A side beyond what the run reads is refused as it is, and weighs nothing.
  if (*width <= 0 || *height <= 0 || *width > kMaxImageSide || *height > kMaxImageSide) return;
  *decoderBytes = std::max(*decoderBytes, *width * *height * planes * bytesPerSample);
}

bool TurnUpright(HostImage* image, int orientation, int32_t threads) {
  if (orientation < 2 || orientation > 8 || image->width <= 0 || image->height <= 0) return true;
  if (!OrientationSwapsSides(orientation)) {
    // Row pairs of the top half (and a middle row, mirrored on its own).
    const int32_t rows = orientation == 2 ? image->height : (image->height + 1) / 2;
    const size_t parts = std::min<size_t>(ThreadsFor(threads), size_t(rows));
    RunSpans(size_t(rows), parts, [&](size_t a, size_t b) { InPlace(image, orientation, int32_t(a), int32_t(b)); });
    return true;
  }
  switch (PixelBytes(*image)) {
    case 1: return QuarterTurnImage<1>(image, orientation, threads);
    case 2: return QuarterTurnImage<2>(image, orientation, threads);
    case 3: return QuarterTurnImage<3>(image, orientation, threads);
    case 4: return QuarterTurnImage<4>(image, orientation, threads);
    case 6: return QuarterTurnImage<6>(image, orientation, threads);
    case 8: return QuarterTurnImage<8>(image, orientation, threads);
    case 12: return QuarterTurnImage<12>(image, orientation, threads);
    case 16: return QuarterTurnImage<16>(image, orientation, threads);
    default: return false;
  }
}

std::string OrientationNote(int orientation, int32_t width, int32_t height) {
  static const char* const kHow[] = {"",
                                     "",
                                     "mirrored left to right",
                                     "turned 180°",
                                     "mirrored top to bottom",
                                     "mirrored, then turned 90° counter-clockwise",
                                     "turned 90° clockwise",
                                     "mirrored, then turned 90° clockwise",
                                     "turned 90° counter-clockwise"};
  if (orientation < 2 || orientation > 8) return {};
  return "note: the input's orientation tag (" + std::to_string(orientation) + ") says to show it " +
         kHow[orientation] + "; it is read so, as " + std::to_string(width) + "x" + std::to_string(height) +
         ", as image editors open it, and the outputs are upright";
}

}  // namespace gyhost
