/*
 * Converts between a pyramid's level 0 and baseline JPEG through libjpeg, with its own error,
 * destination and source managers. Each entry point fills a job, and a Run function sets a setjmp
 * point so that any library error longjmps back, destroys the coder and reports failure instead of
 * exiting. The coder sends its stream either through a work block into a bounded caller buffer or
 * in 16 KB blocks straight to an open file; a nonzero job fork selects the file. The decoder reads
 * only the bytes it is handed and stores only what lies inside both the area and the level.
 */
#include "export/jpeg/jpeg_coder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "export/maker.h"
#include "export/metadata/exif.h"
#include "export/metadata/iptc.h"
#include "export/jpeg/jpeg_tables.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "pyramid/pyramid_descriptor.h"
#include "pyramid/pyramid_pixels.h"
#include "pyramid/pyramid_reads.h"

namespace {

// An area smaller than this on a side is coded at 16, with the source's edge pixels repeated to
// fill it.
constexpr int32_t kMinimumSide = 16;
// A marker segment's data: 65535 less its two length bytes.
constexpr uint32_t kMaxMarkerBytes = 65533;
constexpr size_t kWorkBytes = 4096;
// Enough for any picture a pyramid can hold at baseline; a progressive
// stream that would need more is refused rather than buffered.
constexpr long kDecoderMemoryLimit = 64L << 20;

// pub must stay the first member, because LeaveCoder casts the library's err pointer back to a
// CoderError to reach jump.
struct CoderError {
  jpeg_error_mgr pub;
  jmp_buf jump;
};

// A coder refused memory failed for the run's memory, which the run then
// says, whatever its caller makes of the failure.
[[noreturn]] void LeaveCoder(j_common_ptr c) {
  // The refusal is counted so that a caller can compare refusal counts before and after a call and
  // tell a memory failure from a damaged or unwritable stream.
  if (c->err->msg_code == JERR_OUT_OF_MEMORY) NoteAllocationRefused();
  std::longjmp(reinterpret_cast<CoderError*>(c->err)->jump, 1);
}
// Warnings and trace messages are dropped, so the library never prints anything.
void IgnoreMessage(j_common_ptr, int) {}
void IgnoreOutput(j_common_ptr) {}

void InstallErrorHandler(CoderError* err) {
  jpeg_std_error(&err->pub);
  err->pub.error_exit = LeaveCoder;
  err->pub.emit_message = IgnoreMessage;
  err->pub.output_message = IgnoreOutput;
}

// The library fills a work block; each full block, and at the end the
// partial one, is appended to the caller's buffer when it fits there.
struct BoundedDestination {
  jpeg_destination_mgr pub;
  uint8_t* buffer;
  size_t capacity;
  size_t used;
  JOCTET work[kWorkBytes];
};

// Comparing n with capacity - used cannot overflow, and it keeps used <= capacity. For example,
// with capacity 10000 and used 8192, a 4096-byte block does not fit, and the call exits through
// the error handler.
void AppendWork(j_compress_ptr c, size_t n) {
  BoundedDestination* d = reinterpret_cast<BoundedDestination*>(c->dest);
  if (n > d->capacity - d->used) ERREXIT(c, JERR_BUFFER_SIZE);
  std::memcpy(d->buffer + d->used, d->work, n);
  d->used += n;
  d->pub.next_output_byte = d->work;
  d->pub.free_in_buffer = kWorkBytes;
}

void InitDestination(j_compress_ptr c) {
  BoundedDestination* d = reinterpret_cast<BoundedDestination*>(c->dest);
  d->used = 0;
  d->pub.next_output_byte = d->work;
  d->pub.free_in_buffer = kWorkBytes;
}

// The library calls this only when the whole work block is full. Returning TRUE tells it the block
// is empty again.
boolean EmptyDestination(j_compress_ptr c) {
  AppendWork(c, kWorkBytes);
  return TRUE;
}

// The last partial block holds kWorkBytes - free_in_buffer bytes. If even that does not fit,
// jpeg_finish_compress fails.
void TermDestination(j_compress_ptr c) {
  BoundedDestination* d = reinterpret_cast<BoundedDestination*>(c->dest);
  AppendWork(c, kWorkBytes - d->pub.free_in_buffer);
}

// Or each full block straight to an open file: a whole coded picture is
// never held. The file layer's first failure is kept for the caller.
constexpr size_t kForkBlockBytes = 16384;
// failure is set before ERREXIT jumps away, so RunCompress can hand it to the caller.
struct ForkDestination {
  jpeg_destination_mgr pub;
  int16_t fork;
  int32_t failure;
  size_t written;
  JOCTET work[kForkBlockBytes];
};

void WriteToFork(j_compress_ptr c, size_t n) {
  ForkDestination* d = reinterpret_cast<ForkDestination*>(c->dest);
  uint32_t wrote = 0;
  if (n > 0) {
    const int16_t e = FSWriteFork(d->fork, uint32_t(n), d->work, &wrote);
    // A short write counts as failure too, recorded as kIOError when the file layer returned no
    // error code.
    if (e != 0 || wrote != n) {
      d->failure = e != 0 ? e : int32_t(kIOError);
      ERREXIT(c, JERR_FILE_WRITE);
    }
  }
  d->written += n;
  d->pub.next_output_byte = d->work;
  d->pub.free_in_buffer = kForkBlockBytes;
}

void InitForkDestination(j_compress_ptr c) {
  ForkDestination* d = reinterpret_cast<ForkDestination*>(c->dest);
  d->written = 0;
  d->pub.next_output_byte = d->work;
  d->pub.free_in_buffer = kForkBlockBytes;
}

boolean EmptyForkDestination(j_compress_ptr c) {
  WriteToFork(c, kForkBlockBytes);
  return TRUE;
}

void TermForkDestination(j_compress_ptr c) {
  WriteToFork(c, kForkBlockBytes - reinterpret_cast<ForkDestination*>(c->dest)->pub.free_in_buffer);
}

// The data is handed over whole; asking for more, or skipping past its end,
// is a damaged stream.
void InitSource(j_decompress_ptr) {}
// The whole stream is in the buffer from the start, so a request for more bytes means it is
// truncated. ERREXIT does not return.
boolean FillSource(j_decompress_ptr c) {
  ERREXIT(c, JERR_INPUT_EOF);
  return FALSE;
}
// A zero or negative skip does nothing. A skip past the remaining bytes is treated as a truncated
// stream.
void SkipSource(j_decompress_ptr c, long n) {
  if (n <= 0) return;
  if (size_t(n) > c->src->bytes_in_buffer) ERREXIT(c, JERR_INPUT_EOF);
  c->src->next_input_byte += n;
  c->src->bytes_in_buffer -= size_t(n);
}
void TermSource(j_decompress_ptr) {}

struct CompressJob {
  const PyramidDescriptor* source;
  int32_t width, height;
  uint8_t* buffer;
  uint32_t bufferSize;
  int32_t quality;
  bool libraryScaling;
  const uint8_t* iccData;
  uint32_t iccLength;
  const TEXIFThing* exif;  // null, or a built "Exif" block
  const TIPTCThing* iptc;  // null, or a built "Photoshop 3.0" block
  const JpegStop* stop;    // null: never asked
  int16_t fork;            // nonzero: the stream goes to this file, not to the buffer
  uint32_t length;  // out
  bool stopped;     // out
  int32_t writeFailure;    // out: the file layer's, when the file did not take the stream
};

// Pixels coded between two questions to the stop hook: a few milliseconds
// of work; a small picture is coded without a question.
constexpr int32_t kPixelsBetweenStopChecks = 1 << 20;

// The value is truncated, not rounded: 0.5 gives 127. NaN fails the first test and becomes 0.
uint8_t UnitToByte(float v) {
  if (!(v > 0.0f)) return 0;  // also NaN
  if (v >= 1.0f) return 255;
  return uint8_t(v * 255.0f);
}

// Both destinations are filled in, but only the one the job selects is installed.
void CompressBody(jpeg_compress_struct* c, BoundedDestination* d, ForkDestination* f, CompressJob* job) {
  d->buffer = job->buffer;
  d->capacity = job->bufferSize;
  d->pub.init_destination = InitDestination;
  d->pub.empty_output_buffer = EmptyDestination;
  d->pub.term_destination = TermDestination;
  f->fork = job->fork;
  f->pub.init_destination = InitForkDestination;
  f->pub.empty_output_buffer = EmptyForkDestination;
  f->pub.term_destination = TermForkDestination;
  c->dest = job->fork != 0 ? &f->pub : &d->pub;
  c->image_width = JDIMENSION(job->width);
  c->image_height = JDIMENSION(job->height);
  c->input_components = 3;
  c->in_color_space = JCS_RGB;
  // jpeg_set_defaults reads in_color_space, so it must follow the lines above. Everything after it
  // overrides the defaults.
  jpeg_set_defaults(c);
  if (job->libraryScaling) {
    jpeg_set_quality(c, job->quality, FALSE);
  } else {
    // quality is clamped to 0..99, so tenth indexes rows 0..9; quality 80 uses row 8. A scale of
    // 100 keeps the tables as given, and the chroma components stay 1x1.
    const int tenth = job->quality / 10;
    c->comp_info[0].h_samp_factor = hvsample0[tenth].horizontal;
    c->comp_info[0].v_samp_factor = hvsample0[tenth].vertical;
    for (int k = 1; k < 3; ++k) c->comp_info[k].h_samp_factor = c->comp_info[k].v_samp_factor = 1;
    c->optimize_coding = TRUE;
    jpeg_add_quant_table(c, 0, qtable0[tenth], 100, FALSE);
    jpeg_add_quant_table(c, 1, qtable1[tenth], 100, FALSE);
  }
  // libjpeg takes markers only between jpeg_start_compress and the first scanline, so all of them
  // are written here. sizeof includes the terminating NUL.
  jpeg_start_compress(c, TRUE);
  jpeg_write_marker(c, JPEG_COM, reinterpret_cast<const JOCTET*>(kMakerWebAddress), sizeof kMakerWebAddress);
  if (job->exif) jpeg_write_marker(c, JPEG_APP0 + 1, job->exif->buffer, job->exif->length);
  // jpeg_write_icc_profile splits a long profile across as many APP2 markers as it needs.
  if (job->iccData && job->iccLength > 0) jpeg_write_icc_profile(c, job->iccData, job->iccLength);
  if (job->iptc) jpeg_write_marker(c, JPEG_APP0 + 13, job->iptc->buffer, job->iptc->length);

  const PyramidDescriptor* p = job->source;
  // When the job is larger than level 0, coordinates clamp to the last column and row. A 10 x 10
  // level coded at 16 x 16 repeats column 9 in columns 10..15.
  const int32_t lastX = p->levelWidth[0] - 1, lastY = p->levelHeight[0] - 1;
  JSAMPARRAY row = (*c->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(c), JPOOL_IMAGE,
                                           JDIMENSION(job->width * 3), 1);
  // For a width of 4000 the stop hook is asked every 262 rows. Because y > 0 is required, a
  // picture no taller than this interval is never asked.
  const int32_t rowsBetweenStopChecks = std::max(1, kPixelsBetweenStopChecks / std::max(job->width, 1));
  for (int32_t y = 0; y < job->height; ++y) {
    if (job->stop && y > 0 && y % rowsBetweenStopChecks == 0 && job->stop->requested(job->stop->context)) {
      job->stopped = true;
      // length stays 0 and RunCompress still returns true, so callers must check stopped first.
      return;  // the caller destroys the unfinished coder
    }
    JSAMPLE* out = row[0];
    for (int32_t x = 0; x < job->width; ++x, out += 3) {
      float colour[4];
      get_intcoord_unitary_color(x < lastX ? x : lastX, y < lastY ? y : lastY, p, 0, colour);
      out[0] = UnitToByte(colour[0]);
      out[1] = UnitToByte(colour[1]);
      out[2] = UnitToByte(colour[2]);
    }
    jpeg_write_scanlines(c, row, 1);
  }
  // This flushes the last partial block, which can still fail and longjmp.
  jpeg_finish_compress(c);
  job->length = uint32_t(job->fork != 0 ? f->written : d->used);
}

bool RunCompress(CompressJob* job) {
  jpeg_compress_struct c{};
  CoderError err{};
  BoundedDestination d{};
  ForkDestination f{};
  InstallErrorHandler(&err);
  c.err = &err.pub;
  // setjmp returns nonzero only when it is reached again through LeaveCoder. jpeg_destroy_compress
  // then frees whatever the library had allocated.
  if (setjmp(err.jump)) {
    job->writeFailure = f.failure;
    jpeg_destroy_compress(&c);
    return false;
  }
  jpeg_create_compress(&c);
  CompressBody(&c, &d, &f, job);
  jpeg_destroy_compress(&c);
  return true;
}

struct DecompressJob {
  PyramidDescriptor* target;
  int32_t width, height;  // what may be stored
  const uint8_t* data;
  uint32_t length;
};

// For grey input the sample is copied into all three channels. A Byte pyramid stores luminance
// with weights that sum to 255, so white (255, 255, 255) gives 65025 >> 8 = 254.
void StoreRow(PyramidDescriptor* p, int32_t y, const JSAMPLE* row, int components, int32_t width) {
  const bool grey = components == 1;
  for (int32_t x = 0; x < width; ++x, row += components) {
    const int32_t r = row[0], g = grey ? r : row[1], b = grey ? r : row[2];
    if (p->dataKind == PyramidDataKind_Packed8)
      set_pyramid_sample_point4(x, y, p, 0, r, g, b, 255);
    else
      set_pyramid_sample_point1(x, y, p, 0, grey ? r : (77 * r + 150 * g + 28 * b) >> 8);
  }
}

void DecompressBody(jpeg_decompress_struct* c, jpeg_source_mgr* s, DecompressJob* job) {
  // The limit is set before the header is read, so every later allocation is bounded by it.
  c->mem->max_memory_to_use = kDecoderMemoryLimit;
  s->init_source = InitSource;
  s->fill_input_buffer = FillSource;
  s->skip_input_data = SkipSource;
  s->resync_to_restart = jpeg_resync_to_restart;
  s->term_source = TermSource;
  s->next_input_byte = job->data;
  s->bytes_in_buffer = job->length;
  c->src = s;
  if (jpeg_read_header(c, TRUE) != JPEG_HEADER_OK) ERREXIT(c, JERR_NO_IMAGE);
  // An oversized picture is refused before jpeg_start_decompress allocates anything for it.
  if (c->image_width > JDIMENSION(kPyramidMaxSide) || c->image_height > JDIMENSION(kPyramidMaxSide))
    ERREXIT(c, JERR_IMAGE_TOO_BIG);
  // Any input with more than one component is converted to RGB. Output that is neither 1 nor 3
  // components is rejected just below.
  c->out_color_space = c->num_components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_start_decompress(c);
  const int components = c->output_components;
  if (components != 1 && components != 3) ERREXIT(c, JERR_BAD_J_COLORSPACE);
  JSAMPARRAY row = (*c->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(c), JPOOL_IMAGE,
                                           c->output_width * JDIMENSION(components), 1);
  // width and height are the overlap between what may be stored and what the picture has.
  const int32_t width = job->width < int32_t(c->output_width) ? job->width : int32_t(c->output_width);
  const int32_t height = job->height < int32_t(c->output_height) ? job->height : int32_t(c->output_height);
  // Rows below what can be stored are not decoded at all.
  for (int32_t y = 0; y < height; ++y) {
    // Fewer lines than expected means the stream ended early.
    if (jpeg_read_scanlines(c, row, 1) != 1) ERREXIT(c, JERR_INPUT_EOF);
    StoreRow(job->target, y, row[0], components, width);
  }
  // jpeg_finish_decompress rejects a decode that stopped before the last scanline, so a partial
  // read is abandoned with jpeg_abort_decompress instead.
  if (height == int32_t(c->output_height))
    jpeg_finish_decompress(c);
  else
    jpeg_abort_decompress(c);
}

bool RunDecompress(DecompressJob* job) {
  jpeg_decompress_struct c{};
  CoderError err{};
  jpeg_source_mgr s{};
  InstallErrorHandler(&err);
  c.err = &err.pub;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&c);
    return false;
  }
  jpeg_create_decompress(&c);
  DecompressBody(&c, &s, job);
  jpeg_destroy_decompress(&c);
  return true;
}

