#include "host/io/exif_edit.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace gyhost {

namespace {

constexpr uint16_t kImageWidth = 0x0100, kImageLength = 0x0101, kDescription = 0x010E, kStripOffsets = 0x0111,
                   kOrientation = 0x0112, kStripByteCounts = 0x0117, kSoftware = 0x0131, kThumbnailAt = 0x0201,
                   kThumbnailBytes = 0x0202, kExifPointer = 0x8769, kGpsPointer = 0x8825, kPixelX = 0xA002,
                   kPixelY = 0xA003, kInteropPointer = 0xA005;
constexpr uint16_t kTypeAscii = 2, kTypeShort = 3, kTypeLong = 4;
// As many entries as one IFD may bring before it counts as damaged.
constexpr uint32_t kMaxEntries = 1000;
constexpr uint64_t kEntryBytes = 12;

uint32_t TypeBytes(uint16_t type) {
  static const uint8_t sizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
  return type < sizeof sizes ? sizes[type] : 0;
}

// Byte ranges [from, to).
using Range = std::pair<uint64_t, uint64_t>;

// The block, read and written in its own byte order, every access checked.
struct View {
  const std::vector<uint8_t>* in = nullptr;
  std::vector<uint8_t>* bytes = nullptr;  // null where the block is only read
  bool little = true;

