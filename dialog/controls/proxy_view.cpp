/*
 * Event handling for the dialog's preview views: one handler serves both the spot view and the
 * pyramid view, and the pyramid flag tells them apart. Each view gets a SpotViewInstance,
 * allocated at construction, reset at initialisation and freed at destruction. Mouse tracking
 * moves a spot held 4 pixels inside the view and, for the spot view zoomed past its whole-image
 * scale, also pans the preview by changing the parameters' offsets. The spot view draws the host's
 * output buffer centred in a framed well, and the size-change and reset functions recompute the
 * preview rectangle, scale and offsets that this drawing depends on.
 */
#include "dialog/controls/proxy_view.h"

#include <algorithm>
#include <iterator>

#include "dialog/dialog_controls.h"
#include "dialog/dialog_services.h"
#include "dialog/nib_gyre.h"
#include "dialog/preview_mechanics.h"
#include "dialog/window_services.h"
#include "frame/globals.h"  // the dialog works on the whole invocation: its settings, storage and windows
#include "frame/base/host_rects.h"
#include "frame/pass_rects.h"  // the preview's rectangles are those of the frame's current pass
#include "platform/memory.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/view_class.h"
#include "platform/ui/window.h"

namespace {

// The part reported for points inside the view; 0 means no part.
constexpr int16_t kPartContent = 10;

// The same event list is registered for both view classes.
const UiEventTypeSpec kViewEvents[] = {
    {kUiClassObject, kUiObjectConstruct},       {kUiClassObject, kUiObjectInitialize},
    {kUiClassObject, kUiObjectDestruct},        {kUiClassControl, kUiControlHitTest},
    {kUiClassControl, kUiControlClick},         {kUiClassControl, kUiControlDraw},
    {kUiClassControl, kUiControlTrack},         {kUiClassControl, kUiControlTrackingAreaEntered},
    {kUiClassControl, kUiControlTrackingAreaExited},
};

// Keeps a coordinate at least 4 pixels from each edge: with size 100, 0 becomes 4 and 99 becomes
// 96. Below size 8 the upper bound is raised to 4, so the value is pinned at 4.
float Clamp4(float v, float size) { return std::clamp(v, 4.0f, std::max(4.0f, size - 4.0f)); }

void DrawWell(UiCanvas* cv, const Rect& b) {
  // The frame is a translucent black 3-pixel stroke; the white field sits 3 pixels inside it and
  // has a grey 1-pixel line.
  UiStrokeRect(cv, b, UiColor{0, 0, 0, 102}, 3);
  const Rect inner{int16_t(b.top + 3), int16_t(b.left + 3), int16_t(b.bottom - 3), int16_t(b.right - 3)};
  UiFillRect(cv, inner, UiColor{255, 255, 255, 255});
  UiStrokeRect(cv, inner, UiColor{160, 160, 160, 255}, 1);
}

void Track(SpotViewInstance* self, UiEvent* e, bool pyramid) {
  UiControl* view = self->view;
  UiWindow* w = view->window;
  // The globals are fetched again on each track rather than kept from an earlier event.
  FetchGlobalsFromControl(view, &self->globals);
  Globals* g = self->globals;
  UiPoint p{0, 0};
  UiGetEventParameter(e, kUiParamMouseLocation, kUiTypePoint, sizeof p, &p);
  // The last point is the origin of the pan deltas.
  self->lastX = p.x;
  self->lastY = p.y;
  const float width = float(view->bounds.right - view->bounds.left);
  const float height = float(view->bounds.bottom - view->bounds.top);
  bool panned = false;
  for (;;) {
    // Only points inside the view move the spot, so a drag outside leaves it where it last was.
    if (p.x >= 0 && p.y >= 0 && p.x < width && p.y < height) {
      self->spotX = Clamp4(p.x, width);
      self->spotY = Clamp4(p.y, height);
      UiInvalidateControl(view);
    }
    UiPoint at{0, 0};
    bool released = false;
    UiTrackMouseLocation(w, &at, &released);
    // Window coordinates become view-local by subtracting the view's top-left corner.
    p = UiPoint{at.x - float(view->bounds.left), at.y - float(view->bounds.top)};
    if (released) break;
    UiSetThemeCursor(kUiCursorClosedHand);
    TParameters* params = Params(g);
    // At the default scale the whole image is shown and there is nothing to pan.
    const bool wholeImage = params && params->previewScale == g->defaultPreviewScale;
    if (!pyramid && params && !wholeImage) {
      // View pixels scale to image pixels: at scale 4, a 3-pixel move to the right gives dx 12.
      // The offset then drops by 12, so the picture follows the hand.
      const auto dx = int32_t((p.x - self->lastX) * float(params->previewScale));
      const auto dy = int32_t((p.y - self->lastY) * float(params->previewScale));
      if (dx != 0 || dy != 0) {
        params->previewOffsetH -= dx;
        params->previewOffsetV -= dy;
        ResetProxyAndRepaintUnfiltered(g, view);
        panned = true;
      }
    }
    // The pan origin advances only when a pan is possible or for the pyramid view; for the spot
    // view at whole-image scale it stays at the press point.
    if (pyramid || !wholeImage) {
      self->lastX = p.x;
      self->lastY = p.y;
    }
    // This is set on every poll that did not report a release, movement or none, so only a release
    // seen on the very first poll counts as a click.
    self->dragged = 1;
  }
  if (g && !self->dragged) {
    HandleClickInVarezProxy(w, 18, g, &p, 0);
    SendControlHasBeenClickedEvent(view);
    UiSetThemeCursor(kUiCursorOpenHand);
  } else if (g && panned) {
    // The pan showed the unfiltered input; once the drag ends the preview
    // is rendered again, as after any other change.
    SendControlHasBeenClickedEvent(view);
    UiSetThemeCursor(kUiCursorOpenHand);
  }
}

}  // namespace

