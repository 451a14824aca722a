/*
 * Holds the host's pixel buffers and the arithmetic round them: a HostImage is rows of interleaved
 * samples, colour planes then an optional alpha, each sample 8-bit, 16-bit on the host's own scale
 * up to kHost16Max, or float. The size helpers (PlaneCount, PixelBytes, RowBytes, PixelAddress)
 * give every offset, so rows carry no padding. CheckImageSize decides before decoding whether a
 * picture may be taken, and the row converters turn host samples into a file's 8-bit, full 16-bit
 * or float samples.
 */
#include "host/host_image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "host/memory_plan.h"

namespace gyhost {

namespace {

// Integer samples come back scaled to 0..1; a float sample is returned as stored, unclamped.
// memcpy reads the sample whatever the buffer's alignment.
float SampleAsUnit(const uint8_t* p, SampleType type) {
  switch (type) {
    case SampleType::U8:
      return float(*p) / 255.0f;
    case SampleType::U16: {
      uint16_t v;
      std::memcpy(&v, p, sizeof v);
      return float(v) / float(kHost16Max);
    }
    case SampleType::F32: {
      float v;
      std::memcpy(&v, p, sizeof v);
      return v;
    }
  }
  return 0.0f;
}

}  // namespace

int32_t BytesPerSample(SampleType type) {
  switch (type) {
    case SampleType::U8:
      return 1;
    case SampleType::U16:
      return 2;
    case SampleType::F32:
      return 4;
  }
  return 1;
}

int32_t PlaneCount(const HostImage& image) { return image.colorPlanes + (image.hasAlpha ? 1 : 0); }

size_t PixelBytes(const HostImage& image) { return size_t(PlaneCount(image)) * size_t(BytesPerSample(image.type)); }

size_t RowBytes(const HostImage& image) { return PixelBytes(image) * size_t(image.width); }

// Only 1 (grey) or 3 (colour) colour planes are accepted. The old samples are freed before the new
// ones are taken, so both never sit in memory at once; on bad_alloc the fields already hold the
// new size while data is empty, so only the return value says whether the image is usable.
bool ResizeHostImage(HostImage* image, int32_t width, int32_t height, int32_t colorPlanes, bool hasAlpha,
                     SampleType type) {
  if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) return false;
  if (colorPlanes != 1 && colorPlanes != 3) return false;
  image->width = width;
  image->height = height;
  image->colorPlanes = colorPlanes;
  image->hasAlpha = hasAlpha;
  image->type = type;
  try {
    image->data.clear();
    image->data.shrink_to_fit();
    image->data.resize(RowBytes(*image) * size_t(height));
  } catch (const std::bad_alloc&) {
    image->data.clear();
    return false;
  }
  return true;
}

bool ResizeHostImageZeroed(HostImage* image, int32_t width, int32_t height, int32_t colorPlanes, bool hasAlpha,
                           SampleType type) {
  if (!ResizeHostImage(image, width, height, colorPlanes, hasAlpha, type)) return false;
  std::memset(image->data.data(), 0, image->data.size());
  return true;
}

// A negative system answer counts as 0, which CheckImageSize reads as unknown and skips its memory
// test.
uint64_t AvailableMemoryBytes() { return uint64_t(std::max<int64_t>(SystemAvailableMemory().bytes, 0)); }

// Text is what MetadataBytes counts beyond the three blobs, so it includes each chunk's held
// overhead.
InputMetadata RunMetadata(const ImageMetadata& meta, int64_t readerHolds) {
  InputMetadata m;
  m.icc = int64_t(meta.icc.size());
  m.exif = int64_t(meta.exif.size());
  m.xmp = int64_t(meta.xmp.size());
  m.text = MetadataBytes(meta) - m.icc - m.exif - m.xmp;
  // While the file is read the picture's copy is there beside the library's.
  m.reading = m.icc + m.exif + m.xmp + m.text + std::max<int64_t>(readerHolds, 0);
  return m;
}

InputMetadata RunMetadataBytes(int64_t kept, int64_t readerHolds) {
  InputMetadata m;
  m.unknown = std::max<int64_t>(kept, 0);
  m.reading = m.unknown + std::max<int64_t>(readerHolds, 0);
  return m;
}

// Each text chunk costs its four strings plus kTextChunkHeldBytes.
int64_t MetadataBytes(const ImageMetadata& meta) {
  size_t text = 0;
  for (const TextChunk& t : meta.text)
    text += t.key.size() + t.text.size() + t.lang.size() + t.translatedKey.size() + size_t(kTextChunkHeldBytes);
  return int64_t(meta.icc.size() + meta.exif.size() + meta.xmp.size() + text);
}

// Checks run in order: empty, too wide or tall, then either the run's whole plan or the
// picture-and-copy estimate.
bool CheckImageSize(int64_t width, int64_t height, int32_t planes, int32_t bytesPerSample, int64_t decoderBytes,
                    const InputMetadata& metadata, std::string* error) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height) + " pixels";
  if (width <= 0 || height <= 0) {
    *error = "image of " + size + " is empty";
    return false;
  }
  if (width > kMaxImageSide || height > kMaxImageSide) {
    *error = "image of " + size + " is larger than " + std::to_string(kMaxImageSide) + " pixels a side";
    return false;
  }
  // A run's input is weighed with everything the run makes of it: the
  // picture alone is a third of that or less.
  if (RunInputExpected())
    return WeighExpectedRun({width, height, planes, bytesPerSample, decoderBytes, metadata}, error);
  // Widened before multiplying: 10000 x 10000 pixels x 4 planes x 2 bytes is 800 MB, so this test
  // asks for 1.6 GB plus the decoder's and metadata's bytes.
  const uint64_t bytes = uint64_t(width) * uint64_t(height) * uint64_t(planes) * uint64_t(bytesPerSample);
  const uint64_t available = AvailableMemoryBytes();
  // The picture and a copy of it.
  if (available != 0 &&
      2 * bytes + uint64_t(std::max<int64_t>(decoderBytes, 0)) + uint64_t(std::max<int64_t>(metadata.reading, 0)) >
          available) {
    char text[200];
    std::snprintf(text, sizeof text, "image of %s needs %.2f GB (twice %.2f GB) but only %.2f GB of memory is available",
                  size.c_str(), 2 * double(bytes) / 1e9, double(bytes) / 1e9, double(available) / 1e9);
    *error = text;
    return false;
  }
  return true;
}

