/*
 * Implements the read and write descriptor procedure tables given to a plug-in, and the
 * conversions between a Descriptor and a memory handle. A reader is opened on a handle: it copies
 * and validates the binary form, then each GetKey decodes one entry into the token's current
 * entry, which the typed Get procedures coerce and return; CloseRead reports whether every key of
 * the opening list was delivered. A writer collects entries from the Put procedures, and
 * CloseWrite encodes them into a new handle. Tokens are raw pointers checked against global sets,
 * and memory refusals during replay set a global flag that TakeReplayRefusedMemory reads and
 * clears.
 */
#include "host/descriptor_suite.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <set>

#include "platform/memory.h"

namespace gyhost {

namespace {

// Returned when no handle can be had for a value or for a new descriptor.
constexpr OSErr16 kMemFull = -108;

// A reader walks its own copy of the binary form an entry at a time: a
// recorded descriptor may be repeated to a megabyte, whose decoded copy
// would take several times that.
struct ReaderToken {
  std::vector<uint8_t> bytes;
  size_t at = 0;        // the next entry's first byte
  // GetKey decrements this; once it reaches 0, GetKey reports no more keys.
  uint32_t left = 0;    // entries not delivered yet
  DescEntry entry;      // the key getKeyProc delivered last
  // False before the first GetKey and after a failed decode; while it is false every Get procedure
  // returns kDescParamError.
  bool haveEntry = false;
  // The keys of the open call's zero-terminated list, in order; delivered[i] turns true when
  // GetKey passes wanted[i]'s key, and CloseRead needs all of them true.
  std::vector<DescriptorKeyID> wanted;
  std::vector<bool> delivered;
};

// A reader of a replayed descriptor was refused the memory to open, or to
// hand over a value, since the last TakeReplayRefusedMemory: the settings
// asked for did not all reach the plug-in.
bool g_replayRefused = false;

// Tells the platform, and marks the replay for TakeReplayRefusedMemory.
void NoteReplayRefused() {
  NoteAllocationRefused();
  g_replayRefused = true;
}

// Whether the binary form is whole: every entry readable, nothing after.
bool WellFormed(const std::vector<uint8_t>& bytes, uint32_t* count, size_t* first) {
  if (!DecodeDescriptorHeader(bytes.data(), bytes.size(), count, first)) return false;
  size_t at = *first;
  DescEntry e;
  // Each entry is decoded only to measure it, with e overwritten each time; because this pass
  // succeeds at open, GetKey can decode later without checking for 0.
  for (uint32_t i = 0; i < *count; ++i) {
    const size_t used = DecodeDescriptorEntry(bytes.data() + at, bytes.size() - at, &e);
    if (used == 0) return false;
    at += used;
  }
  return at == bytes.size();
}

// Holds entries in call order; a repeated key is kept as a second entry.
struct WriterToken {
  Descriptor entries;
};

// Tokens are handed out as raw pointers; only those in these sets are honoured.
std::set<ReaderToken*> g_readers;
std::set<WriterToken*> g_writers;

// The cast pointer is only compared, never dereferenced, until the set lookup finds it.
ReaderToken* FindReader(PIReadDescriptor token) {
  auto* r = static_cast<ReaderToken*>(token);
  return g_readers.count(r) ? r : nullptr;
}

WriterToken* FindWriter(PIWriteDescriptor token) {
  auto* w = static_cast<WriterToken*>(token);
  return g_writers.count(w) ? w : nullptr;
}

// The entry GetKey delivered last, or null when there is none.
const DescEntry* Current(PIReadDescriptor token) {
  ReaderToken* r = FindReader(token);
  return r && r->haveEntry ? &r->entry : nullptr;
}

// Saturates instead of wrapping: 5000000000 becomes 2147483647.
int32_t ClampToInt32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Conversions a user of --set expects: 1 reads as true, 2 reads as 2.0 and so on.
bool AsInteger(const DescEntry& e, int32_t* out) {
  switch (e.kind) {
    case DescKind::Integer:
    case DescKind::Boolean:
    case DescKind::Count:
      *out = ClampToInt32(e.integer);
      return true;
    case DescKind::Float:
    case DescKind::UnitFloat:
      if (std::isnan(e.real)) return false;
      *out = int32_t(std::clamp(std::round(e.real), double(INT32_MIN), double(INT32_MAX)));
      return true;
    default:
      return false;
  }
}

bool AsFloat(const DescEntry& e, double* out) {
  switch (e.kind) {
    case DescKind::Integer:
    case DescKind::Boolean:
    case DescKind::Count:
      *out = double(e.integer);
      return true;
    case DescKind::Float:
    case DescKind::UnitFloat:
      *out = e.real;
      return true;
    default:
      return false;
  }
}

// Any nonzero value reads as true; NaN also reads as true, since NaN != 0.0 holds.
bool AsBoolean(const DescEntry& e, uint8_t* out) {
  switch (e.kind) {
    case DescKind::Integer:
    case DescKind::Boolean:
    case DescKind::Count:
      *out = e.integer != 0;
      return true;
    case DescKind::Float:
    case DescKind::UnitFloat:
      *out = e.real != 0.0;
      return true;
    default:
      return false;
  }
}

Handle HandleWithBytes(const std::vector<uint8_t>& bytes) {
  Handle h = NewHandle(int64_t(bytes.size()));
  // The copy is made only when there is a handle and something to copy, so an empty payload gives
  // an empty handle.
  if (h && !bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

bool BytesOfHandle(Handle h, std::vector<uint8_t>* bytes) {
  if (!h) return false;
  const int64_t size = GetHandleSize(h);
  // Copies the whole handle, as long as GetHandleSize reports.
  bytes->assign(*h, *h + size);
  return true;
}

// ---- read procedures ----

// A reader that cannot be opened for want of memory leaves the plug-in
// with its defaults, so it is noted: the run fails rather than render them
// in place of the settings asked for. A reader that opens afterwards reads
// the descriptor whole again (the plug-in probes for one before it reads).
PIReadDescriptor OpenRead(Handle descriptor, const DescriptorKeyID* keyList) {
  if (!descriptor) return nullptr;
  try {
    auto reader = std::make_unique<ReaderToken>();
    if (!BytesOfHandle(descriptor, &reader->bytes) || !WellFormed(reader->bytes, &reader->left, &reader->at))
      return nullptr;
    // The list ends at a zero key; a null list leaves nothing wanted.
    for (const DescriptorKeyID* k = keyList; k && *k; ++k) reader->wanted.push_back(*k);
    reader->delivered.assign(reader->wanted.size(), false);
    // Registered before release, so a throwing insert still lets the unique_ptr free the token.
    g_readers.insert(reader.get());
    // A successful open clears a refusal noted by an earlier failed open.
    g_replayRefused = false;
    return reader.release();
  } catch (const std::bad_alloc&) {
    NoteReplayRefused();
    return nullptr;
  }
}

// A test's fault: every reader's close answers this (0: none).
OSErr16 g_closeReadFault = 0;

OSErr16 CloseRead(PIReadDescriptor token) {
  ReaderToken* r = FindReader(token);
  if (!r) return kDescParamError;
  // Computed before the token is freed; an empty key list counts as all delivered.
  const bool allDelivered = std::all_of(r->delivered.begin(), r->delivered.end(), [](bool b) { return b; });
  g_readers.erase(r);
  delete r;
  // A value given to SetCloseReadFault replaces the result, though the token is freed first either
  // way.
  if (g_closeReadFault != 0) return g_closeReadFault;
  return allDelivered ? 0 : kResultMissingKey;
}

uint8_t GetKey(PIReadDescriptor token, DescriptorKeyID* key, DescType* type, int32_t* flags) {
  ReaderToken* r = FindReader(token);
  // For an unknown token or after the last entry, 0 tells the plug-in that there are no more keys.
  if (!r || r->left == 0) return 0;
  // Well formed since it was opened: every entry decodes, but a text's
  // bytes take memory of their own.
  try {
    r->at += DecodeDescriptorEntry(r->bytes.data() + r->at, r->bytes.size() - r->at, &r->entry);
  } catch (const std::bad_alloc&) {
    NoteReplayRefused();
    // left and at are untouched because the throw comes before either changes, but the current
    // entry is dropped, so the Get procedures refuse until another GetKey succeeds.
    r->haveEntry = false;
    return 0;
  }
  --r->left;
  r->haveEntry = true;
  const DescEntry& e = r->entry;
  // Every slot holding the key is marked, so a key listed twice is satisfied by one delivery; a
  // key not in the list is delivered all the same.
  for (size_t i = 0; i < r->wanted.size(); ++i) {
    if (r->wanted[i] == e.key) r->delivered[i] = true;
  }
  if (key) *key = e.key;
  if (type) *type = TypeOfKind(e.kind);
  if (flags) *flags = 0;
  return 1;
}

OSErr16 GetInteger(PIReadDescriptor token, int32_t* value) {
  const DescEntry* e = Current(token);
  if (!e || !value) return kDescParamError;
  // kDescParamError for no current entry or a null output; kDescCoercionFailed when the kind has
  // no integer reading.
  return AsInteger(*e, value) ? 0 : kDescCoercionFailed;
}

OSErr16 GetFloat(PIReadDescriptor token, double* value) {
  const DescEntry* e = Current(token);
  if (!e || !value) return kDescParamError;
  return AsFloat(*e, value) ? 0 : kDescCoercionFailed;
}

OSErr16 GetUnitFloat(PIReadDescriptor token, FourCC* unit, double* value) {
  const DescEntry* e = Current(token);
  if (!e || !value) return kDescParamError;
  if (!AsFloat(*e, value)) return kDescCoercionFailed;
  // An Integer or Float read as a unit float reports kUnitNone as its unit.
  if (unit) *unit = e->kind == DescKind::UnitFloat ? e->code : kUnitNone;
  return 0;
}

OSErr16 GetBoolean(PIReadDescriptor token, uint8_t* value) {
  const DescEntry* e = Current(token);
  if (!e || !value) return kDescParamError;
  return AsBoolean(*e, value) ? 0 : kDescCoercionFailed;
}

OSErr16 GetBytesAsHandle(PIReadDescriptor token, DescKind kind, Handle* value) {
  const DescEntry* e = Current(token);
  if (!e || !value) return kDescParamError;
  if (e->kind != kind) return kDescCoercionFailed;
  *value = HandleWithBytes(e->bytes);
  // A refused handle also marks the replay as incomplete for TakeReplayRefusedMemory.
  if (!*value) g_replayRefused = true;
  return *value ? 0 : kMemFull;
}

// Text and alias need their exact kind; nothing converts to them.
OSErr16 GetText(PIReadDescriptor token, Handle* value) { return GetBytesAsHandle(token, DescKind::Text, value); }
OSErr16 GetAlias(PIReadDescriptor token, Handle* value) { return GetBytesAsHandle(token, DescKind::Alias, value); }

OSErr16 GetEnumerated(PIReadDescriptor token, DescriptorEnumID* value) {
  const DescEntry* e = Current(token);
  if (!e || !value) return kDescParamError;
  if (e->kind != DescKind::Enumerated) return kDescCoercionFailed;
  *value = e->value;
  return 0;
}

OSErr16 GetClass(PIReadDescriptor token, FourCC* value) {
  const DescEntry* e = Current(token);
  if (!e || !value) return kDescParamError;
  if (e->kind != DescKind::Class) return kDescCoercionFailed;
  *value = e->code;
  return 0;
}

// The interface header gives a reference no layout, so references are not kept.
OSErr16 GetSimpleReference(PIReadDescriptor, void*) { return kDescParamError; }

OSErr16 GetObject(PIReadDescriptor token, FourCC* type, Handle* value) {
  const DescEntry* e = Current(token);
  if (!e || !value) return kDescParamError;
  if (e->kind != DescKind::Object) return kDescCoercionFailed;
  if (type) *type = e->code;
  *value = HandleWithBytes(e->bytes);
  return *value ? 0 : kMemFull;
}

OSErr16 GetCount(PIReadDescriptor token, uint32_t* value) {
  const DescEntry* e = Current(token);
  if (!e || !value) return kDescParamError;
  // An Integer entry also reads as a count when it is not negative; values above UINT32_MAX are
  // capped.
  if ((e->kind != DescKind::Count && e->kind != DescKind::Integer) || e->integer < 0) return kDescCoercionFailed;
  *value = uint32_t(std::min<int64_t>(e->integer, UINT32_MAX));
  return 0;
}

OSErr16 GetString(PIReadDescriptor token, unsigned char* value) {
  const DescEntry* e = Current(token);
  if (!e || !value) return kDescParamError;
  if (e->kind != DescKind::String && e->kind != DescKind::Text) return kDescCoercionFailed;
  // A length byte, then at most 255 bytes: a longer text is cut to 255, so the caller's buffer
  // must hold 256 bytes.
  const size_t n = std::min<size_t>(e->bytes.size(), 255);
  value[0] = uint8_t(n);
  if (n) std::memcpy(value + 1, e->bytes.data(), n);
  return 0;
}

OSErr16 GetPinnedInteger(PIReadDescriptor token, int32_t min, int32_t max, int32_t* value) {
  const OSErr16 err = GetInteger(token, value);
  // Bounds are applied only when min <= max: with min 10 and max 0 the value passes unclamped.
  if (err == 0 && min <= max) *value = std::clamp(*value, min, max);
  return err;
}

OSErr16 GetPinnedFloat(PIReadDescriptor token, const double* min, const double* max, double* value) {
  const OSErr16 err = GetFloat(token, value);
  if (err != 0) return err;
  // A null bound leaves that side open; NaN fails both comparisons and passes through unchanged.
  if (min && *value < *min) *value = *min;
  if (max && *value > *max) *value = *max;
  return 0;
}

OSErr16 GetPinnedUnitFloat(PIReadDescriptor token, const double* min, const double* max, FourCC* unit, double* value) {
  const OSErr16 err = GetUnitFloat(token, unit, value);
  if (err != 0) return err;
  if (min && *value < *min) *value = *min;
  if (max && *value > *max) *value = *max;
  return 0;
}

// ---- write procedures ----

PIWriteDescriptor OpenWrite() {
  try {
    auto writer = std::make_unique<WriterToken>();
    g_writers.insert(writer.get());
    return writer.release();
  } catch (const std::bad_alloc&) {
    // Refusal here is not noted; the plug-in just gets a null token.
    return nullptr;
  }
}

OSErr16 CloseWrite(PIWriteDescriptor token, Handle* newDescriptor) {
  WriterToken* w = FindWriter(token);
  if (!w) return kDescParamError;
  // Encoded before the token is freed; the handle, null when memory was refused, goes to the
  // caller or is disposed.
  Handle h = DescriptorToHandle(w->entries);
  g_writers.erase(w);
  delete w;
  if (newDescriptor) {
    *newDescriptor = h;
  } else {
    DisposeHandle(h);
  }
  // The token is gone whether or not a handle was made.
  return h ? 0 : kMemFull;
}

OSErr16 Put(PIWriteDescriptor token, DescEntry entry) {
  WriterToken* w = FindWriter(token);
  if (!w) return kDescParamError;
  try {
    // No merging by key: a second put of the same key adds another entry.
    w->entries.push_back(std::move(entry));
  } catch (const std::bad_alloc&) {
    return kMemFull;
  }
  return 0;
}

DescEntry Entry(DescriptorKeyID key, DescKind kind) {
  DescEntry e;
  e.key = key;
  e.kind = kind;
  return e;
}

OSErr16 PutInteger(PIWriteDescriptor token, DescriptorKeyID key, int32_t value) {
  DescEntry e = Entry(key, DescKind::Integer);
  e.integer = value;
  return Put(token, std::move(e));
}

OSErr16 PutFloat(PIWriteDescriptor token, DescriptorKeyID key, const double* value) {
  if (!value) return kDescParamError;
  DescEntry e = Entry(key, DescKind::Float);
  e.real = *value;
  return Put(token, std::move(e));
}

OSErr16 PutUnitFloat(PIWriteDescriptor token, DescriptorKeyID key, FourCC unit, const double* value) {
  if (!value) return kDescParamError;
  DescEntry e = Entry(key, DescKind::UnitFloat);
  e.code = unit;
  e.real = *value;
  return Put(token, std::move(e));
}

OSErr16 PutBoolean(PIWriteDescriptor token, DescriptorKeyID key, uint8_t value) {
  DescEntry e = Entry(key, DescKind::Boolean);
  // Normalised, so any nonzero byte is stored as 1.
  e.integer = value ? 1 : 0;
  return Put(token, std::move(e));
}

OSErr16 PutHandleBytes(PIWriteDescriptor token, DescriptorKeyID key, DescKind kind, FourCC code, Handle value) {
  DescEntry e = Entry(key, kind);
  e.code = code;
  // A null handle gives kDescParamError before anything is added.
  if (!BytesOfHandle(value, &e.bytes)) return kDescParamError;
  return Put(token, std::move(e));
}

OSErr16 PutText(PIWriteDescriptor token, DescriptorKeyID key, Handle value) {
  return PutHandleBytes(token, key, DescKind::Text, 0, value);
}

OSErr16 PutAlias(PIWriteDescriptor token, DescriptorKeyID key, Handle value) {
  return PutHandleBytes(token, key, DescKind::Alias, 0, value);
}

OSErr16 PutEnumerated(PIWriteDescriptor token, DescriptorKeyID key, DescriptorEnumTypeID type, DescriptorEnumID value) {
  DescEntry e = Entry(key, DescKind::Enumerated);
  e.code = type;
  e.value = value;
  return Put(token, std::move(e));
}

OSErr16 PutClass(PIWriteDescriptor token, DescriptorKeyID key, FourCC value) {
  DescEntry e = Entry(key, DescKind::Class);
  e.code = value;
  return Put(token, std::move(e));
}

OSErr16 PutSimpleReference(PIWriteDescriptor, DescriptorKeyID, const void*) { return kDescParamError; }

OSErr16 PutObject(PIWriteDescriptor token, DescriptorKeyID key, FourCC type, Handle value) {
  return PutHandleBytes(token, key, DescKind::Object, type, value);
}

OSErr16 PutCount(PIWriteDescriptor token, DescriptorKeyID key, uint32_t count) {
  DescEntry e = Entry(key, DescKind::Count);
  // Every uint32 fits the int64 field exactly.
  e.integer = count;
  return Put(token, std::move(e));
}

OSErr16 PutString(PIWriteDescriptor token, DescriptorKeyID key, const unsigned char* value) {
  if (!value) return kDescParamError;
  DescEntry e = Entry(key, DescKind::String);
  // A length byte, then that many bytes: value[0] of 3 copies value[1] to value[3].
  e.bytes.assign(value + 1, value + 1 + value[0]);
  return Put(token, std::move(e));
}

// Scoped puts carry the same values as their plain twins.
OSErr16 PutScopedClass(PIWriteDescriptor token, DescriptorKeyID key, FourCC value) {
  return PutClass(token, key, value);
}

OSErr16 PutScopedObject(PIWriteDescriptor token, DescriptorKeyID key, FourCC type, Handle value) {
  return PutObject(token, key, type, value);
}

}  // namespace

void SetCloseReadFault(OSErr16 result) { g_closeReadFault = result; }

ReadDescriptorProcs MakeReadDescriptorProcs() {
  ReadDescriptorProcs p{};
  // The table is value-initialised first, so any procedure slot not set below stays null.
  p.readDescriptorProcsVersion = kCurrentReadDescriptorProcsVersion;
  p.numReadDescriptorProcs = kCurrentReadDescriptorProcsCount;
  p.openReadDescriptorProc = OpenRead;
  p.closeReadDescriptorProc = CloseRead;
  p.getKeyProc = GetKey;
  p.getIntegerProc = GetInteger;
  p.getFloatProc = GetFloat;
  p.getUnitFloatProc = GetUnitFloat;
  p.getBooleanProc = GetBoolean;
  p.getTextProc = GetText;
  p.getAliasProc = GetAlias;
  p.getEnumeratedProc = GetEnumerated;
  p.getClassProc = GetClass;
  p.getSimpleReferenceProc = GetSimpleReference;
  p.getObjectProc = GetObject;
  p.getCountProc = GetCount;
  p.getStringProc = GetString;
  p.getPinnedIntegerProc = GetPinnedInteger;
  p.getPinnedFloatProc = GetPinnedFloat;
  p.getPinnedUnitFloatProc = GetPinnedUnitFloat;
  return p;
}

WriteDescriptorProcs MakeWriteDescriptorProcs() {
  WriteDescriptorProcs p{};
  p.writeDescriptorProcsVersion = kCurrentWriteDescriptorProcsVersion;
  p.numWriteDescriptorProcs = kCurrentWriteDescriptorProcsCount;
  p.openWriteDescriptorProc = OpenWrite;
  p.closeWriteDescriptorProc = CloseWrite;
  p.putIntegerProc = PutInteger;
  p.putFloatProc = PutFloat;
  p.putUnitFloatProc = PutUnitFloat;
  p.putBooleanProc = PutBoolean;
  p.putTextProc = PutText;
  p.putAliasProc = PutAlias;
  p.putEnumeratedProc = PutEnumerated;
  p.putClassProc = PutClass;
  p.putSimpleReferenceProc = PutSimpleReference;
  p.putObjectProc = PutObject;
  p.putCountProc = PutCount;
  p.putStringProc = PutString;
  p.putScopedClassProc = PutScopedClass;
  p.putScopedObjectProc = PutScopedObject;
  return p;
}

Handle DescriptorToHandle(const Descriptor& d) {
  try {
    // A refusal while encoding is noted and gives null; a null from NewHandle also comes back as
    // null.
    return HandleWithBytes(EncodeDescriptor(d));
  } catch (const std::bad_alloc&) {
    NoteAllocationRefused();
    return nullptr;
  }
}

bool TakeReplayRefusedMemory() {
  // Reading clears the flag, so each refusal is reported once, to the first caller after it.
  const bool refused = g_replayRefused;
  g_replayRefused = false;
  return refused;
}

bool DescriptorFromHandle(Handle h, Descriptor* d) {
  if (!h) return false;
  // The whole handle must decode, trailing bytes included, or the result is false.
  return DecodeDescriptor(reinterpret_cast<const uint8_t*>(*h), size_t(GetHandleSize(h)), d);
}

int32_t CloseForgottenDescriptorTokens() {
  const int32_t count = int32_t(g_readers.size() + g_writers.size());
  // Frees tokens a plug-in left open; once the sets are empty, any such pointer it still holds is
  // refused by FindReader and FindWriter.
  for (ReaderToken* r : g_readers) delete r;
  for (WriterToken* w : g_writers) delete w;
  g_readers.clear();
  g_writers.clear();
  return count;
}

}  // namespace gyhost
