#include "export/psd/psd_writer.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "export/backdrop.h"
#include "export/export_services.h"
#include "export/metadata/exif.h"
#include "export/face_files.h"
#include "export/export_progress.h"
#include "export/finder_icon.h"
#include "export/metadata/host_icc.h"
#include "export/metadata/iptc.h"
#include "export/jpeg/jpeg_result.h"
#include "export/metadata/keywords.h"
#include "export/psd/psd_doc.h"
#include "export/psd/psd_layers.h"
#include "export/psd/psd_sections.h"
#include "export/safe_output.h"
#include "frame/base/file_layer.h"
#include "frame/globals.h"  // the export writers take the whole invocation: they read its settings, sizes and host procs
#include "frame/render_passes.h"  // the host rectangles and preview state are saved and put back by the frame's pass driver
#include "frame/base/result_codes.h"
#include "pyramid/pyramid_descriptor.h"

namespace {

char gRefusalText[400];

// A document the settings laid out as nothing, or beyond the largest side
// a canvas has, is refused with what it came to: neither is a want of
// memory, and no other size of the same layout would be had either.
int16_t RefuseUnusableSize(const PSDdoc* doc) {
  if (doc->layerCount < 1 || doc->width < 1 || doc->height < 1) {
    std::snprintf(gRefusalText, sizeof gRefusalText,
                  "its layout came out empty (%d layer%s of %d x %d pixels): the current output has nothing to lay "
                  "out",
                  int(doc->layerCount), doc->layerCount == 1 ? "" : "s", int(doc->width), int(doc->height));
    return kLayoutEmpty;
  }
  if (doc->width > kPyramidMaxSide || doc->height > kPyramidMaxSide) {
    std::snprintf(gRefusalText, sizeof gRefusalText,
                  "its layers of %d x %d pixels are larger than the %d pixels a side may have; choose a smaller size",
                  int(doc->width), int(doc->height), int(kPyramidMaxSide));
    return kDocumentTooLarge;
  }
  return 0;
}

// Every length field of the format is 32 bits: a document whose layers
// hold more is refused before anything is allocated or written, with
// what it would need, rather than written with lengths cut short.
int16_t RefuseOversizedDocument(const PSDdoc* doc) {
  const bool floatCanvas = CanvasKindForDepth(doc->bytesPerChannel) == PyramidDataKind_FourFloat;
  const int64_t length = PsdLayerSectionLength(doc, floatCanvas);
  if (length <= kPsdMaxSectionLength) return 0;
  std::snprintf(gRefusalText, sizeof gRefusalText,
                "its %d layer%s of %d x %d pixels at %d bits need %lld bytes in one section of the layered document, "
                "which holds at most %lld bytes (4 GiB); choose a smaller size",
                int(doc->layerCount), doc->layerCount == 1 ? "" : "s", int(doc->width), int(doc->height),
                int(8 * doc->bytesPerChannel), static_cast<long long>(length),
                static_cast<long long>(kPsdMaxSectionLength));
  return kDocumentTooLarge;
}

struct Metadata {
  TIPTCThing iptc;
  TEXIFThing exif;
};

void BuildMetadata(Globals* globals, const PSDdoc* doc, Metadata* m) {
  InitIPTC(&m->iptc);
  AddTaskSpecificKeywords(&m->iptc, doc, doc->exportKind);
  AddSettingsSpecificKeywords(&m->iptc, globals);
  InitEXIF(&m->exif);
  // Built once for both passes, so the counting pass sees the very bytes
  // the writing pass writes.
  build_IPTC_resource(&m->iptc, 0, 0);
  build_EXIF_resource(&m->exif, 0, 0);
}

void FreeMetadata(Metadata* m) {
  dispose_IPTC_resource_memory(&m->iptc, 0);
  dispose_EXIF_resource_memory(&m->exif, 0);
}

int32_t WriteSections(Globals* globals, PyramidDescriptor* canvas, PSDdoc* doc, int16_t fork, uint8_t* cancelled,
                      const PsdMetadata* metadata) {
  if (const int64_t e = WrPSD_file_header_section(canvas, doc, fork, 0)) return int32_t(e);
  if (const int64_t e = WrPSD_color_mode_data_section(canvas, doc, fork, 0)) return int32_t(e);
  if (const int64_t e = WrPSD_image_resources_section(canvas, doc, fork, 0, metadata)) return int32_t(e);
  if (const int64_t e = WrPSD_layer_and_mask_section(canvas, doc, fork, 0, globals, cancelled)) return int32_t(e);
  if (*cancelled) return kUserCancelled;
  return int32_t(WrPSD_image_data_section(canvas, doc, fork, 0));
}

bool StopAsked(void* globals) { return ExportStopRequested(static_cast<Globals*>(globals)); }

// Writes one document into a temporary file beside `file`, left in `out`
// closed but not yet in place; on any failure or cancel nothing is left.
int16_t ReallyWritePSDFile_core(Globals* globals, const FSRef* file, uint8_t* cancelled, PSDdoc* doc,
                                SafeOutput* out) {
  InvocationStorage* s = globals->storage;
  PyramidDescriptor* canvas = &s->exportCanvasPyramid;
  InitPyramidProcs(canvas, globals, s->filterTable);
  if (const int16_t e = RefuseUnusableSize(doc)) return e;
  if (const int16_t e = RefuseOversizedDocument(doc)) return e;
  Metadata m;
  BuildMetadata(globals, doc, &m);
  const HostIccProfile icc = GrabHostIccProfile(globals ? globals->filterRecord : nullptr);
  const PsdMetadata metadata{icc.data, icc.length, &m.iptc, &m.exif};
  if (!TryToAllocatePyramid_new(canvas, doc->width, doc->height, CanvasKindForDepth(doc->bytesPerChannel), 0)) {
    FreeMetadata(&m);
    return kCanvasRefused;
  }
  Params(globals)->runMode = RunMode_ExportLayer;
  s->exportCanvas = canvas;
  // A document of many or large layers takes a while to write: a stop is
  // heard between its layers and within each plane, not only at its end.
  doc->stopRequested = StopAsked;
  doc->stopContext = globals;
  int32_t e = SafeOutputOpen(out, file, FileKind_PSD);
  if (e == 0) {
    e = WriteSections(globals, canvas, doc, out->fork, cancelled, &metadata);
    if (e == kUserCancelled) *cancelled = 1;
    const int32_t c = SafeOutputClose(out);
    if (e == 0) e = c;
    if (e == 0 && !*cancelled && ExportStopRequested(globals)) *cancelled = 1;
    if (e == 0 && *cancelled) e = kUserCancelled;
    if (e == 0) {
      // The document keeps its transparency; its icon, which has none of its
      // own, shows the backdrop colour there.
      FlattenOntoSettingsBackdrop(canvas, globals);
      MaybeAddOSXIcon(canvas, &out->temp, &out->target);
      MacApplyTypeCreator_ref(&out->temp, MakeFourCC("8BPS"), MakeFourCC("8BIM"));
    } else {
      SafeOutputAbandon(out);
    }
  }
  doc->stopRequested = nullptr;
  DisposePyramidData(canvas);
  FreeMetadata(&m);
  return int16_t(e);
}

// One face rendered into the canvas and coded whole in the format its name
// says, left staged in `out` beside `file`; on any failure or cancel
// nothing is left.
int16_t WriteFaceImageFile(Globals* globals, const FSRef* file, uint8_t* cancelled, PSDdoc* doc, int32_t layer,
                           FaceFileFormat format, SafeOutput* out) {
  InvocationStorage* s = globals->storage;
  PyramidDescriptor* canvas = &s->exportCanvasPyramid;
  InitPyramidProcs(canvas, globals, s->filterTable);
  if (const int16_t e = RefuseUnusableSize(doc)) return e;
  if (!TryToAllocatePyramid_new(canvas, doc->width, doc->height, CanvasKindForDepth(doc->bytesPerChannel), 0))
    return kCanvasRefused;
  Params(globals)->runMode = RunMode_ExportLayer;
  s->exportCanvas = canvas;
  int32_t e = RenderExportLayer(globals, canvas, layer, cancelled, doc);
  if (e == 0 && ExportStopRequested(globals)) *cancelled = 1;
  if (e == 0 && *cancelled) e = kUserCancelled;
  if (e == 0) {
    ++globals->progressLayersDone;
    if (format == FaceFile_JPEG) FlattenOntoSettingsBackdrop(canvas, globals);  // a JPEG holds no transparency
    const HostIccProfile icc = GrabHostIccProfile(globals->filterRecord);
    const FaceCodingStop stop{StopAsked, globals};
    // Coded straight into the staged file: a face's file is never held
    // beside its canvas, whatever the picture codes to.
    e = SafeOutputOpen(out, file, FileKind_Copy);
    if (e == 0) {
      e = WriteFaceImage(canvas, format, FaceIcc{icc.data, icc.length}, out->fork, &stop);
      if (e == kUserCancelled) *cancelled = 1;
      const int32_t c = SafeOutputClose(out);
      if (e == 0) e = c;
      if (e != 0) SafeOutputAbandon(out);
    }
  }
  DisposePyramidData(canvas);
  return int16_t(e);
}

// A file whose content follows its name: a name of no known format is
// refused, before anything is rendered, with the formats there are.
int16_t RefuseUnknownFormat(const FSRef* file, const char* what) {
  char name[kFSRefPathBytes] = "";
  FSGetName(file, name, sizeof name);
  const char* dot = std::strrchr(name, '.');
  std::snprintf(gRefusalText, sizeof gRefusalText, "%s is written as %s, not as \"%s\"", what, FaceFileExtensions(),
                dot ? dot : name);
  return kFaceFormatUnknown;
}

int16_t WriteLayerFiles(Globals* globals, const FSRef* file, uint8_t* cancelled, PSDdoc* doc) {
  SafeOutput outs[kSafeOutputMaxFiles] = {};
  if (doc->layerCount > kSafeOutputMaxFiles) return kBadParameter;
  if (FaceFileFormatOf(file) == FaceFile_Unknown) return RefuseUnknownFormat(file, "a face file");
  int16_t e = 0;
  int32_t written = 0;
  for (int32_t layer = 1; layer <= doc->layerCount && e == 0; ++layer) {
    FSRef sibling;
    e = int16_t(SiblingWithTag(file, CNameOfLayer(layer, doc), &sibling));
    if (e != 0) break;
    doc->currentLayer = layer;
    const FaceFileFormat format = FaceFileFormatOf(file);
    e = format == FaceFile_PSD ? ReallyWritePSDFile_core(globals, &sibling, cancelled, doc, &outs[layer - 1])
                               : WriteFaceImageFile(globals, &sibling, cancelled, doc, doc->firstLayer + layer - 1,
                                                    format, &outs[layer - 1]);
    if (e == 0) written = layer;
  }
  // Every face or none: the files appear together once all are whole and
  // every target still takes one.
  e = int16_t(SafeOutputCommitAll(outs, written, e));
  // The chosen name only gives the faces theirs: a file already under it
  // is the user's and stays.
  return e;
}

}  // namespace