// Both functions compute in 32 bits, so the difference of two 16-bit coordinates cannot overflow.
// An inverted rect gives a negative size.
int32_t RectWidth(const Rect* r) { return int32_t(r->right) - r->left; }
int32_t RectHeight(const Rect* r) { return int32_t(r->bottom) - r->top; }

// What both coders check and set before a job: the source, the picture's
// size (never below the least side), the buffer and the clamped quality.
bool StartJob(const PyramidDescriptor* source, const Rect* area, uint8_t* buffer, uint32_t bufferSize, int16_t quality,
              uint8_t useLibraryScaling, uint32_t* sizeOut, CompressJob* job) {
  // sizeOut is zeroed first, so it stays 0 on every failure path.
  if (sizeOut) *sizeOut = 0;
  if (!source || !source->tileTable || !PyramidHasLevel(source, 0) || !area || !buffer) return false;
  job->source = source;
  job->width = RectWidth(area) > kMinimumSide ? RectWidth(area) : kMinimumSide;
  job->height = RectHeight(area) > kMinimumSide ? RectHeight(area) : kMinimumSide;
  job->buffer = buffer;
  job->bufferSize = bufferSize;
  job->quality = quality < 0 ? 0 : quality > 99 ? 99 : quality;
  // Only the value 1 selects library scaling. Any other value, such as 2, uses the tables in this
  // file.
  job->libraryScaling = useLibraryScaling == 1;
  return true;
}

}  // namespace

