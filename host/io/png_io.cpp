#include "host/io/png_io.h"
#include "host/io/exif_edit.h"
#include "host/io/image_io.h"
#include "host/io/orientation.h"
#include "host/io/png_text.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace gyhost {

namespace {

// libpng reports fatal errors through longjmp; the message is kept for the user.
struct PngErrorState {
  char message[256];
  char memoryWarning[128];  // a chunk libpng dropped for want of memory
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* state = static_cast<PngErrorState*>(png_get_error_ptr(png));
  if (state) std::snprintf(state->message, sizeof state->message, "%s", message ? message : "PNG error");
  png_longjmp(png, 1);
}

// libpng leaves out a chunk it has not the memory for with a warning and
// goes on: the metadata would be dropped without a word. That warning is
// kept, and fails the read.
void OnPngWarning(png_structp png, png_const_charp message) {
  auto* state = static_cast<PngErrorState*>(png_get_error_ptr(png));
  if (state && message && !state->memoryWarning[0] && std::strstr(message, "memory"))
    std::snprintf(state->memoryWarning, sizeof state->memoryWarning, "%s", message);
}

// Everything libpng touches between setjmp and a longjmp lives here, so that
// nothing with a destructor is skipped when the jump happens.
struct PngReadJob {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<png_bytep> rows;
};

constexpr char kXmpKeyword[] = "XML:com.adobe.xmp";
// The profile chunk is carried as raw bytes both ways: libpng checks a
// profile against rules some real files break (a version 4 profile of odd
// length, a header length that disagrees), and would refuse to write it or
// drop it when read; the colour profile is the user's and is kept whole.
constexpr png_byte kIccpChunk[5] = {'i', 'C', 'C', 'P', 0};
constexpr char kIccpName[] = "ICC profile";
constexpr size_t kMaxIccBytes = size_t(64) << 20;

// The profile inside an iCCP chunk's data (name, NUL, method 0, deflated
// bytes); empty when it cannot be inflated.
std::vector<uint8_t> InflateIccp(const png_byte* data, size_t size) {
  const png_byte* nul = static_cast<const png_byte*>(std::memchr(data, 0, std::min<size_t>(size, 80)));
  if (!nul || size_t(nul - data) + 2 > size || nul[1] != 0) return {};
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return {};
  z.next_in = const_cast<Bytef*>(nul + 2);
  z.avail_in = uInt(size - size_t(nul - data) - 2);
  std::vector<uint8_t> out;
  uint8_t buffer[16384];
  int status = Z_OK;
  while (status == Z_OK && out.size() <= kMaxIccBytes) {
    z.next_out = buffer;
    z.avail_out = sizeof buffer;
    status = inflate(&z, Z_NO_FLUSH);
    out.insert(out.end(), buffer, buffer + (sizeof buffer - z.avail_out));
  }
  inflateEnd(&z);
  return status == Z_STREAM_END && out.size() <= kMaxIccBytes ? out : std::vector<uint8_t>{};
}

std::vector<uint8_t> DeflateIccp(const std::vector<uint8_t>& profile) {
  std::vector<uint8_t> chunk(kIccpName, kIccpName + sizeof kIccpName);  // with its NUL
  chunk.push_back(0);                                                    // deflate
  uLongf bound = compressBound(uLong(profile.size()));
  const size_t head = chunk.size();
  chunk.resize(head + bound);
  if (compress2(chunk.data() + head, &bound, profile.data(), uLong(profile.size()), Z_BEST_COMPRESSION) != Z_OK)
    return {};
  chunk.resize(head + bound);
  return chunk;
}

// The dates some writers give their own file as text (when it was made and
// changed): the file's, not the picture's, and a result is a new file.
bool IsFileDate(const char* key) {
  for (const char* date : {"date:create", "date:modify", "date:timestamp"})
    if (std::strcmp(key, date) == 0) return true;
  return false;
}

// The text chunks as libpng meets them, read by us (png_text.h): each
// whole, in the file's order, the XMP apart.
struct PngTextJob {
  ImageMetadata* meta = nullptr;
  int64_t most = 0;     // what the picture may keep of text: the memory there is
  int64_t kept = 0;
  int32_t damaged = 0;  // chunks whose bytes do not hold together
  bool outOfMemory = false;
  // Before the pixels each chunk is kept as stored, and read once the run
  // is weighed with what it inflates to.
  bool deferred = true;
  std::vector<std::pair<std::array<unsigned char, 4>, std::vector<uint8_t>>> stored;
};

void KeepPngText(TextChunk&& chunk, PngTextJob* job) {
  // libpng writes a text up to its first NUL, as it read one.
  if (const size_t nul = chunk.text.find('\0'); nul != std::string::npos) chunk.text.resize(nul);
  ImageMetadata* meta = job->meta;
  if (chunk.key == kXmpKeyword && meta->xmp.empty()) {
    meta->xmp.assign(chunk.text.begin(), chunk.text.end());
    return;
  }
  if (IsFileDate(chunk.key.c_str())) return;
  meta->text.push_back(std::move(chunk));
}

void TakePngTextChunk(const unsigned char* name, const uint8_t* data, size_t size, PngTextJob* job) {
  PngTextSource source{nullptr, data, size};
  int64_t bytes = 0;
  try {
    TextChunk text;
    switch (ReadPngTextChunk(name, &source, job->most - job->kept, &text, &bytes)) {
      case PngTextRead::Kept:
        job->kept += bytes + kTextChunkHeldBytes;
        KeepPngText(std::move(text), job);
        break;
      case PngTextRead::Damaged:
        ++job->damaged;
        break;
      case PngTextRead::TooLarge:
        job->outOfMemory = true;
        break;
    }
  } catch (const std::bad_alloc&) {
    job->outOfMemory = true;
  }
}

// Reads the chunks kept as stored into the picture, letting go of each.
void TakeStoredPngText(PngTextJob* job) {
  job->deferred = false;
  for (auto& [name, bytes] : job->stored) {
    if (!job->outOfMemory) TakePngTextChunk(name.data(), bytes.data(), bytes.size(), job);
    std::vector<uint8_t>().swap(bytes);
  }
  job->stored.clear();
  job->stored.shrink_to_fit();
}

// libpng hands over the chunks it was asked to (the text chunks and the
// profile, png_set_keep_unknown_chunks) and those it does not know: the
// text is taken here (1: handled), the profile stored whole (0), an unknown
// ancillary chunk left out as libpng would, and an unknown critical one
// left for libpng to refuse.
int OnPngChunk(png_structp png, png_unknown_chunkp chunk) {
  auto* job = static_cast<PngTextJob*>(png_get_user_chunk_ptr(png));
  if (!IsPngTextChunk(chunk->name)) {
    if (std::memcmp(chunk->name, kIccpChunk, 4) == 0) return 0;
    return (chunk->name[0] & 0x20) != 0 ? 1 : 0;
  }
  if (!job || job->outOfMemory) return 1;
  if (!job->deferred) {
    TakePngTextChunk(chunk->name, chunk->data, chunk->size, job);
    return 1;
  }
  try {
    job->stored.push_back({{chunk->name[0], chunk->name[1], chunk->name[2], chunk->name[3]},
                           std::vector<uint8_t>(chunk->data, chunk->data + chunk->size)});
  } catch (const std::bad_alloc&) {
    job->outOfMemory = true;
  }
  return 1;
}

void ReadPngMetadata(png_structp png, png_infop info, ImageMetadata* meta) {
  png_unknown_chunkp chunks = nullptr;
  const int chunkCount = png_get_unknown_chunks(png, info, &chunks);
  for (int i = 0; i < chunkCount && meta->icc.empty(); ++i)
    if (std::memcmp(chunks[i].name, kIccpChunk, 4) == 0 && chunks[i].data)
      meta->icc = InflateIccp(chunks[i].data, chunks[i].size);
  png_bytep exif = nullptr;
  png_uint_32 exifLength = 0;
  if (png_get_eXIf_1(png, info, &exifLength, &exif) && exif && exifLength > 0)
    meta->exif.assign(exif, exif + exifLength);
}

// The bytes of each text chunk, the eXIf block and the chunks kept whole
// (the profile) libpng has stored in its info, and the largest of those it
// read through its buffer.
int64_t StoredChunkBytes(png_structp png, png_infop info, int64_t* largest = nullptr) {
  int64_t bytes = 0, most = 0;
  const auto add = [&](int64_t chunk) {
    bytes += chunk;
    most = std::max(most, chunk);
  };
  png_textp texts = nullptr;
  int count = 0;
  if (png_get_text(png, info, &texts, &count) > 0)
    for (int i = 0; i < count; ++i)
      add(int64_t(std::strlen(texts[i].key)) +
          int64_t(texts[i].itxt_length ? texts[i].itxt_length : texts[i].text_length));
  png_bytep exif = nullptr;
  png_uint_32 exifLength = 0;
  if (png_get_eXIf_1(png, info, &exifLength, &exif) && exif) bytes += exifLength;
  png_unknown_chunkp chunks = nullptr;
  const int chunkCount = png_get_unknown_chunks(png, info, &chunks);
  for (int i = 0; i < chunkCount; ++i) add(int64_t(chunks[i].size));
  if (largest) *largest = most;
  return bytes;
}

// What libpng holds of the file's metadata once it has read the chunks
// before the pixels: every chunk as stored in its info, and the buffer it
// reads chunks through, which it keeps at the size of the largest (the
// eXIf block's is let go of once it is stored).
int64_t LibraryMetadataBytes(png_structp png, png_infop info) {
  int64_t largest = 0;
  const int64_t stored = StoredChunkBytes(png, info, &largest);
  return stored + largest;
}

// The metadata the picture keeps; false when there is not the memory to
// hold it, which the caller says.
bool TakePngMetadata(png_structp png, png_infop info, ImageMetadata* meta) {
  try {
    ReadPngMetadata(png, info, meta);
    return true;
  } catch (const std::bad_alloc&) {
    *meta = ImageMetadata{};
    return false;
  }
}

// Deflate expands at most about 1032 to 1; a file with fewer bytes than the
// claimed pixels need at that rate is damaged or lies about its size, and is
// refused before anything of that size is allocated.
constexpr uint64_t kMaxDeflateRatio = 1100;

// What the walk over the chunks finds of the text before libpng reads any.
struct PngTextSizes {
  // The text before the pixels as the picture keeps it, inflated: the XMP,
  // the rest, and the chunks as stored, which are held until the run is
  // weighed.
  uint64_t xmp = 0, before = 0, beforeStored = 0;
  uint64_t later = 0;    // the text after the pixels as the picture keeps it, inflated
  uint64_t largest = 0;  // the largest chunk libpng hands over whole, as stored
  bool tooLarge = false;  // the text inflates past the memory there is
};

// Whether the text chunk whose data starts at the file's place is the XMP;
// the file is left there.
bool IsXmpChunk(std::FILE* file, uint64_t length) {
  const long at = std::ftell(file);
  char key[sizeof kXmpKeyword] = {};
  const bool xmp = length >= sizeof key && std::fread(key, 1, sizeof key, file) == sizeof key &&
                   std::memcmp(key, kXmpKeyword, sizeof key) == 0;
  std::fseek(file, at, SEEK_SET);
  return xmp;
}

// libpng takes a chunk's length from its header and allocates that much for
// a chunk it hands over before it reads a byte of it: a damaged length
// would have it take up to 2 GB. No chunk can hold more than the file has
// left, so the chunks' lengths are walked first and a file whose chunk runs
// past its end is refused. A compressed text is inflated here to count it
// (a few kilobytes may stand for gigabytes), so that the picture is weighed
// with the text it keeps before the text is held. `file` is left where it
// was.
bool ChunksFitTheFile(std::FILE* file, uint64_t fileBytes, int64_t most, PngErrorState* err, PngTextSizes* sizes) {
  const long start = std::ftell(file);
  if (start < 0 || fileBytes == 0) return true;
  constexpr uint64_t kSignature = 8, kChunkFrame = 12;  // length, type, then the CRC after the data
  bool fits = true, pixelsSeen = false;
  int64_t text = 0;
  for (uint64_t at = kSignature; at + 8 <= fileBytes;) {
    unsigned char head[8];
    if (std::fseek(file, long(uint64_t(start) + at), SEEK_SET) != 0 || std::fread(head, 1, 8, file) != 8) break;
    const uint64_t length = uint64_t(head[0]) << 24 | uint64_t(head[1]) << 16 | uint64_t(head[2]) << 8 | head[3];
    if (at + kChunkFrame + length > fileBytes) {
      char name[5] = {};
      for (int i = 0; i < 4; ++i) name[i] = std::isalpha(head[4 + i]) ? char(head[4 + i]) : '?';
      std::snprintf(err->message, sizeof err->message,
                    "its %s chunk claims %llu bytes, more than the whole file (%llu bytes) holds; it is damaged", name,
                    (unsigned long long)length, (unsigned long long)fileBytes);
      fits = false;
      break;
    }
    if (std::memcmp(head + 4, "IEND", 4) == 0) break;
    if (std::memcmp(head + 4, "IDAT", 4) == 0) pixelsSeen = true;
    else sizes->largest = std::max(sizes->largest, length);
    if (IsPngTextChunk(head + 4) && !sizes->tooLarge) {
      const bool xmp = !pixelsSeen && IsXmpChunk(file, length);
      PngTextSource source{file, nullptr, length};
      int64_t bytes = 0;
      if (ReadPngTextChunk(head + 4, &source, most - text, nullptr, &bytes) == PngTextRead::TooLarge) {
        sizes->tooLarge = true;
      } else {
        text += bytes + kTextChunkHeldBytes;
        const uint64_t held = uint64_t(bytes + kTextChunkHeldBytes);
        (pixelsSeen ? sizes->later : xmp ? sizes->xmp : sizes->before) += held;
        if (!pixelsSeen) sizes->beforeStored += length;
      }
    }
    at += kChunkFrame + length;
  }
  std::fseek(file, start, SEEK_SET);
  return fits;
}

// False with the words when the text did not fit in memory.
bool TextTaken(const PngTextJob& text, PngErrorState* err) {
  if (!text.outOfMemory) return true;
  std::snprintf(err->message, sizeof err->message,
                "out of memory for its text (%lld bytes of it read, more than the memory there is)",
                (long long)text.kept);
  return false;
}

bool ReadPngInto(std::FILE* file, uint64_t fileBytes, const PngTextSizes& sizes, PngTextJob* text, PngReadJob* job,
                 PngErrorState* err, HostImage* image) {
  if (setjmp(png_jmpbuf(job->png))) return false;
  png_init_io(job->png, file);
  // The size is checked below, with a message that names it; libpng's own
  // limit would only say "Invalid IHDR data".
  png_set_user_limits(job->png, 0x7fffffffL, 0x7fffffffL);
  // A chunk handed over whole is no longer than the file (ChunksFitTheFile)
  // and is weighed with the picture; libpng's own limit would leave it out.
  png_set_chunk_malloc_max(job->png, 0);
  png_set_keep_unknown_chunks(job->png, PNG_HANDLE_CHUNK_ALWAYS, kIccpChunk, 1);
  static constexpr png_byte kTextChunks[] = {'t', 'E', 'X', 't', 0, 'z', 'T', 'X', 't', 0, 'i', 'T', 'X', 't', 0};
  png_set_keep_unknown_chunks(job->png, PNG_HANDLE_CHUNK_ALWAYS, kTextChunks, 3);
  text->meta = &image->meta;
  png_set_read_user_chunk_fn(job->png, text, OnPngChunk);
  png_read_info(job->png, job->info);
  if (err->memoryWarning[0]) {
    std::snprintf(err->message, sizeof err->message, "out of memory while reading its metadata (%s)",
                  err->memoryWarning);
    return false;
  }
  if (!TextTaken(*text, err)) return false;

  const png_uint_32 width = png_get_image_width(job->png, job->info);
  const png_uint_32 height = png_get_image_height(job->png, job->info);
  {
    const int depth = png_get_bit_depth(job->png, job->info) == 16 ? 2 : 1;
    // The planes as the picture will hold them: a palette's colours as RGB,
    // and a transparent colour (tRNS) as an alpha plane.
    const int type = png_get_color_type(job->png, job->info);
    const bool alpha = (type & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(job->png, job->info, PNG_INFO_tRNS) != 0;
    const int planes = ((type & PNG_COLOR_MASK_COLOR) != 0 ? 3 : 1) + (alpha ? 1 : 0);
    // A file too short for what its header claims is damaged, whatever its
    // depth and however much memory the claim would need: that is found
    // first, and only a picture that can be there is weighed.
    const uint64_t rawBytes = uint64_t(height) * (1 + uint64_t(png_get_rowbytes(job->png, job->info)));
    if (SidesCanBeWeighed(width, height) && fileBytes > 0 && fileBytes * kMaxDeflateRatio < rawBytes) {
      std::snprintf(err->message, sizeof err->message,
                    "the file (%llu bytes) is far too short for the %ux%u pixels its header claims; it is damaged",
                    (unsigned long long)fileBytes, unsigned(width), unsigned(height));
      return false;
    }
    // The metadata is taken before the picture is weighed, so that what it
    // takes is known (a profile is stored deflated).
    if (!TakePngMetadata(job->png, job->info, &image->meta)) {
      std::snprintf(err->message, sizeof err->message,
                    "out of memory for its metadata (%lld bytes of text, EXIF and profile)",
                    (long long)StoredChunkBytes(job->png, job->info));
      return false;
    }
    std::string sizeError;
    // The text is not read yet: the picture will keep it as it inflates;
    // the chunks before the pixels are held as stored until then, and
    // libpng hands over each chunk after them as stored, the largest at most.
    const int64_t textBytes = int64_t(sizes.before + sizes.later), xmpBytes = int64_t(sizes.xmp);
    InputMetadata metadata = RunMetadata(
        image->meta, LibraryMetadataBytes(job->png, job->info) + int64_t(sizes.largest + sizes.beforeStored));
    metadata.text += textBytes;
    metadata.xmp += xmpBytes;
    metadata.reading += textBytes + xmpBytes;
    // The picture is weighed as it will be shown.
    image->meta.storedOrientation = std::max(1, ExifOrientation(image->meta.exif));
    int64_t shownWidth = width, shownHeight = height, turning = 0;
    WeighUpright(image->meta.storedOrientation, &shownWidth, &shownHeight, planes, depth, &turning);
    if (!CheckImageSize(shownWidth, shownHeight, planes, depth, turning, metadata, &sizeError)) {
      std::snprintf(err->message, sizeof err->message, "%s", sizeError.c_str());
      return false;
    }
    TakeStoredPngText(text);
    if (!TextTaken(*text, err)) return false;
  }
  const int colorType = png_get_color_type(job->png, job->info);
  const int bitDepth = png_get_bit_depth(job->png, job->info);

  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(job->png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(job->png);
  const bool hasTrns = png_get_valid(job->png, job->info, PNG_INFO_tRNS) != 0;
  if (hasTrns) png_set_tRNS_to_alpha(job->png);
  if (bitDepth == 16 && std::endian::native == std::endian::little) png_set_swap(job->png);
  png_set_interlace_handling(job->png);
  png_read_update_info(job->png, job->info);

  const int outType = png_get_color_type(job->png, job->info);
  const int outDepth = png_get_bit_depth(job->png, job->info);
  const int32_t colorPlanes = (outType & PNG_COLOR_MASK_COLOR) ? 3 : 1;
  const bool alpha = (outType & PNG_COLOR_MASK_ALPHA) != 0;
  const SampleType type = outDepth == 16 ? SampleType::U16 : SampleType::U8;
  if (!ResizeHostImage(image, int32_t(width), int32_t(height), colorPlanes, alpha, type)) {
    std::snprintf(err->message, sizeof err->message, "out of memory for an image of %ux%u pixels", unsigned(width),
                  unsigned(height));
    return false;
  }
  if (png_get_rowbytes(job->png, job->info) != RowBytes(*image)) {
    std::snprintf(err->message, sizeof err->message, "unexpected PNG row layout");
    return false;
  }
  job->rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) job->rows[y] = PixelAddress(*image, 0, int32_t(y));
  png_read_image(job->png, job->rows.data());
  // Text after the pixels (where some writers put a comment or a title) is
  // the picture's as much as text before them.
  png_read_end(job->png, job->info);
  if (err->memoryWarning[0]) {
    std::snprintf(err->message, sizeof err->message, "out of memory while reading its metadata (%s)",
                  err->memoryWarning);
    return false;
  }
  if (!TextTaken(*text, err)) return false;
  if (text->damaged > 0)
    image->meta.notes.push_back("note: " + std::to_string(text->damaged) + " damaged PNG text " +
                                (text->damaged == 1 ? "chunk" : "chunks") +
                                " (a keyword with no end, or compressed text that does not inflate) left out");
  if (type == SampleType::U16) ConvertFile16ToHost(image);
  return true;
}

// `iccp` holds the chunk's bytes until the file is written.
void WritePngProfileAndExif(png_structp png, png_infop info, const ImageMetadata& meta, std::vector<uint8_t>* iccp) {
  if (!meta.icc.empty()) *iccp = DeflateIccp(meta.icc);
  if (!iccp->empty()) {
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, kIccpChunk, 1);
    png_unknown_chunk chunk{};
    std::memcpy(chunk.name, kIccpChunk, 5);
    chunk.data = iccp->data();
    chunk.size = iccp->size();
    chunk.location = PNG_HAVE_IHDR;  // before the image data, as the format asks
    png_set_unknown_chunks(png, info, &chunk, 1);
    png_set_unknown_chunk_location(png, info, 0, PNG_HAVE_IHDR);
  }
  if (!meta.exif.empty())
    png_set_eXIf_1(png, info, png_uint_32(meta.exif.size()), const_cast<png_bytep>(meta.exif.data()));
}

struct PngWriteJob {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<uint8_t> row;
  std::vector<uint8_t> xmp;  // NUL-terminated copy for libpng
  std::vector<png_text> texts;
  std::vector<uint8_t> iccp;
};

bool WritePngFrom(std::FILE* file, PngWriteJob* job, const HostImage& image, const ImageMetadata& meta, int level,
                  const RowGate& gate) {
  if (setjmp(png_jmpbuf(job->png))) return false;
  const bool sixteen = image.type != SampleType::U8;
  int colorType = image.colorPlanes == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY;
  if (image.hasAlpha) colorType |= PNG_COLOR_MASK_ALPHA;
  png_init_io(job->png, file);
  png_set_IHDR(job->png, job->info, png_uint_32(image.width), png_uint_32(image.height), sixteen ? 16 : 8, colorType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // zlib's level 6 with libpng's adaptive choice among five filters takes
  // over 12 s for 8192x4096; level 1 with the Up filter under two.
  // The default adds zlib's run-length strategy: as fast again, and on maps
  // (smooth areas, flat void) smaller than level 6.
  png_set_compression_level(job->png, level < 0 ? kDefaultPngLevel : level);
  png_set_filter(job->png, PNG_FILTER_TYPE_BASE, level == 0 ? PNG_FILTER_NONE : PNG_FILTER_UP);
  if (level < 0) png_set_compression_strategy(job->png, Z_RLE);
  WritePngProfileAndExif(job->png, job->info, meta, &job->iccp);
  if (!meta.xmp.empty()) {
    // libpng reads the text up to its NUL.
    job->xmp.assign(meta.xmp.begin(), meta.xmp.end());
    job->xmp.push_back(0);
    png_text xmp{};
    xmp.compression = PNG_ITXT_COMPRESSION_NONE;
    xmp.key = const_cast<png_charp>(kXmpKeyword);
    xmp.text = reinterpret_cast<png_charp>(job->xmp.data());
    xmp.itxt_length = meta.xmp.size();
    xmp.lang = const_cast<png_charp>("");
    xmp.lang_key = const_cast<png_charp>("");
    job->texts.push_back(xmp);
  }
  // Each text chunk as it came; libpng copies them (up to their NUL, as
  // they were read).
  for (const TextChunk& t : meta.text) {
    // libpng would refuse the file for it, or write it under another
    // keyword; the note is MetadataLeftOut's.
    if (!PngKeywordWritable(t.key)) continue;
    png_text chunk{};
    chunk.compression = t.compression;
    chunk.key = const_cast<png_charp>(t.key.c_str());
    chunk.text = const_cast<png_charp>(t.text.c_str());
    chunk.text_length = t.text.size();
    chunk.lang = const_cast<png_charp>(t.lang.c_str());
    chunk.lang_key = const_cast<png_charp>(t.translatedKey.c_str());
    job->texts.push_back(chunk);
  }
  if (!job->texts.empty()) png_set_text(job->png, job->info, job->texts.data(), int(job->texts.size()));
  png_write_info(job->png, job->info);
  // A field libpng had not the memory to store is left out of the file.
  const auto* state = static_cast<const PngErrorState*>(png_get_error_ptr(job->png));
  if (state && state->memoryWarning[0]) png_error(job->png, "out of memory for the metadata");
  if (sixteen && std::endian::native == std::endian::little) png_set_swap(job->png);
  const size_t samples = size_t(image.width) * size_t(PlaneCount(image));
  job->row.resize(samples * (sixteen ? 2 : 1));
  for (int32_t y = 0; y < image.height; ++y) {
    if (!PassRow(gate, y)) return false;
    if (sixteen) {
      RowToFile16(image, y, reinterpret_cast<uint16_t*>(job->row.data()));
    } else {
      RowToFile8(image, y, job->row.data());
    }
    png_write_row(job->png, job->row.data());
  }
  png_write_end(job->png, nullptr);
  return true;
}

}  // namespace

bool ReadPng(std::FILE* file, HostImage* image, std::string* error) {
  PngErrorState err{};
  PngReadJob job;
  job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &err, OnPngError, OnPngWarning);
  if (job.png) job.info = png_create_info_struct(job.png);
  if (!job.png || !job.info) {
    png_destroy_read_struct(job.png ? &job.png : nullptr, nullptr, nullptr);
    *error = "out of memory";
    return false;
  }
  uint64_t fileBytes = 0;
  const long start = std::ftell(file);
  if (start >= 0 && std::fseek(file, 0, SEEK_END) == 0) {
    const long end = std::ftell(file);
    if (end > start) fileBytes = uint64_t(end - start);
    std::fseek(file, start, SEEK_SET);
  }
  bool ok = false;
  try {
    // The most text the picture may keep: what memory there is, which the
    // run's plan then weighs the picture with.
    const uint64_t available = AvailableMemoryBytes();
    PngTextJob text;
    text.most = available > 0 ? int64_t(std::min<uint64_t>(available, INT64_MAX / 2)) : INT64_MAX / 2;
    PngTextSizes sizes;
    // A file whose chunks could not be walked (no size) has its text read
    // as met, and weighed once read.
    text.deferred = fileBytes > 0;
    if (ChunksFitTheFile(file, fileBytes, text.most, &err, &sizes)) {
      if (sizes.tooLarge) {
        std::snprintf(err.message, sizeof err.message,
                      "out of memory for its text: it inflates to more than the %lld bytes of memory there are",
                      (long long)text.most);
      } else {
        ok = ReadPngInto(file, fileBytes, sizes, &text, &job, &err, image);
      }
    }
  } catch (const std::bad_alloc&) {
    std::snprintf(err.message, sizeof err.message, "out of memory while reading it");
  }
  png_destroy_read_struct(&job.png, &job.info, nullptr);
  if (!ok) *error = err.message[0] ? err.message : "damaged PNG file";
  return ok;
}

