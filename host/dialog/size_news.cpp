#include "host/dialog/size_news.h"

namespace gyhost {

namespace {

struct News {
  uint32_t windowId;  // 0: an empty slot
  uint32_t at;
  int fromWidth, fromHeight, toWidth, toHeight;
};

// A drag of the window's edge brings dozens of sizes a second; a press
// waits in the queue for at most a preview's row, or its end. The oldest
// news kept still tells the size before it.
constexpr int kKept = 256;
News g_news[kKept];
int g_next = 0;

// Whether `a` is at or before `b` on the display's clock, which wraps.
bool NotAfter(uint32_t a, uint32_t b) { return int32_t(b - a) >= 0; }

}  // namespace

void NoteSizeNews(uint32_t windowId, uint32_t at, int fromWidth, int fromHeight, int toWidth, int toHeight) {
  if (windowId == 0) return;
  g_news[g_next] = News{windowId, at, fromWidth, fromHeight, toWidth, toHeight};
  g_next = (g_next + 1) % kKept;
}

void SizeAt(uint32_t windowId, uint32_t at, int nowWidth, int nowHeight, int* width, int* height) {
  *width = nowWidth;
  *height = nowHeight;
  // From the newest news back: the first at or before `at` gives the size
  // then; while every one seen is later, the size before the earliest of them.
  for (int k = 1; k <= kKept; ++k) {
    const News& n = g_news[(g_next - k + kKept) % kKept];
    if (n.windowId != windowId) continue;
    if (NotAfter(n.at, at)) {
      *width = n.toWidth;
      *height = n.toHeight;
      return;
    }
    *width = n.fromWidth;
    *height = n.fromHeight;
  }
}

bool LastSizeNews(uint32_t windowId, uint32_t* at) {
  for (int k = 1; k <= kKept; ++k) {
    const News& n = g_news[(g_next - k + kKept) % kKept];
    if (n.windowId != windowId) continue;
    *at = n.at;
    return true;
  }
  return false;
}

void ForgetSizeNews(uint32_t windowId) {
  for (News& n : g_news)
    if (n.windowId == windowId) n = News{};
}

}  // namespace gyhost
