#include "export/face_files.h"

#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfIO.h>
#include <ImfOutputFile.h>
#include <ImfStringAttribute.h>
#include <jpeglib.h>
#include <jerror.h>
#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cctype>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "frame/base/result_codes.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "pyramid/pyramid_descriptor.h"

namespace {

constexpr int kJpegQuality = 95;
constexpr int32_t kFull16 = 32768;  // the canvas's unit of 16-bit components

struct ExtensionRow {
  const char* extension;
  FaceFileFormat format;
};
constexpr ExtensionRow kExtensions[] = {
    {".psd", FaceFile_PSD},   {".png", FaceFile_PNG},   {".tif", FaceFile_TIFF}, {".tiff", FaceFile_TIFF},
    {".jpg", FaceFile_JPEG},  {".jpeg", FaceFile_JPEG}, {".exr", FaceFile_EXR},
};

// The canvas's depth as the file keeps it.
enum class Depth { Eight, Sixteen, Float };

Depth DepthOf(const PyramidDescriptor* c) {
  if (c->dataKind == PyramidDataKind_FourFloat) return Depth::Float;
  return c->dataKind == PyramidDataKind_Four16 ? Depth::Sixteen : Depth::Eight;
}

// One row of RGBA as the writers take it: bytes, 16-bit values (0..65535)
// or floats (1 = full), whatever the canvas holds.
void ReadRow(const PyramidDescriptor* c, int32_t y, uint8_t* bytes, uint16_t* words, float* floats) {
  const int32_t width = c->levelWidth[0];
  for (int32_t x0 = 0; x0 < width; x0 += kPyramidTileSize) {
    const int32_t x1 = std::min(width, x0 + kPyramidTileSize);
    const uint8_t* px = PyramidPixelAddress(c, 0, x0, y);
    for (int32_t x = x0; x < x1; ++x, px += c->bytesPerPixel) {
      for (int32_t k = 0; k < 4; ++k) {
        float f = 0.0f;
        if (c->dataKind == PyramidDataKind_FourFloat) {
          std::memcpy(&f, px + 4 * k, 4);
        } else if (c->dataKind == PyramidDataKind_Four16) {
          uint16_t v;
          std::memcpy(&v, px + 2 * k, 2);
          f = float(v) / float(kFull16);
          if (words) words[4 * x + k] = v >= kFull16 ? 65535 : uint16_t(2 * v);
        } else {
          uint32_t v;
          std::memcpy(&v, px, 4);
          const uint8_t b = uint8_t(v >> (24 - 8 * k));
          f = float(b) / 255.0f;
          if (bytes) bytes[4 * x + k] = b;
        }
        const float clamped = std::clamp(f, 0.0f, 1.0f);
        if (bytes && c->dataKind != PyramidDataKind_Packed8) bytes[4 * x + k] = uint8_t(clamped * 255.0f + 0.5f);
        if (words && c->dataKind != PyramidDataKind_Four16) words[4 * x + k] = uint16_t(clamped * 65535.0f + 0.5f);
        if (floats) floats[4 * x + k] = f;
      }
    }
  }
}

// Rows coded between two questions to the stop hook: a few milliseconds of
// work even for the widest face.
constexpr int32_t kRowsBetweenStopChecks = 16;

// The stop hook of the coding under way (coding runs on one thread).
const FaceCodingStop* g_stop = nullptr;
bool g_stopped = false;
// Whether the coder failed for memory the system refused it, which the run
// says as its memory, not as a fault of the file or the disk.
bool g_memoryRefused = false;

void NoteIfOutOfMemory(const char* message) {
  if (SaysOutOfMemory(message)) g_memoryRefused = true;
}

bool StopAt(int32_t y) {
  if (!g_stop || !g_stop->requested || y % kRowsBetweenStopChecks != 0) return false;
  if (g_stop->requested(g_stop->context)) g_stopped = true;
  return g_stopped;
}

// The file as its coder writes it: straight to the fork through a buffer,
// never whole in memory, at a place of its own (libtiff and OpenEXR go back
// to fill in their tables). The first failure of the file layer is kept,
// and every later write refused.
class FaceSink {
 public:
  explicit FaceSink(int16_t fork) : fork_(fork), buffer_(new (std::nothrow) uint8_t[kBufferBytes]) {}
  FaceSink(const FaceSink&) = delete;
  FaceSink& operator=(const FaceSink&) = delete;