bool WritePng(std::FILE* file, const HostImage& image, int level, std::string* error) {
  return WritePng(file, image, image.meta, level, RowGate{}, error);
}

bool WritePng(std::FILE* file, const HostImage& image, const ImageMetadata& meta, int level, const RowGate& gate,
              std::string* error) {
  PngErrorState err{};
  PngWriteJob job;
  job.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &err, OnPngError, OnPngWarning);
  if (job.png) job.info = png_create_info_struct(job.png);
  if (!job.png || !job.info) {
    png_destroy_write_struct(job.png ? &job.png : nullptr, nullptr);
    *error = "out of memory";
    return false;
  }
  bool ok = false;
  // The copies made for libpng may not fit: the file fails, in words.
  try {
    ok = WritePngFrom(file, &job, image, meta, level > 9 ? -1 : level, gate);
  } catch (const std::bad_alloc&) {
    std::snprintf(err.message, sizeof err.message, "out of memory (its metadata takes %llu bytes)",
                  (unsigned long long)MetadataBytes(meta));
  }
  if (!ok) NoteIfCoderOutOfMemory(err.message);
  png_destroy_write_struct(&job.png, &job.info);
  if (!ok) *error = err.message[0] ? err.message : "cannot write PNG";
  return ok;
}

}  // namespace gyhost