uint32_t CompressJPEG(const PyramidDescriptor* source, const Rect* area, uint8_t* buffer, uint32_t bufferSize,
                      int16_t quality, uint8_t useLibraryScaling, uint32_t* sizeOut, uint32_t iccLength,
                      const uint8_t* iccData, TIPTCThing* iptc, TEXIFThing* exif) {
  CompressJob job{};
  if (!StartJob(source, area, buffer, bufferSize, quality, useLibraryScaling, sizeOut, &job)) return kJpegFailed;
  job.iccData = iccData;
  // A length given without data is ignored, so no profile is written.
  job.iccLength = iccData ? iccLength : 0;
  // Each block is built here unless the caller built it already (then this
  // does nothing); one too large for a marker segment is left out.
  build_EXIF_resource(exif, 1, 0);
  build_IPTC_resource(iptc, 1, 0);
  // A block longer than kMaxMarkerBytes is left out entirely rather than truncated.
  if (exif && exif->buffer && exif->length > 0 && exif->length <= kMaxMarkerBytes) job.exif = exif;
  if (iptc && iptc->buffer && iptc->length > 0 && iptc->length <= kMaxMarkerBytes) job.iptc = iptc;
  if (!RunCompress(&job)) return kJpegFailed;
  if (sizeOut) *sizeOut = job.length;
  return kJpegOK;
}