  bool Write(const void* data, size_t n) {
    if (failure_ != 0) return false;
    if (buffer_ && used_ + n <= kBufferBytes) {
      std::memcpy(buffer_.get() + used_, data, n);
      used_ += n;
      return true;
    }
    return Flush() && Put(data, n);
  }
  bool Seek(uint64_t at) {
    if (!Flush()) return false;
    at_ = at;
    return true;
  }
  uint64_t Tell() const { return at_ + used_; }
  uint64_t Size() const { return std::max(end_, Tell()); }
  // What the file holds at the place, for a coder that reads back.
  size_t Read(void* data, size_t n) {
    if (!Flush() || FSSetForkPosition(fork_, int64_t(at_)) != 0) return 0;
    uint32_t got = 0;
    FSReadFork(fork_, uint32_t(std::min<size_t>(n, kBufferBytes)), data, &got);
    at_ += got;
    return got;
  }
  // Everything on its way to the file, whose mark is left at its end: the
  // file is cut there when it is closed.
  int32_t Finish() {
    if (Flush() && failure_ == 0) failure_ = FSSetForkPosition(fork_, int64_t(end_));
    return failure_;
  }
  int32_t failure() const { return failure_; }

 private:
  static constexpr size_t kBufferBytes = size_t(1) << 20;

  bool Flush() {
    const size_t n = used_;
    used_ = 0;
    return n == 0 || Put(buffer_.get(), n);
  }
  bool Put(const void* data, size_t n) {
    if (failure_ != 0) return false;
    if (n == 0) return true;
    if (const int16_t e = FSSetForkPosition(fork_, int64_t(at_))) return Fail(e);
    const auto* p = static_cast<const uint8_t*>(data);
    while (n > 0) {
      const uint32_t ask = uint32_t(std::min<size_t>(n, size_t(1) << 30));
      uint32_t wrote = 0;
      if (const int16_t e = FSWriteFork(fork_, ask, p, &wrote)) return Fail(e);
      if (wrote == 0) return Fail(kIOError);
      p += wrote;
      n -= wrote;
      at_ += wrote;
    }
    end_ = std::max(end_, at_);
    return true;
  }
  bool Fail(int32_t e) {
    failure_ = e;
    return false;
  }

