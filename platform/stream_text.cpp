/*
 * Reads a stream to its end in 64 KiB chunks, stopping once the text would pass the limit.
 */
#include "platform/stream_text.h"

StreamTextResult ReadStreamText(std::FILE* f, size_t most, std::string* text) {
  text->clear();
  char buffer[65536];
  bool tooLarge = false;
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, f)) > 0;) {
    if (text->size() + got > most) {
      tooLarge = true;
      break;
    }
    text->append(buffer, got);
  }
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  // Too large wins over a read error, and no partial text is kept.
  if (tooLarge) {
    text->clear();
    return StreamText_TooLarge;
  }
  return failed ? StreamText_Failed : StreamText_Read;
}
