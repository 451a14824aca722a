// A result's EXIF is the input's with what it says of the input's raster
// made the result's own: every other entry keeps its bytes and its place
// (a maker note's offsets point into the block), and a damaged or hostile
// block is never read or written past its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "host/io/exif_edit.h"

namespace gyhost {
namespace {

constexpr uint16_t kAscii = 2, kShort = 3, kLong = 4, kUndefined = 7;

struct Field {
  uint16_t tag, type;
  std::vector<uint8_t> value;  // in the block's order
  uint32_t count;
};

// A block in either byte order: IFD0, an EXIF IFD, and an IFD1 with a
// JPEG thumbnail when `thumbnail` is not empty. Values go after each table.
class BlockMaker {
 public:
  explicit BlockMaker(bool little) : little_(little) {
    bytes_ = {uint8_t(little ? 'I' : 'M'), uint8_t(little ? 'I' : 'M'), 0, 0, 0, 0, 0, 0};
    Put(2, 42, 2);
  }
  std::vector<uint8_t> Number(uint32_t v, int n) const {
    std::vector<uint8_t> out(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i) out[size_t(little_ ? i : n - 1 - i)] = uint8_t(v >> (8 * i));
    return out;
  }
  Field Short(uint16_t tag, uint16_t v) const { return {tag, kShort, Number(v, 2), 1}; }
  Field Text(uint16_t tag, const std::string& s) const {
    std::vector<uint8_t> v(s.begin(), s.end());
    v.push_back(0);
    return {tag, kAscii, v, uint32_t(v.size())};
  }
  Field Bytes(uint16_t tag, const std::vector<uint8_t>& v) const { return {tag, kUndefined, v, uint32_t(v.size())}; }

  // Writes an IFD at the end; answers where it starts and where each
  // field's value went (0 for values inside their entry).
  uint32_t Ifd(std::vector<Field> fields, std::vector<uint32_t>* valueAt = nullptr,
               std::vector<uint32_t>* pointerEntry = nullptr) {
    if (bytes_.size() & 1) bytes_.push_back(0);
    const uint32_t at = uint32_t(bytes_.size());
    uint32_t data = at + 2 + 12 * uint32_t(fields.size()) + 4;
    Append(Number(uint32_t(fields.size()), 2));
    for (const Field& f : fields) {
      if (pointerEntry) pointerEntry->push_back(uint32_t(bytes_.size()));
      Append(Number(f.tag, 2));
      Append(Number(f.type, 2));
      Append(Number(f.count, 4));
      if (f.value.size() <= 4) {
        std::vector<uint8_t> inline4 = f.value;
        inline4.resize(4, 0);
        Append(inline4);
        if (valueAt) valueAt->push_back(0);
      } else {
        Append(Number(data, 4));
        if (valueAt) valueAt->push_back(data);
        data += uint32_t(f.value.size() + (f.value.size() & 1));
      }
    }
    nextAt_ = uint32_t(bytes_.size());
    Append(Number(0, 4));
    for (const Field& f : fields)
      if (f.value.size() > 4) {
        Append(f.value);
        if (f.value.size() & 1) bytes_.push_back(0);
      }
    return at;
  }
  void Put(size_t at, uint32_t v, int n) {
    const std::vector<uint8_t> b = Number(v, n);
    std::copy(b.begin(), b.end(), bytes_.begin() + ptrdiff_t(at));
  }
  void Append(const std::vector<uint8_t>& v) { bytes_.insert(bytes_.end(), v.begin(), v.end()); }
  uint32_t NextAt() const { return nextAt_; }
  std::vector<uint8_t>& bytes() { return bytes_; }

