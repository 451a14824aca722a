// The temporaries a process is writing, kept where a signal handler can
// reach them: a fixed table of paths, no allocation, so that a run ended at
// once by a second Ctrl-C removes every temporary it holds with unlink(2)
// alone. A host and a plug-in loaded into it each carry a copy of this
// layer; the plug-in is handed the host's table (TempRegistryShare), so
// that one handler sees every temporary of the process.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t kTempRegistrySlots = 1024;
constexpr size_t kTempRegistryPathBytes = 1024;

struct TempRegistry;

// The table this copy of the layer registers into: its own, or the one it
// was handed.
TempRegistry* TempRegistryInUse();
// From now on temporaries go into `shared` (null: this copy's own table).
void TempRegistryShare(TempRegistry* shared);

// Takes a slot for `path` before the file is made; -1 when the table is full
// or the path does not fit (the file is then not made either).
int32_t TempRegistryAdd(const char* path);
// The same for a file in a folder its writer holds open (`folder`, a
// descriptor the writer keeps until the slot is free): the file is removed
// from that folder wherever it has gone since, by its last name in `path`.
int32_t TempRegistryAddIn(int folder, const char* path);
// The folder the slot's file was made in, or -1 (then its path holds).
int TempRegistryFolder(int32_t slot);
// The slot's file is gone or in place: the slot is free again.
void TempRegistryRemove(int32_t slot);

// A stop was asked for: no temporary is put in place from now on.
void TempRegistryNoteStop();
bool TempRegistryStopping();
// The stop is over (a test, or the next file of a batch).
void TempRegistryClearStop();

// A set of files is being put in place, its old files waiting aside until
// it is whole (the committing thread holds the stop signals meanwhile): a
// handler that would end the run waits until the set is whole or put back,
// so that the run never ends with the set half in place. (The temporaries
// themselves only ever hold the set's new files.)
void TempRegistryBeginPlacing();
void TempRegistryEndPlacing();

// From a signal handler: unlinks every registered temporary, once no set
// is being put in place. Only async-signal-safe calls.
void TempRegistryUnlinkAll();
// Words about one file beside a target (an old file left aside) are said
// once a run, however many times the run, and a plug-in loaded into it,
// look at that target: true the first time `key` (a hash of the words'
// subject) is told, false after. With the table full, always true.
constexpr int32_t kTempRegistryTold = 256;
bool TempRegistryFirstTelling(uint64_t key);
// How many slots are taken (for tests).
int32_t TempRegistryCount();
