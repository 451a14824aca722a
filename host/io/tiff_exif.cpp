#include "host/io/tiff_exif.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace gyhost {

namespace {

constexpr uint16_t kExifPointer = 0x8769, kGpsPointer = 0x8825, kInteropPointer = 0xA005;
constexpr uint16_t kTextTags[] = {TIFFTAG_IMAGEDESCRIPTION, TIFFTAG_MAKE,   TIFFTAG_MODEL,        TIFFTAG_SOFTWARE,
                                  TIFFTAG_DATETIME,         TIFFTAG_ARTIST, TIFFTAG_HOSTCOMPUTER, TIFFTAG_COPYRIGHT};
// A bound on the entries of one IFD, against a damaged count. A value may
// be as large as the place it comes from can hold (a description of many
// megabytes is the user's as much as a short one); what the values of a
// block or file bring together is bounded by its size, so that damaged
// entries pointing at the same bytes cannot multiply them.
constexpr uint32_t kMaxEntries = 1000;
constexpr uint16_t kTypeAscii = 2, kTypeLong = 4;

struct Entry {
  uint16_t tag = 0, type = 0;
  uint32_t count = 0;
  std::vector<uint8_t> value;  // little-endian elements
};
using Ifd = std::vector<Entry>;

// The size of one element of a type, and the size its byte order applies to.
uint32_t TypeBytes(uint16_t type, uint32_t* unit) {
  static const uint8_t sizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
  static const uint8_t units[] = {0, 1, 1, 2, 4, 4, 1, 1, 2, 4, 4, 4, 8, 4};
  if (type == 0 || type >= sizeof sizes) return 0;
  *unit = units[type];
  return sizes[type];
}

// Reads bytes at an offset of the source: a block in memory or a file of
// `size` bytes. `valueBytes` is what its values may still bring.
struct Source {
  const uint8_t* bytes = nullptr;
  uint64_t size = 0;
  std::FILE* file = nullptr;
  bool little = true;
  uint64_t valueBytes = 0;
  uint32_t leftOut = 0;  // entries whose values could not be taken

  bool Read(uint64_t at, void* out, size_t n) const {
    if (at > size || n > size - at) return false;
    if (bytes) {
      std::memcpy(out, bytes + at, n);
      return true;
    }
    return file && std::fseek(file, long(at), SEEK_SET) == 0 && std::fread(out, 1, n, file) == n;
  }
  uint32_t Number(const uint8_t* p, size_t n) const {
    uint32_t v = 0;
    for (size_t i = 0; i < n; ++i) v |= uint32_t(p[little ? i : n - 1 - i]) << (8 * i);
    return v;
  }
};

bool ReadIfd(Source& s, uint64_t at, Ifd* out) {
  uint8_t two[2];
  if (!s.Read(at, two, 2)) return false;
  const uint32_t count = s.Number(two, 2);
  if (count > kMaxEntries) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t raw[12];
    if (!s.Read(at + 2 + 12 * uint64_t(i), raw, 12)) return false;
    Entry e;
    e.tag = uint16_t(s.Number(raw, 2));
    e.type = uint16_t(s.Number(raw + 2, 2));
    e.count = s.Number(raw + 4, 4);
    uint32_t unit = 1;
    const uint32_t size = TypeBytes(e.type, &unit);
    const uint64_t bytes = uint64_t(size) * e.count;
    // A type unknown here, or a value past the end of its source or beyond
    // what the source holds: damaged, and left out.
    // Each is counted, for the note that names what was left out.
    if (size == 0 || bytes > s.size) {
      ++s.leftOut;
      continue;
    }
    if (bytes > 4) {
      const uint64_t from = s.Number(raw + 8, 4);
      if (from > s.size || bytes > s.size - from || bytes > s.valueBytes) {
        ++s.leftOut;
        continue;
      }
      s.valueBytes -= bytes;
    }
    e.value.resize(size_t(bytes));
    if (bytes <= 4) std::memcpy(e.value.data(), raw + 8, size_t(bytes));
    else if (!s.Read(s.Number(raw + 8, 4), e.value.data(), size_t(bytes))) {
      ++s.leftOut;
      continue;
    }
    if (!s.little)
      for (size_t k = 0; k + unit <= e.value.size(); k += unit)
        for (uint32_t a = 0, b = unit - 1; a < b; ++a, --b) std::swap(e.value[k + a], e.value[k + b]);
    out->push_back(std::move(e));
  }
  return true;
}

uint32_t LittleNumber(const std::vector<uint8_t>& v) {
  uint32_t n = 0;
  for (size_t i = 0; i < 4 && i < v.size(); ++i) n |= uint32_t(v[i]) << (8 * i);
  return n;
}

void Put(std::vector<uint8_t>* out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(uint8_t(v >> (8 * i)));
}

// The bytes WriteIfd appends for `ifd`, at most.
size_t IfdBytes(const Ifd& ifd) {
  size_t bytes = 1 + 2 + 12 * ifd.size() + 4;
  for (const Entry& e : ifd)
    if (e.value.size() > 4) bytes += e.value.size() + 1;
  return bytes;
}

