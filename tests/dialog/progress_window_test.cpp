// The export progress window: its bar follows the layers, its Cancel
// button is seen while the export pumps events (also in long work that
// moves no bar), and it goes away whole.
#include <gtest/gtest.h>

#include "dialog/dialog_controls.h"
#include "dialog/dialog_services.h"
#include "dialog/window_services.h"
#include "export/brick/brick_plan.h"
#include "export/brick/lego_build.h"
#include "export/brick/lego_structure.h"
#include "frame/globals.h"
#include "frame/settings/settings_defaults.h"
#include "platform/ui/window.h"
#include "pyramid/pyramid_descriptor.h"
#include "support/fake_host.h"
#include "support/row_render_harness.h"
#include "tests/dialog/ui_fixture.h"

namespace {

TEST(ProgressWindow, TheBarFollowsTheLayersAndCancelMarksTheExport) {
  UiFixture fixture;
  fixture.endWhenEmpty = false;  // an export waits for no one
  FakeHost host(8, 8, kImageModeRGB, 8, 3, false);
  SetDefaultSettings(host.Settings());
  Globals* g = host.globals;
  CreateMondoProgressWindow(g);
  UiWindow* w = UiWindowFromRef(g->progressWindow);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(UiModalDepth(), 1) << "app-modal without a loop";
  g->progressLayersDone = 1;
  MondoProgressUpdate(g, 3, 10, 4);
  EXPECT_EQ(GetControlValue_varez(w, 1), 325);  // (1 * 10 + 3) * 1000 / 40
  EXPECT_EQ(g->storage->exportCancelled, 0);
  // The user presses Cancel while the export runs; the next update pumps it.
  UiControl* cancel = w->cancelButton;
  ASSERT_NE(cancel, nullptr);
  fixture.Click(w, float(cancel->bounds.left + 5), float(cancel->bounds.top + 5));
  MondoProgressUpdate(g, 4, 10, 4);
  EXPECT_EQ(g->storage->exportCancelled, 1);
  EXPECT_EQ(g->progressWindow, w) << "the export takes the window down itself";
  host.Settings()->runMode = RunMode_ExportLayer;
  MondoProgressShowCancelling(g);
  char text[64];
  GetItemText(w, 2, text, sizeof text);
  EXPECT_STREQ(text, "Cancelling...");
  DestroyMondoProgress(g);
  EXPECT_EQ(g->progressWindow, nullptr);
  EXPECT_EQ(UiModalDepth(), 0);
  EXPECT_EQ(UiLiveWindowCount(), 0);
  EXPECT_EQ(UiLiveHandlerCount(), 0);
}

// The brick sphere's build, seconds of work for a large one, moves no bar:
// a Cancel pressed in the progress window while it runs stops it at its
// next layer, the export marked cancelled and its ball given back, as a
// signal stops it, not once the whole ball is built.
TEST(ProgressWindow, CancelIsHeardWhileABrickSphereIsBuilt) {
  RowRenderHarness h(64, 32, 1);
  ASSERT_TRUE(h.PaintInput([](int, int, float c[4]) { c[0] = c[1] = c[2] = 0.5f, c[3] = 1.0f; }));
  UiFixture fixture;
  fixture.endWhenEmpty = false;
  Globals* g = h.globals();
  g->savedFilterRect = Rect{0, 0, 32, 64};
  TParameters* p = h.Settings();
  p->brickLayers = 40;
  CreateMondoProgressWindow(g);
  UiWindow* w = UiWindowFromRef(g->progressWindow);
  ASSERT_TRUE(w && w->cancelButton);
  const Rect& b = w->cancelButton->bounds;
  fixture.Click(w, float(b.left + 5), float(b.top + 5));
  // The press comes at the fifth look at the input: the layer's first
  // update of the bar has looked once, the build's layers look after it.
  struct Late {
    UiFixture* fixture;
    int32_t looks;
  } late{&fixture, 0};
  const UiFrontEnd fe{&late,
                      [](void* self, UiInput* out, double) {
                        auto* l = static_cast<Late*>(self);
                        if (++l->looks < 5 || l->fixture->at >= l->fixture->pending.size()) return false;
                        *out = l->fixture->pending[l->fixture->at++];
                        return true;
                      },
                      nullptr, nullptr, nullptr, false};
  UiSetFrontEnd(&fe);
  p->runMode = RunMode_ExportLayer;
  PyramidDescriptor canvas{};
  InitPyramidProcs(&canvas, g, nullptr);
  const int32_t side = LegoPlanSide(LegoBallWidth(40, 0));
  ASSERT_TRUE(TryToAllocatePyramid_2006(&canvas, side, side, PyramidDataKind_Packed8, 0));
  LegoStructure ball{};
  uint8_t cancelled = 0;
  GenerateOneLayerOfLego(g, &canvas, 1, &cancelled, &ball);
  EXPECT_GT(late.looks, 5) << "the build did not look at the input";
  EXPECT_EQ(g->storage->exportCancelled, 1);
  EXPECT_EQ(cancelled, 1) << "the whole ball was built after the Cancel";
  EXPECT_EQ(ball.cells, nullptr);
  DestroyLegoBall(&ball, g);
  DisposePyramidData(&canvas);
  p->runMode = RunMode_Preview;
  DestroyMondoProgress(g);
  EXPECT_EQ(UiLiveWindowCount(), 0);
}

}  // namespace
