// The descriptor: --set values, the text and binary forms, and the read and
// write procedures as a plug-in uses them.
#include "host/descriptor.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "host/descriptor_suite.h"
#include "platform/memory.h"

namespace gyhost {
namespace {

// One --set argument and what parsing it should give: `integer` also holds a boolean as 1 or 0,
// and `code`, when not null, is the expected value spelt as a four-character code.
struct SettingCase {
  const char* arg;
  bool ok;
  DescKind kind;
  int64_t integer;
  double real;
  const char* code;
};

// The spelling of the value alone decides its kind. Four digits make an integer, as 1234 does.
// Four characters with any non-digit make an enumerated code, as Fp## does. Refused are: no '=', a
// three-character key, a three-character value and an empty value.
TEST(DescriptorSetting, ValueKindsFollowTheirSpelling) {
  const SettingCase cases[] = {
      {"Foky=Fo45", true, DescKind::Enumerated, 0, 0.0, "Fo45"},
      {"Foky=Fp##", true, DescKind::Enumerated, 0, 0.0, "Fp##"},
      {"0011=1", true, DescKind::Integer, 1, 0.0, nullptr},
      {"0008=-30", true, DescKind::Integer, -30, 0.0, nullptr},
      {"0034=0.25", true, DescKind::Float, 0, 0.25, nullptr},
      {"0034=1e3", true, DescKind::Float, 0, 1000.0, nullptr},
      {"0029=true", true, DescKind::Boolean, 1, 0.0, nullptr},
      {"0029=false", true, DescKind::Boolean, 0, 0.0, nullptr},
      {"0013=1234", true, DescKind::Integer, 1234, 0.0, nullptr},  // four digits are a number, not a code
      {"Foky", false, DescKind::Integer, 0, 0.0, nullptr},
      {"Fok=1", false, DescKind::Integer, 0, 0.0, nullptr},
      {"Foky=Fo4", false, DescKind::Integer, 0, 0.0, nullptr},
      {"Foky=", false, DescKind::Integer, 0, 0.0, nullptr},
  };
  for (const SettingCase& c : cases) {
    DescEntry e;
    std::string error;
    // ASSERT stops at the first case whose success differs, so a wrong verdict is never followed
    // by checks of fields that were never set.
    ASSERT_EQ(ParseSetting(c.arg, &e, &error), c.ok) << c.arg;
    if (!c.ok) {
      EXPECT_FALSE(error.empty()) << c.arg;
      continue;
    }
    EXPECT_EQ(e.kind, c.kind) << c.arg;
    EXPECT_EQ(e.integer, c.integer) << c.arg;
    // The compare is exact. That holds because 0.25 and 1e3 are both exactly representable as
    // doubles.
    EXPECT_EQ(e.real, c.real) << c.arg;
    if (c.code) {
      FourCC code;
      ASSERT_TRUE(ParseFourCC(c.code, &code));
      EXPECT_EQ(e.value, code) << c.arg;
    }
  }
}

// A later setting of key Foky overwrites the value of the earlier entry where it stands. The count
// stays 2, and the order stays that of first appearance: Foky at 0, then 0011 at 1.
TEST(DescriptorSetting, LaterSetReplacesEarlierInPlace) {
  Descriptor d;
  DescEntry e;
  std::string error;
  ASSERT_TRUE(ParseSetting("Foky=Fo45", &e, &error));
  SetDescriptorEntry(&d, e);
  ASSERT_TRUE(ParseSetting("0011=1", &e, &error));
  SetDescriptorEntry(&d, e);
  ASSERT_TRUE(ParseSetting("Foky=Fo46", &e, &error));
  SetDescriptorEntry(&d, e);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].value, MakeFourCC("Fo46"));
  EXPECT_EQ(d[1].key, MakeFourCC("0011"));
}

