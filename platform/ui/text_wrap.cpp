#include "platform/ui/text_wrap.h"

#include <algorithm>
#include <cstring>

#include "platform/ui/canvas.h"

namespace {

int32_t Advance(char c) {
  const char one[2] = {c, 0};
  return UiTextWidth(one);
}

// A slash that opens a word ("/home", "\"/tmp") is no place to break: the
// line would end in a lone slash and the path start on the next.
bool OpensAWord(const char* text, int32_t at) {
  if (at == 0) return true;
  const char before = text[at - 1];
  return before == ' ' || before == '"' || before == '\'' || before == '(' || before == '\n';
}

void Keep(const char* text, int32_t start, int32_t end, int32_t maxLines, UiWrappedText* out) {
  while (end > start && text[end - 1] == ' ') --end;
  ++out->needed;
  if (out->count >= maxLines) return;
  out->lines[out->count] = UiTextLine{start, end - start};
  out->widest = std::max(out->widest, UiTextLineWidth(text, out->lines[out->count]));
  ++out->count;
}

}  // namespace

int32_t UiTextLineWidth(const char* text, const UiTextLine& line) {
  int32_t width = 0;
  for (int32_t i = line.start; i < line.start + line.length; ++i) width += Advance(text[i]);
  return width;
}

void UiWrapText(const char* text, int32_t width, int32_t maxBytes, int32_t maxLines, UiWrappedText* out) {
  out->count = out->needed = out->widest = 0;
  maxLines = std::clamp(maxLines, 0, kUiMaxWrappedLines);
  width = std::max(width, 1);
  maxBytes = std::max(maxBytes, 1);
  if (!text || !*text) return;
  int32_t at = 0;
  for (;;) {
    // Spaces that open a line would only push its words to the right.
    while (text[at] == ' ') ++at;
    const int32_t start = at;
    // The last place this line may end (breakAt) and where the next then
    // starts; none yet.
    int32_t breakAt = -1, resumeAt = -1, end = -1, next = -1, used = 0, i = start;
    for (; text[i] && text[i] != '\n'; ++i) {
      const char c = text[i];
      if (c == ' ') {
        // Spaces never push a line over: those at its end are not shown.
        if (i > start) breakAt = i, resumeAt = i + 1;
        used += Advance(c);
        continue;
      }
      if (used + Advance(c) > width || i - start + 1 > maxBytes) {
        if (breakAt > start) {
          end = breakAt, next = resumeAt;
        } else {
          // One word fills the line: only now is a word broken.
          end = next = std::max(i, start + 1);
        }
        break;
      }
      used += Advance(c);
      if (c == '/' && !OpensAWord(text, i)) breakAt = resumeAt = i + 1;
    }
    const bool soft = end >= 0;
    if (!soft) end = i, next = text[i] == '\n' ? i + 1 : i;
    Keep(text, start, end, maxLines, out);
    at = next;
    if (!text[at] || (soft && !text[at + std::strspn(text + at, " ")])) return;
  }
}
