// Where a file lies that a set of files cannot put back at its name at
// once, and what a later run does with it. While a set goes in place, each
// old file waits beside its target under a name of the program's own (see
// own_names.h), ".m.jpg.gyrelle-old-WHERE-PID-TAIL", beside the temporary
// ".m.jpg.gyrelle-partial-WHERE-PID-TAIL" of the same run. Where the old
// file cannot take its name again, it is kept as "m.kept.jpg" (then
// "m.kept-2.jpg" ...). A run ended at any step (a crash, SIGKILL) leaves the
// old file at its own name, at a kept name or waiting aside, and the next
// run on that machine and in that namespace that writes the target puts it
// back, or keeps it, and says where. A name of any other form, or one
// written elsewhere, is never moved, replaced or removed.
#pragma once

#include <string>
#include <vector>

// The name (without its folder) of a new temporary of this process beside
// `target`, with `tail` (8 lowercase hex digits).
std::string TemporaryNameFor(const std::string& target, const std::string& tail);

// The name (without its folder) an old file waits under beside `target`
// while the set that staged `temp` for it goes in place.
std::string AsideNameOf(const std::string& target, const std::string& temp);

// A name of its own beside the target for a file the set cannot put back
// ("m.jpg" gives "m.kept.jpg", then "m.kept-2.jpg" up to the last one):
// seen in a listing, never taken for a temporary.
constexpr int kMostKeptNames = 100;
std::string KeptName(const std::string& target, int n);

// renameat2 in one folder with `flags`; a file system without them answers
// EINVAL (as every call does under the test switch
// GYRELLE_TEST_NO_RENAME_FLAGS).
int RenameWithFlags(int dir, const char* from, const char* to, unsigned flags);
// Moves `from` to `to` in the folder only where nothing has that name yet:
// 0, EEXIST, or the errno. A file system without the flag for it is given
// a hard link, which never replaces anything either.
int MoveNoReplace(int dir, const std::string& from, const std::string& to);
// Moves the file at `name` (in `dir`) to the first kept name free beside
// `target`, whose path goes to `kept`: 0, EEXIST when every kept name is
// taken, or the errno (the file then stays at `name`).
int MoveToKeptName(int dir, const std::string& target, const std::string& name, std::string* kept);
// What stands at a name, in words: "nothing", "a file", "a write-protected
// file", "a link", "a folder", "a pipe (FIFO)" ...
std::string KindOfThingAt(int dir, const std::string& name);

// The run's words on what was kept and where, a line each, kept until
// they are said or taken.
void NoteKept(const std::string& words);
// The same, once a run for `subject` (the path of the file they are about),
// however often the run looks beside the target.
void NoteKeptOnce(const std::string& subject, const std::string& words);
// What was noted since the last call; emptied.
std::vector<std::string> TakeKeptFileNotes();
// Where SayKeptFileNotes hands them (null: they wait for
// TakeKeptFileNotes). A set's retreat says them once it is put back, before
// a stop signal waiting for the set can end the run; a later run's tidying
// says them once it is done.
using KeptFileNoteHook = void (*)(const char* words);
void SetKeptFileNoteHook(KeptFileNoteHook hook);
void SayKeptFileNotes();

// What a later run does with an old file that a run now gone, of this
// machine and namespace, left waiting aside beside `path`'s target (links
// followed): it goes back to its name where nothing stands there, or is
// kept under a kept name where something does (it stays where it is when
// every kept name is taken), each said once a run in words
// (SayKeptFileNotes) that name the target as `path` gives it; an aside
// name that only doubles a file still at the target, or at a temporary of
// that run, goes. Nothing is removed that has no other name. A name of
// ours written elsewhere, or an old file an earlier version left aside, is
// left as it is and named in a line; so is every name of another process
// where this run cannot tell its namespace for sure (OwnWhereCertain).
void PutBackFilesKeptAside(const std::string& path);
// The same, and then the temporaries of ours beside the target whose
// writer is gone are removed (never where the namespace is not certain);
// answers how many.
int RemoveDeadWritersTemporaries(const std::string& path);
