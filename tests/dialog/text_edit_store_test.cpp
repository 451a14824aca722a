// A field that takes a whole path (a chooser's name): typed or set, it
// keeps every byte a path may have, says when more was given than it
// holds, and text wider than the field scrolls so that the insertion point
// is seen and a click acts where it is drawn. On the UI layer alone.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/ui/canvas.h"
#include "platform/ui/text_edit.h"
#include "platform/ui/window.h"
#include "tests/dialog/ui_fixture.h"

namespace {

constexpr FourCC kSig = MakeFourCC("TWPP");
constexpr Rect kFieldRect{20, 20, 42, 220};

const UiItemDefinition kItems[] = {
    {kSig, 4, kUiKindEditText, 0, kFieldRect, 0, 0, 0, "", nullptr, 0},
};
const UiWindowDefinition kWindow{"field", "", 240, 60, kUiWindowClassMovableModal, 0, kItems, 1};

UiControl* Field(UiWindow* w) {
  UiControl* c = nullptr;
  UiGetControlByID(w, UiControlID{kSig, 4}, &c);
  return c;
}

// Typed as a keyboard sends it, a few characters an event.
void TypeInPieces(UiControl* field, const std::string& text) {
  for (size_t at = 0; at < text.size(); at += 16) UiEditInsert(field, text.substr(at, 16).c_str());
}

std::string PathOf(size_t bytes) {
  std::string path;
  while (path.size() < bytes) path += path.size() % 100 == 0 ? '/' : char('a' + path.size() % 26);
  return path;
}

TEST(TextEditStore, AFieldWithAStoreKeepsAWholePathAndSaysWhatItCouldNotHold) {
  struct Case {
    const char* what;
    bool store;
    size_t typed;
    size_t kept;
    bool cut;
  } cases[] = {
      {"a title's room: what a number field needs", false, 1000, 255, false},
      {"a path of 1000 bytes, whole", true, 1000, 1000, false},
      {"the longest path there is, whole", true, PATH_MAX - 1, PATH_MAX - 1, false},
      {"a byte more than a path may have: said", true, PATH_MAX, PATH_MAX - 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UiFixture fixture;
    UiWindow* w = UiCreateWindow(&kWindow);
    ASSERT_NE(w, nullptr);
    UiEditStore store{};
    if (c.store) UiEditUseStore(Field(w), &store);
    const std::string path = PathOf(c.typed);
    TypeInPieces(Field(w), path);
    EXPECT_EQ(std::string(UiEditText(Field(w))), path.substr(0, c.kept));
    EXPECT_EQ(UiEditTextCut(Field(w)), c.cut);
    // What reads titles sees the text's start.
    EXPECT_EQ(std::string(Field(w)->title), path.substr(0, 255));
    // Erased, the field holds what is given again; set whole, it says so too.
    UiEditSelectAll(Field(w));
    UiEditInsert(Field(w), "\b");
    EXPECT_STREQ(UiEditText(Field(w)), "");
    EXPECT_FALSE(UiEditTextCut(Field(w)));
    UiEditSetText(Field(w), path.c_str());
    EXPECT_EQ(std::string(UiEditText(Field(w))), path.substr(0, c.kept));
    EXPECT_EQ(UiEditTextCut(Field(w)), c.cut);
    UiDisposeWindow(w);
  }
}

// A path pasted goes in whole, as typed; one longer than a path may be
// overfills the field, which says so, rather than going in cut.
TEST(TextEditStore, APathPastedGoesInWholeOrIsSaidToBeTooLong) {
  for (const size_t bytes : {size_t(600), size_t(PATH_MAX + 100)}) {
    SCOPED_TRACE(bytes);
    UiFixture fixture;
    fixture.endWhenEmpty = false;
    static std::string clipboard;
    clipboard = PathOf(bytes);
    struct Person {
      UiFixture* fixture;
    } person{&fixture};
    UiFrontEnd fe{&person,
                  [](void* self, UiInput* out, double) {
                    UiFixture* f = static_cast<Person*>(self)->fixture;
                    if (f->at >= f->pending.size()) return false;
                    *out = f->pending[f->at++];
                    return true;
                  },
                  nullptr, nullptr, nullptr, true};
    fe.getClipboard = [](void*, char* text, int32_t size) {
      std::snprintf(text, size_t(size), "%s", clipboard.c_str());
      return true;
    };
    UiSetFrontEnd(&fe);
    UiWindow* w = UiCreateWindow(&kWindow);
    ASSERT_NE(w, nullptr);
    UiEditStore store{};
    UiEditUseStore(Field(w), &store);
    UiShowWindow(w);
    UiSelectWindow(w);
    UiSetKeyboardFocus(w, Field(w));
    fixture.pending.push_back(UiInput{kUiInputKey, w, {0, 0}, kUiCommandKeyBit, 'v', 0, {}, nullptr});
    UiPumpEvents();
    if (bytes < PATH_MAX) {
      EXPECT_EQ(std::string(UiEditText(Field(w))), clipboard);
      EXPECT_FALSE(UiEditTextCut(Field(w)));
    } else {
      EXPECT_TRUE(UiEditTextCut(Field(w)));
    }
    UiDisposeWindow(w);
  }
}

// The text runs past the field's right end: the insertion point at its end
// is drawn inside the field, and a click there lands at the end, not in
// the middle of what was typed. With the insertion point at the start
// nothing scrolls.
TEST(TextEditStore, TextWiderThanTheFieldScrollsToItsInsertionPoint) {
  for (const bool store : {false, true}) {
    SCOPED_TRACE(store ? "a field with a store" : "a field of a title's room");
    UiFixture fixture;
    UiWindow* w = UiCreateWindow(&kWindow);
    ASSERT_NE(w, nullptr);
    UiEditStore room{};
    if (store) UiEditUseStore(Field(w), &room);
    UiSetKeyboardFocus(w, Field(w));
    const std::string text = PathOf(store ? 600 : 200);
    UiEditSetText(Field(w), text.c_str());
    ASSERT_GT(UiTextWidth(text.c_str()), 2 * (kFieldRect.right - kFieldRect.left));
    const int32_t n = int32_t(text.size());
    const float y = float(kFieldRect.top + kFieldRect.bottom) / 2;
    EXPECT_GE(UiEditOffsetAt(Field(w), float(kFieldRect.right - kUiEditInset)), n - 1);
    UiDrawWindow(w);
    bool caretSeen = false;
    for (int32_t x = kFieldRect.left + 2; x < kFieldRect.right - 2; ++x) {
      const UiColor c = UiPixelAt(&w->canvas, x, int32_t(y));
      // The caret is a black column; the text's ink is black too, so the
      // column must run from the field's top inset to its bottom one.
      bool column = true;
      for (int32_t row = kFieldRect.top + 4; row < kFieldRect.bottom - 4 && column; ++row) {
        const UiColor p = UiPixelAt(&w->canvas, x, row);
        column = p.r == 0 && p.g == 0 && p.b == 0;
      }
      caretSeen = caretSeen || (c.r == 0 && column);
    }
    EXPECT_TRUE(caretSeen) << "the insertion point is drawn outside the field";
    UiEditSetCaret(Field(w), 0, false);
    EXPECT_EQ(UiEditOffsetAt(Field(w), float(kFieldRect.left + kUiEditInset)), 0);
    UiDisposeWindow(w);
  }
}

}  // namespace
