// An alert shows its whole message: the text breaks at spaces and after a
// path's slashes, a word only when it is wider than a line; the alert grows
// taller, then wider, as far as the screen lets it, and what even that
// cannot hold ends in "..." on the screen and is told whole on stderr.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/alert_layout.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/services.h"
#include "platform/ui/text_wrap.h"
#include "platform/ui/window.h"
#include "tests/dialog/ui_fixture.h"

namespace {

// Builds one string per held line from its start offset and byte length into `text`; only the
// first w.count entries of w.lines are read.
std::vector<std::string> Lines(const char* text, const UiWrappedText& w) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < w.count; ++i) out.emplace_back(text + w.lines[i].start, size_t(w.lines[i].length));
  return out;
}

// True where a line may start or end at byte `at`: at either end of the text, on a space or
// newline, or just after a space, slash or newline. For "/aaaa/bbbb/cccc", `at` 11 is true because
// text[10] is '/'.
bool BreaksHere(const std::string& text, size_t at) {
  return at == 0 || at >= text.size() || text[at] == ' ' || text[at] == '\n' || text[at - 1] == ' ' ||
         text[at - 1] == '/' || text[at - 1] == '\n';
}

// The lines read as the text, in order; each fits; each break falls at a
// space, after a slash or at a line break of the text, unless the line is
// one word too wide for a line.
void ExpectSoundLines(const std::string& text, const std::vector<std::string>& lines, int32_t width) {
  // `at` walks the text in step with the lines, so each line must be the next stretch of the text,
  // with only spaces and newlines between lines.
  size_t at = 0;
  for (size_t k = 0; k < lines.size(); ++k) {
    SCOPED_TRACE("line " + std::to_string(k) + ": \"" + lines[k] + "\"");
    // Spaces and newlines dropped at a break are skipped, but the skipping stops as soon as the
    // line matches in place. A line that starts with spaces (the 40-space case) is therefore
    // matched where it stands. An empty line from "\n\n" always matches at once.
    while (at < text.size() && (text[at] == ' ' || text[at] == '\n') && text.compare(at, lines[k].size(), lines[k]) != 0)
      ++at;
    ASSERT_EQ(text.compare(at, lines[k].size(), lines[k]), 0) << "the lines leave out or change some of the text";
    // A one-byte line may be wider than `width`, since a single character cannot be split further.
    EXPECT_TRUE(lines[k].size() == 1 || UiTextWidth(lines[k].c_str()) <= width) << "wider than the line";
    const bool oneWord = lines[k].find(' ') == std::string::npos;
    // A start inside a word is allowed only when the line before held no space, that is, when it
    // was a word too wide for a line and this line carries on with it.
    EXPECT_TRUE(BreaksHere(text, at) || (k > 0 && lines[k - 1].find(' ') == std::string::npos))
        << "a word broken at its start";
    at += lines[k].size();
    if (k + 1 < lines.size()) {
      // A line with no space may end inside a word; this is how a word wider than the line is cut.
      // The last line is not checked here; the trailing loop and the final check cover its end.
      EXPECT_TRUE(BreaksHere(text, at) || oneWord) << "a word broken though it fits a line";
    }
  }
  while (at < text.size() && (text[at] == ' ' || text[at] == '\n')) ++at;
  // Only spaces and newlines may follow the last line.
  EXPECT_EQ(at, text.size()) << "the end of the text is not shown";
}

}  // namespace