// Appends a little-endian IFD whose first byte lands at `base + out->size()`;
// answers that offset. The values move into `out` one by one, each let go
// of as it goes, so that a value of megabytes is held about once.
uint32_t WriteIfd(std::vector<uint8_t>* out, uint64_t base, Ifd* ifd) {
  std::sort(ifd->begin(), ifd->end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
  out->reserve(out->size() + IfdBytes(*ifd));
  if ((base + out->size()) & 1) out->push_back(0);
  const uint32_t at = uint32_t(base + out->size());
  uint32_t data = at + 2 + 12 * uint32_t(ifd->size()) + 4;
  Put(out, uint32_t(ifd->size()), 2);
  for (const Entry& e : *ifd) {
    Put(out, e.tag, 2);
    Put(out, e.type, 2);
    Put(out, e.count, 4);
    if (e.value.size() <= 4) {
      for (size_t i = 0; i < 4; ++i) out->push_back(i < e.value.size() ? e.value[i] : 0);
    } else {
      Put(out, data, 4);
      data += uint32_t(e.value.size() + (e.value.size() & 1));  // values start on a word boundary
    }
  }
  Put(out, 0, 4);
  for (Entry& e : *ifd) {
    if (e.value.size() <= 4) continue;
    out->insert(out->end(), e.value.begin(), e.value.end());
    if (e.value.size() & 1) out->push_back(0);
    std::vector<uint8_t>().swap(e.value);
  }
  return at;
}

// A pointer inside the EXIF IFD would point into the place it came from;
// the Interop IFD it points to marks a camera's JPEG file, and a TIFF may
// not carry one: not carried.
void DropInteropPointer(Ifd* ifd) {
  Ifd kept;
  for (Entry& e : *ifd)
    if (e.tag != kInteropPointer) kept.push_back(std::move(e));
  *ifd = std::move(kept);
}

// The IFDs of a block: IFD0, and the EXIF and GPS IFDs it points to.
struct Block {
  Ifd ifd0, exif, gps;
  uint32_t leftOut = 0;  // entries of them whose values could not be taken
};

bool ParseBlock(const std::vector<uint8_t>& bytes, Block* b) {
  if (bytes.size() < 8) return false;
  Source s;
  s.bytes = bytes.data();
  s.size = s.valueBytes = bytes.size();
  if (bytes[0] == 'I' && bytes[1] == 'I') s.little = true;
  else if (bytes[0] == 'M' && bytes[1] == 'M') s.little = false;
  else return false;
  if (s.Number(bytes.data() + 2, 2) != 42 || !ReadIfd(s, s.Number(bytes.data() + 4, 4), &b->ifd0)) return false;
  for (const Entry& e : b->ifd0) {
    if (e.tag == kExifPointer) ReadIfd(s, LittleNumber(e.value), &b->exif);
    if (e.tag == kGpsPointer) ReadIfd(s, LittleNumber(e.value), &b->gps);
  }
  DropInteropPointer(&b->exif);
  b->leftOut = s.leftOut;
  return true;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

bool SetTiffExifFields(TIFF* tif, const std::vector<uint8_t>& exif) {
  Block b;
  if (!ParseBlock(exif, &b)) return true;
  bool set = true;
  for (Entry& e : b.ifd0) {
    if (e.type != kTypeAscii || e.value.empty()) continue;
    for (uint16_t tag : kTextTags)
      if (e.tag == tag) {
        // libtiff takes the text up to its NUL, and keeps its own copy: no
        // third one is made of a long description.
        if (e.value.back() != 0) e.value.push_back(0);
        set = TIFFSetField(tif, tag, reinterpret_cast<const char*>(e.value.data())) && set;
      }
  }
  if (!b.exif.empty()) set = TIFFSetField(tif, TIFFTAG_EXIFIFD, uint64_t(0)) && set;
  if (!b.gps.empty()) set = TIFFSetField(tif, TIFFTAG_GPSIFD, uint64_t(0)) && set;
  return set;
}

bool AppendTiffExif(const std::string& path, const std::vector<uint8_t>& exif, std::string* error) {
  Block b;
  if (!ParseBlock(exif, &b) || (b.exif.empty() && b.gps.empty())) return true;
  const std::string failed = "cannot add the EXIF data to the TIFF file";
  std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "r+b"));
  uint8_t header[8];
  if (!f || std::fread(header, 1, 8, f.get()) != 8) {
    *error = failed;
    return false;
  }
  // libtiff writes this machine's order; the IFDs appended here are
  // little-endian, as is every file it writes on the machines we build for.
  Source s;
  s.file = f.get();
  s.size = UINT64_MAX;  // the file this writer made, growing as the IFDs go in
  if (header[0] != 'I' || header[1] != 'I' || s.Number(header + 2, 2) != 42) {
    *error = failed + ": not a little-endian classic TIFF";
    return false;
  }
  const uint32_t ifd0 = s.Number(header + 4, 4);
  if (std::fseek(f.get(), 0, SEEK_END) != 0) {
    *error = failed;
    return false;
  }
  const long end = std::ftell(f.get());
  std::vector<uint8_t> tail;
  tail.reserve(IfdBytes(b.exif) + IfdBytes(b.gps));
  const uint32_t exifAt = b.exif.empty() ? 0 : WriteIfd(&tail, uint64_t(end), &b.exif);
  const uint32_t gpsAt = b.gps.empty() ? 0 : WriteIfd(&tail, uint64_t(end), &b.gps);
  if (uint64_t(end) + tail.size() > 0xFFFFFFFFull || std::fwrite(tail.data(), 1, tail.size(), f.get()) != tail.size()) {
    *error = failed;
    return false;
  }
  uint8_t two[2];
  if (!s.Read(ifd0, two, 2)) {
    *error = failed;
    return false;
  }
  int patched = 0;
  for (uint32_t i = 0, n = s.Number(two, 2); i < n && i < kMaxEntries; ++i) {
    uint8_t raw[12];
    const uint64_t at = ifd0 + 2 + 12 * uint64_t(i);
    if (!s.Read(at, raw, 12)) break;
    const uint16_t tag = uint16_t(s.Number(raw, 2));
    const uint32_t value = tag == kExifPointer ? exifAt : tag == kGpsPointer ? gpsAt : 0;
    if (value == 0) continue;
    std::vector<uint8_t> bytes;
    Put(&bytes, value, 4);
    if (std::fseek(f.get(), long(at + 8), SEEK_SET) != 0 || std::fwrite(bytes.data(), 1, 4, f.get()) != 4) break;
    ++patched;
  }
  if (patched != int(!b.exif.empty()) + int(!b.gps.empty()) || std::fflush(f.get()) != 0) {
    *error = failed;
    return false;
  }
  return true;
}

