// Putting a finished file in place of another in one step, so that a reader
// sees either the old file or the whole new one, never a part. Every file a
// run writes goes this way: it is staged in a temporary beside its target,
// flushed to the disk, the target is checked again by the one rule below,
// and only then is the temporary renamed over it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/kept_files.h"

// Moves `from` over `to` (both in one folder); `to` need not exist. On
// failure both are left as they were.
int16_t FSReplaceObject(const FSRef* from, const FSRef* to);
// A reference to `name` in the folder, whether or not it exists yet; kBadName
// for a name that is no single component or does not fit.
int16_t FSMakeRefForName(const FSRef* folder, const char* utf8Name, FSRef* out);

// The file a write to `path` replaces: `path` itself, or the target of the
// symbolic link(s) it names.
std::string ResolveWriteTarget(const std::string& path);

// The folder a path's file lies in ("." for a bare name, "/" at the root),
// and the path's last component.
std::string FolderOfPath(const std::string& path);
std::string BaseOfPath(const std::string& path);
// The part of a target's name its temporary carries: all of it, unless the
// dot, the form's words, the process id and the unique tail would then pass the
// 255 bytes a name may hold; a cut never splits a UTF-8 character.
std::string TemporaryStem(const std::string& name);

// The one rule for every file a run writes: what `path` names (links
// followed) is either nothing yet or a plain file the user may write. A
// device, a pipe, a socket or a folder is never replaced by a file, and a
// write-protected file (no write permission for the user; for root, no
// write bit at all) is never replaced either. False, and why in words,
// when the rule is broken.
bool WriteTargetAllowed(const std::string& path, std::string* why);

// What putting a staged file in place answered, besides 0 (in place) and an
// errno value (the disk or the folder failed).
constexpr int kPlaceRefused = -1;  // the target broke the rule; see LastPlaceRefusal
constexpr int kPlaceStopped = -2;  // a stop was asked for: nothing is put in place

// A temporary beside `path`'s target (links followed), under a name of the
// one form every temporary of the program has (see own_names.h), made with the mode the target has (or a
// new file would get) and registered for removal by a signal handler; empty
// and closed. 0 or the errno; on failure nothing is left. `slot` is what the
// other two calls take back.
// A private file (`privateFile`) is made and kept with mode 0600 whatever
// the target's. With `folder` (a descriptor of the target's folder, which
// the caller keeps open until the temporary is gone or in place), the
// temporary is made, put in place and removed in that very folder, even
// once another program has moved it away: what is written never lands in
// another folder put in its place, and nothing is left in the one moved.
int MakeTemporaryBeside(const std::string& path, std::string* temp, int32_t* slot, bool privateFile = false,
                        int folder = -1);
// Flushes the temporary to the disk, checks the target again by the rule
// and renames the temporary over it; on any failure the temporary is
// removed and the target is left as it was.
int PutTemporaryInPlace(const std::string& temp, const std::string& path, int32_t slot, bool privateFile = false);
// Removes the temporary; the target is untouched.
void DropTemporary(const std::string& temp, int32_t slot);
// The whole file at once, by the steps above. 0, kPlaceRefused,
// kPlaceStopped or the errno.
int ReplaceFileWith(const std::string& path, const void* bytes, size_t length, bool privateFile = false);

// One file of a set: its whole, closed temporary (from MakeTemporaryBeside,
// with its slot) and the path it goes to.
struct SetMember {
  const char* temp;
  const char* path;
  int32_t slot;
};
// Puts a set of temporaries in place together, or none of them. Every one
// is flushed to the disk and every target checked by the rule first; then
// they go in place one after the other, each old file waiting aside under a
// name no sweep takes (see kept_files.h) until the set is whole. What stands at a target by its turn is judged again (a
// pipe or a protected file another program swapped in meanwhile is left
// where it was), and a folder held open (see MakeTemporaryBeside) must
// still be the one its path names; a refused target, a failed rename or a
// stop puts back what stood at every name before, old files with their
// bytes and mode, and leaves nothing new. A name is put back only while it
// holds the file the set put there: where another program has put its own
// thing since (a file, a pipe, a link, a folder), that stays, and the old
// file is kept beside it under a name of its own ("m.jpg" gives
// "m.kept.jpg"; with every such name taken, it stays under its aside name),
// told by SayKeptFileNotes. The stop signals wait on this
// thread while the files go in place, and a handler that would remove the
// temporaries waits for the set to be whole or put back. Every temporary
// is gone afterwards. 0, kPlaceRefused, kPlaceStopped or the errno;
// `failed` is the member that failed, or -1.
int PutTemporariesInPlace(const SetMember* members, int32_t count, int32_t* failed);

// The last look before a rename, as PutTemporaryInPlace takes it: 0 when a
// file may be put at `path` now, else kPlaceStopped or kPlaceRefused (the
// words kept for LastPlaceRefusal).
int CheckPlaceable(const std::string& path);
// Why the last refused target of this process was refused, in the words of
// WriteTargetAllowed.
std::string LastPlaceRefusal();
// Keeps `why` as those words, for a target refused by a check of its own.
void NotePlaceRefusal(const std::string& why);
// The last refusal was no target breaking the rule but a held folder moved
// away while its files were written: a write that failed.
bool LastPlaceRefusalWasAFolderMoved();

// The rule for a folder a run puts its files into (a page's pictures): what
// `path` names (links followed) is nothing yet or a folder, never replaced
// by one. False, and what stands there in words ("a file", "a pipe (FIFO)",
// "a link to nothing"), when it is not.
bool FolderTargetAllowed(const std::string& path, std::string* what);
