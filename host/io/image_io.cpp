/*
 * Finds an image file's format from its first bytes or from its name's extension, and sends
 * reading and writing to the coder for that format. ReadImageFile opens the file and reads up to
 * eight bytes to pick a format. It hands the open stream (PNG, JPEG) or the path (TIFF, OpenEXR)
 * to that format's coder, then turns the picture upright by its stored orientation and marks its
 * EXIF to match. WriteImageFile sends PNG and JPEG through a stdio wrapper that also checks flush
 * and close, and sends TIFF and OpenEXR by path. A process-wide flag records a coder that failed
 * for want of memory: coders set it through NoteIfCoderOutOfMemory, and callers read and clear it
 * with TakeCoderOutOfMemory.
 */
#include "host/io/image_io.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "host/descriptor.h"
#include "host/io/exif_edit.h"
#include "host/io/exr_io.h"
#include "host/io/jpeg_io.h"
#include "host/io/orientation.h"
#include "host/io/png_io.h"
#include "host/io/png_text.h"
#include "host/io/tiff_exif.h"
#include "host/io/tiff_io.h"
#include "host/shown_text.h"
#include "platform/memory.h"

#include <tiffio.h>

namespace gyhost {

namespace {

// Deleter for FilePtr, so the stream is closed on every return path; a null stream is skipped.
struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// True only when at least n bytes were read and they match, so a file shorter than the signature
// never matches it.
bool StartsWith(const unsigned char* bytes, size_t count, const unsigned char* sig, size_t n) {
  return count >= n && std::memcmp(bytes, sig, n) == 0;
}

std::string Lowercase(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

// The first failure's message is the one kept: a writer's own message is not overwritten by a
// later errno text. For example, if the writer succeeds but flushing hits a full disk, ok turns
// false and the error takes strerror(errno).
template <typename Writer>
bool WriteThroughStdio(const std::string& path, const HostImage& image, std::string* error, Writer writer) {
  std::FILE* raw = std::fopen(path.c_str(), "wb");
  if (!raw) {
    *error = std::strerror(errno);
    return false;
  }
  bool ok = writer(raw, image, error);
  if (std::fflush(raw) != 0 || std::ferror(raw)) {
    if (ok) *error = std::strerror(errno);
    ok = false;
  }
  if (std::fclose(raw) != 0 && ok) {
    *error = std::strerror(errno);
    ok = false;
  }
  return ok;
}

// Set by NoteIfCoderOutOfMemory and read by TakeCoderOutOfMemory; being atomic, it needs no lock
// between the threads that set and take it.
std::atomic<bool> g_coderOutOfMemory{false};

}  // namespace

// exchange reads and clears in one step, so one out-of-memory failure is reported to one caller
// only.
bool TakeCoderOutOfMemory() { return g_coderOutOfMemory.exchange(false); }

// Our coders' own words, libpng's and libjpeg's, libtiff's, and the C
// library's for ENOMEM, as the plug-in's coders read them too.
bool SaysOutOfMemory(const std::string& error) { return ::SaysOutOfMemory(error.c_str()); }

void NoteIfCoderOutOfMemory(const std::string& error) {
  if (SaysOutOfMemory(error)) g_coderOutOfMemory.store(true);
}

// Signatures are tried in this order; each TIFF form is compared on four bytes, and a count
// shorter than a signature simply fails that signature.
ImageFormat FormatFromSignature(const unsigned char* bytes, size_t count) {
  static constexpr unsigned char kPng[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  static constexpr unsigned char kJpeg[] = {0xFF, 0xD8, 0xFF};
  static constexpr unsigned char kTiffLE[] = {'I', 'I', 42, 0};
  static constexpr unsigned char kTiffBE[] = {'M', 'M', 0, 42};
  static constexpr unsigned char kBigTiffLE[] = {'I', 'I', 43, 0};
  static constexpr unsigned char kBigTiffBE[] = {'M', 'M', 0, 43};
  static constexpr unsigned char kExr[] = {0x76, 0x2F, 0x31, 0x01};
  if (StartsWith(bytes, count, kPng, sizeof kPng)) return ImageFormat::Png;
  if (StartsWith(bytes, count, kJpeg, sizeof kJpeg)) return ImageFormat::Jpeg;
  if (StartsWith(bytes, count, kTiffLE, 4) || StartsWith(bytes, count, kTiffBE, 4) ||
      StartsWith(bytes, count, kBigTiffLE, 4) || StartsWith(bytes, count, kBigTiffBE, 4)) {
    return ImageFormat::Tiff;
  }
  if (StartsWith(bytes, count, kExr, sizeof kExr)) return ImageFormat::Exr;
  return ImageFormat::Unknown;
}

// Only a dot after the last slash counts: "dir.v2/image" gives Unknown, "a/photo.JPG" gives Jpeg
// since the extension is lowercased, and "photo." gives Unknown through its empty extension.
ImageFormat FormatFromExtension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return ImageFormat::Unknown;
  const std::string ext = Lowercase(path.substr(dot + 1));
  if (ext == "png") return ImageFormat::Png;
  if (ext == "jpg" || ext == "jpeg") return ImageFormat::Jpeg;
  if (ext == "tif" || ext == "tiff") return ImageFormat::Tiff;
  if (ext == "exr") return ImageFormat::Exr;
  return ImageFormat::Unknown;
}

const char* FormatName(ImageFormat format) {
  switch (format) {
    case ImageFormat::Png:
      return "PNG";
    case ImageFormat::Jpeg:
      return "JPEG";
    case ImageFormat::Tiff:
      return "TIFF";
    case ImageFormat::Exr:
      return "OpenEXR";
    case ImageFormat::Unknown:
      break;
  }
  return "unknown";
}

bool ReadImageFile(const std::string& path, HostImage* image, std::string* error, int32_t threads) {
  FilePtr file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    *error = std::strerror(errno);
    return false;
  }
  // Zero-filled, and got may be under eight for a short file; an empty file reads zero bytes and
  // comes out Unknown.
  unsigned char head[8] = {};
  const size_t got = std::fread(head, 1, sizeof head, file.get());
  const ImageFormat format = FormatFromSignature(head, got);
  std::string detail;
  bool ok = false;
  switch (format) {
    case ImageFormat::Png:
      // The sniff used up to eight bytes of the stream, and the decoder reads the file from its
      // start.
      std::rewind(file.get());
      ok = ReadPng(file.get(), image, &detail);
      break;
    case ImageFormat::Jpeg:
      std::rewind(file.get());
      ok = ReadJpeg(file.get(), image, &detail);
      break;
    case ImageFormat::Tiff:
      // The TIFF and OpenEXR coders open the path themselves, so this stream is closed first.
      file.reset();
      ok = ReadTiff(path, image, &detail, threads);
      break;
    case ImageFormat::Exr:
      file.reset();
      ok = ReadExr(path, image, &detail);
      break;
    case ImageFormat::Unknown:
      *error = "not a PNG, JPEG, TIFF or OpenEXR image";
      return false;
  }
  // The coder's detail is prefixed with the format's name, e.g. "JPEG: damaged JPEG file".
  if (!ok) {
    *error = std::string(FormatName(format)) + ": " + detail;
    return false;
  }
  // Once the decoder has let go of its buffers, as the run's plan weighs it.
  if (!TurnUpright(image, image->meta.storedOrientation, threads)) {
    *error = "out of memory to turn the picture upright, as its orientation tag asks";
    return false;
  }
  // The EXIF kept says what the picture now is.
  if (image->meta.storedOrientation != 1) {
    ExifEdits upright;
    upright.upright = true;
    EditExif(&image->meta.exif, upright);
  }
  return true;
}

// Any other name, "same" included, gives 0, which WriteOptions takes as the input's own
// compression.
uint16_t TiffCompressionFromName(const std::string& name) {
  if (name == "none") return COMPRESSION_NONE;
  if (name == "lzw") return COMPRESSION_LZW;
  if (name == "deflate") return COMPRESSION_ADOBE_DEFLATE;
  return 0;
}

std::vector<std::string> MetadataLeftOut(ImageFormat format, const ImageMetadata& meta) {
  std::vector<std::string> notes;
  if (format == ImageFormat::Jpeg) {
    std::string jpeg = JpegMetadataLeftOut(meta);
    if (!jpeg.empty()) notes.push_back(std::move(jpeg));
  }
  // Only PNG has text chunks; elsewhere they would have to become something
  // they were not.
  if (format != ImageFormat::Png && format != ImageFormat::Unknown && !meta.text.empty()) {
    // Every text chunk is dropped here: each keyword is listed once in first-seen order, while
    // bytes sum every chunk's key and text. For example, two "Comment" chunks with texts of 20 and
    // 10 bytes give "Comment: 44 bytes".
    std::vector<std::string> seen;
    std::string keys;
    size_t bytes = 0;
    for (const TextChunk& t : meta.text) {
      if (std::find(seen.begin(), seen.end(), t.key) == seen.end()) {
        // A keyword is the input's own bytes: shown, never sent to the terminal.
        keys += (seen.empty() ? "" : ", ") + ShownText(t.key);
        seen.push_back(t.key);
      }
      bytes += t.key.size() + t.text.size();
    }
    notes.push_back("the PNG text (" + keys + ": " + std::to_string(bytes) + " bytes) left out of the " +
                    FormatName(format) + " file (only PNG has text chunks); .png keeps it");
  }
  if (format == ImageFormat::Tiff) {
    std::string note = ExifEntriesLeftOutNote(TiffExifEntriesLeftOut(meta.exif), "the TIFF file");
    if (!note.empty()) notes.push_back(std::move(note));
  }
  // Only chunks whose keyword PngKeywordWritable rejects are counted; chunks counts each of them,
  // repeats included, while keys names each keyword once.
  if (format == ImageFormat::Png) {
    std::vector<std::string> seen;
    std::string keys;
    size_t bytes = 0, chunks = 0;
    for (const TextChunk& t : meta.text) {
      if (PngKeywordWritable(t.key)) continue;
      ++chunks;
      if (std::find(seen.begin(), seen.end(), t.key) == seen.end()) {
        keys += (seen.empty() ? "" : ", ") + QuotedLineStart(t.key);
        seen.push_back(t.key);
      }
      bytes += t.key.size() + t.text.size();
    }
    if (chunks > 0)
      notes.push_back("the PNG text under " + std::string(seen.size() == 1 ? "a keyword" : "keywords") +
                      " PNG does not allow (" + keys + ": " + std::to_string(chunks) +
                      (chunks == 1 ? " chunk, " : " chunks, ") + std::to_string(bytes) +
                      " bytes) left out of the PNG file (a keyword is 1 to 79 printable Latin-1 characters, "
                      "with single spaces only between words)");
  }
  return notes;
}

std::string ClippedSamplesNote(ImageFormat format, const HostImage& image) {
  // Only floating-point pictures written to PNG or JPEG are clipped; any other case returns no
  // note.
  if (image.type != SampleType::F32 || (format != ImageFormat::Png && format != ImageFormat::Jpeg)) return {};
  const size_t samples = size_t(image.width) * size_t(image.height) * size_t(PlaneCount(image));
  const float* v = reinterpret_cast<const float*>(image.data.data());
  uint64_t above = 0, below = 0;
  // The loop also stops at the end of the data, so a buffer shorter than width x height x planes
  // floats is not read past. A NaN counts as neither above nor below.
  for (size_t i = 0; i < samples && i * sizeof(float) < image.data.size(); ++i) {
    above += v[i] > 1.0f;
    below += v[i] < 0.0f;
  }
  if (above == 0 && below == 0) return {};
  const auto count = [](uint64_t n) { return std::to_string(n) + (n == 1 ? " sample" : " samples"); };
  std::string clipped;
  if (above > 0) clipped = count(above) + " above 1.0 written as 1.0 (full scale)";
  // For 2 samples above and 1 below, this reads "2 samples above 1.0 written as 1.0 (full scale)
  // and 1 sample below 0 written as 0".
  if (below > 0) clipped += (clipped.empty() ? "" : " and ") + count(below) + " below 0 written as 0";
  return std::string("note: ") + FormatName(format) + " holds samples from 0 to 1; of the floating-point result's " +
         std::to_string(samples) + " samples, " + clipped + " (.tif and .exr keep them)";
}

bool WriteImageFile(const std::string& path, ImageFormat format, const HostImage& image, std::string* error,
                    const WriteOptions& options) {
  // Clearing the flag first means that what TakeCoderOutOfMemory reports after this call comes
  // only from this write, not from an earlier one.
  TakeCoderOutOfMemory();  // a streamed coder's failure is coded again here
  switch (format) {
    case ImageFormat::Png:
      // This lambda takes options by reference for the zlib level; the JPEG writer needs no
      // option.
      return WriteThroughStdio(path, image, error, [&](std::FILE* f, const HostImage& i, std::string* e) {
        return WritePng(f, i, options.pngLevel, e);
      });
    case ImageFormat::Jpeg:
      return WriteThroughStdio(path, image, error, [](std::FILE* f, const HostImage& i, std::string* e) {
        return WriteJpeg(f, i, e);
      });
    case ImageFormat::Tiff:
      return WriteTiff(path, image, options.tiffCompression, error, options.threads);
    case ImageFormat::Exr:
      return WriteExr(path, image, error);
    case ImageFormat::Unknown:
      break;
  }
  *error = "unknown output format";
  return false;
}

}  // namespace gyhost