uint32_t TiffExifEntriesLeftOut(const std::vector<uint8_t>& exif) {
  Block b;
  return ParseBlock(exif, &b) ? b.leftOut : 0;
}

std::string ExifEntriesLeftOutNote(uint32_t entries, const std::string& where) {
  if (entries == 0) return {};
  return std::to_string(entries) + (entries == 1 ? " EXIF entry" : " EXIF entries") + " left out of " + where +
         " (a value past the end of its block, of a type unknown here, or shared with other entries past what "
         "the block holds, as only damaged or crafted EXIF has)";
}

std::vector<uint8_t> ReadTiffExif(TIFF* tif, const std::string& path, uint32_t* leftOut) {
  Block b;
  std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
  uint8_t header[4];
  if (!f || std::fread(header, 1, 4, f.get()) != 4) return {};
  Source s;
  s.file = f.get();
  s.little = header[0] == 'I';
  struct stat st {};
  if (fstat(fileno(f.get()), &st) != 0 || st.st_size <= 0) return {};
  s.size = s.valueBytes = uint64_t(st.st_size);
  uint64_t offset = 0;
  if (TIFFGetField(tif, TIFFTAG_EXIFIFD, &offset) && offset > 0) ReadIfd(s, offset, &b.exif);
  offset = 0;
  if (TIFFGetField(tif, TIFFTAG_GPSIFD, &offset) && offset > 0) ReadIfd(s, offset, &b.gps);
  DropInteropPointer(&b.exif);
  if (leftOut) *leftOut = s.leftOut;
  // The file's own descriptive text is its EXIF as much as the EXIF IFD
  // is (a reader shows both as the picture's): it goes on with or without one.
  for (uint16_t tag : kTextTags) {
    char* text = nullptr;
    if (!TIFFGetField(tif, tag, &text) || !text) continue;
    Entry e{tag, kTypeAscii, uint32_t(std::strlen(text) + 1), {}};
    e.value.assign(text, text + e.count);
    b.ifd0.push_back(std::move(e));
  }
  if (b.ifd0.empty() && b.exif.empty() && b.gps.empty()) return {};
  std::vector<uint8_t> out = {'I', 'I', 42, 0, 0, 0, 0, 0};
  out.reserve(out.size() + IfdBytes(b.exif) + IfdBytes(b.gps) + IfdBytes(b.ifd0) + 24);
  auto pointer = [&](uint16_t tag, uint32_t at) {
    Entry e{tag, kTypeLong, 1, {}};
    Put(&e.value, at, 4);
    b.ifd0.push_back(std::move(e));
  };
  if (!b.exif.empty()) pointer(kExifPointer, WriteIfd(&out, 0, &b.exif));
  if (!b.gps.empty()) pointer(kGpsPointer, WriteIfd(&out, 0, &b.gps));
  const uint32_t ifd0 = WriteIfd(&out, 0, &b.ifd0);
  for (int i = 0; i < 4; ++i) out[size_t(4 + i)] = uint8_t(ifd0 >> (8 * i));
  return out;
}

}  // namespace gyhost