uint32_t CompressJPEGToFork(const PyramidDescriptor* source, const Rect* area, int16_t fork, int16_t quality,
                           uint8_t useLibraryScaling, uint32_t* sizeOut, uint32_t iccLength, const uint8_t* iccData,
                           TIPTCThing* iptc, TEXIFThing* exif, int32_t* writeFailure) {
  if (writeFailure) *writeFailure = 0;
  CompressJob job{};
  uint8_t none = 0;
  // The one-byte buffer only satisfies StartJob's buffer check. With a nonzero fork the bounded
  // destination is never installed, so its zero capacity is never used.
  if (fork == 0 || !StartJob(source, area, &none, 0, quality, useLibraryScaling, sizeOut, &job)) return kJpegFailed;
  job.fork = fork;
  job.iccData = iccData;
  job.iccLength = iccData ? iccLength : 0;
  build_EXIF_resource(exif, 1, 0);
  build_IPTC_resource(iptc, 1, 0);
  if (exif && exif->buffer && exif->length > 0 && exif->length <= kMaxMarkerBytes) job.exif = exif;
  if (iptc && iptc->buffer && iptc->length > 0 && iptc->length <= kMaxMarkerBytes) job.iptc = iptc;
  const bool coded = RunCompress(&job);
  // writeFailure is passed on whether or not coding succeeded, so it is 0 after success or a
  // failure that was not a write failure.
  if (writeFailure) *writeFailure = job.writeFailure;
  if (!coded) return kJpegFailed;
  if (sizeOut) *sizeOut = job.length;
  return kJpegOK;
}

