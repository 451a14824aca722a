// Baseline JPEG coding between a pyramid's level 0 and a byte block in
// memory. The coder never writes past the caller's buffer nor reads past the
// data it is given, and a fault of the library (a damaged stream, a full
// buffer, no memory) ends the call with kJpegFailed instead of ending the
// process.
#pragma once

#include <cstdint>

#include "platform/plugin_api.h"

struct PyramidDescriptor;
struct TIPTCThing;
struct TEXIFThing;

constexpr uint32_t kJpegOK = 0;
constexpr uint32_t kJpegFailed = 1;

// Every stream carries the maker's web address (export/maker.h) and a NUL
// as its comment, right after its header.

// Codes the area's size (at least 16 x 16) of the source's level 0, always
// from its top-left corner, with edge pixels repeated where the source is
// smaller. quality 0..99 (clamped); useLibraryScaling 0 selects our own
// tables by quality tenth. The ICC profile is embedded when iccData is given;
// the EXIF block (APP1) and the IPTC block (APP13) when their builders are
// given, built here in their JPEG forms unless they hold a block already.
uint32_t CompressJPEG(const PyramidDescriptor* source, const Rect* area, uint8_t* buffer, uint32_t bufferSize,
                      int16_t quality, uint8_t useLibraryScaling, uint32_t* sizeOut, uint32_t iccLength,
                      const uint8_t* iccData, TIPTCThing* iptc, TEXIFThing* exif);

// The same straight into `fork`, an open file of the file layer, as the
// coder makes it: the coded picture is never held whole. `writeFailure`
// gets the file layer's failure when the file did not take the stream
// (kJpegFailed then), else 0.
uint32_t CompressJPEGToFork(const PyramidDescriptor* source, const Rect* area, int16_t fork, int16_t quality,
                           uint8_t useLibraryScaling, uint32_t* sizeOut, uint32_t iccLength, const uint8_t* iccData,
                           TIPTCThing* iptc, TEXIFThing* exif, int32_t* writeFailure);

// The same without EXIF and IPTC, asking `stop` each time another million
// or so pixels are coded (never for a smaller picture): a large picture
// takes seconds to code, which a Ctrl-C must not wait for. kJpegStopped
// when it said so (the buffer then holds nothing of use). The ICC profile
// is embedded when iccData is given.
constexpr uint32_t kJpegStopped = 2;
struct JpegStop {
  bool (*requested)(void* context);
  void* context;
};
uint32_t CompressJPEGUntil(const JpegStop* stop, const PyramidDescriptor* source, const Rect* area, uint8_t* buffer,
                           uint32_t bufferSize, int16_t quality, uint8_t useLibraryScaling, uint32_t* sizeOut,
                           uint32_t iccLength, const uint8_t* iccData);

// Decodes into level 0 of a pyramid of 4 bytes (r, g, b, 255) or 1 byte
// (grey) per pixel, from (0, 0); only what lies inside both the area's size
// and the level is stored.
uint32_t DecompressJPEG(PyramidDescriptor* target, const Rect* area, const uint8_t* data, uint32_t length);
