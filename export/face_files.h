// A file of one rendered face (of a cube map) in the format its name says:
// a name ending in .png, .tif/.tiff, .jpg/.jpeg or .exr gets the canvas in
// that format, at the canvas's depth where the format has it (16-bit PNG and
// TIFF, float TIFF and EXR); .psd is the layered writer's. The plug-in
// codes these itself: it may not lean on the host's image writers.
#pragma once

#include <cstdint>

struct FSRef;
struct PyramidDescriptor;

enum FaceFileFormat : int32_t {
  FaceFile_Unknown = 0,
  FaceFile_PSD,
  FaceFile_PNG,
  FaceFile_TIFF,
  FaceFile_JPEG,
  FaceFile_EXR,
};

// By the extension of the file's name, in any case.
FaceFileFormat FaceFileFormatOf(const FSRef* file);
// The extensions a face file may have, for messages.
const char* FaceFileExtensions();

// The colour profile a face file carries, as the host handed it with the
// image; {null, 0}: none.
struct FaceIcc {
  const uint8_t* data;
  uint32_t length;
};

// Asked every few rows while a face is coded: true stops the coding. A large
// face takes seconds to code, which a Ctrl-C must not wait for.
struct FaceCodingStop {
  bool (*requested)(void* context);
  void* context;
};

// Level 0 of the canvas (8-bit packed, four 16-bit or four float
// components) coded, with the profile as the main result keeps the
// input's, straight into `fork` (a file of the file layer open for writing,
// at its start), never held whole in memory; the fork's mark is left at the
// file's end. 0; kUserCancelled when `stop` said so; the file layer's
// failure when the disk did not take the file (told as a write failure
// already); kOutOfMemory when the library was refused memory (noted as the
// run's); kIOError when it failed otherwise. The caller throws away what
// was written unless it answered 0.
int32_t WriteFaceImage(const PyramidDescriptor* canvas, FaceFileFormat format, const FaceIcc& icc, int16_t fork,
                       const FaceCodingStop* stop = nullptr);