uint32_t CompressJPEGUntil(const JpegStop* stop, const PyramidDescriptor* source, const Rect* area, uint8_t* buffer,
                           uint32_t bufferSize, int16_t quality, uint8_t useLibraryScaling, uint32_t* sizeOut,
                           uint32_t iccLength, const uint8_t* iccData) {
  CompressJob job{};
  if (!StartJob(source, area, buffer, bufferSize, quality, useLibraryScaling, sizeOut, &job)) return kJpegFailed;
  job.iccData = iccData;
  job.iccLength = iccData ? iccLength : 0;
  // A stop whose requested function is null is treated as no stop at all.
  job.stop = stop && stop->requested ? stop : nullptr;
  if (!RunCompress(&job)) return kJpegFailed;
  if (job.stopped) return kJpegStopped;
  if (sizeOut) *sizeOut = job.length;
  return kJpegOK;
}

uint32_t DecompressJPEG(PyramidDescriptor* target, const Rect* area, const uint8_t* data, uint32_t length) {
  if (!target || !target->tileTable || !PyramidHasLevel(target, 0) || !area || !data) return kJpegFailed;
  // Only 4-byte packed and 1-byte pyramids are accepted, because StoreRow writes only those two
  // forms.
  if (target->dataKind != PyramidDataKind_Packed8 && target->dataKind != PyramidDataKind_Byte) return kJpegFailed;
  DecompressJob job{};
  job.target = target;
  job.width = RectWidth(area) < target->levelWidth[0] ? RectWidth(area) : target->levelWidth[0];
  job.height = RectHeight(area) < target->levelHeight[0] ? RectHeight(area) : target->levelHeight[0];
  // A negative area size clamps to 0. The header is still read and validated, but no row is
  // decoded, and the decode is aborted.
  if (job.width < 0) job.width = 0;
  if (job.height < 0) job.height = 0;
  job.data = data;
  job.length = length;
  return RunDecompress(&job) ? kJpegOK : kJpegFailed;
}
