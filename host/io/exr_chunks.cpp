#include "host/io/exr_chunks.h"

#include <openexr.h>

namespace gyhost {

namespace {

// The library's last word on the file, from this thread.
thread_local std::string g_exrMessage;

void OnExrError(exr_const_context_t, exr_result_t, const char* message) { g_exrMessage = message ? message : ""; }

struct ExrContext {
  exr_context_t context = nullptr;
  ~ExrContext() {
    if (context) exr_finish(&context);
  }
};

std::string ChunkFault(const exr_chunk_info_t& chunk, uint64_t fileBytes, uint64_t growth, const std::string& where) {
  if (chunk.data_offset > fileBytes || chunk.packed_size > fileBytes - chunk.data_offset)
    return "its chunk of " + where + " lies past the end of the file";
  if (chunk.packed_size < (chunk.unpacked_size + growth - 1) / growth)
    return "its chunk of " + where + " (" + std::to_string(chunk.packed_size) + " bytes) is far too short for the " +
           std::to_string(chunk.unpacked_size) + " bytes it decodes to";
  return {};
}

std::string Unreadable(exr_result_t code, const std::string& where) {
  return "its chunk of " + where + " does not read (" +
         (g_exrMessage.empty() ? std::string(exr_get_default_error_message(code)) : g_exrMessage) + ")";
}

}  // namespace

// Deflate grows at most about 1032 to 1; run-length codes at most 128
// bytes in two; the wavelet's Huffman codes a run of 256 samples in no
// fewer than 10 bits; the 24-bit float coder keeps three bytes of four
// before deflate; a flat 4x4 block of halves takes 3 bytes of 32; the DCT
// coders keep one deflated coefficient of an 8x8 block, and code other
// channels as runs then deflate.
uint64_t ExrMostGrowth(Imf::Compression compression) {
  constexpr uint64_t kDeflate = 1100;
  switch (compression) {
    case Imf::NO_COMPRESSION:
      return 1;
    case Imf::RLE_COMPRESSION:
      return 128;
    case Imf::ZIPS_COMPRESSION:
    case Imf::ZIP_COMPRESSION:
    case Imf::PIZ_COMPRESSION:
      return kDeflate;
    case Imf::PXR24_COMPRESSION:
      return kDeflate * 4 / 3 + 1;
    case Imf::B44_COMPRESSION:
    case Imf::B44A_COMPRESSION:
      return 12;
    default:
      return kDeflate * 64;
  }
}

std::string ExrChunksFault(const std::string& path, uint64_t fileBytes) {
  g_exrMessage.clear();
  exr_context_initializer_t init = EXR_DEFAULT_CONTEXT_INITIALIZER;
  init.error_handler_fn = OnExrError;
  // A damaged table is a damaged file here, not one to search for chunks.
  init.flags = EXR_CONTEXT_FLAG_SILENT_HEADER_PARSE | EXR_CONTEXT_FLAG_DISABLE_CHUNK_RECONSTRUCTION;
  ExrContext file;
  exr_result_t code = exr_start_read(&file.context, path.c_str(), &init);
  // The header has been read already; what it lacks is the other reader's
  // to say.
  if (code != EXR_ERR_SUCCESS) return {};
  exr_storage_t storage = EXR_STORAGE_SCANLINE;
  exr_compression_t compression = EXR_COMPRESSION_NONE;
  exr_attr_box2i_t window{};
  if (exr_get_storage(file.context, 0, &storage) != EXR_ERR_SUCCESS ||
      exr_get_compression(file.context, 0, &compression) != EXR_ERR_SUCCESS ||
      exr_get_data_window(file.context, 0, &window) != EXR_ERR_SUCCESS)
    return {};
  const uint64_t growth = ExrMostGrowth(Imf::Compression(compression));
  exr_chunk_info_t chunk{};
  if (storage == EXR_STORAGE_SCANLINE) {
    int32_t lines = 0;
    if (exr_get_scanlines_per_chunk(file.context, 0, &lines) != EXR_ERR_SUCCESS || lines <= 0) return {};
    for (int64_t y = window.min.y; y <= window.max.y; y += lines) {
      const std::string where = "lines from " + std::to_string(y);
      code = exr_read_scanline_chunk_info(file.context, 0, int(y), &chunk);
      if (code != EXR_ERR_SUCCESS) return Unreadable(code, where);
      std::string fault = ChunkFault(chunk, fileBytes, growth, where);
      if (!fault.empty()) return fault;
    }
  } else if (storage == EXR_STORAGE_TILED) {
    // Level 0 alone: it is the picture read; the others are not looked at.
    uint32_t across = 0, down = 0;
    exr_tile_level_mode_t levels{};
    exr_tile_round_mode_t round{};
    if (exr_get_tile_descriptor(file.context, 0, &across, &down, &levels, &round) != EXR_ERR_SUCCESS ||
        across == 0 || down == 0)
      return {};
    const int64_t width = int64_t(window.max.x) - window.min.x + 1;
    const int64_t height = int64_t(window.max.y) - window.min.y + 1;
    for (int64_t ty = 0; ty * down < height; ++ty) {
      for (int64_t tx = 0; tx * across < width; ++tx) {
        const std::string where = "tile " + std::to_string(tx) + "," + std::to_string(ty);
        code = exr_read_tile_chunk_info(file.context, 0, int(tx), int(ty), 0, 0, &chunk);
        if (code != EXR_ERR_SUCCESS) return Unreadable(code, where);
        std::string fault = ChunkFault(chunk, fileBytes, growth, where);
        if (!fault.empty()) return fault;
      }
    }
  }
  return {};
}

}  // namespace gyhost