  int16_t fork_;
  std::unique_ptr<uint8_t[]> buffer_;
  size_t used_ = 0;  // bytes in the buffer, which go at at_
  uint64_t at_ = 0;
  uint64_t end_ = 0;
  int32_t failure_ = 0;
};

// --- PNG ---------------------------------------------------------------

void PngWrite(png_structp png, png_bytep data, png_size_t length) {
  if (!static_cast<FaceSink*>(png_get_io_ptr(png))->Write(data, length)) png_error(png, "the file was not written");
}

void PngFlush(png_structp) {}

void PngQuiet(png_structp, png_const_charp) {}

// With benign errors taken as warnings, a profile the library could not
// copy for want of memory is only warned of: the face would go out
// without it.
void PngWarned(png_structp, png_const_charp message) { NoteIfOutOfMemory(message); }

// A failure (the file refused, the library's own) says nothing on stderr:
// the export's caller names it.
[[noreturn]] void PngFailed(png_structp png, png_const_charp message) {
  NoteIfOutOfMemory(message);
  png_longjmp(png, 1);
}

bool EncodePng(const PyramidDescriptor* c, const FaceIcc& icc, FaceSink* out) {
  const int32_t w = c->levelWidth[0], h = c->levelHeight[0];
  const bool wide = DepthOf(c) != Depth::Eight;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFailed, PngQuiet);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  std::vector<uint8_t> row(size_t(w) * 4 * (wide ? 2 : 1));
  std::vector<uint16_t> words(wide ? size_t(w) * 4 : 0);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, PngWrite, PngFlush);
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), wide ? 16 : 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (icc.data) {
    // A profile the library finds unfit is left out with a warning, which
    // says nothing the user can act on here.
    png_set_error_fn(png, nullptr, PngFailed, PngWarned);
    png_set_benign_errors(png, 1);
    png_set_iCCP(png, info, "ICC profile", PNG_COMPRESSION_TYPE_BASE, icc.data, png_uint_32(icc.length));
    if (g_memoryRefused) {
      png_destroy_write_struct(&png, &info);
      return false;
    }
  }
  png_write_info(png, info);
  for (int32_t y = 0; y < h; ++y) {
    if (StopAt(y)) {
      png_destroy_write_struct(&png, &info);
      return false;
    }
    if (wide) {
      ReadRow(c, y, nullptr, words.data(), nullptr);
      for (size_t i = 0; i < words.size(); ++i) {  // PNG samples are big-endian
        row[2 * i] = uint8_t(words[i] >> 8);
        row[2 * i + 1] = uint8_t(words[i]);
      }
    } else {
      ReadRow(c, y, row.data(), nullptr, nullptr);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// --- TIFF --------------------------------------------------------------

tsize_t TiffRead(thandle_t h, tdata_t data, tsize_t n) {
  return n > 0 ? tsize_t(static_cast<FaceSink*>(h)->Read(data, size_t(n))) : 0;
}

// The library hands over no bytes where a block it needed was refused and
// it went on without it: the file would lack them, and no disk is to blame.
tsize_t TiffWrite(thandle_t h, tdata_t data, tsize_t n) {
  if (!data && n > 0) {
    g_memoryRefused = true;
    return -1;
  }
  return n >= 0 && static_cast<FaceSink*>(h)->Write(data, size_t(n)) ? n : -1;
}

toff_t TiffSeek(thandle_t h, toff_t off, int whence) {
  auto* f = static_cast<FaceSink*>(h);
  const toff_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? toff_t(f->Tell()) : toff_t(f->Size());
  return f->Seek(base + off) ? base + off : toff_t(-1);
}

int TiffClose(thandle_t) { return 0; }
int TiffQuiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }
int TiffFailed(TIFF*, void*, const char*, const char* format, va_list arguments) {
  char message[256];
  std::vsnprintf(message, sizeof message, format, arguments);
  NoteIfOutOfMemory(message);
  return 1;
}
toff_t TiffSize(thandle_t h) { return toff_t(static_cast<FaceSink*>(h)->Size()); }
int TiffMap(thandle_t, tdata_t*, toff_t*) { return 0; }
void TiffUnmap(thandle_t, tdata_t, toff_t) {}

bool EncodeTiff(const PyramidDescriptor* c, const FaceIcc& icc, FaceSink* out) {
  const int32_t w = c->levelWidth[0], h = c->levelHeight[0];
  const Depth depth = DepthOf(c);
  // The library's messages stay its own: a file the disk refused is named
  // by the export's caller, and the host's handlers are not touched.
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return false;
  TIFFOpenOptionsSetErrorHandlerExtR(options, TiffFailed, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, TiffQuiet, nullptr);
  TIFF* tif = TIFFClientOpenExt("face", "w", out, TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize, TiffMap,
                                TiffUnmap, options);
  TIFFOpenOptionsFree(options);
  if (!tif) return false;
  const uint16_t bits = depth == Depth::Eight ? 8 : depth == Depth::Sixteen ? 16 : 32;
  const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(w));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(h));
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 4);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bits);
  TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, depth == Depth::Float ? SAMPLEFORMAT_IEEEFP : SAMPLEFORMAT_UINT);
  TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
  // The library keeps a copy of the profile; one it could not make (it
  // may say nothing of it) would leave the face without it.
  if (icc.data) {
    TIFFSetField(tif, TIFFTAG_ICCPROFILE, uint32_t(icc.length), icc.data);
    uint32_t kept = 0;
    void* copy = nullptr;
    if (TIFFGetField(tif, TIFFTAG_ICCPROFILE, &kept, &copy) != 1 || kept != icc.length || !copy) {
      g_memoryRefused = true;
      TIFFClose(tif);
      return false;
    }
  }
  std::vector<uint8_t> bytes(depth == Depth::Eight ? size_t(w) * 4 : 0);
  std::vector<uint16_t> words(depth == Depth::Sixteen ? size_t(w) * 4 : 0);
  std::vector<float> floats(depth == Depth::Float ? size_t(w) * 4 : 0);
  bool ok = true;
  for (int32_t y = 0; y < h && ok; ++y) {
    if (StopAt(y)) {
      ok = false;
      break;
    }
    ReadRow(c, y, bytes.empty() ? nullptr : bytes.data(), words.empty() ? nullptr : words.data(),
            floats.empty() ? nullptr : floats.data());
    void* row = depth == Depth::Eight ? static_cast<void*>(bytes.data())
                : depth == Depth::Sixteen ? static_cast<void*>(words.data())
                                          : static_cast<void*>(floats.data());
    ok = TIFFWriteScanline(tif, row, uint32_t(y), 0) == 1;
  }
  // The directory goes out before the file is closed, where its failure
  // (a disk that refuses it, or no memory for its entries) can be heard:
  // TIFFClose says nothing of it.
  if (ok) {
    errno = 0;
    ok = TIFFWriteDirectory(tif) == 1;
    if (!ok && errno == ENOMEM) g_memoryRefused = true;
  }
  TIFFClose(tif);
  return ok && out->failure() == 0;
}

