// Where a file lies that a set of files cannot put back at its name at
// once, and what a later run does with it. While a set goes in place, each
// old file waits beside its target under a name of its own, made of the
// target's name and the writer's process id and tail: ".m.jpg.old-PID-TAIL"
// beside the temporary ".m.jpg.partial-PID-TAIL" of the same run. Where the
// old file cannot take its name again, it is kept as "m.kept.jpg" (then
// "m.kept-2.jpg" ...). No sweep of temporaries takes either kind of name: a
// run ended at any step (a crash, SIGKILL) leaves the old file at its own
// name, at a kept name or waiting aside, and the next run that writes that
// target puts it back, or keeps it, and says where.
#pragma once

#include <string>
#include <vector>

// The process id a temporary's name carries: `name` is `prefix`, a process
// id, "-" and six letters or digits, and nothing more; else 0.
long WriterOfTemporary(const std::string& name, const std::string& prefix);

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
// What was noted since the last call; emptied.
std::vector<std::string> TakeKeptFileNotes();
// Where SayKeptFileNotes hands them (null: they wait for
// TakeKeptFileNotes). A set's retreat says them once it is put back, before
// a stop signal waiting for the set can end the run; a later run's tidying
// says them once it is done.
using KeptFileNoteHook = void (*)(const char* words);
void SetKeptFileNoteHook(KeptFileNoteHook hook);
void SayKeptFileNotes();

// What a later run does with an old file that a run now gone left waiting
// aside beside `path`'s target (links followed): it goes back to its name
// where nothing stands there, or is kept under a kept name where something
// does (it stays where it is when every kept name is taken), each said in
// words (SayKeptFileNotes); an aside name that only doubles a file still at
// the target, or at a temporary of that run, goes. Nothing is removed that
// has no other name.
void PutBackFilesKeptAside(const std::string& path);
// The same, and then the temporaries carrying `marker` beside the target
// whose writer (by the process id in the name) is gone are removed; answers
// how many.
int RemoveDeadWritersTemporaries(const std::string& path, const char* marker);