uint8_t* PixelAddress(HostImage& image, int32_t x, int32_t y) {
  return image.data.data() + size_t(y) * RowBytes(image) + size_t(x) * PixelBytes(image);
}

const uint8_t* PixelAddress(const HostImage& image, int32_t x, int32_t y) {
  return image.data.data() + size_t(y) * RowBytes(image) + size_t(x) * PixelBytes(image);
}

// Grey or colour picks one code of a pair for each sample type.
int16_t ImageModeOf(const HostImage& image) {
  const bool grey = image.colorPlanes == 1;
  switch (image.type) {
    case SampleType::U8:
      return grey ? 1 : 3;
    case SampleType::U16:
      return grey ? 10 : 11;
    case SampleType::F32:
      return grey ? 17 : 16;
  }
  return 1;
}

// 8, 16 or 32 bits.
int16_t DepthOf(const HostImage& image) { return int16_t(8 * BytesPerSample(image.type)); }

// Rounds to nearest: file 65535 gives exactly kHost16Max, file 0 gives 0.
uint16_t File16ToHost(uint16_t v) { return uint16_t((uint32_t(v) * kHost16Max + 32767u) / 65535u); }

// Anything at or above the host maximum saturates to 65535; below it, the half added before
// dividing rounds to nearest.
uint16_t HostToFile16(uint16_t v) {
  if (v >= kHost16Max) return 65535;
  return uint16_t((uint32_t(v) * 65535u + kHost16Max / 2) / kHost16Max);
}

uint8_t HostToFile8(uint16_t v) {
  if (v >= kHost16Max) return 255;
  return uint8_t((uint32_t(v) * 255u + kHost16Max / 2) / kHost16Max);
}

// !(v > 0) sends both negatives and NaN to 0; lround rounds halves away from zero, so 0.5 gives
// 127.5 and then 128.
uint8_t FloatToFile8(float v) {
  if (!(v > 0.0f)) return 0;  // also NaN
  if (v >= 1.0f) return 255;
  return uint8_t(std::lround(v * 255.0f));
}

uint16_t FloatToFile16(float v) {
  if (!(v > 0.0f)) return 0;
  if (v >= 1.0f) return 65535;
  return uint16_t(std::lround(v * 65535.0f));
}

// Rewrites the samples in place; images of other types are left as they are.
void ConvertFile16ToHost(HostImage* image) {
  if (image->type != SampleType::U16) return;
  const size_t n = image->data.size() / 2;
  uint8_t* p = image->data.data();
  for (size_t i = 0; i < n; ++i, p += 2) {
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    v = File16ToHost(v);
    std::memcpy(p, &v, sizeof v);
  }
}

// `out` must hold width x planes bytes, e.g. 3000 for a 1000-pixel RGB row.
void RowToFile8(const HostImage& image, int32_t y, uint8_t* out) {
  const size_t n = size_t(image.width) * size_t(PlaneCount(image));
  const uint8_t* row = PixelAddress(image, 0, y);
  // The file's 8-bit samples are the host's: a row a byte at a time cost a
  // seventh of the time it takes to code a large TIFF.
  if (image.type == SampleType::U8) {
    std::memcpy(out, row, n);
    return;
  }
  const int32_t bps = BytesPerSample(image.type);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* p = row + i * size_t(bps);
    switch (image.type) {
      case SampleType::U8:
        out[i] = *p;
        break;
      case SampleType::U16: {
        uint16_t v;
        std::memcpy(&v, p, sizeof v);
        out[i] = HostToFile8(v);
        break;
      }
      case SampleType::F32:
        out[i] = FloatToFile8(SampleAsUnit(p, image.type));
        break;
    }
  }
}

// Multiplying by 257 stretches 8-bit to the full range: 255 gives 65535 and 1 gives 257.
void RowToFile16(const HostImage& image, int32_t y, uint16_t* out) {
  const size_t n = size_t(image.width) * size_t(PlaneCount(image));
  const uint8_t* row = PixelAddress(image, 0, y);
  const int32_t bps = BytesPerSample(image.type);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* p = row + i * size_t(bps);
    switch (image.type) {
      case SampleType::U8:
        out[i] = uint16_t(*p * 257u);
        break;
      case SampleType::U16: {
        uint16_t v;
        std::memcpy(&v, p, sizeof v);
        out[i] = HostToFile16(v);
        break;
      }
      case SampleType::F32:
        out[i] = FloatToFile16(SampleAsUnit(p, image.type));
        break;
    }
  }
}

// Float samples pass through unclamped, so values outside 0..1 survive here but not in the 8- or
// 16-bit rows.
void RowToFloat(const HostImage& image, int32_t y, float* out) {
  const size_t n = size_t(image.width) * size_t(PlaneCount(image));
  const uint8_t* row = PixelAddress(image, 0, y);
  const int32_t bps = BytesPerSample(image.type);
  for (size_t i = 0; i < n; ++i) out[i] = SampleAsUnit(row + i * size_t(bps), image.type);
}

}  // namespace gyhost
