/*
 * Reads and writes JPEG files through libjpeg, together with their EXIF, XMP and ICC metadata.
 * Fatal libjpeg errors, and warnings while reading, reach OnJpegError or OnJpegMessage, which
 * format the library's message into JpegError and longjmp back to the setjmp at the top of
 * ReadJpegInto or WriteJpegFrom. ReadJpeg and WriteJpeg then destroy the libjpeg object and turn
 * the message into the caller's error. Each job struct keeps cinfo and its error manager together,
 * so a callback can reach the message buffer through cinfo->err. Reading weighs the picture's
 * memory before it decodes; writing turns each row into 8 bits and drops planes that are not
 * colour.
 */
#include "host/io/jpeg_io.h"
#include "host/io/exif_edit.h"
#include "host/io/image_io.h"
#include "host/io/orientation.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <tuple>
#include <vector>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace gyhost {

namespace {

constexpr int kJpegQuality = 95;

// mgr must stay the first member: cinfo->err points at it, and the callbacks cast that pointer
// back to the whole JpegError.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg expects error_exit never to return; the longjmp lands at the setjmp of the running job,
// which then returns false and leaves message for the caller.
void OnJpegError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// A warning while reading (level -1) means damaged data: libjpeg fills what
// it could not decode with grey and goes on, so the picture would be wrong
// while the run succeeds. Reading stops with the library's message instead.
// Trace messages (level 0 and above) are not the user's concern.
void OnJpegMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  // Warnings while compressing are let pass; writing goes on.
  if (!cinfo->is_decompressor) return;
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

constexpr int kExifMarker = JPEG_APP0 + 1;
constexpr char kExifPrefix[] = "Exif\0";  // with the string's own NUL: "Exif\0\0"
constexpr size_t kExifPrefixSize = 6;
constexpr char kXmpPrefix[] = "http://ns.adobe.com/xap/1.0/";  // followed by a NUL
constexpr size_t kXmpPrefixSize = sizeof kXmpPrefix;          // counts the NUL
// A JPEG segment holds at most 65533 bytes of data.
constexpr size_t kMaxMarkerData = 65533;
// A profile goes in numbered segments of 65519 bytes, numbered in a byte:
// a longer one would come out with its numbers wrapped, and read back as
// another profile or none.
constexpr size_t kMaxIccSegments = 255, kIccSegmentData = 65519;
// 255 x 65519 = 16,707,345 bytes: the largest profile that is written, or counted as kept.
constexpr size_t kMaxJpegIccBytes = kMaxIccSegments * kIccSegmentData;

// The first EXIF block among the saved markers; empty when there is none.
std::vector<uint8_t> FirstExif(jpeg_decompress_struct* cinfo) {
  // Called before the metadata is copied, only to learn the orientation for weighing the picture.
  for (jpeg_saved_marker_ptr m = cinfo->marker_list; m; m = m->next)
    if (m->marker == kExifMarker && m->data_length > kExifPrefixSize &&
        std::memcmp(m->data, kExifPrefix, kExifPrefixSize) == 0)
      return std::vector<uint8_t>(m->data + kExifPrefixSize, m->data + m->data_length);
  return {};
}

// Only the first EXIF and the first XMP are kept, since each is assigned only while still empty. A
// segment no longer than its prefix is skipped.
void ReadJpegMetadata(jpeg_decompress_struct* cinfo, ImageMetadata* meta) {
  for (jpeg_saved_marker_ptr m = cinfo->marker_list; m; m = m->next) {
    if (m->marker != kExifMarker) continue;
    if (m->data_length > kExifPrefixSize && std::memcmp(m->data, kExifPrefix, kExifPrefixSize) == 0 &&
        meta->exif.empty()) {
      meta->exif.assign(m->data + kExifPrefixSize, m->data + m->data_length);
    } else if (m->data_length > kXmpPrefixSize && std::memcmp(m->data, kXmpPrefix, kXmpPrefixSize) == 0 &&
               meta->xmp.empty()) {
      meta->xmp.assign(m->data + kXmpPrefixSize, m->data + m->data_length);
    }
  }
  JOCTET* icc = nullptr;
  unsigned int iccLength = 0;
  // The library joins the APP2 chunks into a buffer it allocates with malloc; the bytes are
  // copied, and then that buffer is freed.
  if (jpeg_read_icc_profile(cinfo, &icc, &iccLength) && icc) {
    meta->icc.assign(icc, icc + iccLength);
    std::free(icc);
  }
}

// With the 6-byte EXIF prefix, a body of 65527 bytes fits (6 + 65527 = 65533) and one of 65528
// does not.
bool FitsMarker(size_t prefixSize, const std::vector<uint8_t>& body) {
  return body.empty() || prefixSize + body.size() <= kMaxMarkerData;
}

void WriteJpegMarker(jpeg_compress_struct* cinfo, const char* prefix, size_t prefixSize,
                     const std::vector<uint8_t>& body) {
  // Empty and oversize bodies are skipped without error; JpegMetadataLeftOut is what reports the
  // oversize ones.
  if (body.empty() || !FitsMarker(prefixSize, body)) return;
  std::vector<uint8_t> data(prefix, prefix + prefixSize);
  data.insert(data.end(), body.begin(), body.end());
  // EXIF and XMP both go in APP1 segments, told apart by their prefixes.
  jpeg_write_marker(cinfo, kExifMarker, data.data(), unsigned(data.size()));
}

void WriteJpegMetadata(jpeg_compress_struct* cinfo, const ImageMetadata& meta) {
  WriteJpegMarker(cinfo, kExifPrefix, kExifPrefixSize, meta.exif);
  WriteJpegMarker(cinfo, kXmpPrefix, kXmpPrefixSize, meta.xmp);
  if (!meta.icc.empty() && meta.icc.size() <= kMaxJpegIccBytes)
    jpeg_write_icc_profile(cinfo, meta.icc.data(), unsigned(meta.icc.size()));
}

struct JpegReadJob {
  jpeg_decompress_struct cinfo;
  JpegError err;
};

bool ReadJpegInto(std::FILE* file, JpegReadJob* job, HostImage* image) {
  // setjmp gives 0 on the first pass; an error from libjpeg comes back here with 1 and the read
  // fails. The object is created after this point, so ReadJpeg destroys it on both paths.
  if (setjmp(job->err.jump)) return false;
  jpeg_create_decompress(&job->cinfo);
  jpeg_stdio_src(&job->cinfo, file);
  // Markers must be saved before jpeg_read_header reads past them; 0xFFFF keeps each segment
  // whole.
  jpeg_save_markers(&job->cinfo, kExifMarker, 0xFFFF);
  jpeg_save_markers(&job->cinfo, JPEG_APP0 + 2, 0xFFFF);  // the ICC profile's chunks
  jpeg_read_header(&job->cinfo, TRUE);
  {
    std::string sizeError;
    const int planes = job->cinfo.num_components == 1 ? 1 : 3;
    // A progressive file's coefficients are all held until its last scan:
    // two bytes a sample at most.
    const int64_t coefficients = job->cinfo.progressive_mode ? 2 * int64_t(job->cinfo.image_width) *
                                                                   int64_t(job->cinfo.image_height) *
                                                                   job->cinfo.num_components
                                                             : 0;
    // The markers libjpeg has saved are the EXIF, XMP and profile the
    // picture keeps.
    int64_t markers = 0;
    for (jpeg_saved_marker_ptr m = job->cinfo.marker_list; m; m = m->next) markers += int64_t(m->data_length);
    // The picture is weighed as it will be shown.
    image->meta.storedOrientation = std::max(1, ExifOrientation(FirstExif(&job->cinfo)));
    int64_t width = job->cinfo.image_width, height = job->cinfo.image_height, decoder = coefficients;
    // For orientations 5 to 8 the sides swap, and decoder grows to at least the turned picture's
    // bytes, since the quarter turn holds a second copy.
    WeighUpright(image->meta.storedOrientation, &width, &height, planes, 1, &decoder);
    if (!CheckImageSize(width, height, planes, 1, decoder, RunMetadataBytes(markers, markers), &sizeError)) {
      std::snprintf(job->err.message, sizeof job->err.message, "%s", sizeError.c_str());
      return false;
    }
  }
  ReadJpegMetadata(&job->cinfo, &image->meta);
  const J_COLOR_SPACE space = job->cinfo.jpeg_color_space;
  // Refused after the metadata is read but before any decoding.
  if (space == JCS_CMYK || space == JCS_YCCK) {
    std::snprintf(job->err.message, sizeof job->err.message, "CMYK JPEG files are not supported");
    return false;
  }
  // libjpeg converts YCbCr and other colour spaces to RGB; grey stays grey.
  job->cinfo.out_color_space = space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_start_decompress(&job->cinfo);
  const int32_t planes = job->cinfo.output_components;
  // output_components is set only by jpeg_start_decompress, so this check comes after it.
  if (planes != 1 && planes != 3) {
    std::snprintf(job->err.message, sizeof job->err.message, "JPEG with %d components is not supported", planes);
    return false;
  }
  if (!ResizeHostImage(image, int32_t(job->cinfo.output_width), int32_t(job->cinfo.output_height), planes, false,
                       SampleType::U8)) {
    std::snprintf(job->err.message, sizeof job->err.message, "out of memory for an image of %ux%u pixels",
                  unsigned(job->cinfo.output_width), unsigned(job->cinfo.output_height));
    return false;
  }
  // Each scanline is decoded straight into its image row; damaged data ends the loop through
  // OnJpegMessage's longjmp.
  while (job->cinfo.output_scanline < job->cinfo.output_height) {
    JSAMPROW row = PixelAddress(*image, 0, int32_t(job->cinfo.output_scanline));
    jpeg_read_scanlines(&job->cinfo, &row, 1);
  }
  jpeg_finish_decompress(&job->cinfo);
  return true;
}

struct JpegWriteJob {
  jpeg_compress_struct cinfo;
  JpegError err;
  std::vector<uint8_t> fileRow;  // all planes, 8-bit
  std::vector<uint8_t> row;      // colour planes only
};

bool WriteJpegFrom(std::FILE* file, JpegWriteJob* job, const HostImage& image, const ImageMetadata& meta,
                   const RowGate& gate) {
  if (setjmp(job->err.jump)) return false;
  jpeg_create_compress(&job->cinfo);
  jpeg_stdio_dest(&job->cinfo, file);
  job->cinfo.image_width = JDIMENSION(image.width);
  job->cinfo.image_height = JDIMENSION(image.height);
  // These fields must be set before jpeg_set_defaults, which chooses its defaults from
  // in_color_space.
  job->cinfo.input_components = image.colorPlanes;
  job->cinfo.in_color_space = image.colorPlanes == 3 ? JCS_RGB : JCS_GRAYSCALE;
  jpeg_set_defaults(&job->cinfo);
  // TRUE forces baseline quantisation tables.
  jpeg_set_quality(&job->cinfo, kJpegQuality, TRUE);
  jpeg_start_compress(&job->cinfo, TRUE);
  // libjpeg accepts markers only after jpeg_start_compress and before the first scanline.
  WriteJpegMetadata(&job->cinfo, meta);
  const int32_t planes = PlaneCount(image);
  for (int32_t y = 0; y < image.height; ++y) {
    // When the gate refuses a row, writing stops; if no libjpeg message was set, WriteJpeg reports
    // "cannot write JPEG".
    if (!PassRow(gate, y)) return false;
    RowToFile8(image, y, job->fileRow.data());
    // Copies only the colour planes: for RGBA, the bytes at 4x to 4x+2 of fileRow go to 3x to 3x+2
    // of row, and alpha is dropped.
    for (int32_t x = 0; x < image.width; ++x) {
      for (int32_t c = 0; c < image.colorPlanes; ++c) {
        job->row[size_t(x) * size_t(image.colorPlanes) + size_t(c)] =
            job->fileRow[size_t(x) * size_t(planes) + size_t(c)];
      }
    }
    JSAMPROW row = job->row.data();
    jpeg_write_scanlines(&job->cinfo, &row, 1);
  }
  jpeg_finish_compress(&job->cinfo);
  return true;
}

}  // namespace