UiStatus CustomSpotViewHandler_core(UiHandlerCall* call, UiEvent* e, void* data, bool pyramid) {
  auto* self = static_cast<SpotViewInstance*>(data);
  if (e->eventClass == kUiClassObject) {
    switch (e->kind) {
      case kUiObjectConstruct: {
        UiControl* view = nullptr;
        if (UiGetEventParameter(e, kUiParamInstance, kUiTypeVoidPtr, sizeof view, &view) != kUiNoErr)
          return kUiParamErr;
        // The instance is allocated zeroed and handed back through the instance parameter; the
        // events that follow receive it as data.
        auto* made = static_cast<SpotViewInstance*>(NewPtrClear(sizeof(SpotViewInstance)));
        if (!made) return kUiNoMemory;
        made->view = view;
        void* instance = made;
        UiSetEventParameter(e, kUiParamInstance, kUiTypeVoidPtr, sizeof instance, &instance);
        return kUiNoErr;
      }
      case kUiObjectInitialize: {
        // The base class initialises first. The instance is then rebuilt with the spot at the
        // view's centre (a 200 by 100 view gives 100, 50) and every other field reset.
        const UiStatus base = UiCallNextEventHandler(call, e);
        if (base != kUiNoErr) return base;
        const Rect& b = self->view->bounds;
        *self = SpotViewInstance{self->view, float(b.right - b.left) / 2, float(b.bottom - b.top) / 2, nullptr, 0, 0, nullptr, 0};
        self->trackingArea = self->view;
        return kUiNoErr;
      }
      case kUiObjectDestruct:
        self->trackingArea = nullptr;
        // After freeing the instance the handler reports the event as not handled, so the handlers
        // after it still see the destruct.
        DisposePtr(self);
        return kUiEventNotHandled;
      default:
        return kUiEventNotHandled;
    }
  }
  // Control events that arrive without an instance are left to other handlers.
  if (e->eventClass != kUiClassControl || !self) return kUiEventNotHandled;
  switch (e->kind) {
    case kUiControlHitTest: {
      UiPoint p{0, 0};
      UiGetEventParameter(e, kUiParamMouseLocation, kUiTypePoint, sizeof p, &p);
      const Rect& b = self->view->bounds;
      // The point is view-local, so the test is against the view's width and height, not its
      // bounds.
      const int16_t part = p.x >= 0 && p.y >= 0 && p.x < b.right - b.left && p.y < b.bottom - b.top ? kPartContent : 0;
      UiSetEventParameter(e, kUiParamPart, kUiTypeInt16, sizeof part, &part);
      return kUiNoErr;
    }
    case kUiControlDraw: {
      UiCanvas* cv = nullptr;
      UiGetEventParameter(e, kUiParamContext, kUiTypePointer, sizeof cv, &cv);
      if (cv) DrawWell(cv, self->view->bounds);
      FetchGlobalsFromControl(self->view, &self->globals);
      // Only the spot view paints the output buffer over the well.
      if (!pyramid && self->globals) ShowOutputBufferWithinVarezHiView(self->view, 1, self->globals);
      return kUiNoErr;
    }
    case kUiControlClick:
      // The drag flag is cleared before each track, which Track reads to tell a click from a drag.
      self->dragged = 0;
      return kUiEventNotHandled;
    case kUiControlTrackingAreaEntered:
      UiSetThemeCursor(kUiCursorOpenHand);
      return kUiEventNotHandled;
    case kUiControlTrackingAreaExited:
      UiSetThemeCursor(kUiCursorArrow);
      return kUiEventNotHandled;
    case kUiControlTrack: {
      Track(self, e, pyramid);
      // The view sent its own command for a click; the layer adds none.
      const int16_t part = 0;
      UiSetEventParameter(e, kUiParamPart, kUiTypeInt16, sizeof part, &part);
      return kUiNoErr;
    }
    default:
      return kUiEventNotHandled;
  }
}

UiStatus CustomSpotViewHandler(UiHandlerCall* call, UiEvent* e, void* data) {
  return CustomSpotViewHandler_core(call, e, data, false);
}