 private:
  bool little_;
  uint32_t nextAt_ = 0;
  std::vector<uint8_t> bytes_;
};

std::vector<uint8_t> Pattern(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t(seed + i * 31 / 7 + 1);
  return v;
}

bool HasRun(const std::vector<uint8_t>& hay, const std::vector<uint8_t>& needle) {
  return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

// A camera's block: IFD0 (orientation, software, description, a pointer
// to the EXIF IFD), the EXIF IFD with the sizes and a maker note, and a
// thumbnail in IFD1 after them all.
struct CameraBlock {
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> makerNote, thumbnail;
  uint32_t makerNoteAt = 0;
};

CameraBlock MakeCameraBlock(bool little, const std::string& software, const std::string& description,
                            size_t makerNoteBytes = 40) {
  BlockMaker m(little);
  CameraBlock c;
  c.makerNote = Pattern(makerNoteBytes, 3);
  c.thumbnail = Pattern(600, 9);
  c.thumbnail[0] = 0xFF, c.thumbnail[1] = 0xD8;
  std::vector<Field> ifd0 = {m.Short(0x0112, 6), Field{0x8769, kLong, m.Number(0, 4), 1}};
  if (!software.empty()) ifd0.push_back(m.Text(0x0131, software));
  if (!description.empty()) ifd0.push_back(m.Text(0x010E, description));
  std::sort(ifd0.begin(), ifd0.end(), [](const Field& a, const Field& b) { return a.tag < b.tag; });
  std::vector<uint32_t> entries;
  m.Put(4, m.Ifd(ifd0, nullptr, &entries), 4);
  const uint32_t ifd0Next = m.NextAt();
  std::vector<uint32_t> values;
  const uint32_t exif = m.Ifd({Field{0x927C, kUndefined, c.makerNote, uint32_t(c.makerNote.size())},
                               m.Short(0xA002, 4032), m.Short(0xA003, 3024)},
                              &values);
  c.makerNoteAt = values[0];
  for (size_t i = 0; i < ifd0.size(); ++i)
    if (ifd0[i].tag == 0x8769) m.Put(entries[i] + 8, exif, 4);
  const uint32_t thumbAt = uint32_t(m.bytes().size() + 64);
  const uint32_t ifd1 = m.Ifd({Field{0x0201, kLong, m.Number(thumbAt, 4), 1},
                               Field{0x0202, kLong, m.Number(uint32_t(c.thumbnail.size()), 4), 1}});
  m.Put(ifd0Next, ifd1, 4);
  m.bytes().resize(thumbAt, 0);
  m.Append(c.thumbnail);
  c.bytes = m.bytes();
  return c;
}

// IFD0's and the EXIF IFD's tags as read by walking the block plainly (a
// reader apart from the one under test): tag -> first number or text.
struct Seen {
  int orientation = 0;
  uint32_t pixelX = 0, pixelY = 0;
  std::string software, description;
  uint32_t next = 0;
};

Seen Read(const std::vector<uint8_t>& b) {
  const bool little = b[0] == 'I';
  const auto get = [&](size_t at, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v |= uint32_t(b.at(at + size_t(little ? i : n - 1 - i))) << (8 * i);
    return v;
  };
  Seen s;
  const auto walk = [&](uint32_t at, auto& self) -> void {
    const uint32_t count = get(at, 2);
    for (uint32_t i = 0; i < count; ++i) {
      const size_t e = at + 2 + 12 * i;
      const uint16_t tag = uint16_t(get(e, 2)), type = uint16_t(get(e + 2, 2));
      const uint32_t n = get(e + 4, 4);
      const uint32_t number = type == kShort ? get(e + 8, 2) : get(e + 8, 4);
      const auto text = [&] {
        const size_t from = n <= 4 ? e + 8 : get(e + 8, 4);
        return std::string(b.begin() + ptrdiff_t(from), b.begin() + ptrdiff_t(from + n - 1));
      };
      if (tag == 0x0112) s.orientation = int(number);
      if (tag == 0xA002) s.pixelX = number;
      if (tag == 0xA003) s.pixelY = number;
      if (tag == 0x0131) s.software = text();
      if (tag == 0x010E) s.description = text();
      if (tag == 0x8769) self(number, self);
    }
    if (at == get(4, 4)) s.next = get(at + 2 + 12 * count, 4);
  };
  walk(get(4, 4), walk);
  return s;
}

TEST(ExifEdit, AResultsBlockSaysWhatTheResultIsAndKeepsTheRest) {
  const struct {
    const char* name;
    const char* software;     // the input's, "" none
    const char* description;  // the input's, "" none
    bool dropDescription;
  } cases[] = {
      {"no software", "", "", false},
      {"a short name, inside its entry", "Cam", "", false},
      {"a name shorter than ours", "GIMP 2", "A bridge", false},
      {"a longer name", "tifffile.py", "{\"shape\": [512, 1024, 3]}", true},
      {"a longer name, description kept", "Camera firmware 1.02", "A bridge at night", false},
  };
  for (const bool little : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (little ? " (II)" : " (MM)"));
      const CameraBlock in = MakeCameraBlock(little, c.software, c.description);
      ASSERT_EQ(ExifOrientation(in.bytes), 6);
      ASSERT_TRUE(ExifHasThumbnail(in.bytes));
      std::vector<uint8_t> out = in.bytes;
      ExifEdits e;
      e.upright = e.dropThumbnail = true;
      e.dropDescription = c.dropDescription;
      e.width = 800;
      e.height = 400;
      e.software = "gyrelle";
      ASSERT_TRUE(EditExif(&out, e));
      const Seen s = Read(out);
      EXPECT_EQ(s.orientation, 1);
      EXPECT_EQ(ExifOrientation(out), 1);
      EXPECT_EQ(s.pixelX, 800u);
      EXPECT_EQ(s.pixelY, 400u);
      EXPECT_EQ(s.software, "gyrelle");
      EXPECT_EQ(s.description, c.dropDescription ? "" : c.description);
      EXPECT_EQ(ExifDescription(out, 100), c.dropDescription ? "" : c.description);
      EXPECT_EQ(s.next, 0u);
      EXPECT_FALSE(ExifHasThumbnail(out));
      EXPECT_FALSE(HasRun(out, in.thumbnail)) << "the thumbnail's bytes are still in the block";
      EXPECT_LT(out.size(), in.bytes.size() + 100);
      // The maker note is where it was, byte for byte.
      ASSERT_GE(out.size(), in.makerNoteAt + in.makerNote.size());
      EXPECT_TRUE(std::equal(in.makerNote.begin(), in.makerNote.end(), out.begin() + in.makerNoteAt));
    }
  }
}

// Turned upright as it is read, an input's block changes in its
// orientation alone: its thumbnail and every other byte stay.
TEST(ExifEdit, AnInputReadUprightKeepsItsBlockButTheOrientation) {
  for (const bool little : {true, false}) {
    const CameraBlock in = MakeCameraBlock(little, "Cam firmware", "A bridge");
    std::vector<uint8_t> out = in.bytes;
    ExifEdits e;
    e.upright = true;
    ASSERT_TRUE(EditExif(&out, e));
    EXPECT_EQ(ExifOrientation(out), 1);
    EXPECT_TRUE(ExifHasThumbnail(out));
    ASSERT_EQ(out.size(), in.bytes.size());
    size_t differ = 0;
    for (size_t i = 0; i < out.size(); ++i) differ += out[i] != in.bytes[i];
    EXPECT_EQ(differ, 1u) << "only the orientation's low byte changes";
    EXPECT_EQ(Read(out).software, "Cam firmware");
  }
}

// A value of megabytes goes on whole, and is not copied about: the block
// grows by the few bytes of a new entry at most.
TEST(ExifEdit, LargeValuesStayWhole) {
  const CameraBlock in = MakeCameraBlock(true, "", "", size_t(3) << 20);
  std::vector<uint8_t> out = in.bytes;
  ExifEdits e;
  e.upright = e.dropThumbnail = true;
  e.software = "gyrelle";
  ASSERT_TRUE(EditExif(&out, e));
  ASSERT_GE(out.size(), in.makerNoteAt + in.makerNote.size());
  EXPECT_TRUE(std::equal(in.makerNote.begin(), in.makerNote.end(), out.begin() + in.makerNoteAt));
  EXPECT_EQ(Read(out).software, "gyrelle");
}

// What is not a block, or whose IFD0 lies outside it, is left as it was.
TEST(ExifEdit, WhatCannotBeWalkedIsLeftAlone) {
  BlockMaker m(true);
  const std::vector<std::vector<uint8_t>> blocks = {
      {},
      {'I', 'I', 42},
      {'X', 'X', 42, 0, 8, 0, 0, 0, 0, 0},
      {'I', 'I', 42, 0, 200, 0, 0, 0, 1, 0},
      {'I', 'I', 43, 0, 8, 0, 0, 0, 0, 0},
      {'I', 'I', 42, 0, 8, 0, 0, 0, 0xFF, 0xFF},  // more entries than the block holds
  };
  for (const auto& b : blocks) {
    std::vector<uint8_t> out = b;
    ExifEdits e;
    e.upright = e.dropThumbnail = true;
    e.software = "gyrelle";
    EXPECT_FALSE(EditExif(&out, e));
    EXPECT_EQ(out, b);
    EXPECT_EQ(ExifOrientation(b), 0);
  }
}

// Every block cut short and every byte of a block changed: the walk stays
// inside what it was given (the sanitized build reads any byte past it).
TEST(ExifEdit, DamagedBlocksAreWalkedWithinTheirBounds) {
  const CameraBlock in = MakeCameraBlock(false, "tifffile.py", "ImageJ=1.53", 24);
  ExifEdits e;
  e.upright = e.dropThumbnail = e.dropDescription = true;
  e.width = 70000;
  e.height = 3;
  e.software = "gyrelle";
  for (size_t n = 0; n < in.bytes.size(); n += 3) {
    std::vector<uint8_t> cut(in.bytes.begin(), in.bytes.begin() + ptrdiff_t(n));
    EditExif(&cut, e);
    ExifOrientation(cut);
    ExifDescription(cut, 64);
  }
  for (size_t at = 0; at < 200 && at < in.bytes.size(); ++at)
    for (const uint8_t v : {uint8_t(0x00), uint8_t(0x7F), uint8_t(0xFF)}) {
      std::vector<uint8_t> changed = in.bytes;
      changed[at] = v;
      EditExif(&changed, e);
      ExifDescription(changed, 64);
      ExifHasThumbnail(changed);
    }
  std::vector<uint8_t> out = in.bytes;
  ASSERT_TRUE(EditExif(&out, e));
  EXPECT_EQ(Read(out).pixelX, 70000u) << "a width past a SHORT's range is written as a LONG";
}

}  // namespace
}  // namespace gyhost
