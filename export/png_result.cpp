#include "export/png_result.h"

#include "export/backdrop.h"
#include "export/export_progress.h"
#include "export/export_services.h"
#include "export/face_files.h"
#include "export/finder_icon.h"
#include "export/metadata/host_icc.h"
#include "export/psd/psd_doc.h"
#include "export/psd/psd_layers.h"
#include "export/psd/psd_writer.h"
#include "export/safe_output.h"
#include "frame/base/file_layer.h"
#include "frame/base/result_codes.h"
#include "frame/globals.h"  // the export writers take the whole invocation: they read its settings, sizes and host procs
#include "frame/render_passes.h"  // the host rectangles and preview state are saved and put back by the frame's pass driver
#include "platform/files.h"
#include "pyramid/pyramid_descriptor.h"

namespace {

bool UsableSize(const PSDdoc& doc) {
  return doc.layerCount >= 1 && doc.width >= 1 && doc.height >= 1 && doc.width <= kPyramidMaxSide &&
         doc.height <= kPyramidMaxSide;
}

// The rendered canvas coded and put in place beside nothing else.
int16_t EncodeAndCommit(Globals* globals, PyramidDescriptor* canvas, const FSRef* file) {
  if (!HostImageHasTransparency(globals->filterRecord)) FlattenOntoSettingsBackdrop(canvas, globals);
  // The viewer shows the colours the image's own profile gives them.
  const HostIccProfile icc = GrabHostIccProfile(globals->filterRecord);
  // Coded straight into the staged file, never held beside the canvas.
  SafeOutput out{};
  int32_t e = SafeOutputOpen(&out, file, FileKind_Copy);
  if (e != 0) return int16_t(e);
  e = WriteFaceImage(canvas, FaceFile_PNG, FaceIcc{icc.data, icc.length}, out.fork);
  const int32_t c = SafeOutputClose(&out);
  if (e == 0) e = c;
  if (e != 0) {
    SafeOutputAbandon(&out);
    return int16_t(e);
  }
  MaybeAddOSXIcon(canvas, &out.temp, &out.target);
  e = SafeOutputCommit(&out);
  if (e != 0) SafeOutputAbandon(&out);
  return int16_t(e);
}

}  // namespace

int16_t ReallyWritePNGFile(Globals* globals, const FSRef* file, uint8_t* cancelled) {
  TParameters* p = Params(globals);
  if (!p || !globals->storage || !file || !cancelled) return kBadParameter;
  *cancelled = 0;
  InvocationStorage* s = globals->storage;
  StateStructure state;
  PushRectAndPreviewState(&state, globals);
  const int32_t runMode = p->runMode;
  PyramidDescriptor* savedCanvas = s->exportCanvas;
  PyramidDescriptor* canvas = &s->exportCanvasPyramid;
  PSDdoc doc;
  GrabPSDMetrics(globals, &doc);
  ExportProgress progress;
  BeginExportProgress(globals, &progress, 1);
  InitMondoProgressParams(globals, doc.layerCount);
  InitPyramidProcs(canvas, globals, s->filterTable);
  int16_t e = kCanvasRefused;
  if (UsableSize(doc) &&
      TryToAllocatePyramid_new(canvas, doc.width, doc.height, CanvasKindForDepth(doc.bytesPerChannel), 0)) {
    p->runMode = RunMode_ExportLayer;
    s->exportCanvas = canvas;
    e = int16_t(RenderExportLayer(globals, canvas, doc.firstLayer, cancelled, &doc));
    if (e == 0 && ExportStopRequested(globals)) *cancelled = 1;
    if (e == 0 && *cancelled) e = kUserCancelled;
    if (e == 0) {
      ++globals->progressLayersDone;
      e = EncodeAndCommit(globals, canvas, file);
    }
    DisposePyramidData(canvas);
  }
  EndExportLayers(globals);
  EndExportProgress(globals, &progress);
  s->exportCanvas = savedCanvas;
  p->runMode = runMode;
  PopRectAndPreviewState(&state, globals);
  return e;
}