// Builds one entry of each kind. The aggregate fields go in order key, kind, integer, real, code,
// value, bytes, as ExpectSame compares them. The enumerated entry carries its type Foty in `code`
// and its value Fp## in `value`.
Descriptor EveryKind() {
  Descriptor d;
  DescEntry e;
  e.key = MakeFourCC("Vers");
  e.kind = DescKind::Integer;
  e.integer = -47;
  d.push_back(e);
  // Each later entry is assigned as a whole aggregate, so no field of the entry before it carries
  // over into the next.
  e = DescEntry{MakeFourCC("0034"), DescKind::Float, 0, 0.1, 0, 0, {}};
  d.push_back(e);
  e = DescEntry{MakeFourCC("Unit"), DescKind::UnitFloat, 0, -2.5, MakeFourCC("#Pxl"), 0, {}};
  d.push_back(e);
  e = DescEntry{MakeFourCC("0011"), DescKind::Boolean, 1, 0.0, 0, 0, {}};
  d.push_back(e);
  e = DescEntry{MakeFourCC("Foky"), DescKind::Enumerated, 0, 0.0, MakeFourCC("Foty"), MakeFourCC("Fp##"), {}};
  d.push_back(e);
  e = DescEntry{MakeFourCC("Clss"), DescKind::Class, 0, 0.0, MakeFourCC("Lyr "), 0, {}};
  d.push_back(e);
  e = DescEntry{MakeFourCC("Cnt "), DescKind::Count, 7, 0.0, 0, 0, {}};  // a key with a blank
  d.push_back(e);
  e = DescEntry{0x00010203, DescKind::Text, 0, 0.0, 0, 0, {'h', 'i', ' ', '\n'}};  // unprintable key
  d.push_back(e);
  e = DescEntry{MakeFourCC("Alis"), DescKind::Alias, 0, 0.0, 0, 0, {}};
  d.push_back(e);
  e = DescEntry{MakeFourCC("Name"), DescKind::String, 0, 0.0, 0, 0, {'a', 'b'}};
  d.push_back(e);
  e = DescEntry{MakeFourCC("Objc"), DescKind::Object, 0, 0.0, MakeFourCC("Nest"), 0, {1, 2, 3}};
  d.push_back(e);
  return d;
}

// Compares entry by entry at the same index, so a round trip must keep the order as well as the
// contents. The size ASSERT stops the test before indexing past the shorter one.
void ExpectSame(const Descriptor& a, const Descriptor& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].key, b[i].key) << i;
    EXPECT_EQ(a[i].kind, b[i].kind) << i;
    EXPECT_EQ(a[i].integer, b[i].integer) << i;
    EXPECT_EQ(a[i].real, b[i].real) << i;  // exactly: recorded floats replay bit for bit
    EXPECT_EQ(a[i].code, b[i].code) << i;
    EXPECT_EQ(a[i].value, b[i].value) << i;
    EXPECT_EQ(a[i].bytes, b[i].bytes) << i;
  }
}

// Both forms must give back every field of every kind. After that, each strict prefix of the
// binary form must be refused: cut 0 is empty input, and cut size-1 lacks only the last byte.
TEST(DescriptorForms, TextAndBinaryRoundTripEveryKind) {
  const Descriptor d = EveryKind();
  Descriptor fromText;
  std::string error;
  const std::string text = FormatDescriptorText(d);
  ASSERT_TRUE(ParseDescriptorText(text, &fromText, &error)) << error << "\n" << text;
  ExpectSame(d, fromText);

  const std::vector<uint8_t> binary = EncodeDescriptor(d);
  Descriptor fromBinary;
  ASSERT_TRUE(DecodeDescriptor(binary.data(), binary.size(), &fromBinary));
  ExpectSame(d, fromBinary);
  // fromBinary is reused across cuts, and only the return value is checked, not what a failed
  // decode leaves in it.
  for (size_t cut = 0; cut < binary.size(); ++cut) {
    EXPECT_FALSE(DecodeDescriptor(binary.data(), cut, &fromBinary)) << "truncated at " << cut;
  }
}

