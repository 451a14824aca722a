/*
 * Settles an image just read before the run and gathers the notes that say what was changed. Float
 * samples get two banded passes that can run in parallel. The first pass counts non-finite samples
 * and finds each plane's brightest finite value. The second pass, needed only when some +infinity
 * was found, writes that value over each +infinity. The colour profile is checked next, and the
 * EXIF description after it; each is dropped when it fails. SettleInput returns the reader's notes
 * first, then one note for each step that found something.
 */
#include "host/input_notes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "host/io/exif_edit.h"
#include "host/io/icc_profile.h"
#include "host/io/orientation.h"
#include "host/parallel_parts.h"

namespace gyhost {

namespace {

// Sizes the per-plane arrays; an image with more planes is left as it is by
// SettleNonFiniteSamples.
constexpr int32_t kMostPlanes = 4;

// What a band of rows holds, plane by plane.
struct BandScan {
  // Starts at -infinity, so a plane with no finite sample stays there and is read as 0 later.
  float brightest[kMostPlanes];
  uint64_t positiveInfinities = 0;
  uint64_t others = 0;
  BandScan() { std::fill(brightest, brightest + kMostPlanes, -std::numeric_limits<float>::infinity()); }
};

// `i` counts floats, not bytes; memcpy reads a float out of the byte buffer whatever its
// alignment.
float FloatAt(const uint8_t* row, size_t i) {
  float v;
  std::memcpy(&v, row + i * sizeof v, sizeof v);
  return v;
}

void ScanRows(const HostImage& image, int32_t first, int32_t end, BandScan* scan) {
  const int32_t planes = PlaneCount(image);
  for (int32_t y = first; y < end; ++y) {
    const uint8_t* row = PixelAddress(image, 0, y);
    for (int32_t x = 0; x < image.width; ++x) {
      for (int32_t c = 0; c < planes; ++c) {
        const float v = FloatAt(row, size_t(x) * size_t(planes) + size_t(c));
        // NaN fails both tests and goes to `others`, as -infinity does.
        if (std::isfinite(v)) {
          scan->brightest[c] = std::max(scan->brightest[c], v);
        } else if (v > 0.0f) {
          ++scan->positiveInfinities;
        } else {
          ++scan->others;
        }
      }
    }
  }
}

void ReplaceInfinities(HostImage* image, int32_t first, int32_t end, const float* value) {
  const int32_t planes = PlaneCount(*image);
  for (int32_t y = first; y < end; ++y) {
    uint8_t* row = PixelAddress(*image, 0, y);
    for (int32_t x = 0; x < image->width; ++x) {
      for (int32_t c = 0; c < planes; ++c) {
        const size_t at = (size_t(x) * size_t(planes) + size_t(c)) * sizeof(float);
        float v;
        std::memcpy(&v, row + at, sizeof v);
        // Only +infinity is replaced; NaN and -infinity are left for the filter.
        if (std::isinf(v) && v > 0.0f) std::memcpy(row + at, &value[c], sizeof v);
      }
    }
  }
}

}  // namespace

NonFiniteCounts SettleNonFiniteSamples(HostImage* image, int32_t threads) {
  NonFiniteCounts counts;
  if (image->type != SampleType::F32 || image->height <= 0 || PlaneCount(*image) > kMostPlanes) return counts;
  const size_t height = size_t(image->height);
  // There are never more bands than rows. With 5 rows and 4 bands, perBand is 2, so the bands are
  // [0,2), [2,4), [4,5), and band 3 is empty and skipped.
  const size_t bands = std::min(ThreadsFor(threads), height);
  const size_t perBand = (height + bands - 1) / bands;
  // Each band's rows: [first, end) of band i.
  const auto band = [&](size_t i, auto work) {
    const size_t first = std::min(height, i * perBand), end = std::min(height, first + perBand);
    if (end > first) work(int32_t(first), int32_t(end));
  };
  // Each band fills only its own BandScan, so the parallel passes share no counters; the results
  // are merged below.
  std::vector<BandScan> scans(bands);
  RunParts(bands, [&](size_t i) {
    band(i, [&](int32_t first, int32_t end) { ScanRows(*image, first, end, &scans[i]); });
  });
  float value[kMostPlanes];
  std::fill(value, value + kMostPlanes, -std::numeric_limits<float>::infinity());
  for (const BandScan& s : scans) {
    counts.positiveInfinities += s.positiveInfinities;
    counts.others += s.others;
    for (int32_t c = 0; c < kMostPlanes; ++c) value[c] = std::max(value[c], s.brightest[c]);
  }
  // Without +infinity there is nothing to replace, and the second pass is skipped.
  if (counts.positiveInfinities == 0) return counts;
  // A plane whose finite maximum is still -infinity had no finite sample in any band.
  for (float& v : value) v = std::isfinite(v) ? v : 0.0f;
  RunParts(bands, [&](size_t i) {
    band(i, [&](int32_t first, int32_t end) { ReplaceInfinities(image, first, end, value); });
  });
  return counts;
}

std::string NonFiniteSamplesNote(const NonFiniteCounts& counts) {
  const uint64_t count = counts.positiveInfinities + counts.others;
  if (count == 0) return {};
  // What the filter reads in their place: a value of the picture's own
  // range, rather than one that would spread over the picture or stand out
  // of it as a spike.
  const std::string brightest = "the brightest finite sample of its channel in the image (0 when it has none)";
  // The wording names only the kinds that were actually found.
  const std::string read = counts.positiveInfinities == 0 ? "NaN and -infinity are read as 0"
                           : counts.others == 0 ? "+infinity is read as " + brightest
                                                : "NaN and -infinity are read as 0, +infinity as " + brightest;
  return "note: the input holds " + std::to_string(count) + (count == 1 ? " sample" : " samples") + " that " +
         (count == 1 ? "is" : "are") + " not a finite number (NaN or infinity); " + read;
}

std::string DropInvalidProfile(ImageMetadata* meta, int32_t colorPlanes) {
  if (meta->icc.empty()) return {};
  const std::string fault = ProfileFault(meta->icc, colorPlanes);
  if (fault.empty()) return {};
  meta->icc.clear();
  return "note: the input's colour profile is damaged (" + fault + "); the outputs are written without one";
}

const char* RasterRecordKind(const std::string& description) {
  // Gives the first position at or after `at` that is not whitespace, or npos.
  const auto after = [&](size_t at) { return description.find_first_not_of(" \t\r\n", at); };
  const size_t start = after(0);
  if (start == std::string::npos) return nullptr;
  if (description[start] == '{') {
    const size_t key = after(start + 1);
    // A JSON object counts here only when its first key is "shape".
    if (key != std::string::npos && description.compare(key, 7, "\"shape\"") == 0) return "tifffile's record of its raster (its shape)";
  }
  if (description.compare(start, 7, "ImageJ=") == 0) return "ImageJ's header of its raster";
  // An OME root counts either at the start or anywhere after an XML declaration.
  if (description.compare(start, 4, "<OME") == 0 ||
      (description.compare(start, 5, "<?xml") == 0 && description.find("<OME", start) != std::string::npos))
    return "an OME-XML record of its raster";
  return nullptr;
}

std::string DropRasterDescription(ImageMetadata* meta) {
  // The record's mark is at its start; an OME header's root within its
  // first lines.
  constexpr size_t kHead = 4096;
  // Only the first kHead bytes of the description are read, which is enough to find these marks.
  const char* kind = RasterRecordKind(ExifDescription(meta->exif, kHead));
  if (!kind) return {};
  ExifEdits drop;
  drop.dropDescription = true;
  // If the EXIF cannot be edited, the description stays and no note is given.
  if (!EditExif(&meta->exif, drop)) return {};
  return std::string("note: the input's description is ") + kind + ", not the result's; it is left out";
}

std::vector<std::string> SettleInput(HostImage* image, int32_t threads) {
  // The reader's notes come first; clear() leaves the moved-from list empty, so the notes are not
  // reported twice.
  std::vector<std::string> notes = std::move(image->meta.notes);
  image->meta.notes.clear();
  // A braced list is evaluated left to right, so the steps run, and their notes appear, in this
  // order.
  for (const std::string& note :
       {OrientationNote(image->meta.storedOrientation, image->width, image->height),
        NonFiniteSamplesNote(SettleNonFiniteSamples(image, threads)), DropInvalidProfile(&image->meta, image->colorPlanes),
        DropRasterDescription(&image->meta)}) {
    if (!note.empty()) notes.push_back(note);
  }
  return notes;
}

}  // namespace gyhost
