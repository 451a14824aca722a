// Any sequence of keys and values as a replayed scripting descriptor: the
// reader takes what it can, sanitises, and never crashes.
//
// Input: records of 17 bytes: key (4; a first byte below 64 picks one of the
// plug-in's own keys instead), type (4), status (1; nonzero makes the value's
// getter fail with that code), value (8: an integer, enumeration or boolean
// in its first bytes, or a double).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "frame/globals.h"
#include "frame/settings/scripting.h"
#include "frame/settings/settings_defaults.h"
#include "platform/plugin_api.h"

namespace {

constexpr size_t kRecordBytes = 17;

// State of one run over the input. `data` and `size` are the whole input and `at` is the offset of
// the next record. `current` is the record GetKey last handed out, and every getter reads it, so
// getters are meaningful only after GetKey has returned 1.
struct Feed {
  const uint8_t* data = nullptr;
  size_t size = 0, at = 0;
  const uint8_t* current = nullptr;
};
Feed feed;
int openToken;

// Big-endian: bytes 01 02 03 04 give 0x01020304 whatever the host order.
uint32_t Word(const uint8_t* b) { return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]; }

// Turns the record's status byte into a negative code, so byte 5 gives -5. Before any key has been
// read, `current` is null and the result is 0.
OSErr16 Status() { return feed.current && feed.current[8] ? OSErr16(-int(feed.current[8])) : 0; }

// Any non-null token will do, as the callbacks below ignore it.
PIReadDescriptor Open(Handle, const DescriptorKeyID*) { return &openToken; }
// Closing fails for input sizes that are not multiples of 3, so both outcomes are reached. A
// 34-byte input, for example, has 34 % 3 = 1 and gets -1715.
OSErr16 Close(PIReadDescriptor) { return feed.size % 3 == 0 ? 0 : -1715; }
// A trailing record shorter than 17 bytes is never read. With 40 bytes, records start at 0 and 17;
// the third call sees 34 + 17 > 40 and returns 0.
uint8_t GetKey(PIReadDescriptor, DescriptorKeyID* key, DescType* type, int32_t* flags) {
  if (feed.at + kRecordBytes > feed.size) return 0;
  feed.current = feed.data + feed.at;
  feed.at += kRecordBytes;
  *key = feed.current[0] < 64 ? kScriptKeyList[feed.current[0] % kScriptKeyListLength] : Word(feed.current);
  *type = Word(feed.current + 4);
  *flags = 0;
  return 1;
}
// The integer is bytes 9 to 12 of the record, read big-endian.
OSErr16 GetInt(PIReadDescriptor, int32_t* v) {
  *v = int32_t(Word(feed.current + 9));
  return Status();
}
// The eight value bytes are copied raw in host order, so NaN, infinities and denormals all reach
// the reader.
OSErr16 GetFloat(PIReadDescriptor, double* v) {
  std::memcpy(v, feed.current + 9, sizeof *v);
  return Status();
}
// The unit is always 0; only the number comes from the feed.
OSErr16 GetUnitFloat(PIReadDescriptor, FourCC* unit, double* v) {
  *unit = 0;
  return GetFloat(nullptr, v);
}
OSErr16 GetBool(PIReadDescriptor, uint8_t* v) {
  *v = feed.current[9];
  return Status();
}
OSErr16 GetEnum(PIReadDescriptor, DescriptorEnumID* v) {
  *v = Word(feed.current + 9);
  return Status();
}
// Getters for kinds the feed never supplies fail with the same code as a failed Close.
OSErr16 Refuse(PIReadDescriptor, void*) { return -1715; }
template <class T>
OSErr16 RefuseT(PIReadDescriptor, T*) {
  return -1715;
}
OSErr16 GetObject(PIReadDescriptor, FourCC*, Handle*) { return -1715; }
// The bounds are ignored, so values outside them reach the reader unclamped.
OSErr16 GetPinnedInt(PIReadDescriptor t, int32_t, int32_t, int32_t* v) { return GetInt(t, v); }
OSErr16 GetPinnedFloat(PIReadDescriptor t, const double*, const double*, double* v) { return GetFloat(t, v); }
OSErr16 GetPinnedUnitFloat(PIReadDescriptor t, const double*, const double*, FourCC* u, double* v) {
  return GetUnitFloat(t, u, v);
}

