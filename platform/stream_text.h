// Reading a whole text whose size is not known in advance: a device or a
// pipe claims no size (or a false one) and may never end, so the text is read
// as a stream and given up past a limit.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

enum StreamTextResult : int {
  StreamText_Read = 0,
  StreamText_TooLarge = 1,  // more than `most` bytes: the text is not kept
  StreamText_Failed = 2,    // the stream reported an error
};

// Reads `f` to its end into `text` and closes it.
StreamTextResult ReadStreamText(std::FILE* f, size_t most, std::string* text);
