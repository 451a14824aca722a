// host/io/: reading and writing PNG, JPEG, TIFF and OpenEXR files with their metadata.
// Reading and writing image files: the input's format is found from its
// first bytes, the output's from its file name.
#pragma once

#include <string>
#include <vector>

#include "host/host_image.h"

namespace gyhost {

enum class ImageFormat { Unknown, Png, Jpeg, Tiff, Exr };

// What a written result names as the software that made it.
constexpr char kResultSoftware[] = "gyrelle";

ImageFormat FormatFromSignature(const unsigned char* bytes, size_t count);
ImageFormat FormatFromExtension(const std::string& path);
const char* FormatName(ImageFormat format);

// False with a message when the file cannot be read or is not a supported image.
// threads: how many may decode at once where the format allows; 0 every core.
bool ReadImageFile(const std::string& path, HostImage* image, std::string* error, int32_t threads = 0);
struct WriteOptions {
  int pngLevel = -1;             // zlib level 0..9; -1: the PNG writer's default
  uint16_t tiffCompression = 0;  // a libtiff COMPRESSION_ code; 0: as the input
  int32_t threads = 0;           // how many may code at once where the format allows; 0 every core
};

// Writes `image` to `path` in `format`, in the image's depth where the format
// allows, with the metadata the format holds.
bool WriteImageFile(const std::string& path, ImageFormat format, const HostImage& image, std::string* error,
                    const WriteOptions& options = WriteOptions{});
// What of `meta` a file of `format` cannot carry, one note for each reason
// ("the PNG text (Comment: 120 bytes) left out of the TIFF file ..."),
// in the user's words; none when it carries all of it.
std::vector<std::string> MetadataLeftOut(ImageFormat format, const ImageMetadata& meta);
// The note for a floating-point picture written to a file of `format`
// whose samples run from 0 to 1 (PNG, JPEG): how many of its samples are
// clipped to that range; empty when none is or the format keeps floats.
std::string ClippedSamplesNote(ImageFormat format, const HostImage& image);
// Whether a coder of WriteImageFile (or the PNG and JPEG coders a result is
// streamed through) failed for want of memory since the last call: the
// run's memory failed, not the file's place. Noted by the coders.
bool TakeCoderOutOfMemory();
// Whether a coder's failure says that it ran out of memory, in the words of
// the coders and of the libraries under them; a full disk is the file's.
bool SaysOutOfMemory(const std::string& error);
// Notes a failed coder as out of memory when its message says so.
void NoteIfCoderOutOfMemory(const std::string& error);

// "none", "lzw", "deflate" as a libtiff code; "same" (and anything else) 0.
uint16_t TiffCompressionFromName(const std::string& name);

// Whether a picture of these sides may be read at all, so that whether its
// file can hold it is asked before the memory it would take: a file whose
// data cannot hold what its header claims is damaged, at any depth and
// under any limit. Other sides are refused by CheckImageSize.
inline bool SidesCanBeWeighed(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide;
}

}  // namespace gyhost