int16_t ReallyWritePSDFile(Globals* globals, const FSRef* file, uint8_t* cancelled) {
  TParameters* p = Params(globals);
  if (!p || !globals->storage || !file || !cancelled) return kBadParameter;
  StateStructure state;
  PushRectAndPreviewState(&state, globals);
  const int32_t runMode = p->runMode;
  PyramidDescriptor* savedCanvas = globals->storage->exportCanvas;
  PSDdoc doc;
  GrabPSDMetrics(globals, &doc);
  InitMondoProgressParams(globals, doc.layerCount);
  int16_t e;
  // The planning of a face-group layout is long work the user may stop.
  if (ExportStopRequested(globals)) {
    *cancelled = 1;
    e = kUserCancelled;
  } else if (!doc.oneFilePerLayer) {
    // The polyhedron map, a picture of one layer, is a file of the format
    // its name says, as a cube face is; every other document is layered.
    const FaceFileFormat format = doc.exportKind == ExportKind_EquiPolyMap ? FaceFileFormatOf(file) : FaceFile_PSD;
    SafeOutput out{};
    if (format == FaceFile_Unknown)
      e = RefuseUnknownFormat(file, "a polyhedron map");
    else if (format == FaceFile_PSD)
      e = ReallyWritePSDFile_core(globals, file, cancelled, &doc, &out);
    else
      e = WriteFaceImageFile(globals, file, cancelled, &doc, doc.firstLayer, format, &out);
    if (e == 0) {
      e = int16_t(SafeOutputCommit(&out));
      if (e != 0) SafeOutputAbandon(&out);
    }
    if (e == 0) NoteEmptyFaceLayers(&doc);
  } else {
    e = WriteLayerFiles(globals, file, cancelled, &doc);
  }
  // A brick plan ended before its last layer (a stop, a full disk) still
  // holds the sphere its first layer built.
  DestroyLegoBall(&doc.brickSphere, globals);
  EndExportLayers(globals);
  globals->storage->exportCanvas = savedCanvas;
  p->runMode = runMode;
  PopRectAndPreviewState(&state, globals);
  return e;
}

int16_t WriteImageFile_Mac(Globals* globals, const FSRef* file, uint8_t* cancelled, int32_t format) {
  if (format != kImageFormatPSD && format != kImageFormatJPEG) return int16_t(format);
  // The writers count their layers into the window once they know them.
  ExportProgress progress;
  BeginExportProgress(globals, &progress, 1);
  const int16_t e = format == kImageFormatPSD ? ReallyWritePSDFile(globals, file, cancelled)
                                              : ReallyWriteJPEGFile(globals, file, cancelled);
  EndExportProgress(globals, &progress);
  return e;
}

const char* ExportRefusalText() { return gRefusalText; }

int16_t WriteImageFile(Globals* globals, const FSRef* file, uint8_t* cancelled, int32_t format) {
  if (!cancelled) return kBadParameter;
  *cancelled = 0;
  return WriteImageFile_Mac(globals, file, cancelled, format);
}
