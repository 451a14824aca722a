// Text that came from an input (a picture's keywords, a line of a settings
// file, a name found in a folder) as the run shows it on the terminal: a
// byte that a terminal would act on, or that is no text at all, must never
// reach it as it is.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace gyhost {

// `bytes` with every printable UTF-8 character kept and every other byte
// written \xHH (two upper-case hex digits): the C0 controls, DEL, the C1
// controls (0x80-0x9F alone, or U+0080-U+009F coded as UTF-8: each of its
// two bytes), the bidirectional controls (U+061C, U+200E, U+200F,
// U+202A-U+202E, U+2066-U+2069: each of their bytes) and every byte that is
// not part of valid UTF-8 (a stray continuation, a sequence cut short, an
// overlong form, a surrogate, a value past U+10FFFF). The result is
// printable UTF-8 whatever `bytes` holds.
std::string ShownText(std::string_view bytes);

// ShownText in double quotes, as an error or a note quotes what a file held.
std::string QuotedText(std::string_view bytes);

// How many of the first bytes of `bytes` ShownText shows in at most `most`
// characters, never cutting a character in two: where a long text quoted
// by its start is cut.
size_t ShownCut(std::string_view bytes, size_t most);

// ShownText of each line of a message, its line breaks kept.
std::string ShownLines(std::string_view text);
// ShownLines written to `stream` as it goes, allocating nothing: every line
// the run writes on its message stream passes through here, so that a name
// or a library's words holding what an input held cannot act on the
// terminal either, and a run that ran out of memory can still say so.
void WriteShownLines(std::FILE* stream, std::string_view text);

}  // namespace gyhost