// The XMP prefix is 29 bytes with its NUL, so the largest packet held is 65504 bytes (29 + 65504 =
// 65533).
bool JpegHoldsXmp(size_t bytes) { return bytes == 0 || kXmpPrefixSize + bytes <= kMaxMarkerData; }

// For EXIF of 70000 bytes this gives "the EXIF (70000 bytes) left out of the JPEG file (a JPEG
// segment holds at most 64 KiB); .png or .tif keep all of it".
std::string JpegMetadataLeftOut(const ImageMetadata& meta) {
  std::string left;
  for (const auto& [name, prefix, body] : {std::tuple{"EXIF", kExifPrefixSize, &meta.exif},
                                           std::tuple{"XMP", kXmpPrefixSize, &meta.xmp}}) {
    if (FitsMarker(prefix, *body)) continue;
    left += std::string(left.empty() ? "the " : " and the ") + name + " (" + std::to_string(body->size()) + " bytes)";
  }
  if (!left.empty()) left += " left out of the JPEG file (a JPEG segment holds at most 64 KiB)";
  // When EXIF or XMP is already listed, the profile joins with ", and the", and the "left out"
  // phrase is not repeated.
  if (meta.icc.size() > kMaxJpegIccBytes) {
    left += std::string(left.empty() ? "the" : ", and the") + " colour profile (" + std::to_string(meta.icc.size()) +
            " bytes)" + (left.empty() ? " left out of the JPEG file" : "") + " (a JPEG file holds at most " +
            std::to_string(kMaxJpegIccBytes) + " bytes of one)";
  }
  if (left.empty()) return left;
  return left + "; .png or .tif keep all of it";
}