// The text form is a header line, then one "key kind value" line per entry in descriptor order. An
// enumerated line carries type then value, a boolean is spelt false or true, and 0.5 prints as
// 0.5.
TEST(DescriptorForms, TextIsOneKeyPerLineInOrder) {
  Descriptor d;
  d.push_back(DescEntry{MakeFourCC("Vers"), DescKind::Integer, 47, 0.0, 0, 0, {}});
  d.push_back(DescEntry{MakeFourCC("Foky"), DescKind::Enumerated, 0, 0.0, MakeFourCC("Foty"), MakeFourCC("Fo45"), {}});
  d.push_back(DescEntry{MakeFourCC("0011"), DescKind::Boolean, 0, 0.0, 0, 0, {}});
  d.push_back(DescEntry{MakeFourCC("0034"), DescKind::Float, 0, 0.5, 0, 0, {}});
  EXPECT_EQ(FormatDescriptorText(d),
            "gyrelle-descriptor 1\n"
            "Vers integer 47\n"
            "Foky enum Foty Fo45\n"
            "0011 boolean false\n"
            "0034 float 0.5\n");
}

// Each text is refused with a non-empty error. The last one, 4294967296, is one past the largest
// 32-bit unsigned value.
TEST(DescriptorForms, BadTextIsRefusedWithTheLine) {
  const char* bad[] = {
      "Vers integer 47\n",                           // no header
      "gyrelle-descriptor 1\nVers integer\n",        // no value
      "gyrelle-descriptor 1\nVers integer x\n",      // not a number
      "gyrelle-descriptor 1\nVers number 1\n",       // unknown kind
      "gyrelle-descriptor 1\nVersinteger 1\n",       // no blank after the key
      "gyrelle-descriptor 1\nFoky enum Foty Fo4\n",  // short code
      "gyrelle-descriptor 1\nVers integer 4294967296\n",
  };
  for (const char* text : bad) {
    Descriptor d;
    std::string error;
    EXPECT_FALSE(ParseDescriptorText(text, &d, &error)) << text;
    EXPECT_FALSE(error.empty());
  }
}

