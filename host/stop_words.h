// What a run stopped by a signal says: OUTPUT was not written, nor was any
// --save whose files were not all in place by then, and nothing of such a
// save stays (its files appear together or not at all). The line is made
// ready ahead, since a second signal ends the run at once with it.
#pragma once

#include <cstdint>
#include <string>

namespace gyhost {

// The line without "gyrelle: ": "cancelled; OUT was not written; --save
// cubemap=C was not written either, nothing of it stays", for `output`
// (empty: a run without OUTPUT) and the --save requests not in place yet.
std::string CancelledText(const std::string& output);
// The same for a run the system refused memory: "out of memory: the system
// refused memory the run needed; OUT was not written; ...".
std::string OutOfMemoryText(const std::string& output);
// From now on a second signal says CancelledText(output).
void PrepareCancelNotice(const std::string& output);
// A file the plug-in put in place: a --save all of whose files are in place
// now is no longer named, in the line made ready too.
void NoteFileInPlace(const char* path);
// The plug-in's export hook (PlatformExportHook): a save the dialog started
// ("cubemap=/d/c.png"), or the end of the one under way. A save under way,
// or one a stop ended, is named in the line as "the dialog's export
// cubemap=/d/c.png", unless a --save names it already.
void NoteDialogExport(int32_t state, const char* words);

}  // namespace gyhost
