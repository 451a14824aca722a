// Where a text of the layer's font breaks into lines of a given width: at
// spaces, after a slash inside a path, at a line break of its own; a word
// wider than a whole line alone is broken where the line is full.
#pragma once

#include <cstdint>

struct UiTextLine {
  int32_t start, length;  // bytes of the text, trailing spaces left out
};

constexpr int32_t kUiMaxWrappedLines = 144;

struct UiWrappedText {
  int32_t count;   // lines held in `lines`
  int32_t needed;  // lines the whole text takes: more than count when it did not fit
  int32_t widest;  // pixels, of the lines held
  UiTextLine lines[kUiMaxWrappedLines];
};

// Breaks `text` (null: none) into lines at most `width` pixels and
// `maxBytes` bytes long (each at least one character), holding at most
// `maxLines` (and kUiMaxWrappedLines) of them; `needed` counts them all.
void UiWrapText(const char* text, int32_t width, int32_t maxBytes, int32_t maxLines, UiWrappedText* out);
// The pixels a line of `text` takes.
int32_t UiTextLineWidth(const char* text, const UiTextLine& line);