bool ReadJpeg(std::FILE* file, HostImage* image, std::string* error) {
  // Zero-initialised, so message[0] tells whether any message was set.
  JpegReadJob job{};
  job.cinfo.err = jpeg_std_error(&job.err.mgr);
  job.err.mgr.error_exit = OnJpegError;
  job.err.mgr.emit_message = OnJpegMessage;
  bool ok = false;
  try {
    ok = ReadJpegInto(file, &job, image);
  } catch (const std::bad_alloc&) {
    // A bad_alloc from copying the markers' vectors is caught here.
    std::snprintf(job.err.message, sizeof job.err.message, "out of memory for its metadata");
  }
  // Destroyed on success and failure alike, since the object was created in either case.
  jpeg_destroy_decompress(&job.cinfo);
  if (!ok) *error = job.err.message[0] ? job.err.message : "damaged JPEG file";
  return ok;
}

bool WriteJpeg(std::FILE* file, const HostImage& image, std::string* error) {
  return WriteJpeg(file, image, image.meta, RowGate{}, error);
}

bool WriteJpeg(std::FILE* file, const HostImage& image, const ImageMetadata& meta, const RowGate& gate,
               std::string* error) {
  JpegWriteJob job{};
  job.cinfo.err = jpeg_std_error(&job.err.mgr);
  job.err.mgr.error_exit = OnJpegError;
  job.err.mgr.emit_message = OnJpegMessage;
  bool ok = false;
  // The rows and the markers' copies may not fit: the file fails, in words.
  try {
    // fileRow holds every plane at 8 bits and row only the colour planes; both are sized before
    // compressing, so a failed allocation becomes a message.
    job.fileRow.resize(size_t(image.width) * size_t(PlaneCount(image)));
    job.row.resize(size_t(image.width) * size_t(image.colorPlanes));
    ok = WriteJpegFrom(file, &job, image, meta, gate);
  } catch (const std::bad_alloc&) {
    std::snprintf(job.err.message, sizeof job.err.message, "out of memory");
  }
  // Sets the shared flag for TakeCoderOutOfMemory when the message says memory ran out.
  if (!ok) NoteIfCoderOutOfMemory(job.err.message);
  jpeg_destroy_compress(&job.cinfo);
  if (!ok) *error = job.err.message[0] ? job.err.message : "cannot write JPEG";
  return ok;
}

}  // namespace gyhost