  uint64_t Size() const { return in->size(); }
  bool Fits(uint64_t at, uint64_t n) const { return at <= Size() && n <= Size() - at; }
  uint32_t Get(uint64_t at, int n) const {
    if (!Fits(at, uint64_t(n))) return 0;
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v |= uint32_t((*in)[size_t(at) + size_t(little ? i : n - 1 - i)]) << (8 * i);
    return v;
  }
  void Put(uint64_t at, uint32_t v, int n) {
    if (!bytes || !Fits(at, uint64_t(n))) return;
    for (int i = 0; i < n; ++i) (*bytes)[size_t(at) + size_t(little ? i : n - 1 - i)] = uint8_t(v >> (8 * i));
  }
};

// An IFD whose table (count, entries and the next IFD's offset) lies
// inside the block.
struct Ifd {
  uint64_t at = 0;
  uint32_t count = 0;
  uint64_t Entry(uint32_t i) const { return at + 2 + kEntryBytes * i; }
  uint64_t Next() const { return Entry(count); }
  Range Table() const { return {at, Next() + 4}; }
};

bool OpenIfd(const View& v, uint64_t at, Ifd* ifd) {
  if (at < 8 || !v.Fits(at, 2)) return false;
  ifd->at = at;
  ifd->count = v.Get(at, 2);
  return ifd->count <= kMaxEntries && v.Fits(at + 2, kEntryBytes * ifd->count + 4);
}

bool OpenHeader(const std::vector<uint8_t>& block, View* v, Ifd* ifd0) {
  v->in = &block;
  if (block.size() < 8) return false;
  if (block[0] == 'I' && block[1] == 'I') v->little = true;
  else if (block[0] == 'M' && block[1] == 'M') v->little = false;
  else return false;
  return v->Get(2, 2) == 42 && OpenIfd(*v, v->Get(4, 4), ifd0);
}

uint16_t Tag(const View& v, uint64_t entry) { return uint16_t(v.Get(entry, 2)); }

// Where an entry's value lies: inside the entry or at its offset; false
// for a type unknown here or a value past the block's end.
bool ValueRange(const View& v, uint64_t entry, Range* range) {
  const uint64_t size = uint64_t(TypeBytes(uint16_t(v.Get(entry + 2, 2)))) * v.Get(entry + 4, 4);
  if (size == 0 && TypeBytes(uint16_t(v.Get(entry + 2, 2))) == 0) return false;
  const uint64_t from = size <= 4 ? entry + 8 : v.Get(entry + 8, 4);
  if (!v.Fits(from, size)) return false;
  *range = {from, from + size};
  return true;
}

// Element k of a SHORT or LONG entry; false for another type or one past
// its count or the block.
bool Number(const View& v, uint64_t entry, uint32_t k, uint32_t* out) {
  const uint16_t type = uint16_t(v.Get(entry + 2, 2));
  Range r;
  if ((type != kTypeShort && type != kTypeLong) || k >= v.Get(entry + 4, 4) || !ValueRange(v, entry, &r)) return false;
  const int n = type == kTypeShort ? 2 : 4;
  *out = v.Get(r.first + uint64_t(n) * k, n);
  return true;
}

// A single SHORT or LONG set to `value`, as a LONG where a SHORT cannot
// hold it.
void SetNumber(View* v, uint64_t entry, uint32_t value) {
  const uint16_t type = uint16_t(v->Get(entry + 2, 2));
  if ((type != kTypeShort && type != kTypeLong) || v->Get(entry + 4, 4) != 1) return;
  v->Put(entry + 8, 0, 4);
  if (type == kTypeShort && value <= 0xFFFF) {
    v->Put(entry + 8, value, 2);
    return;
  }
  v->Put(entry + 2, kTypeLong, 2);
  v->Put(entry + 8, value, 4);
}

// The values an IFD keeps out of its table.
void AddValues(const View& v, const Ifd& ifd, std::vector<Range>* kept) {
  for (uint32_t i = 0; i < ifd.count; ++i) {
    Range r;
    if (ValueRange(v, ifd.Entry(i), &r) && r.second - r.first > 4) kept->push_back(r);
  }
}

// Clears the bytes of `range` that no range of `kept` covers: what is left
// out goes from the file, and bytes that a damaged block shares with what
// stays are left to it.
void ZeroOutside(View* v, Range range, std::vector<Range> kept) {
  range.second = std::min(range.second, v->Size());
  std::sort(kept.begin(), kept.end());
  uint64_t at = range.first;
  for (const Range& k : kept) {
    if (at >= range.second) break;
    if (k.second <= at || k.first >= range.second) continue;
    if (k.first > at) std::fill(v->bytes->begin() + ptrdiff_t(at), v->bytes->begin() + ptrdiff_t(k.first), 0);
    at = std::max(at, k.second);
  }
  if (at < range.second)
    std::fill(v->bytes->begin() + ptrdiff_t(at), v->bytes->begin() + ptrdiff_t(range.second), 0);
}

// IFD1's table, its values and the thumbnail they point to.
std::vector<Range> ThumbnailRanges(const View& v, const Ifd& ifd1) {
  std::vector<Range> out = {ifd1.Table()};
  AddValues(v, ifd1, &out);
  uint64_t jpegAt = 0, offsets = 0, counts = 0;
  bool jpeg = false;
  uint32_t jpegBytes = 0;
  for (uint32_t i = 0; i < ifd1.count; ++i) {
    const uint64_t e = ifd1.Entry(i);
    uint32_t n = 0;
    switch (Tag(v, e)) {
      case kThumbnailAt:
        jpeg = Number(v, e, 0, &n) || jpeg;
        jpegAt = n;
        break;
      case kThumbnailBytes:
        if (Number(v, e, 0, &n)) jpegBytes = n;
        break;
      case kStripOffsets: offsets = e; break;
      case kStripByteCounts: counts = e; break;
      default: break;
    }
  }
  if (jpeg && v.Fits(jpegAt, jpegBytes)) out.push_back({jpegAt, jpegAt + jpegBytes});
  for (uint32_t k = 0; offsets && counts && k < kMaxEntries; ++k) {
    uint32_t at = 0, n = 0;
    if (!Number(v, offsets, k, &at) || !Number(v, counts, k, &n)) break;
    if (v.Fits(at, n)) out.push_back({at, uint64_t(at) + n});
  }
  return out;
}

void PutText(View* v, uint64_t at, const std::string& text, uint64_t room) {
  for (uint64_t i = 0; i < room; ++i) (*v->bytes)[size_t(at + i)] = i < text.size() ? uint8_t(text[size_t(i)]) : 0;
}

// Writes `text` into an existing ASCII entry where its room holds it.
bool SoftwareInPlace(View* v, uint64_t entry, const std::string& text) {
  const uint32_t count = v->Get(entry + 4, 4);
  const uint64_t need = text.size() + 1;
  Range r;
  if (v->Get(entry + 2, 2) != kTypeAscii || !ValueRange(*v, entry, &r)) return false;
  if (need <= 4) {
    v->Put(entry + 4, uint32_t(need), 4);
    PutText(v, entry + 8, text, 4);
    return true;
  }
  if (count < need || count <= 4) return false;
  PutText(v, r.first, text, count);
  v->Put(entry + 4, uint32_t(need), 4);
  return true;
}

// The end of what stays; the zeros after it (a thumbnail's cleared bytes)
// go too. A byte not zero past it is of something not walked here (a
// preview a maker note points to) and keeps the block whole.
void TrimZeros(View* v, const std::vector<Range>& kept) {
  uint64_t end = 8;
  for (const Range& k : kept) end = std::max(end, k.second);
  end += end & 1;
  if (end >= v->Size()) return;
  if (std::any_of(v->bytes->begin() + ptrdiff_t(end), v->bytes->end(), [](uint8_t b) { return b != 0; })) return;
  v->bytes->resize(size_t(end));
}

}  // namespace