TEST(AlertText, TextBreaksAtWordsAndSlashes) {
  const std::string path = "/home/someone/Pictures/panoramas/summer/the-long-evening-over-the-harbour/cube.psd";
  const std::string saved = "cannot save \"" + path + "\": the folder is read-only; nothing was written";
  const std::string longWord(120, 'm');
  // `width` is in pixels. `maxBytes` caps each line's length in bytes, and `maxLines` caps how
  // many lines are held.
  const struct Case {
    const char* what;
    std::string text;
    int32_t width, maxBytes, maxLines;
    std::vector<std::string> expect;  // empty: only the rules are checked
    int32_t needed;                   // -1: as many as held
  } cases[] = {
      {"a path of about 100 characters", saved, 370, 252, 144, {}, -1},
      {"a path at its slashes", "/aaaa/bbbb/cccc", UiTextWidth("/aaaa/bbbb/c"), 252, 144, {"/aaaa/bbbb/", "cccc"}, -1},
      {"a slash that opens a word is no break", "see /tmp", UiTextWidth("see /t"), 252, 144, {"see", "/tmp"}, -1},
      {"a word longer than the line", "short " + longWord + " end", 200, 252, 144, {}, -1},
      {"its own line breaks", "one\ntwo three\n\nfour", 370, 252, 144, {"one", "two three", "", "four"}, -1},
      {"many lines", std::string(40, ' ') + "the quick brown fox jumps over the lazy dog and on, again and again, "
                                             "until the field is crossed many times over; then it rests",
       90, 252, 144, {}, -1},
      {"lines held to their bytes", std::string(300, 'i') + " i", 5000, 100, 144, {}, -1},
  };
  // In "lines held to their bytes" the width of 5000 is never reached, so the cap of 100 bytes is
  // what breaks the run of 300 'i's.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UiWrappedText w;
    UiWrapText(c.text.c_str(), c.width, c.maxBytes, c.maxLines, &w);
    const std::vector<std::string> lines = Lines(c.text.c_str(), w);
    if (!c.expect.empty()) {
      EXPECT_EQ(lines, c.expect);
    }
    // `needed` is how many lines the whole text takes. When the expected value is -1, it must
    // equal `count`, meaning nothing was left out.
    EXPECT_EQ(w.needed, c.needed < 0 ? w.count : c.needed);
    for (const std::string& line : lines) EXPECT_LE(int32_t(line.size()), c.maxBytes);
    // The text rules only make sense when every line was held, so they are checked only then.
    if (w.needed == w.count) ExpectSoundLines(c.text, lines, c.width);
    int32_t widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, UiTextWidth(line.c_str()));
    // `widest` must be exactly the largest pixel width among the held lines.
    EXPECT_EQ(w.widest, widest);
  }
  // Held to fewer lines than it takes: the first of them, and how many it takes.
  const char* words = "one two three four five six seven eight nine ten";
  UiWrappedText all, three;
  // With the same width and only the line cap changed, the three held lines must be the first
  // three of the full wrap, and `needed` must still report the full count.
  UiWrapText(words, UiTextWidth("one two"), 252, 144, &all);
  UiWrapText(words, UiTextWidth("one two"), 252, 3, &three);
  ASSERT_GT(all.count, 3);
  EXPECT_EQ(three.count, 3);
  EXPECT_EQ(three.needed, all.count);
  const std::vector<std::string> first = Lines(words, all);
  EXPECT_EQ(Lines(words, three), std::vector<std::string>(first.begin(), first.begin() + 3));
}

namespace {

// The room a window has on `screen` under the usual frame.
UiWindowRoom UsualRoom(const Rect& screen) {
  // Rects here are {top, left, bottom, right}. The room is the screen less a frame of
  // kUiFrameRoomTop above and kUiFrameRoomEdge on the other three sides.
  const Rect frame{kUiFrameRoomTop, kUiFrameRoomEdge, kUiFrameRoomEdge, kUiFrameRoomEdge};
  return UiWindowRoom{screen, frame, screen.right - screen.left - 2 * kUiFrameRoomEdge,
                      screen.bottom - screen.top - kUiFrameRoomTop - kUiFrameRoomEdge};
}

}  // namespace

