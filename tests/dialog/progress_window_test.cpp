// The export progress window: its bar follows the layers, its Cancel
// button is seen while the export pumps events (also in long work that
// moves no bar), and it goes away whole.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "dialog/dialog_controls.h"
#include "dialog/dialog_services.h"
#include "dialog/window_services.h"
#include "export/brick/brick_plan.h"
#include "export/brick/lego_build.h"
#include "export/brick/lego_structure.h"
#include "export/export_progress.h"
#include "frame/globals.h"
#include "frame/settings/settings_defaults.h"
#include "platform/ui/window.h"
#include "projection/tumble.h"
#include "pyramid/pyramid_descriptor.h"
#include "pyramid/pyramid_pixels.h"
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

// A Cancel heard as the build starts stops it at its first layer of cells:
// not one pass over the whole ball (millions of cells for a large one) is
// made first.
TEST(ProgressWindow, ABuildStopsBeforeItsFirstPassOverTheBall) {
  RowRenderHarness h(64, 32, 1);
  ASSERT_TRUE(h.PaintInput([](int, int, float c[4]) { c[0] = c[1] = c[2] = 0.5f, c[3] = 1.0f; }));
  UiFixture fixture;
  fixture.endWhenEmpty = false;
  Globals* g = h.globals();
  g->savedFilterRect = Rect{0, 0, 32, 64};
  CreateMondoProgressWindow(g);
  g->storage->exportCancelled = 1;
  LegoStructure ball{};
  CreateLegoBall(&ball, g, 40, 0, 0, h.Settings()->brickPalette);
  ASSERT_NE(ball.cells, nullptr);
  tumbletype tumble;
  LegoTumbleFromSettings(g, &tumble);
  EXPECT_FALSE(BuildLegoball(&ball, g, &tumble, true));
  int32_t marked = 0;
  for (int32_t z = 0; z < ball.layers; ++z)
    for (int32_t y = 0; y < ball.depth; ++y)
      for (int32_t x = 0; x < ball.width; ++x) marked += LegoCellAt(&ball, x, y, z)->code != 0;
  EXPECT_EQ(marked, 0) << "a pass over the whole ball was made after the Cancel";
  DestroyLegoBall(&ball, g);
  DestroyMondoProgress(g);
  EXPECT_EQ(UiLiveWindowCount(), 0);
}

// A Cancel already heard (the window's input looked at while the layer was
// drawn) stops the plan's next layer before its first row of cells: a
// layer of a large sphere is millions of pixels, and drawing it whole, then
// writing it, is what kept the Cancel waiting.
TEST(ProgressWindow, APlanLayerStopsBetweenItsRowsOfCells) {
  RowRenderHarness h(64, 32, 1);
  ASSERT_TRUE(h.PaintInput([](int x, int, float c[4]) { c[0] = x < 32 ? 1.0f : 0.2f, c[1] = 0.4f, c[2] = 0.6f, c[3] = 1.0f; }));
  UiFixture fixture;
  fixture.endWhenEmpty = false;
  Globals* g = h.globals();
  g->savedFilterRect = Rect{0, 0, 32, 64};
  h.Settings()->brickLayers = 40;
  CreateMondoProgressWindow(g);
  ASSERT_NE(UiWindowFromRef(g->progressWindow), nullptr);
  PyramidDescriptor canvas{};
  InitPyramidProcs(&canvas, g, nullptr);
  const int32_t side = LegoPlanSide(LegoBallWidth(40, 0));
  ASSERT_TRUE(TryToAllocatePyramid_2006(&canvas, side, side, PyramidDataKind_Packed8, 0));
  LegoStructure ball{};
  uint8_t cancelled = 0;
  GenerateOneLayerOfLego(g, &canvas, 1, &cancelled, &ball);  // the first builds the ball
  ASSERT_EQ(cancelled, 0);
  ASSERT_NE(ball.cells, nullptr);
  // What the canvas shows now: the plan's first layer.
  auto picture = [&] {
    std::vector<int32_t> px;
    for (int32_t y = 0; y < side; y += 3)
      for (int32_t x = 0; x < side; x += 3) {
        int32_t c[4];
        get_pyramid_sample_pointColorcall(x, y, &canvas, 0, &c[0], &c[1], &c[2], &c[3]);
        px.insert(px.end(), c, c + 4);
      }
    return px;
  };
  const std::vector<int32_t> before = picture();
  g->storage->exportCancelled = 1;
  GenerateOneLayerOfLego(g, &canvas, 20, &cancelled, &ball);
  EXPECT_EQ(cancelled, 1) << "the layer was drawn whole after the Cancel";
  EXPECT_TRUE(picture() == before) << "the middle layer was drawn after the Cancel";
  DestroyLegoBall(&ball, g);
  DisposePyramidData(&canvas);
  DestroyMondoProgress(g);
  EXPECT_EQ(UiLiveWindowCount(), 0);
}

// The stop question every long loop of an export asks looks at a person's
// window now and then, so that its Cancel is heard within the loop (a
// plane's rows, a plan's cells) and not only where the bar moves; a
// script's steps are never taken there, so that a scripted run goes the
// same way whatever the clock.
TEST(ProgressWindow, TheStopQuestionHearsTheCancelOfAPersonsWindowOnly) {
  for (const bool person : {true, false}) {
    SCOPED_TRACE(person ? "a person's window" : "a script's");
    UiFixture fixture;
    fixture.endWhenEmpty = false;
    FakeHost host(8, 8, kImageModeRGB, 8, 3, false);
    SetDefaultSettings(host.Settings());
    Globals* g = host.globals;
    CreateMondoProgressWindow(g);
    UiWindow* w = UiWindowFromRef(g->progressWindow);
    ASSERT_TRUE(w && w->cancelButton);
    const Rect& b = w->cancelButton->bounds;
    fixture.Click(w, float(b.left + 5), float(b.top + 5));
    struct Looks {
      UiFixture* fixture;
      int32_t count;
    } looks{&fixture, 0};
    const UiFrontEnd fe{&looks,
                        [](void* self, UiInput* out, double) {
                          auto* l = static_cast<Looks*>(self);
                          ++l->count;
                          if (l->fixture->at >= l->fixture->pending.size()) return false;
                          *out = l->fixture->pending[l->fixture->at++];
                          return true;
                        },
                        nullptr, nullptr, nullptr, person};
    UiSetFrontEnd(&fe);
    // Asked as a loop asks it, until it is heard or for a while past any
    // time between two looks (a script's window is never looked at).
    const auto start = std::chrono::steady_clock::now();
    const auto enough = std::chrono::milliseconds(person ? 5000 : 100);
    bool heard = false;
    while (!heard && std::chrono::steady_clock::now() - start < enough) heard = ExportStopRequested(g);
    EXPECT_EQ(heard, person);
    EXPECT_EQ(looks.count > 0, person);
    EXPECT_EQ(g->storage->exportCancelled, person ? 1 : 0);
    DestroyMondoProgress(g);
    EXPECT_EQ(UiLiveWindowCount(), 0);
  }
}

}  // namespace
