#include "host/io/png_text.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace gyhost {

namespace {

size_t Take(PngTextSource* s, uint8_t* out, size_t n) {
  n = size_t(std::min<uint64_t>(n, s->left));
  size_t got = n;
  if (s->file) {
    got = std::fread(out, 1, n, s->file);
  } else if (n > 0) {
    std::memcpy(out, s->data, n);
    s->data += n;
  }
  s->left -= got;
  return got;
}

int TakeByte(PngTextSource* s) {
  uint8_t b = 0;
  return Take(s, &b, 1) == 1 ? b : -1;
}

// The bytes up to the next NUL, which is taken too; false when the chunk
// ends first. `into` null: only counted.
bool TakeField(PngTextSource* s, std::string* into, int64_t* count) {
  for (int c = TakeByte(s); c >= 0; c = TakeByte(s)) {
    if (c == 0) return true;
    ++*count;
    if (into) into->push_back(char(c));
  }
  return false;
}

// Appends what the rest of the chunk holds, inflated when `compressed`;
// `count` grows by each byte, and the read stops once it passes `most`.
PngTextRead TakeText(PngTextSource* s, bool compressed, int64_t most, std::string* into, int64_t* count) {
  // Small: the main thread's stack, once grown, is address space the run's
  // plan (measured before the input is read) does not hold.
  uint8_t in[8192], out[8192];
  const auto keep = [&](const uint8_t* bytes, size_t n) {
    *count += int64_t(n);
    if (into && *count <= most) into->append(reinterpret_cast<const char*>(bytes), n);
  };
  if (!compressed) {
    for (size_t n = Take(s, in, sizeof in); n > 0 && *count <= most; n = Take(s, in, sizeof in)) keep(in, n);
    return *count > most ? PngTextRead::TooLarge : PngTextRead::Kept;
  }
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw std::bad_alloc();
  int status = Z_OK;
  while (status == Z_OK && *count <= most) {
    if (z.avail_in == 0) {
      z.avail_in = uInt(Take(s, in, sizeof in));
      z.next_in = in;
      if (z.avail_in == 0) break;
    }
    z.next_out = out;
    z.avail_out = sizeof out;
    status = inflate(&z, Z_NO_FLUSH);
    if (status == Z_BUF_ERROR) status = Z_OK;  // wants more input
    try {
      keep(out, sizeof out - z.avail_out);
    } catch (...) {
      inflateEnd(&z);
      throw;
    }
  }
  inflateEnd(&z);
  if (status == Z_MEM_ERROR) throw std::bad_alloc();
  if (*count > most) return PngTextRead::TooLarge;
  return status == Z_STREAM_END ? PngTextRead::Kept : PngTextRead::Damaged;
}

}  // namespace

bool IsPngTextChunk(const unsigned char type[4]) {
  return std::memcmp(type, "tEXt", 4) == 0 || std::memcmp(type, "zTXt", 4) == 0 || std::memcmp(type, "iTXt", 4) == 0;
}

PngTextRead ReadPngTextChunk(const unsigned char type[4], PngTextSource* source, int64_t most, TextChunk* out,
                             int64_t* bytes) {
  *bytes = 0;
  std::string* key = out ? &out->key : nullptr;
  if (std::memcmp(type, "tEXt", 4) == 0) {
    // A chunk without a NUL is all keyword, as libpng reads it.
    if (out) out->compression = -1;
    if (!TakeField(source, key, bytes)) return *bytes > most ? PngTextRead::TooLarge : PngTextRead::Kept;
    return TakeText(source, false, most, out ? &out->text : nullptr, bytes);
  }
  if (!TakeField(source, key, bytes)) return PngTextRead::Damaged;
  if (std::memcmp(type, "zTXt", 4) == 0) {
    if (out) out->compression = 0;
    if (TakeByte(source) != 0) return PngTextRead::Damaged;  // deflate is the only method
    return TakeText(source, true, most, out ? &out->text : nullptr, bytes);
  }
  const int flag = TakeByte(source), method = TakeByte(source);
  if (flag < 0 || flag > 1 || (flag == 1 && method != 0)) return PngTextRead::Damaged;
  if (out) out->compression = flag == 1 ? 2 : 1;
  if (!TakeField(source, out ? &out->lang : nullptr, bytes) ||
      !TakeField(source, out ? &out->translatedKey : nullptr, bytes))
    return PngTextRead::Damaged;
  return TakeText(source, flag == 1, most, out ? &out->text : nullptr, bytes);
}

bool PngKeywordWritable(const std::string& key) {
  if (key.empty() || key.size() > 79 || key.front() == ' ' || key.back() == ' ') return false;
  for (size_t i = 0; i < key.size(); ++i) {
    const uint8_t c = uint8_t(key[i]);
    if (c == ' ' && key[i + 1] == ' ') return false;
    if (!((c >= 32 && c <= 126) || c >= 161)) return false;
  }
  return true;
}

}  // namespace gyhost