int ExifOrientation(const std::vector<uint8_t>& block) {
  View v;
  Ifd ifd0;
  if (!OpenHeader(block, &v, &ifd0)) return 0;
  for (uint32_t i = 0; i < ifd0.count; ++i) {
    uint32_t o = 0;
    if (Tag(v, ifd0.Entry(i)) == kOrientation && Number(v, ifd0.Entry(i), 0, &o)) return o >= 1 && o <= 8 ? int(o) : 0;
  }
  return 0;
}

std::string ExifDescription(const std::vector<uint8_t>& block, size_t most) {
  View v;
  Ifd ifd0;
  if (!OpenHeader(block, &v, &ifd0)) return {};
  for (uint32_t i = 0; i < ifd0.count; ++i) {
    Range r;
    const uint64_t e = ifd0.Entry(i);
    if (Tag(v, e) != kDescription || v.Get(e + 2, 2) != kTypeAscii || !ValueRange(v, e, &r)) continue;
    const auto from = block.begin() + ptrdiff_t(r.first);
    const auto to = from + ptrdiff_t(std::min<uint64_t>(r.second - r.first, most));
    return std::string(from, std::find(from, to, uint8_t(0)));
  }
  return {};
}

bool ExifHasThumbnail(const std::vector<uint8_t>& block) {
  View v;
  Ifd ifd0;
  return OpenHeader(block, &v, &ifd0) && v.Get(ifd0.Next(), 4) != 0;
}