UiStatus CustomPyramidViewHandler(UiHandlerCall* call, UiEvent* e, void* data) {
  return CustomSpotViewHandler_core(call, e, data, true);
}

void RegisterTheExampleCustomView(void** classRef) {
  UiViewClass* cls = nullptr;
  UiRegisterViewClass(kProxyViewClassID, kUiBaseViewClassID, int32_t(std::size(kViewEvents)), kViewEvents,
                      CustomSpotViewHandler, nullptr, &cls);
  if (classRef) *classRef = cls;
}

void RegisterThePyramidViewCustomView(void** classRef) {
  UiViewClass* cls = nullptr;
  UiRegisterViewClass(kPyramidViewClassID, kUiBaseViewClassID, int32_t(std::size(kViewEvents)), kViewEvents,
                      CustomPyramidViewHandler, nullptr, &cls);
  if (classRef) *classRef = cls;
}

void ShowOutputBufferWithinVarezHiView(UiControl* control, int32_t useOutput, Globals* g) {
  const FilterRecord* fr = g ? g->filterRecord : nullptr;
  // Nothing is drawn without a control and the host's filter record.
  if (!control || !fr) return;
  // While an export renders its layers the host's rectangles and buffers are
  // the layer's, not the preview's: the preview is drawn again once the
  // export has put them back.
  const TParameters* p = Params(g);
  if (p && p->runMode == RunMode_ExportLayer) return;
  // useOutput selects the output buffer and rectangle; otherwise the input's are used.
  const Rect& r = useOutput ? fr->outRect : fr->inRect;
  PSPixelMap map{};
  map.version = 1;
  map.bounds = VRect{r.top, r.left, r.bottom, r.right};
  map.imageMode = fr->imageMode;
  map.rowBytes = useOutput ? fr->outRowBytes : fr->inRowBytes;
  // Pixels are interleaved one byte per plane: planes 0 to 2 give 3 bytes per pixel.
  map.colBytes = useOutput ? int32_t(fr->outHiPlane) - fr->outLoPlane + 1 : int32_t(fr->inHiPlane) - fr->inLoPlane + 1;
  map.planeBytes = 1;
  map.baseAddr = useOutput ? fr->outData : fr->inData;
  const Rect& b = control->bounds;
  int32_t destRow = b.top, destCol = b.left;
  const int32_t w = int32_t(r.right) - r.left, h = int32_t(r.bottom) - r.top;
  // An image smaller than the view is centred in it: a 200-wide image in a 300-wide view starts 50
  // pixels in.
  if (w < b.right - b.left) destCol += (b.right - b.left - w) / 2;
  if (h < b.bottom - b.top) destRow += (b.bottom - b.top - h) / 2;
  // Drawing goes to the control's window, and the caller's port is restored afterwards.
  UiWindow* saved = UiGetPort();
  UiSetPort(control->window);
  const VRect band = map.bounds;
  MultiDepthDisplayPixels(g, &map, &band, destRow, destCol);
  UiSetPort(saved);
}

void CopeWithProxiesSizeChange(void* window) {
  UiControl* preview = GetVarezItem(window, 18);
  Globals* g = nullptr;
  FetchGlobalsFromControl(preview, &g);
  TParameters* p = Params(g);
  if (!g || !p || !g->filterRecord) return;
  // The whole picture was shown ("fit"): it stays whole at the new size,
  // larger in a larger window, rather than at the zoom that fitted the old.
  const bool wasFit = p->previewScale == g->maxPreviewScale && g->maxPreviewScale == g->defaultPreviewScale;
  g->previewItemRect = preview->bounds;
  DetermineBiggestProxyRect(&g->filterRecord->filterRect, &g->previewItemRect, &g->proxyRect);
  int32_t scale = 1;
  CalcDefaultProxyScaleFactor(&g->filterRecord->filterRect, &g->previewItemRect, &scale, &g->defaultPreviewScale,
                              g->filterRecord);
  g->maxPreviewScale = g->defaultPreviewScale;
  // Only a preview that was fitted takes the scale reported for the new size.
  if (wasFit) p->previewScale = scale;
  // At or beyond the whole-image scale there is nothing to pan, so the offsets are reset.
  if (p->previewScale >= g->defaultPreviewScale) p->previewOffsetH = p->previewOffsetV = 0;
  p->zoomersDirty = 1;
}

void ResetProxyAndRepaintUnfiltered(Globals* g, UiControl* control) {
  TParameters* p = Params(g);
  if (!g || !control || !p) return;
  // The offsets are clamped for the current scale before the filter record is set up for the
  // proxy.
  ClampProxyOffsets(g, p->previewScale);
  SetUpFilterRecordForProxy(g, p->previewScale);
  if (control->window) UiSetThemeCursor(kUiCursorClosedHand);
  // The source is duplicated only while the invocation's result is still 0.
  if (g->result == 0) DuplicateSource(g);
  UiInvalidateControl(control);
}