// --- JPEG --------------------------------------------------------------

struct JpegFailure {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

void JpegFailed(j_common_ptr info) {
  if (info->err->msg_code == JERR_OUT_OF_MEMORY) g_memoryRefused = true;
  std::longjmp(reinterpret_cast<JpegFailure*>(info->err)->jump, 1);
}

// The coder's output a block at a time into the file.
struct JpegToFile {
  jpeg_destination_mgr manager;
  FaceSink* sink;
  JOCTET block[65536];
};

void JpegStart(j_compress_ptr info) {
  auto* d = reinterpret_cast<JpegToFile*>(info->dest);
  d->manager.next_output_byte = d->block;
  d->manager.free_in_buffer = sizeof d->block;
}

boolean JpegBlockFull(j_compress_ptr info) {
  auto* d = reinterpret_cast<JpegToFile*>(info->dest);
  if (!d->sink->Write(d->block, sizeof d->block)) ERREXIT(info, JERR_FILE_WRITE);
  JpegStart(info);
  return TRUE;
}

void JpegEnd(j_compress_ptr info) {
  auto* d = reinterpret_cast<JpegToFile*>(info->dest);
  if (!d->sink->Write(d->block, sizeof d->block - d->manager.free_in_buffer)) ERREXIT(info, JERR_FILE_WRITE);
}

// JPEG keeps no transparency: the faces of a cube are opaque anyway.
bool EncodeJpeg(const PyramidDescriptor* c, const FaceIcc& icc, FaceSink* out) {
  const int32_t w = c->levelWidth[0], h = c->levelHeight[0];
  jpeg_compress_struct info{};
  JpegFailure failure{};
  info.err = jpeg_std_error(&failure.manager);
  failure.manager.error_exit = JpegFailed;
  auto destination = std::make_unique<JpegToFile>();
  destination->manager.init_destination = JpegStart;
  destination->manager.empty_output_buffer = JpegBlockFull;
  destination->manager.term_destination = JpegEnd;
  destination->sink = out;
  std::vector<uint8_t> rgba(size_t(w) * 4), rgb(size_t(w) * 3);
  if (setjmp(failure.jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  info.dest = &destination->manager;
  info.image_width = JDIMENSION(w);
  info.image_height = JDIMENSION(h);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, kJpegQuality, TRUE);
  jpeg_start_compress(&info, TRUE);
  if (icc.data) jpeg_write_icc_profile(&info, icc.data, icc.length);
  for (int32_t y = 0; y < h; ++y) {
    if (StopAt(y)) {
      jpeg_destroy_compress(&info);
      return false;
    }
    ReadRow(c, y, rgba.data(), nullptr, nullptr);
    for (int32_t x = 0; x < w; ++x) std::memcpy(&rgb[size_t(x) * 3], &rgba[size_t(x) * 4], 3);
    JSAMPROW row = rgb.data();
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

// --- OpenEXR -----------------------------------------------------------

class SinkStream : public Imf::OStream {
 public:
  explicit SinkStream(FaceSink* sink) : Imf::OStream("face"), sink_(sink) {}
  void write(const char c[], int n) override {
    if (n < 0 || !sink_->Write(c, size_t(n))) throw std::runtime_error("the file was not written");
  }
  uint64_t tellp() override { return sink_->Tell(); }
  void seekp(uint64_t pos) override {
    if (!sink_->Seek(pos)) throw std::runtime_error("the file was not written");
  }

 private:
  FaceSink* sink_;
};

// Float channels at every depth; colour premultiplied by transparency, as
// the format keeps it. The rows go to the coder a band at a time through
// one band of floats: a whole float copy of a large face or map would be
// as large as its canvas, beside it.
// OpenEXR keeps a chunk of scan lines whose compression failed (zlib
// refused its memory) to itself: the file is closed with that chunk's place
// in its table left 0, and no exception leaves the library. A face is
// whole only when every place in its table was filled in.
constexpr int32_t kExrZipLinesPerChunk = 16;

bool ExrTableFilledIn(FaceSink* out, uint64_t tableAt, int64_t chunks) {
  if (!out->Seek(tableAt)) return false;
  uint8_t entries[4096];
  for (int64_t left = chunks * 8; left > 0;) {
    const size_t want = size_t(std::min<int64_t>(left, sizeof entries));
    if (out->Read(entries, want) != want) return false;
    for (size_t i = 0; i < want; i += 8) {
      uint64_t at = 0;
      std::memcpy(&at, entries + i, 8);
      if (at == 0) return false;
    }
    left -= int64_t(want);
  }
  return true;
}

bool EncodeExr(const PyramidDescriptor* c, const FaceIcc& icc, FaceSink* out) {
  const int32_t w = c->levelWidth[0], h = c->levelHeight[0];
  const int32_t bandRows = std::min(kRowsBetweenStopChecks, h);
  std::vector<float> band(size_t(w) * size_t(bandRows) * 4);
  const int64_t chunks = (int64_t(h) + kExrZipLinesPerChunk - 1) / kExrZipLinesPerChunk;
  uint64_t tableEnd = 0;
  errno = 0;
  try {
    Imf::Header header(w, h);
    header.compression() = Imf::ZIP_COMPRESSION;
    static const char* const kNames[4] = {"R", "G", "B", "A"};
    for (const char* name : kNames) header.channels().insert(name, Imf::Channel(Imf::FLOAT));
    // OpenEXR has no standard place for a profile: a string attribute of
    // its bytes, as gyrelle's own results keep it.
    if (icc.data)
      header.insert("iccProfile", Imf::StringAttribute(std::string(reinterpret_cast<const char*>(icc.data), icc.length)));
    SinkStream stream(out);
    Imf::OutputFile file(stream, header);
    // The file's table of chunks ends where its header has been written.
    tableEnd = stream.tellp();
    const size_t xStride = 4 * sizeof(float), yStride = xStride * size_t(w);
    // Scan lines go in order, a band at a time, so that a stop is heard.
    for (int32_t y = 0; y < h; y += bandRows) {
      if (StopAt(y)) return false;
      const int32_t rows = std::min(bandRows, h - y);
      for (int32_t r = 0; r < rows; ++r) {
        float* row = band.data() + size_t(r) * size_t(w) * 4;
        ReadRow(c, y + r, nullptr, nullptr, row);
        for (int32_t x = 0; x < w; ++x)
          for (int32_t k = 0; k < 3; ++k) row[4 * x + k] *= row[4 * x + 3];
      }
      // The band stands for rows y .. y + rows - 1 of the picture.
      const Imath::Box2i rowsOfBand(Imath::V2i(0, y), Imath::V2i(w - 1, y + rows - 1));
      Imf::FrameBuffer frame;
      for (int32_t k = 0; k < 4; ++k)
        frame.insert(kNames[k], Imf::Slice::Make(Imf::FLOAT, band.data() + k, rowsOfBand, xStride, yStride));
      file.setFrameBuffer(frame);
      file.writePixels(rows);
    }
  } catch (const std::bad_alloc&) {
    g_memoryRefused = true;
    return false;
  } catch (const std::exception& e) {
    // No exception leaves the plug-in: a failed coding is a failed write.
    // The library words a compressor refused its memory as a failed
    // compression; the C library's errno tells.
    NoteIfOutOfMemory(e.what());
    if (errno == ENOMEM) g_memoryRefused = true;
    return false;
  } catch (...) {
    if (errno == ENOMEM) g_memoryRefused = true;
    return false;
  }
  if (tableEnd < uint64_t(chunks) * 8 || !ExrTableFilledIn(out, tableEnd - uint64_t(chunks) * 8, chunks)) {
    if (errno == ENOMEM) g_memoryRefused = true;
    return false;
  }
  return true;
}

}  // namespace

FaceFileFormat FaceFileFormatOf(const FSRef* file) {
  if (!file) return FaceFile_Unknown;
  const char* slash = std::strrchr(file->path, '/');
  const char* dot = std::strrchr(slash ? slash + 1 : file->path, '.');
  if (!dot) return FaceFile_Unknown;
  std::string extension(dot);
  for (char& ch : extension) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  for (const ExtensionRow& row : kExtensions)
    if (extension == row.extension) return row.format;
  return FaceFile_Unknown;
}

const char* FaceFileExtensions() { return ".psd, .png, .tif, .tiff, .jpg, .jpeg or .exr"; }

namespace {

bool EncodeInFormat(const PyramidDescriptor* canvas, FaceFileFormat format, const FaceIcc& profile, FaceSink* out) {
  switch (format) {
    case FaceFile_PNG: return EncodePng(canvas, profile, out);
    case FaceFile_TIFF: return EncodeTiff(canvas, profile, out);
    case FaceFile_JPEG: return EncodeJpeg(canvas, profile, out);
    case FaceFile_EXR: return EncodeExr(canvas, profile, out);
    default: return false;
  }
}

}  // namespace

int32_t WriteFaceImage(const PyramidDescriptor* canvas, FaceFileFormat format, const FaceIcc& icc, int16_t fork,
                       const FaceCodingStop* stop) {
  if (!canvas || canvas->levelWidth[0] < 1 || canvas->levelHeight[0] < 1) return kIOError;
  const FaceIcc profile = icc.data && icc.length > 0 ? icc : FaceIcc{nullptr, 0};
  FaceSink sink(fork);
  g_stop = stop;
  g_stopped = false;
  g_memoryRefused = false;
  bool coded = false;
  try {
    coded = EncodeInFormat(canvas, format, profile, &sink);
  } catch (const std::bad_alloc&) {
    // A coder's rows and bands: no exception leaves the plug-in.
    g_memoryRefused = true;
  }
  g_stop = nullptr;
  if (g_stopped) return kUserCancelled;
  // The disk's answer first: a coder fails when its file does.
  if (const int32_t e = sink.Finish()) return e;
  if (coded) return 0;
  if (!g_memoryRefused) return kIOError;
  NoteAllocationRefused();
  return kOutOfMemory;
}