bool EditExif(std::vector<uint8_t>* block, const ExifEdits& edits) {
  View v;
  Ifd ifd0;
  if (!OpenHeader(*block, &v, &ifd0)) return false;
  v.bytes = block;
  // What stays, IFD0's table apart: its values, the IFDs it points to and theirs.
  std::vector<Range> kept = {{0, 8}};
  int64_t description = -1, software = -1;
  for (uint32_t i = 0; i < ifd0.count; ++i) {
    const uint64_t e = ifd0.Entry(i);
    const uint16_t tag = Tag(v, e);
    Range r;
    const bool dropped = tag == kDescription && edits.dropDescription;
    if (!dropped && ValueRange(v, e, &r) && r.second - r.first > 4) kept.push_back(r);
    uint32_t at = 0;
    Ifd sub;
    if (tag == kOrientation && edits.upright) SetNumber(&v, e, 1);
    if (tag == kImageWidth && edits.width > 0) SetNumber(&v, e, uint32_t(edits.width));
    if (tag == kImageLength && edits.height > 0) SetNumber(&v, e, uint32_t(edits.height));
    if (tag == kDescription) description = i;
    if (tag == kSoftware) software = i;
    if ((tag == kExifPointer || tag == kGpsPointer) && Number(v, e, 0, &at) && OpenIfd(v, at, &sub)) {
      kept.push_back(sub.Table());
      AddValues(v, sub, &kept);
      for (uint32_t k = 0; tag == kExifPointer && k < sub.count; ++k) {
        const uint64_t s = sub.Entry(k);
        Ifd interop;
        if (Tag(v, s) == kPixelX && edits.width > 0) SetNumber(&v, s, uint32_t(edits.width));
        if (Tag(v, s) == kPixelY && edits.height > 0) SetNumber(&v, s, uint32_t(edits.height));
        if (Tag(v, s) == kInteropPointer && Number(v, s, 0, &at) && OpenIfd(v, at, &interop)) {
          kept.push_back(interop.Table());
          AddValues(v, interop, &kept);
        }
      }
    }
  }
  std::vector<Range> keptWithTable = kept;
  keptWithTable.push_back(ifd0.Table());
  if (edits.dropThumbnail) {
    Ifd ifd1;
    if (OpenIfd(v, v.Get(ifd0.Next(), 4), &ifd1))
      for (const Range& r : ThumbnailRanges(v, ifd1)) ZeroOutside(&v, r, keptWithTable);
    v.Put(ifd0.Next(), 0, 4);
  } else if (Ifd ifd1; OpenIfd(v, v.Get(ifd0.Next(), 4), &ifd1)) {
    // Kept, the thumbnail is kept whole where it is.
    for (const Range& r : ThumbnailRanges(v, ifd1)) {
      kept.push_back(r);
      keptWithTable.push_back(r);
    }
  }
  if (description >= 0 && edits.dropDescription) {
    Range r;
    if (ValueRange(v, ifd0.Entry(uint32_t(description)), &r) && r.second - r.first > 4) ZeroOutside(&v, r, keptWithTable);
  }
  const bool softwareFits =
      edits.software.empty() || (software >= 0 && SoftwareInPlace(&v, ifd0.Entry(uint32_t(software)), edits.software));
  if (softwareFits) {
    if (description >= 0 && edits.dropDescription) {
      // The entries after it move up one place, the next IFD's offset with them.
      const uint64_t from = ifd0.Entry(uint32_t(description));
      const uint64_t end = ifd0.Next() + 4;
      std::copy(block->begin() + ptrdiff_t(from + kEntryBytes), block->begin() + ptrdiff_t(end),
                block->begin() + ptrdiff_t(from));
      std::fill(block->begin() + ptrdiff_t(end - kEntryBytes), block->begin() + ptrdiff_t(end), 0);
      v.Put(ifd0.at, ifd0.count - 1, 2);
    }
    TrimZeros(&v, keptWithTable);
    return true;
  }
  // IFD0 has no room for the new entry: it is made again at the block's
  // end, its entries as they were (their values stay where they are).
  std::vector<std::array<uint8_t, kEntryBytes>> entries;
  for (uint32_t i = 0; i < ifd0.count; ++i) {
    if ((int64_t(i) == description && edits.dropDescription) || int64_t(i) == software) continue;
    std::array<uint8_t, kEntryBytes> raw;
    std::copy_n(block->begin() + ptrdiff_t(ifd0.Entry(i)), kEntryBytes, raw.begin());
    entries.push_back(raw);
  }
  const uint32_t next = v.Get(ifd0.Next(), 4);
  const uint64_t need = edits.software.size() + 1;
  // Offsets are of 32 bits: a block that could not address the new IFD
  // keeps the one it has.
  if (v.Size() + 2 + 2 + kEntryBytes * (entries.size() + 1) + 4 + need + 1 > 0xFFFFFFFFull) return true;
  ZeroOutside(&v, ifd0.Table(), kept);
  TrimZeros(&v, kept);
  const uint64_t tableAt = v.Size() + (v.Size() & 1);
  const uint64_t valueAt = tableAt + 2 + kEntryBytes * (entries.size() + 1) + 4;
  std::array<uint8_t, kEntryBytes> added{};
  block->reserve(size_t(valueAt + need + (need & 1)));
  block->resize(size_t(valueAt + need + (need & 1)), 0);
  // The new entry, in the block's order.
  {
    std::vector<uint8_t> scratch(kEntryBytes, 0);
    View s{&scratch, &scratch, v.little};
    s.Put(0, kSoftware, 2);
    s.Put(2, kTypeAscii, 2);
    s.Put(4, uint32_t(need), 4);
    s.Put(8, uint32_t(valueAt), 4);
    std::copy(scratch.begin(), scratch.end(), added.begin());
  }
  entries.push_back(added);
  std::stable_sort(entries.begin(), entries.end(), [&](const auto& a, const auto& b) {
    const auto tag = [&](const std::array<uint8_t, kEntryBytes>& e) {
      return v.little ? uint16_t(e[0] | e[1] << 8) : uint16_t(e[0] << 8 | e[1]);
    };
    return tag(a) < tag(b);
  });
  v.Put(tableAt, uint32_t(entries.size()), 2);
  for (size_t i = 0; i < entries.size(); ++i)
    std::copy(entries[i].begin(), entries[i].end(), block->begin() + ptrdiff_t(tableAt + 2 + kEntryBytes * i));
  v.Put(tableAt + 2 + kEntryBytes * entries.size(), next, 4);
  PutText(&v, valueAt, edits.software, need);
  v.Put(4, uint32_t(tableAt), 4);
  return true;
}

}  // namespace gyhost
