// The host's in-memory image: interleaved samples, colour planes first and
// the alpha plane behind them, in the representation the plug-in interface
// uses (8-bit 0..255, 16-bit 0..32768, float nominally 0..1).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gyhost {

enum class SampleType : uint8_t { U8, U16, F32 };

// Leaves new samples unwritten: a decoder fills every one, and zeroing a
// large image first costs a pass over memory (and commits pages a damaged
// file would never use).
template <typename T>
struct UninitializedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  UninitializedAllocator() = default;
  template <typename U>
  UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

using SampleBytes = std::vector<uint8_t, UninitializedAllocator<uint8_t>>;

// A PNG text chunk (a title, an author, a comment): its keyword and text as
// stored, and its kind, so that it goes back as it came.
struct TextChunk {
  std::string key;
  std::string text;
  std::string lang;           // an international chunk's language tag
  std::string translatedKey;  // and its keyword in that language
  int compression = -1;       // libpng's: -1 tEXt, 0 zTXt, 1 iTXt, 2 compressed iTXt
  bool operator==(const TextChunk&) const = default;
};

// What an image editor keeps with a document across a filter: the colour
// profile, EXIF (the TIFF-structured block, without the JPEG "Exif" prefix)
// and XMP (the packet text), a PNG's text chunks, and how a TIFF input was
// compressed.
struct ImageMetadata {
  std::vector<uint8_t> icc;
  std::vector<uint8_t> exif;
  std::vector<uint8_t> xmp;
  uint16_t tiffCompression = 0;  // 0: the input was not a TIFF
  std::vector<TextChunk> text = {};  // besides the XMP, in the file's order
  // How the input was stored, by its orientation tag (1 to 8): its reader
  // turns it upright, and the EXIF it keeps says so.
  int storedOrientation = 1;
  bool half = false;  // an OpenEXR input of 16-bit floats, which an OpenEXR result keeps
  // What the reader left out of the input and why, said once before the run
  // (SettleInput), each a whole "note: ..." line.
  std::vector<std::string> notes = {};
};

// What a text chunk takes beside its bytes: our record of it, and libpng's
// as the chunk is written.
constexpr int64_t kTextChunkHeldBytes = 256;

// What an input's metadata weighs, in bytes, as its decoder finds it: the
// run holds each kind as many times over as it is handed on (the profile to
// the filter too, the XMP remade for the result, each coder its own copies).
struct InputMetadata {
  int64_t icc = 0, exif = 0, xmp = 0;
  // A PNG's text chunks, which go on to a PNG result as they came.
  int64_t text = 0;
  // Kept, of a kind not yet known (a JPEG's markers before they are read):
  // weighed as the kind that costs the most.
  int64_t unknown = 0;
  // What the decoder's library holds of the file's metadata while the
  // picture is read, every copy and every handle: text the picture does not
  // keep too.
  int64_t reading = 0;
};

struct HostImage {
  int32_t width = 0;
  int32_t height = 0;
  int32_t colorPlanes = 0;  // 1 grey, 3 RGB
  bool hasAlpha = false;
  SampleType type = SampleType::U8;
  SampleBytes data;  // rows packed without padding
  ImageMetadata meta;
};

// The full scale of a 16-bit host sample.
constexpr uint16_t kHost16Max = 32768;

// The largest side a host rectangle (signed 16-bit) can describe.
constexpr int32_t kMaxImageSide = 32767;

int32_t BytesPerSample(SampleType type);
int32_t PlaneCount(const HostImage& image);
size_t PixelBytes(const HostImage& image);
size_t RowBytes(const HostImage& image);

// Allocates the samples, unwritten (callers fill every one); false when the
// size is unusable or memory runs out.
bool ResizeHostImage(HostImage* image, int32_t width, int32_t height, int32_t colorPlanes, bool hasAlpha,
                     SampleType type);
// The same with zeroed samples.
bool ResizeHostImageZeroed(HostImage* image, int32_t width, int32_t height, int32_t colorPlanes, bool hasAlpha,
                           SampleType type);

// Before a decoder allocates: false with a message naming the size and the
// limit when a side is beyond what a host rectangle holds, or the memory is
// not there. The input of a run weighs all the run will hold (the run's
// plan, host/memory_plan.h, which says why it refused); any other image is
// weighed as held twice (the picture and one copy) against the memory
// available. `decoderBytes`: what the decoder holds beside the picture while
// it reads.
// `metadata`: the file's metadata as the run will hold it (RunMetadata).
bool CheckImageSize(int64_t width, int64_t height, int32_t planes, int32_t bytesPerSample, int64_t decoderBytes,
                    const InputMetadata& metadata, std::string* error);
inline bool CheckImageSize(int64_t width, int64_t height, int32_t planes, int32_t bytesPerSample,
                           std::string* error) {
  return CheckImageSize(width, height, planes, bytesPerSample, 0, InputMetadata{}, error);
}
// An input's metadata as the run weighs it: what the picture carries on of
// `meta`, and what the decoder's library holds of the file's metadata while
// the picture is read (`readerHolds`, every copy and every handle).
InputMetadata RunMetadata(const ImageMetadata& meta, int64_t readerHolds);
// The same where the picture keeps `kept` bytes of kinds not yet known.
InputMetadata RunMetadataBytes(int64_t kept, int64_t readerHolds);
// The bytes of metadata a picture carries on: its profile, EXIF, XMP and text.
int64_t MetadataBytes(const ImageMetadata& meta);
// Memory available to this process in bytes (available RAM, within the
// limits of its memory control group and its address space); 0 when
// unknown.
uint64_t AvailableMemoryBytes();

uint8_t* PixelAddress(HostImage& image, int32_t x, int32_t y);
const uint8_t* PixelAddress(const HostImage& image, int32_t x, int32_t y);

// Image mode and depth as the filter interface reports them.
int16_t ImageModeOf(const HostImage& image);
int16_t DepthOf(const HostImage& image);

// Conversions between file samples (16-bit files use 0..65535) and host samples.
uint16_t File16ToHost(uint16_t v);
uint16_t HostToFile16(uint16_t v);  // host values above full scale clamp
uint8_t HostToFile8(uint16_t v);
uint8_t FloatToFile8(float v);
uint16_t FloatToFile16(float v);

// A 16-bit image just read from a file holds 0..65535; bring it to host scale.
void ConvertFile16ToHost(HostImage* image);

// One row of the image as file samples of the given width in bits (8 or 16)
// or as floats; `out` holds width x planes values.
void RowToFile8(const HostImage& image, int32_t y, uint8_t* out);
void RowToFile16(const HostImage& image, int32_t y, uint16_t* out);
void RowToFloat(const HostImage& image, int32_t y, float* out);

}  // namespace gyhost
