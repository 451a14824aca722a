#include "dialog/window_fit.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "dialog/dialog_controls.h"
#include "dialog/window_layout.h"
#include "platform/ui/canvas.h"

namespace {

// The least room kept between two rows of settings, above the first and
// below the last, and between two things side by side below the preview.
constexpr int32_t kRowGap = 2, kEdgeGap = 6, kSideGap = 8;

// A stretch along one axis that items cover: [from, to).
struct Span {
  int32_t from, to;
};

// What a control covers along one axis as far as others must keep clear of
// it: a label only as far as its words go.
Span Covered(const UiControl& c, bool across) {
  const Rect& r = c.bounds;
  if (!across) return Span{r.top, r.bottom};
  const int32_t words = c.kind == kUiKindStaticText ? UiTextWidth(c.title) : r.right - r.left;
  return Span{r.left, r.left + std::min<int32_t>(r.right - r.left, words)};
}

// The controls of one part of the window that move together along an axis,
// and the spans they cover there, merged where they overlap. An item inside
// a group moves with its group (its owner places it within the group).
struct Part {
  std::vector<UiControl*> items;
  std::vector<Span> spans;  // in order along the axis
};

void Merge(std::vector<Span>* spans) {
  std::sort(spans->begin(), spans->end(), [](const Span& a, const Span& b) { return a.from < b.from; });
  std::vector<Span> merged;
  for (const Span& s : *spans) {
    if (s.to <= s.from) continue;
    if (!merged.empty() && s.from <= merged.back().to)
      merged.back().to = std::max(merged.back().to, s.to);
    else
      merged.push_back(s);
  }
  *spans = merged;
}

const UiControl* Mover(const UiControl* c) {
  while (c->parent && c->parent->kind == kUiKindGroup) c = c->parent;
  return c;
}

// The span of `spans` that `c` (or the group it lies in) starts in.
size_t SpanOf(const std::vector<Span>& spans, const UiControl* c, bool across) {
  const Rect& r = Mover(c)->bounds;
  const int32_t at = across ? r.left : r.top;
  size_t k = 0;
  while (k + 1 < spans.size() && spans[k + 1].from <= at) ++k;
  return k;
}

// The room each gap before a span has above its least: the one before the
// first span (from `start`, at least `outerGap`) and those between spans
// (at least `innerGap`).
std::vector<int32_t> Slack(const std::vector<Span>& spans, int32_t start, int32_t innerGap, int32_t outerGap) {
  std::vector<int32_t> slack;
  int32_t before = start;
  for (size_t k = 0; k < spans.size(); ++k) {
    slack.push_back(std::max(0, spans[k].from - before - (k == 0 ? outerGap : innerGap)));
    before = spans[k].to;
  }
  return slack;
}

int32_t Sum(const std::vector<int32_t>& slack) { return std::accumulate(slack.begin(), slack.end(), 0); }

// How far each span moves back when `take` pixels of the gaps go, spread
// over them by their slack; `total` is all the room that can go (a gap
// after the last span may count there, which moves nothing).
std::vector<int32_t> Spread(const std::vector<int32_t>& slack, int32_t total, int32_t take) {
  take = std::clamp(take, 0, total);
  std::vector<int32_t> shifts;
  int64_t sum = 0;
  for (int32_t s : slack) {
    sum += s;
    shifts.push_back(total > 0 ? int32_t(sum * take / total) : 0);
  }
  return shifts;
}

bool RightOfPreview(const UiControl& c, const Rect& p) { return c.bounds.left >= p.right; }
bool BelowPreview(const UiControl& c, const Rect& p) { return c.bounds.left < p.right && c.bounds.top >= p.bottom; }

// The settings right of the preview, as rows from the top down.
Part SettingsRows(UiWindow* w, const Rect& p) {
  Part part;
  for (int32_t i = 1; i < w->controlCount; ++i) {
    UiControl* c = &w->controls[i];
    if (c->kind == kUiKindRoot || !RightOfPreview(*Mover(c), p)) continue;
    part.items.push_back(c);
    if (Mover(c) == c) part.spans.push_back(Covered(*c, false));
  }
  Merge(&part.spans);
  return part;
}

// What lies below the preview, in bands one above another (what overlaps
// from top to bottom is one band), each as spans from left to right.
std::vector<Part> BandsBelow(UiWindow* w, const Rect& p) {
  std::vector<UiControl*> items;
  std::vector<Span> rows;
  for (int32_t i = 1; i < w->controlCount; ++i) {
    UiControl* c = &w->controls[i];
    if (c->kind == kUiKindRoot || !BelowPreview(*Mover(c), p)) continue;
    items.push_back(c);
    if (Mover(c) == c) rows.push_back(Covered(*c, false));
  }
  Merge(&rows);
  std::vector<Part> bands(rows.size());
  for (UiControl* c : items) {
    Part& band = bands[SpanOf(rows, c, false)];
    band.items.push_back(c);
    if (Mover(c) == c) band.spans.push_back(Covered(*c, true));
  }
  for (Part& band : bands) Merge(&band.spans);
  return bands;
}

void Move(UiControl* c, int32_t dx, int32_t dy) {
  Rect r = c->bounds;
  r.left = int16_t(r.left - dx);
  r.right = int16_t(r.right - dx);
  r.top = int16_t(r.top - dy);
  r.bottom = int16_t(r.bottom - dy);
  UiSetControlBounds(c, r);
}

}  // namespace