// Writing is a set of no-ops that succeed.
PIWriteDescriptor OpenWriter() { return nullptr; }
OSErr16 CloseWriter(PIWriteDescriptor, Handle*) { return 0; }
OSErr16 PutInt(PIWriteDescriptor, DescriptorKeyID, int32_t) { return 0; }
OSErr16 PutFloat(PIWriteDescriptor, DescriptorKeyID, const double*) { return 0; }
OSErr16 PutUnitFloat(PIWriteDescriptor, DescriptorKeyID, FourCC, const double*) { return 0; }
OSErr16 PutBool(PIWriteDescriptor, DescriptorKeyID, uint8_t) { return 0; }
OSErr16 PutHandle(PIWriteDescriptor, DescriptorKeyID, Handle) { return 0; }
OSErr16 PutEnum(PIWriteDescriptor, DescriptorKeyID, DescriptorEnumTypeID, DescriptorEnumID) { return 0; }
OSErr16 PutClass(PIWriteDescriptor, DescriptorKeyID, FourCC) { return 0; }
OSErr16 PutRef(PIWriteDescriptor, DescriptorKeyID, const void*) { return 0; }
OSErr16 PutObject(PIWriteDescriptor, DescriptorKeyID, FourCC, Handle) { return 0; }
OSErr16 PutCount(PIWriteDescriptor, DescriptorKeyID, uint32_t) { return 0; }
OSErr16 PutString(PIWriteDescriptor, DescriptorKeyID, const unsigned char*) { return 0; }

// The entries follow the order of the structure's fields, so each reader call lands on the
// matching function above.
ReadDescriptorProcs readProcs = {kCurrentReadDescriptorProcsVersion,
                                 kCurrentReadDescriptorProcsCount,
                                 Open,
                                 Close,
                                 GetKey,
                                 GetInt,
                                 GetFloat,
                                 GetUnitFloat,
                                 GetBool,
                                 RefuseT<Handle>,
                                 RefuseT<Handle>,
                                 GetEnum,
                                 RefuseT<FourCC>,
                                 Refuse,
                                 GetObject,
                                 RefuseT<uint32_t>,
                                 RefuseT<unsigned char>,
                                 GetPinnedInt,
                                 GetPinnedFloat,
                                 GetPinnedUnitFloat};
WriteDescriptorProcs writeProcs = {kCurrentWriteDescriptorProcsVersion,
                                   kCurrentWriteDescriptorProcsCount,
                                   OpenWriter,
                                   CloseWriter,
                                   PutInt,
                                   PutFloat,
                                   PutUnitFloat,
                                   PutBool,
                                   PutHandle,
                                   PutHandle,
                                   PutEnum,
                                   PutClass,
                                   PutRef,
                                   PutObject,
                                   PutCount,
                                   PutString,
                                   PutClass,
                                   PutObject};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built once on the first input and reused by every later one. The Globals block is zero-filled
  // by calloc.
  static FilterRecord record{};
  static PIDescriptorParameters params{};
  static Globals* globals = [] {
    Globals* g = static_cast<Globals*>(std::calloc(1, sizeof(Globals)));
    record.parameters = NewHandleClear(sizeof(TParameters));
    record.hostSig = MakeFourCC("TEST");
    record.descriptorParameters = &params;
    g->filterRecord = &record;
    return g;
  }();
  // Rebuilt for each input, with its second field following the parity of the size and a fresh
  // four-byte descriptor handle.
  params = PIDescriptorParameters{0, int16_t(size % 2), 0, NewHandle(4), &writeProcs, &readProcs};
  // Must be reset before the reader runs, since every callback reads the feed.
  feed = Feed{data, size, 0, nullptr};
  // Cleared so that a failure from the previous input does not carry into this one.
  globals->result = 0;
  ScriptingParamsAreComing(globals);
  ReadScriptParams_zor(globals);
  // Disposes of whatever descriptor handle remains and nulls it, so the next input never sees a
  // stale handle.
  if (params.descriptor) DisposeHandle(params.descriptor);
  params.descriptor = nullptr;
  return 0;
}