TEST(AlertText, TheAlertGrowsAsFarAsTheScreen) {
  // `large` is 1280 wide and 1024 tall; `small` is 800 wide and 600 tall.
  const Rect large{0, 0, 1024, 1280}, small{0, 0, 600, 800};
  std::string tall;
  for (int i = 0; i < 120; ++i) tall += "another sentence of the long refusal, number " + std::to_string(i) + ". ";
  std::string wide;
  for (int i = 0; i < 100; ++i) wide += "more words on more lines " + std::to_string(i) + " ";
  const struct Case {
    const char* what;
    std::string message;
    Rect screen;
    int16_t width;  // 0: wider than it always was
    bool cut;
  } cases[] = {
      {"a short message: the size it always had", "cannot export the cube map: a reason", large, 460, false},
      {"no message", "", large, 460, false},
      {"a few lines: as before", std::string(5 * 60, 'x'), large, 460, false},
      {"taller first", wide, large, 460, false},
      {"wider once the screen is not tall enough", wide, small, 0, false},
      {"taller than the screen", tall, small, 800 - 16, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    static UiAlertLayout a;
    const UiWindowRoom room = UsualRoom(c.screen);
    UiLayOutCautionAlert("The export was not started", c.message.c_str(), room, &a);
    if (c.width == 0) {
      EXPECT_GT(a.width, kUiAlertWidth);
    } else {
      EXPECT_EQ(a.width, c.width);
    }
    // Below a title of one line, as tall as it always was for as many lines.
    if (!c.cut) {
      // The height grows by kUiAlertLineHeight per message line above a fixed 104 pixels, and is
      // never below kUiAlertLeastHeight. For example, 3 lines give 104 + 3 * kUiAlertLineHeight.
      EXPECT_EQ(a.height, std::max<int32_t>(kUiAlertLeastHeight, 64 + kUiAlertLineHeight * a.message.count + 40));
    }
    EXPECT_LE(a.height, room.height);
    // The alert may be wider than the room only when the room is narrower than kUiAlertWidth.
    EXPECT_LE(a.width, std::max<int32_t>(kUiAlertWidth, room.width));
    EXPECT_EQ(a.cut, c.cut);
    EXPECT_FALSE(a.titleCut);
    if (!c.cut) {
      EXPECT_EQ(a.message.count, a.message.needed);
      ExpectSoundLines(c.message, Lines(c.message.c_str(), a.message), a.width - kUiAlertTextLeft - kUiAlertTextRight);
    } else {
      // When the message is cut, the last held line plus kUiAlertEllipsis must still fit the text
      // width, so the ellipsis is drawn in full.
      const UiTextLine& last = a.message.lines[a.message.count - 1];
      EXPECT_LE(UiTextLineWidth(c.message.c_str(), last) + UiTextWidth(kUiAlertEllipsis),
                a.width - kUiAlertTextLeft - kUiAlertTextRight)
          << "no room for the ellipsis";
    }
  }
  // Placed over its parent, and moved onto the screen with its frame: a
  // window's place is its frame's outer corner.
  const Rect parent{100, 100, 698, 960};
  const Rect centred = UiPlaceCautionAlert(UsualRoom(large), Rect{40, 40, 150, 500}, &parent, 460, 110);
  // The parent is 860 wide and 598 tall, so a 460 by 110 alert centred on it sits at left 100 +
  // 200 = 300 and top 100 + 244 = 344.
  EXPECT_EQ(centred.left, 100 + (860 - 460) / 2);
  EXPECT_EQ(centred.top, 100 + (598 - 110) / 2);
  const UiWindowRoom smallRoom = UsualRoom(small);
  // An alert as tall as the room cannot be centred on the parent. It is moved so that its top is
  // the screen's top, and its frame's outer bottom (the window's bottom plus kUiFrameRoomTop and
  // kUiFrameRoomEdge) lands exactly on the screen's bottom.
  const Rect tallOne = UiPlaceCautionAlert(smallRoom, Rect{}, &parent, 460, int16_t(smallRoom.height));
  EXPECT_EQ(tallOne.top, small.top);
  EXPECT_EQ(tallOne.bottom - tallOne.top, smallRoom.height);
  EXPECT_EQ(tallOne.bottom + kUiFrameRoomTop + kUiFrameRoomEdge, small.bottom) << "its frame's bottom off the screen";
  EXPECT_LE(tallOne.right + 2 * kUiFrameRoomEdge, small.right);
}

namespace {

// The alert as it stands when it first waits for input.
struct Seen {
  std::string title;
  std::vector<std::string> lines;  // the message's, top to bottom
  // Holds the bounds of each line's control, in the same top-to-bottom order as `lines`.
  std::vector<Rect> bounds;
  Rect ok{}, window{};
  int32_t width = 0, height = 0;
};

// Filled by LookThenReturn inside the alert's event loop and copied out by RunAlert once the alert
// returns. The callback's only context is the bool passed as `self`, so the snapshot has to live
// outside it.
Seen g_seen;

// This is the input callback the alert waits on. On its first call it records the front window and
// answers with a Return key; on any later call it reports kUiInputEnd.
bool LookThenReturn(void* self, UiInput* out, double) {
  auto* done = static_cast<bool*>(self);
  *out = UiInput{};
  if (*done) {
    out->type = kUiInputEnd;
    return true;
  }
  *done = true;
  UiWindow* w = UiFrontWindow();
  g_seen = Seen{};
  if (w) {
    g_seen.window = w->bounds;
    g_seen.width = w->canvas.width;
    g_seen.height = w->canvas.height;
    std::vector<const UiControl*> texts;
    // The loop starts at 1, so control 0 is skipped. The title is the static text with id 2, and
    // every static text with id 3 or above is taken as a message line.
    for (int32_t i = 1; i < w->controlCount; ++i) {
      const UiControl* c = &w->controls[i];
      if (c->kind == kUiKindPushButton) g_seen.ok = c->bounds;
      if (c->kind == kUiKindStaticText && c->id.id == 2) g_seen.title = c->title;
      if (c->kind == kUiKindStaticText && c->id.id >= 3) texts.push_back(c);
    }
    // The lines are sorted by their top edge so they read top to bottom, whatever their order in
    // the control list.
    std::sort(texts.begin(), texts.end(), [](const UiControl* a, const UiControl* b) { return a->bounds.top < b->bounds.top; });
    for (const UiControl* c : texts) {
      g_seen.lines.emplace_back(c->title);
      g_seen.bounds.push_back(c->bounds);
    }
  }
  // The Return key is what lets UiRunCautionAlert finish after one look.
  out->type = kUiInputKey;
  out->key = kUiKeyReturn;
  return true;
}

Seen RunAlert(const char* title, const std::string& message) {
  bool done = false;
  const UiFrontEnd fe{&done, LookThenReturn, nullptr, nullptr, nullptr, true};
  UiSetFrontEnd(&fe);
  // This call blocks until its loop takes the Return; by then g_seen holds what the callback
  // recorded.
  UiRunCautionAlert(title, message.c_str());
  return g_seen;
}

}  // namespace

TEST(AlertText, TheAlertShowsItsWholeMessage) {
  const std::string path = "/home/someone/Pictures/panoramas/summer/the-long-evening-over-the-harbour/cube.psd";
  std::string refusal = "cannot export the cube map: making it (6 faces of 4096 x 4096 pixels, 1.2 GB) beside the "
                        "picture and its levels (2.1 GB) needs 3.3 GB, and this run may use 2.0 GB (ulimit -v); ";
  refusal += "make the faces smaller (2048 x 2048 needs 0.3 GB more), or let the run use more memory; nothing was "
             "allocated and nothing written";
  const struct {
    const char* what;
    const char* title;
    std::string message;
  } cases[] = {
      {"a path of about 100 characters", "The file could not be saved",
       "cannot save \"" + path + "\": the folder is read-only; nothing was written"},
      {"the memory refusal", "The export was not started", refusal + "; " + refusal},
      {"a long title: on one line, whole", "This output mode's solid has no faces, so there is nothing to draw.",
       "The settings that rendered last are back."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case runs under a fresh fixture.
    UiFixture fixture;
    const Seen seen = RunAlert(c.title, c.message);
    EXPECT_EQ(seen.title, c.title);
    // The text width is the window's canvas width less both text margins, the same width the
    // layout test checks against.
    ExpectSoundLines(c.message, seen.lines, seen.width - kUiAlertTextLeft - kUiAlertTextRight);
    for (size_t i = 0; i < seen.bounds.size(); ++i) {
      EXPECT_LE(kUiAlertTextLeft + UiTextWidth(seen.lines[i].c_str()), seen.width) << seen.lines[i];
      // No message line may reach below the top of the OK button.
      EXPECT_LE(seen.bounds[i].bottom, seen.ok.top) << "a line under OK";
    }
    EXPECT_LE(seen.ok.bottom, seen.height);
    EXPECT_LE(seen.ok.right, seen.width);
  }
}

TEST(AlertText, WhatTheScreenCannotHoldIsToldOnTheTerminal) {
  std::string message;
  // Eighty sentences are far more than a 640-pixel-tall screen can hold, so the alert has to cut
  // the message.
  for (int i = 0; i < 80; ++i) message += "line " + std::to_string(i) + " of a message longer than any screen; ";
  message += "the end";
  UiFixture fixture;
  const Rect screen{0, 0, 400, 640};
  UiSetScreenBounds(screen);
  // Stderr is captured only while the alert runs.
  testing::internal::CaptureStderr();
  const Seen seen = RunAlert("The export was not started", message);
  const std::string err = testing::internal::GetCapturedStderr();
  // The screen is set back to the 1280 by 1024 bounds before any check can stop the test early.
  UiSetScreenBounds(Rect{0, 0, 1024, 1280});
  // The whole message, up to "the end", must appear unbroken on stderr.
  EXPECT_NE(err.find(message), std::string::npos) << "the whole message is not on stderr:\n" << err;
  ASSERT_FALSE(seen.lines.empty());
  const std::string& last = seen.lines.back();
  EXPECT_EQ(last.substr(last.size() - 3), "...");
  // Placed by its frame's outer corner: the frame lies within the screen.
  EXPECT_GE(seen.window.top, screen.top);
  // As in the placement test, the frame's outer bottom is the window's bottom plus kUiFrameRoomTop
  // and kUiFrameRoomEdge, and its right is the window's right plus two edges.
  EXPECT_LE(seen.window.bottom + kUiFrameRoomTop + kUiFrameRoomEdge, screen.bottom);
  EXPECT_GE(seen.window.left, screen.left);
  EXPECT_LE(seen.window.right + 2 * kUiFrameRoomEdge, screen.right);
  EXPECT_LE(seen.ok.bottom, seen.height);
}