WindowFit FitWindowToRoom(UiWindow* w, const UiWindowRoom& room) {
  WindowFit fit{0, 0};
  UiControl* preview = GetVarezItem(w, kPreviewItem);
  if (!preview || w->visible) return fit;
  const int32_t width = w->canvas.width, height = w->canvas.height;
  const Rect p = preview->bounds;
  // Each control's move is found before any moves: an item in a group
  // goes with where its group stood.
  struct Moved {
    UiControl* c;
    int32_t dx, dy;
  };
  std::vector<Moved> moves;
  if (height > room.height) {
    // The rows of settings come closer together; the gap below the last
    // (to the window's bottom) gives room too, and moves none of them.
    const Part rows = SettingsRows(w, p);
    const std::vector<int32_t> slack = Slack(rows.spans, 0, kRowGap, kEdgeGap);
    const int32_t last = rows.spans.empty() ? 0 : rows.spans.back().to;
    const int32_t most = Sum(slack) + std::max(0, height - last - kEdgeGap);
    fit.shorter = std::min(height - room.height, most);
    const std::vector<int32_t> up = Spread(slack, most, fit.shorter);
    if (!up.empty())
      for (UiControl* c : rows.items) moves.push_back({c, 0, up[SpanOf(rows.spans, c, false)]});
  }
  if (width > room.width) {
    // What lies below the preview comes closer together side by side, as
    // far as the tightest band lets it; the settings keep to the window's
    // right edge.
    const std::vector<Part> bands = BandsBelow(w, p);
    int32_t reach = p.left;  // how far right the bands must still reach
    for (const Part& band : bands)
      if (!band.spans.empty())
        reach = std::max(reach, band.spans.back().to - Sum(Slack(band.spans, p.left, kSideGap, 0)));
    fit.narrower = std::clamp(width - room.width, 0, std::max(0, p.right - reach));
    const int32_t edge = p.right - fit.narrower;
    for (const Part& band : bands) {
      if (band.spans.empty()) continue;
      const std::vector<int32_t> slack = Slack(band.spans, p.left, kSideGap, 0);
      const std::vector<int32_t> left = Spread(slack, Sum(slack), band.spans.back().to - edge);
      for (UiControl* c : band.items) {
        const size_t k = SpanOf(band.spans, c, true);
        moves.push_back({c, left[k], 0});
        // A label reaching past what now stands beside it (or past the
        // narrower preview) keeps only its words' room.
        if (c->kind != kUiKindStaticText || Mover(c) != c) continue;
        const int32_t next = k + 1 < band.spans.size() ? band.spans[k + 1].from - left[k + 1] : edge;
        Rect r = c->bounds;
        r.right = int16_t(std::min<int32_t>(r.right, next + left[k]));
        UiSetControlBounds(c, r);
      }
    }
  }
  for (const Moved& m : moves) Move(m.c, m.dx, m.dy);
  const int32_t fitted = width - fit.narrower, tall = height - fit.shorter;
  w->minWidth = int16_t(std::min<int32_t>(w->minWidth, fitted));
  w->minHeight = int16_t(std::min<int32_t>(w->minHeight, tall));
  const Rect before = w->bounds;
  const Rect placed = UiPlaceInRoom(room, before, fitted, tall);
  if (placed.top != before.top || placed.left != before.left || fitted != width || tall != height) {
    UiSetWindowBounds(w, placed);
    LayOutForWindowSize(w, fitted - width, tall - height);
  }
  return fit;
}
