// What the display said of the windows' sizes, and when, kept for a while:
// a press, a release or a key is taken against the layout of the size its
// window had when it arrived, however long it waited in the queue (a
// preview kept the loop away) and whatever sizes came after it.
#pragma once

#include <cstdint>

namespace gyhost {

// The display's word that window `windowId` went from one size to another
// at `at` (the display's event clock, in milliseconds).
void NoteSizeNews(uint32_t windowId, uint32_t at, int fromWidth, int fromHeight, int toWidth, int toHeight);
// The size window `windowId` had at `at`: the last news at or before it
// (one that came in the same millisecond came first: the display tells a
// size before the input that follows it), the size before the first news
// after it, or `nowWidth` x `nowHeight` when none is kept.
void SizeAt(uint32_t windowId, uint32_t at, int nowWidth, int nowHeight, int* width, int* height);
// When the window's size last changed; false when no news of it is kept.
bool LastSizeNews(uint32_t windowId, uint32_t* at);
// The news of a window that is gone (its number may come again).
void ForgetSizeNews(uint32_t windowId);

}  // namespace gyhost
