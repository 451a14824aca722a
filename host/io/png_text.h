// A PNG's text chunks (tEXt, zTXt, iTXt) read from their own bytes: libpng's
// reader leaves out, with no more than a warning, a chunk that inflates past
// its limit for web pictures and every chunk past its thousandth, and keeps
// its chunks in a list it copies whole for each one it adds.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "host/host_image.h"

namespace gyhost {

// Whether a chunk of this type is a text chunk.
bool IsPngTextChunk(const unsigned char type[4]);

// The chunk's bytes as they are read, from memory or from a file's next
// `left` bytes.
struct PngTextSource {
  std::FILE* file = nullptr;
  const uint8_t* data = nullptr;
  uint64_t left = 0;
};

enum class PngTextRead { Kept, Damaged, TooLarge };

// Reads the text chunk of `type` from `source`: into `out` (its keyword,
// text and, for an international one, its language and translated keyword,
// inflated where they are stored compressed), or, when `out` is null, only
// to count them. `bytes` is what the chunk holds as the picture keeps it;
// TooLarge once that passes `most`, Damaged for a chunk whose bytes do not
// hold together (no keyword ends, a compression that is not deflate, a
// stream that does not inflate to its end). Throws std::bad_alloc.
PngTextRead ReadPngTextChunk(const unsigned char type[4], PngTextSource* source, int64_t most, TextChunk* out,
                             int64_t* bytes);

// Whether libpng writes `key` as it is: 1 to 79 bytes, each printable
// Latin-1 (32..126, 161..255), spaces neither leading, trailing nor side by
// side. It refuses an empty keyword, and changes any other without a word
// (cut at 79 bytes, spaces dropped, other bytes made spaces), so a chunk
// under another keyword goes to the file as none at all.
bool PngKeywordWritable(const std::string& key);

}  // namespace gyhost