// A line that cannot be read is quoted so that it can be found, but never
// echoed whole: a picture or a megabyte line given as settings fills no
// screen, and its bytes do not act on the terminal.
TEST(DescriptorForms, ALineThatCannotBeReadIsQuotedByItsStartAndNumber) {
  // Worked cuts follow. The long line is 13 bytes of "0008 integer " plus 100000 digits, 100013
  // bytes in all, and 13 + 67 = 80 are kept. Twenty escaped 0x80 bytes also show as 80 characters.
  // For the accented line, the letter fills bytes 79 and 80, so the cut falls back to 79.
  const std::string longValue(100000, '7');
  const std::string accented = std::string(79, 'a') + "\xC3\xA9 tail";  // a two-byte letter across the cut
  const struct {
    const char* what;
    std::string line;
    std::string quoted;  // what the error holds after "line 3: cannot read "
  } cases[] = {
      {"a short line, whole", "Foky enum", "\"Foky enum\""},
      {"a 100 kB line, its start", "0008 integer " + longValue,
       "\"0008 integer " + longValue.substr(0, 67) + "\" (cut: the first 80 of its 100013 bytes)"},
      {"control bytes, spelt out", "Vers\x1b[2Jinteger", "\"Vers\\x1B[2Jinteger\""},
      {"the 8-bit CSI, alone and as UTF-8", "Vers\x9b" "2J\xc2\x9b" "2J", "\"Vers\\x9B2J\\xC2\\x9B2J\""},
      {"a right-to-left override", "Vers \xe2\x80\xae" "regetni", "\"Vers \\xE2\\x80\\xAEregetni\""},
      {"bytes that are not UTF-8", "Vers \xff\xe9t\xc3", "\"Vers \\xFF\\xE9t\\xC3\""},
      {"a long line of bytes that are no text, cut", std::string(100, '\x80'),
       "\"" + [] {
         std::string s;
         for (int i = 0; i < 20; ++i) s += "\\x80";
         return s;
       }() + "\" (cut: the first 20 of its 100 bytes)"},
      {"a letter at the cut, not split", accented,
       "\"" + std::string(79, 'a') + "\" (cut: the first 79 of its " + std::to_string(accented.size()) + " bytes)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Descriptor d;
    std::string error;
    EXPECT_FALSE(ParseDescriptorText("gyrelle-descriptor 1\nVers integer 47\n" + c.line + "\nFoky enum Foty Fo45\n",
                                     &d, &error));
    EXPECT_EQ(error, "line 3: cannot read " + c.quoted);
    // Whatever the line, the whole message stays under 160 bytes.
    EXPECT_LT(error.size(), 160u);
  }
}

// ---- the suite, as a plug-in drives it ----

class DescriptorSuite : public ::testing::Test {
 protected:
  // Every test must close each token it opened. A non-zero count here means a test left readers or
  // writers open; the call counts them and frees them.
  void TearDown() override { EXPECT_EQ(CloseForgottenDescriptorTokens(), 0); }
  ReadDescriptorProcs read_ = MakeReadDescriptorProcs();
  WriteDescriptorProcs write_ = MakeWriteDescriptorProcs();
};

// The version fields and the counts of 18 read and 16 write procedures are checked against the
// table layout.
TEST_F(DescriptorSuite, ProcedureTablesAreComplete) {
  EXPECT_EQ(read_.readDescriptorProcsVersion, 0);
  EXPECT_EQ(read_.numReadDescriptorProcs, 18);
  EXPECT_EQ(write_.writeDescriptorProcsVersion, 0);
  EXPECT_EQ(write_.numWriteDescriptorProcs, 16);
  // Every procedure slot the tables have is filled.
  const size_t readSlots = (sizeof read_ - offsetof(ReadDescriptorProcs, openReadDescriptorProc)) / sizeof(void*);
  const size_t writeSlots = (sizeof write_ - offsetof(WriteDescriptorProcs, openWriteDescriptorProc)) / sizeof(void*);
  EXPECT_EQ(readSlots, 18u);
  EXPECT_EQ(writeSlots, 16u);
  // Each slot is then read as a plain pointer, so a slot left unfilled shows as null.
  const void* const* r = reinterpret_cast<const void* const*>(&read_.openReadDescriptorProc);
  for (size_t i = 0; i < readSlots; ++i) EXPECT_NE(r[i], nullptr) << "read proc " << i;
  const void* const* w = reinterpret_cast<const void* const*>(&write_.openWriteDescriptorProc);
  for (size_t i = 0; i < writeSlots; ++i) EXPECT_NE(w[i], nullptr) << "write proc " << i;
}

// A descriptor written through the write procedures reads back in the order written. Integer 47
// reads as float 47.0 but not as an enumerated value, which gives kDescCoercionFailed. Integer 1
// reads as boolean 1, and boolean 1 reads as integer 1.
TEST_F(DescriptorSuite, WrittenKeysReadBackInOrderWithConversions) {
  PIWriteDescriptor w = write_.openWriteDescriptorProc();
  ASSERT_NE(w, nullptr);
  const double twirl = 12.75;
  EXPECT_EQ(write_.putIntegerProc(w, MakeFourCC("Vers"), 47), 0);
  EXPECT_EQ(write_.putIntegerProc(w, MakeFourCC("hqpr"), 1), 0);  // written as integer, read as boolean
  EXPECT_EQ(write_.putFloatProc(w, MakeFourCC("0034"), &twirl), 0);
  EXPECT_EQ(write_.putEnumeratedProc(w, MakeFourCC("Foky"), MakeFourCC("Foty"), MakeFourCC("Fo70")), 0);
  EXPECT_EQ(write_.putBooleanProc(w, MakeFourCC("0011"), 1), 0);
  Handle h = nullptr;
  // Closing the writer hands back a new handle in h. The test disposes of it at the end.
  ASSERT_EQ(write_.closeWriteDescriptorProc(w, &h), 0);
  ASSERT_NE(h, nullptr);

  // The key list ends with 0.
  const DescriptorKeyID keys[] = {MakeFourCC("Vers"), MakeFourCC("hqpr"), MakeFourCC("0034"),
                                  MakeFourCC("Foky"), MakeFourCC("0011"), 0};
  PIReadDescriptor r = read_.openReadDescriptorProc(h, keys);
  ASSERT_NE(r, nullptr);
  DescriptorKeyID key;
  DescType type;
  int32_t flags;
  int32_t i32 = 0;
  uint8_t b = 0;
  double f = 0.0;
  DescriptorEnumID code = 0;

  ASSERT_TRUE(read_.getKeyProc(r, &key, &type, &flags));
  EXPECT_EQ(key, MakeFourCC("Vers"));
  EXPECT_EQ(type, kTypeInteger);
  EXPECT_EQ(read_.getIntegerProc(r, &i32), 0);
  EXPECT_EQ(i32, 47);
  EXPECT_EQ(read_.getFloatProc(r, &f), 0);
  EXPECT_EQ(f, 47.0);
  EXPECT_EQ(read_.getEnumeratedProc(r, &code), kDescCoercionFailed);

  ASSERT_TRUE(read_.getKeyProc(r, &key, &type, &flags));
  EXPECT_EQ(key, MakeFourCC("hqpr"));
  EXPECT_EQ(read_.getBooleanProc(r, &b), 0);
  EXPECT_EQ(b, 1);

  ASSERT_TRUE(read_.getKeyProc(r, &key, &type, &flags));
  EXPECT_EQ(type, kTypeFloat);
  EXPECT_EQ(read_.getFloatProc(r, &f), 0);
  EXPECT_EQ(f, 12.75);
  EXPECT_EQ(read_.getIntegerProc(r, &i32), 0);
  // 12.75 read as an integer comes back as 13, the nearest whole number.
  EXPECT_EQ(i32, 13);
  const double lo = 0.0, hi = 10.0;
  // The pinned read clamps 12.75 into [0, 10], giving 10.
  EXPECT_EQ(read_.getPinnedFloatProc(r, &lo, &hi, &f), 0);
  EXPECT_EQ(f, 10.0);

  ASSERT_TRUE(read_.getKeyProc(r, &key, &type, &flags));
  EXPECT_EQ(type, kTypeEnumerated);
  EXPECT_EQ(read_.getEnumeratedProc(r, &code), 0);
  EXPECT_EQ(code, MakeFourCC("Fo70"));

  ASSERT_TRUE(read_.getKeyProc(r, &key, &type, &flags));
  EXPECT_EQ(type, kTypeBoolean);
  EXPECT_EQ(read_.getIntegerProc(r, &i32), 0);
  EXPECT_EQ(i32, 1);

  // After the last entry there is no further key, and closing returns 0 because every listed key
  // was delivered.
  EXPECT_FALSE(read_.getKeyProc(r, &key, &type, &flags));
  EXPECT_EQ(read_.closeReadDescriptorProc(r), 0);
  DisposeHandle(h);
}

// Close compares the keys delivered against the list given at open. 0008 is listed but absent, so
// close reports kResultMissingKey even after the walk ends.
TEST_F(DescriptorSuite, CloseReportsAListedKeyThatWasNotDelivered) {
  Descriptor d;
  d.push_back(DescEntry{MakeFourCC("Vers"), DescKind::Integer, 46, 0.0, 0, 0, {}});
  d.push_back(DescEntry{MakeFourCC("Xtra"), DescKind::Integer, 1, 0.0, 0, 0, {}});  // not listed: skipped quietly
  Handle h = DescriptorToHandle(d);
  ASSERT_NE(h, nullptr);
  const DescriptorKeyID listed[] = {MakeFourCC("Vers"), MakeFourCC("0008"), 0};
  PIReadDescriptor r = read_.openReadDescriptorProc(h, listed);
  ASSERT_NE(r, nullptr);
  DescriptorKeyID key;
  DescType type;
  int32_t flags;
  while (read_.getKeyProc(r, &key, &type, &flags)) {
  }
  EXPECT_EQ(read_.closeReadDescriptorProc(r), kResultMissingKey);

  const DescriptorKeyID present[] = {MakeFourCC("Vers"), 0};
  r = read_.openReadDescriptorProc(h, present);
  ASSERT_NE(r, nullptr);
  // A listed key counts as delivered only once getKeyProc has returned it.
  EXPECT_EQ(read_.closeReadDescriptorProc(r), kResultMissingKey);  // opened but nothing delivered yet
  r = read_.openReadDescriptorProc(h, present);
  ASSERT_TRUE(read_.getKeyProc(r, &key, &type, &flags));
  EXPECT_EQ(read_.closeReadDescriptorProc(r), 0);
  DisposeHandle(h);
}

// A null handle and six bytes of text are both refused at open. A pointer to a local int passes
// for no token, so every procedure answers kDescParamError or false instead of acting on it.
TEST_F(DescriptorSuite, RefusesWhatIsNotADescriptorOrNotAToken) {
  const DescriptorKeyID keys[] = {0};
  EXPECT_EQ(read_.openReadDescriptorProc(nullptr, keys), nullptr);
  Handle junk = NewHandle(6);
  std::memcpy(*junk, "abcdef", 6);
  EXPECT_EQ(read_.openReadDescriptorProc(junk, keys), nullptr);
  DisposeHandle(junk);

  int dummy = 0;
  int32_t v = 0;
  DescriptorKeyID key;
  DescType type;
  int32_t flags;
  EXPECT_EQ(read_.closeReadDescriptorProc(&dummy), kDescParamError);
  EXPECT_FALSE(read_.getKeyProc(&dummy, &key, &type, &flags));
  EXPECT_EQ(read_.getIntegerProc(&dummy, &v), kDescParamError);
  EXPECT_EQ(write_.putIntegerProc(&dummy, MakeFourCC("Vers"), 1), kDescParamError);
  Handle h = nullptr;
  EXPECT_EQ(write_.closeWriteDescriptorProc(&dummy, &h), kDescParamError);
}

// With no current key, a getter has nothing to read and returns kDescParamError.
TEST_F(DescriptorSuite, GetterBeforeAnyKeyIsAnError) {
  Handle h = DescriptorToHandle(Descriptor{DescEntry{MakeFourCC("Vers"), DescKind::Integer, 1, 0.0, 0, 0, {}}});
  PIReadDescriptor r = read_.openReadDescriptorProc(h, nullptr);
  ASSERT_NE(r, nullptr);
  int32_t v = 0;
  EXPECT_EQ(read_.getIntegerProc(r, &v), kDescParamError);
  EXPECT_EQ(read_.closeReadDescriptorProc(r), 0);  // no key list: nothing can be missing
  DisposeHandle(h);
}

// A recorded descriptor repeated to a megabyte reaches the plug-in whole,
// every entry in its order, through readers that hold no decoded copy;
// two readers of one handle walk it apart.
TEST_F(DescriptorSuite, ALargeDescriptorIsReadWholeInOrder) {
  // There are 40000 entries cycling integer, float and two-byte text, with uint8_t(i) wrapping i
  // modulo 256. The walk below expects every entry, including the unlisted Txt ones.
  Descriptor d;
  constexpr int kEntries = 40000;
  for (int i = 0; i < kEntries; ++i) {
    if (i % 3 == 0) d.push_back(DescEntry{MakeFourCC("0008"), DescKind::Integer, i, 0.0, 0, 0, {}});
    if (i % 3 == 1) d.push_back(DescEntry{MakeFourCC("0034"), DescKind::Float, 0, i + 0.5, 0, 0, {}});
    if (i % 3 == 2) d.push_back(DescEntry{MakeFourCC("Txt "), DescKind::Text, 0, 0.0, 0, 0, {uint8_t(i), 7}});
  }
  Handle h = DescriptorToHandle(d);
  ASSERT_NE(h, nullptr);
  const DescriptorKeyID keys[] = {MakeFourCC("0008"), MakeFourCC("0034"), 0};
  // Two readers open on one handle. The second takes one key first, so the first reader's walk
  // must not depend on it.
  PIReadDescriptor first = read_.openReadDescriptorProc(h, keys);
  PIReadDescriptor second = read_.openReadDescriptorProc(h, keys);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  DescriptorKeyID key;
  DescType type;
  int32_t flags;
  ASSERT_TRUE(read_.getKeyProc(second, &key, &type, &flags));
  int read = 0;
  for (; read_.getKeyProc(first, &key, &type, &flags); ++read) {
    // This guards the index into d before the entry is used.
    ASSERT_LT(read, kEntries);
    const DescEntry& want = d[size_t(read)];
    ASSERT_EQ(key, want.key) << "entry " << read;
    ASSERT_EQ(type, TypeOfKind(want.kind)) << "entry " << read;
    int32_t i32 = 0;
    double f = 0.0;
    Handle text = nullptr;
    if (want.kind == DescKind::Integer) {
      ASSERT_EQ(read_.getIntegerProc(first, &i32), 0);
      ASSERT_EQ(i32, want.integer) << "entry " << read;
    } else if (want.kind == DescKind::Float) {
      ASSERT_EQ(read_.getFloatProc(first, &f), 0);
      ASSERT_EQ(f, want.real) << "entry " << read;
    } else {
      ASSERT_EQ(read_.getTextProc(first, &text), 0);
      ASSERT_EQ(GetHandleSize(text), 2);
      EXPECT_EQ(std::memcmp(*text, want.bytes.data(), 2), 0) << "entry " << read;
      DisposeHandle(text);
    }
  }
  EXPECT_EQ(read, kEntries);
  EXPECT_EQ(read_.closeReadDescriptorProc(first), 0);
  // The second reader is still at its first entry, and has not given 0034.
  int32_t i32 = -1;
  EXPECT_EQ(read_.getIntegerProc(second, &i32), 0);
  // The second reader's first entry is integer 0 (i = 0). It never reached 0034, so its close
  // reports the listed key as missing.
  EXPECT_EQ(i32, 0);
  EXPECT_EQ(read_.closeReadDescriptorProc(second), kResultMissingKey);
  // Nothing in the walk was refused memory.
  EXPECT_FALSE(TakeReplayRefusedMemory());
  DisposeHandle(h);
}

// A descriptor whose handle the system refuses is noted as the run's
// refused memory, so that the run does not go on without its settings; a
// damaged one is only not opened.
TEST_F(DescriptorSuite, AHandleTheSystemRefusesIsTheRunsMemory) {
  const Descriptor d{DescEntry{MakeFourCC("Vers"), DescKind::Integer, 47, 0.0, 0, 0, {}}};
  const int64_t before = AllocationRefusals();
  // A budget of 0 makes the system allocation fail. The budget is set to -1 again before the
  // allocation at 659, which the test expects to succeed.
  SetSystemAllocationBudget(0);
  Handle refused = DescriptorToHandle(d);
  SetSystemAllocationBudget(-1);
  EXPECT_EQ(refused, nullptr);
  EXPECT_GT(AllocationRefusals(), before);

  Handle h = DescriptorToHandle(d);
  ASSERT_NE(h, nullptr);
  // Dropping one byte damages the handle. It is then not opened, but this is not noted as refused
  // memory.
  ASSERT_TRUE(SetHandleSize(h, GetHandleSize(h) - 1));
  EXPECT_EQ(read_.openReadDescriptorProc(h, nullptr), nullptr);
  EXPECT_FALSE(TakeReplayRefusedMemory());
  DisposeHandle(h);
}

// One reader and one writer are left open on purpose. The call closes both and returns 2, so
// TearDown's own count afterwards is 0.
TEST_F(DescriptorSuite, ForgottenTokensAreCountedAndFreed) {
  Handle h = DescriptorToHandle(Descriptor{});
  ASSERT_NE(read_.openReadDescriptorProc(h, nullptr), nullptr);
  ASSERT_NE(write_.openWriteDescriptorProc(), nullptr);
  EXPECT_EQ(CloseForgottenDescriptorTokens(), 2);
  DisposeHandle(h);
}

}  // namespace
}  // namespace gyhost
