// Replacing an output file only when its new contents are complete: the
// writer fills a temporary file beside it (flushed to disk), the target is
// checked again, and the temporary is renamed over it (the platform's one
// routine for every file a run writes). A symbolic link as output is
// followed: its target is replaced. SIGINT, SIGTERM and SIGHUP during the
// write abandon it: the temporary is removed, an existing file stays, and
// the process exits with 128 + the signal, as a shell reports it.
// Temporaries a killed run (of any kind of file: OUTPUT, a --save, a
// dialog's export) left are removed by the next run on this machine and in
// this namespace that writes the same target.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace gyhost {

using FileWriter = std::function<bool(const std::string& tempPath, std::string* error)>;

// What a signal that abandons the run says on stderr before the process
// ends.
void SetWriteCancelNotice(const std::string& text);

// On failure the temporary file is removed and `path` is left as it was; a
// target that broke the rule, found before the work or at its end, is named
// in the rule's words and sets `refused` (when given), and a writer that
// failed for want of memory (its words, std::bad_alloc or ENOMEM) sets
// `outOfMemory` (when given). The error names `path`, never the hidden
// temporary the writer was given. An old file a run that was ended left
// aside beside the target is put back or kept first, and said (see
// kept_files.h).
bool WriteFileAtomically(const std::string& path, const FileWriter& writer, std::string* error,
                         bool* refused = nullptr, bool* outOfMemory = nullptr);

// What stands in the way of writing a path, found before any work.
enum class OutputCheck {
  Writable,
  FolderUnusable,  // the folder is missing or cannot be written to
  TargetRefused,   // something that is not a plain file we may write is there
};

// The one rule for every file a run writes (OUTPUT, --record, --save): what
// `path` names (links followed) is either nothing yet or a plain file the
// user may write. A device, a pipe, a socket or a folder is never replaced
// by a file, and a write-protected file (no write permission for the user;
// for root, no write bit at all) is never replaced either. `error` says why
// in words.
OutputCheck CheckOutputTarget(const std::string& path, std::string* error);
// The same, and the folder too: it exists and may be written to.
OutputCheck CheckOutputPlace(const std::string& path, std::string* error);
// CheckOutputPlace(path) == Writable.
bool CheckOutputWritable(const std::string& path, std::string* error);

// One file a run will write, and what writes it ("OUTPUT", "--save jpeg").
struct PlannedWrite {
  std::string what;
  std::string path;
  bool withPictures = false;  // a page: its pictures go into the folder beside it
};

// Before any work: no two writes of the run land on one file, and none on
// `input` (compared by device and inode as well as by name, so that links
// and other spellings are caught); the folder a page's pictures go into is
// a folder or nothing yet.
bool CheckPlannedWrites(const std::vector<PlannedWrite>& writes, const std::string& input, std::string* error);

// Before any work: an old file an earlier run left waiting aside beside
// any of `writes` goes back to its name, or is kept beside it, and the run
// says where (also when quiet), whatever else it does.
void PutBackFilesLeftAside(const std::vector<PlannedWrite>& writes);

// The file a write to `path` replaces: `path` itself, or the target of the
// symbolic link(s) it names.
std::string ResolveOutputPath(const std::string& path);

// Removes the program's own temporaries beside `path`'s target whose run,
// of this machine and namespace, is gone; answers how many.
// An old file such a run left aside is never one of them: it is put back or
// kept, and said.
int RemoveStaleTemporaries(const std::string& path);

// Writes a product of the run (the list, the help, the version, recorded
// settings) to the standard output; false when the stream did not take all
// of it. The first failure's reason is kept for FlushStandardOutput, which
// tells it in the same words whichever write failed.
bool WriteStandardOutput(const std::string& text);

// Flushes what the run wrote to the standard output (the list, the help,
// the settings of --record /dev/stdout): false when any of it did not get
// there, with `why` in words ("its reader has gone"). A product the reader
// never got is lost as one a full disk refused is.
bool FlushStandardOutput(std::string* why);

// What to tell the user when writing into `folder` failed with `detail`:
// a full disk is named as such.
std::string DescribeWriteFailure(const std::string& folder, int errorNumber, const std::string& detail);

}  // namespace gyhost
