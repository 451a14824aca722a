#include "host/io/exr_io.h"
#include "host/io/image_io.h"
#include "host/io/exr_chunks.h"

#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfInputFile.h>
#include <ImfOutputFile.h>
#include <ImfStringAttribute.h>
#include <half.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

namespace gyhost {

namespace {

constexpr const char* kRgbNames[3] = {"R", "G", "B"};

// OpenEXR has no standard attributes for these; each travels as a string
// attribute holding the bytes as they are.
struct MetaAttribute {
  const char* name;
  std::vector<uint8_t> ImageMetadata::*field;
};
constexpr MetaAttribute kMetaAttributes[] = {
    {"iccProfile", &ImageMetadata::icc},
    {"exif", &ImageMetadata::exif},
    {"xmp", &ImageMetadata::xmp},
};

void ReadExrMetadata(const Imf::Header& header, ImageMetadata* meta) {
  for (const MetaAttribute& a : kMetaAttributes) {
    if (const auto* attr = header.findTypedAttribute<Imf::StringAttribute>(a.name)) {
      const std::string& v = attr->value();
      (meta->*a.field).assign(v.begin(), v.end());
    }
  }
}

// Each attribute is filled in its place in the header: made aside and
// inserted, the bytes would be held three times more at once (a string, the
// attribute, and the header's own copy of it).
void WriteExrMetadata(const ImageMetadata& meta, Imf::Header* header) {
  for (const MetaAttribute& a : kMetaAttributes) {
    const std::vector<uint8_t>& bytes = meta.*a.field;
    if (bytes.empty()) continue;
    header->insert(a.name, Imf::StringAttribute());
    header->typedAttribute<Imf::StringAttribute>(a.name).value().assign(bytes.begin(), bytes.end());
  }
}

// The bytes the file's own pixels take decoded, every channel it holds.
uint64_t StoredPixelBytes(const Imf::Header& header, int64_t width, int64_t height) {
  uint64_t bytes = 0;
  for (auto c = header.channels().begin(); c != header.channels().end(); ++c) {
    const Imf::Channel& ch = c.channel();
    const uint64_t sample = ch.type == Imf::HALF ? 2 : 4;
    const int64_t xs = std::max(ch.xSampling, 1), ys = std::max(ch.ySampling, 1);
    bytes += sample * uint64_t(width / xs) * uint64_t(height / ys);
  }
  return bytes;
}

// False with a message when the file is far too short for what its header
// claims.
bool CheckExrFileSize(const std::string& path, const Imf::Header& header, int64_t width, int64_t height,
                      std::string* error) {
  std::error_code failed;
  const uintmax_t fileBytes = std::filesystem::file_size(path, failed);
  if (failed || fileBytes == 0) return true;
  const uint64_t most = ExrMostGrowth(header.compression());
  if (uint64_t(fileBytes) < StoredPixelBytes(header, width, height) / most) {
    *error = "the file (" + std::to_string(fileBytes) + " bytes) is far too short for the " + std::to_string(width) +
             "x" + std::to_string(height) + " pixels its header claims; it is damaged";
    return false;
  }
  // The whole file may hold enough, and its chunks not: each is checked
  // against what it decodes to.
  const std::string fault = ExrChunksFault(path, uint64_t(fileBytes));
  if (fault.empty()) return true;
  *error = fault + "; it is damaged";
  return false;
}

// False with a message when a channel read holds fewer samples than the
// picture has pixels: the frame buffer takes one sample a pixel.
bool CheckFullSampling(const Imf::ChannelList& channels, std::string* error) {
  for (const char* name : {"R", "G", "B", "Y", "A"}) {
    const Imf::Channel* ch = channels.findChannel(name);
    if (!ch || (ch->xSampling == 1 && ch->ySampling == 1)) continue;
    *error = std::string("its ") + name + " channel holds one sample for every " +
             std::to_string(ch->xSampling) + "x" + std::to_string(ch->ySampling) +
             " pixels; subsampled channels are not read";
    return false;
  }
  return true;
}

bool ReadExrOrThrow(const std::string& path, HostImage* image, std::string* error) {
  Imf::InputFile file(path.c_str());
  const Imf::Header& header = file.header();
  const Imath::Box2i window = header.dataWindow();
  const int64_t width = int64_t(window.max.x) - window.min.x + 1;
  const int64_t height = int64_t(window.max.y) - window.min.y + 1;
  const Imf::ChannelList& channels = header.channels();
  const bool rgb = channels.findChannel("R") && channels.findChannel("G") && channels.findChannel("B");
  const bool grey = !rgb && channels.findChannel("Y");
  if (!rgb && !grey) {
    *error = "OpenEXR file has neither R, G, B nor Y channels";
    return false;
  }
  const bool alpha = channels.findChannel("A") != nullptr;
  if (!CheckFullSampling(channels, error)) return false;
  // A file too short for what its header claims is damaged however much
  // memory the claim would need: that is found first.
  if (SidesCanBeWeighed(width, height) && !CheckExrFileSize(path, header, width, height, error)) return false;
  if (!CheckImageSize(width, height, (rgb ? 3 : 1) + (alpha ? 1 : 0), 4, error)) return false;
  if (!ResizeHostImageZeroed(image, int32_t(width), int32_t(height), rgb ? 3 : 1, alpha, SampleType::F32)) {
    *error = "out of memory for an image of " + std::to_string(width) + "x" + std::to_string(height) + " pixels";
    return false;
  }
  ReadExrMetadata(header, &image->meta);
  // The host holds 32-bit floats whatever the file's channels; a picture
  // stored as halves is written back as halves, as any input keeps its depth.
  image->meta.half = true;
  for (const char* name : {"R", "G", "B", "Y", "A"}) {
    const bool read = rgb ? std::string_view(name) != "Y" : std::string_view(name) == "Y" || *name == 'A';
    if (const Imf::Channel* ch = channels.findChannel(name); read && ch && ch->type != Imf::HALF)
      image->meta.half = false;
  }
  const size_t xStride = PixelBytes(*image);
  const size_t yStride = RowBytes(*image);
  auto* base = reinterpret_cast<float*>(image->data.data());
  Imf::FrameBuffer frame;
  const int32_t colors = image->colorPlanes;
  for (int32_t c = 0; c < colors; ++c) {
    frame.insert(rgb ? kRgbNames[c] : "Y", Imf::Slice::Make(Imf::FLOAT, base + c, window, xStride, yStride));
  }
  if (alpha) frame.insert("A", Imf::Slice::Make(Imf::FLOAT, base + colors, window, xStride, yStride));
  file.setFrameBuffer(frame);
  file.readPixels(window.min.y, window.max.y);
  return true;
}

bool WriteExrOrThrow(const std::string& path, const HostImage& image) {
  // The file keeps a header of its own: this one, metadata and all, goes
  // once the file is open.
  auto header = std::make_unique<Imf::Header>(image.width, image.height);
  header->compression() = Imf::ZIP_COMPRESSION;
  WriteExrMetadata(image.meta, header.get());
  const int32_t colors = image.colorPlanes;
  // A picture read from halves goes back as halves.
  const Imf::PixelType stored = image.meta.half ? Imf::HALF : Imf::FLOAT;
  for (int32_t c = 0; c < colors; ++c)
    header->channels().insert(colors == 3 ? kRgbNames[c] : "Y", Imf::Channel(stored));
  if (image.hasAlpha) header->channels().insert("A", Imf::Channel(stored));
  Imf::OutputFile file(path.c_str(), *header);
  header.reset();

  // The rows go to the coder a band at a time, through one band of floats:
  // a float copy of the whole result would be as large as the result again
  // (more for 8 and 16 bits).
  const int32_t planes = PlaneCount(image);
  constexpr int32_t kBandRows = 64;
  const int32_t bandRows = std::max(1, std::min(kBandRows, image.height));
  std::vector<float> band(size_t(image.width) * size_t(bandRows) * size_t(planes));
  // OpenEXR codes a frame buffer's samples in the channels' own type only:
  // halves are made here, a band at a time too.
  std::vector<half> halves(stored == Imf::HALF ? band.size() : 0);
  const size_t sampleBytes = stored == Imf::HALF ? sizeof(half) : sizeof(float);
  char* const samples =
      stored == Imf::HALF ? reinterpret_cast<char*>(halves.data()) : reinterpret_cast<char*>(band.data());
  const size_t xStride = sampleBytes * size_t(planes);
  const size_t yStride = xStride * size_t(image.width);
  for (int32_t y = 0; y < image.height; y += bandRows) {
    const int32_t rows = std::min(bandRows, image.height - y);
    for (int32_t r = 0; r < rows; ++r) RowToFloat(image, y + r, band.data() + size_t(r) * image.width * planes);
    for (size_t i = 0; i < halves.size(); ++i) halves[i] = half(band[i]);
    // The band stands for rows y .. y + rows - 1 of the picture.
    const Imath::Box2i rowsOfBand(Imath::V2i(0, y), Imath::V2i(image.width - 1, y + rows - 1));
    Imf::FrameBuffer frame;
    for (int32_t c = 0; c < colors; ++c)
      frame.insert(colors == 3 ? kRgbNames[c] : "Y",
                   Imf::Slice::Make(stored, samples + sampleBytes * size_t(c), rowsOfBand, xStride, yStride));
    if (image.hasAlpha)
      frame.insert("A", Imf::Slice::Make(stored, samples + sampleBytes * size_t(colors), rowsOfBand, xStride,
                                         yStride));
    file.setFrameBuffer(frame);
    file.writePixels(rows);
  }
  return true;
}

}  // namespace

bool ReadExr(const std::string& path, HostImage* image, std::string* error) {
  try {
    return ReadExrOrThrow(path, image, error);
  } catch (const std::exception& e) {
    *error = e.what();
  } catch (...) {
    *error = "damaged OpenEXR file";
  }
  return false;
}

bool WriteExr(const std::string& path, const HostImage& image, std::string* error) {
  try {
    return WriteExrOrThrow(path, image);
  } catch (const std::bad_alloc&) {
    *error = "out of memory";
  } catch (const std::exception& e) {
    *error = e.what();
  } catch (...) {
    *error = "cannot write the OpenEXR file";
  }
  // OpenEXR says a refused allocation in the C library's words ("Cannot
  // allocate memory"), as the file it could not open: the run's memory, not
  // the disk.
  NoteIfCoderOutOfMemory(*error);
  return false;
}

}  // namespace gyhost
