/*
 * Converts a Descriptor, an ordered list of keyed entries, to and from a little-endian binary form
 * and a line-based text form. The binary form is a magic word, an entry count, then per entry a
 * key, a kind byte and a payload that depends on the kind. Decoding goes through
 * DecodeDescriptorHeader and then DecodeDescriptorEntry once per entry, each reporting the bytes
 * it consumed, so a caller can also step through entries one at a time. The text side writes and
 * reads each kind's value tokens, with codes as four characters or a 0x form and byte payloads as
 * hex. ParseSetting turns a command-line KEY=VALUE into an entry, which SetDescriptorEntry merges
 * into a descriptor by key.
 */
#include "host/descriptor.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string_view>

#include "host/shown_text.h"

namespace gyhost {

namespace {

// Written first in the binary form and compared by DecodeDescriptorHeader; any other leading word
// makes decoding fail.
constexpr uint32_t kBinaryMagic = MakeFourCC("GYD1");
// Must be the first non-blank line of the text form, compared as the whole line after a trailing
// carriage return is dropped.
constexpr const char* kTextHeader = "gyrelle-descriptor 1";

struct KindName {
  DescKind kind;
  const char* name;
};

// FormatDescriptorText indexes this table directly by DescKind, so the entries must stay in enum
// order; the static_assert below checks only their number.
constexpr KindName kKindNames[] = {
    {DescKind::Integer, "integer"}, {DescKind::Float, "float"},     {DescKind::UnitFloat, "unitfloat"},
    {DescKind::Boolean, "boolean"}, {DescKind::Enumerated, "enum"}, {DescKind::Class, "class"},
    {DescKind::Count, "count"},     {DescKind::Text, "text"},       {DescKind::Alias, "alias"},
    {DescKind::String, "string"},   {DescKind::Object, "object"},
};
static_assert(sizeof kKindNames / sizeof kKindNames[0] == size_t(DescKind::Object) + 1, "every kind has a name");

// ---- binary form ----

void Put32(std::vector<uint8_t>* out, uint32_t v) {
  // Little-endian: the low byte goes first, so 0x01020304 is pushed as 04 03 02 01, the order
  // Reader::Get32 reassembles.
  for (int i = 0; i < 4; ++i) out->push_back(uint8_t(v >> (8 * i)));
}

void Put64(std::vector<uint8_t>* out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out->push_back(uint8_t(v >> (8 * i)));
}

// Length-prefixed: a three-byte payload becomes 03 00 00 00 followed by the three bytes, which
// Reader::GetBytes reads back.
void PutBytes(std::vector<uint8_t>* out, const std::vector<uint8_t>& bytes) {
  Put32(out, uint32_t(bytes.size()));
  out->insert(out->end(), bytes.begin(), bytes.end());
}

// A bounds-checked cursor over a byte range: each Get returns false without moving when fewer
// bytes remain than it needs, so a truncated buffer gives false instead of a read past its end.
struct Reader {
  const uint8_t* p;
  size_t left;
  bool Get8(uint8_t* v) {
    if (left < 1) return false;
    *v = *p++;
    --left;
    return true;
  }
  bool Get32(uint32_t* v) {
    if (left < 4) return false;
    *v = 0;
    for (int i = 0; i < 4; ++i) *v |= uint32_t(p[i]) << (8 * i);
    p += 4;
    left -= 4;
    return true;
  }
  bool Get64(uint64_t* v) {
    if (left < 8) return false;
    *v = 0;
    for (int i = 0; i < 8; ++i) *v |= uint64_t(p[i]) << (8 * i);
    p += 8;
    left -= 8;
    return true;
  }
  bool GetBytes(std::vector<uint8_t>* bytes) {
    uint32_t n;
    // The declared length is checked against the bytes left before copying, so a prefix claiming
    // more than the buffer holds fails here.
    if (!Get32(&n) || left < n) return false;
    bytes->assign(p, p + n);
    p += n;
    left -= n;
    return true;
  }
};

// memcpy keeps the exact bit pattern, so NaN payloads and signed zeros survive Put64 and Get64
// unchanged.
uint64_t DoubleBits(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

double BitsDouble(uint64_t bits) {
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// ---- text form ----

std::string Hex(const std::vector<uint8_t>& bytes) {
  // An empty payload becomes a single dash so the token is never empty; ParseHex maps "-" back to
  // no bytes. Each byte gives two lowercase digits, so 0xA5 becomes "a5".
  if (bytes.empty()) return "-";
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string s;
  for (uint8_t b : bytes) {
    s += kDigits[b >> 4];
    s += kDigits[b & 15];
  }
  return s;
}

// Either case is accepted, so hand-edited files with uppercase hex still parse; -1 marks anything
// else and every caller treats it as failure.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseHex(const std::string& s, std::vector<uint8_t>* bytes) {
  bytes->clear();
  if (s == "-") return true;
  // An odd length cannot be whole bytes: "abc" fails here before any digit is looked at.
  if (s.size() % 2) return false;
  for (size_t i = 0; i < s.size(); i += 2) {
    const int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes->push_back(uint8_t(hi * 16 + lo));
  }
  return true;
}

std::string FormatDouble(double v) {
  char buf[40];
  // Seventeen significant digits read back as the same double, so a formatted value replays
  // exactly; 0.1 prints as 0.10000000000000001.
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

bool ParseInt64(const std::string& s, int64_t* v) {
  if (s.empty()) return false;
  // errno is cleared first because strtoll sets it only on failure; ERANGE then marks a value
  // outside long long, and a non-null end marks trailing characters, as in "12x".
  errno = 0;
  char* end = nullptr;
  const long long r = std::strtoll(s.c_str(), &end, 10);
  if (errno != 0 || *end != 0) return false;
  *v = r;
  return true;
}

bool ParseDouble(const std::string& s, double* v) {
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const double r = std::strtod(s.c_str(), &end);
  // Only ERANGE is checked, so "nan" and "inf" are accepted, while an overflow such as "1e999"
  // sets ERANGE and fails.
  if (*end != 0 || errno == ERANGE) return false;
  *v = r;
  return true;
}

// A linear search with case-sensitive names: "Integer" is rejected.
bool KindFromName(const std::string& name, DescKind* kind) {
  for (const KindName& k : kKindNames) {
    if (name == k.name) {
      *kind = k.kind;
      return true;
    }
  }
  return false;
}

// The value tokens after KEY and KIND; false when they do not fit the kind.
bool ParseValueTokens(DescKind kind, const std::vector<std::string>& t, DescEntry* e) {
  e->kind = kind;
  switch (kind) {
    case DescKind::Integer:
      // Parsed as 64 bits, so 3000000000 is read whole and then rejected by the int32 bounds
      // instead of wrapping.
      return t.size() == 1 && ParseInt64(t[0], &e->integer) && e->integer >= INT32_MIN && e->integer <= INT32_MAX;
    case DescKind::Count:
      // Counts must be non-negative and fit 32 bits: "0" and "4294967295" pass, "-1" fails.
      return t.size() == 1 && ParseInt64(t[0], &e->integer) && e->integer >= 0 && e->integer <= UINT32_MAX;
    case DescKind::Float:
      return t.size() == 1 && ParseDouble(t[0], &e->real);
    case DescKind::UnitFloat:
      return t.size() == 2 && ParseFourCC(t[0], &e->code) && ParseDouble(t[1], &e->real);
    case DescKind::Boolean:
      // Only the lowercase words are accepted; the flag is stored as 1 or 0 in the integer field.
      if (t.size() != 1 || (t[0] != "true" && t[0] != "false")) return false;
      e->integer = t[0] == "true" ? 1 : 0;
      return true;
    case DescKind::Enumerated:
      return t.size() == 2 && ParseFourCC(t[0], &e->code) && ParseFourCC(t[1], &e->value);
    case DescKind::Class:
      return t.size() == 1 && ParseFourCC(t[0], &e->code);
    case DescKind::Text:
    case DescKind::Alias:
    case DescKind::String:
      // A byte payload is always one hex token, so an empty one must be spelt "-".
      return t.size() == 1 && ParseHex(t[0], &e->bytes);
    case DescKind::Object:
      return t.size() == 2 && ParseFourCC(t[0], &e->code) && ParseHex(t[1], &e->bytes);
  }
  // Reached only for a value outside the enum.
  return false;
}

}  // namespace

std::string QuotedLineStart(const std::string& line) {
  // A recorded line is a few dozen bytes; the start of a longer one says
  // which it is, and a file given by mistake fills no screen.
  // So many shown characters at most: a byte spelt out takes four.
  constexpr size_t kMostQuoted = 80;
  const size_t end = ShownCut(line, kMostQuoted);
  std::string quoted = QuotedText(std::string_view(line).substr(0, end));
  // The note gives both lengths in bytes: with a cut at 60 of a 5000-byte line it reads "(cut: the
  // first 60 of its 5000 bytes)".
  if (end < line.size())
    quoted += " (cut: the first " + std::to_string(end) + " of its " + std::to_string(line.size()) + " bytes)";
  return quoted;
}

DescType TypeOfKind(DescKind kind) {
  switch (kind) {
    case DescKind::Integer:
      return kTypeInteger;
    case DescKind::Float:
      return kTypeFloat;
    case DescKind::UnitFloat:
      return kTypeUnitFloat;
    case DescKind::Boolean:
      return kTypeBoolean;
    case DescKind::Enumerated:
      return kTypeEnumerated;
    case DescKind::Class:
      return kTypeClass;
    case DescKind::Count:
      return kTypeCount;
    case DescKind::Text:
      return kTypeText;
    case DescKind::Alias:
      return kTypeAlias;
    case DescKind::String:
      return kTypeString;
    case DescKind::Object:
      return kTypeObject;
  }
  // Reached only for a value outside the enum, which has no type code.
  return 0;
}

// The count is written before the entries as 32 bits, and the kind as one byte equal to its enum
// value, which the decoder checks against Object. Integer, Boolean and Count all store the full
// int64, so a Boolean keeps whatever integer it holds.
std::vector<uint8_t> EncodeDescriptor(const Descriptor& d) {
  std::vector<uint8_t> out;
  Put32(&out, kBinaryMagic);
  Put32(&out, uint32_t(d.size()));
  for (const DescEntry& e : d) {
    Put32(&out, e.key);
    out.push_back(uint8_t(e.kind));
    switch (e.kind) {
      case DescKind::Integer:
      case DescKind::Boolean:
      case DescKind::Count:
        Put64(&out, uint64_t(e.integer));
        break;
      case DescKind::Float:
        Put64(&out, DoubleBits(e.real));
        break;
      case DescKind::UnitFloat:
        Put32(&out, e.code);
        Put64(&out, DoubleBits(e.real));
        break;
      case DescKind::Enumerated:
        Put32(&out, e.code);
        Put32(&out, e.value);
        break;
      case DescKind::Class:
        Put32(&out, e.code);
        break;
      case DescKind::Text:
      case DescKind::Alias:
      case DescKind::String:
        PutBytes(&out, e.bytes);
        break;
      case DescKind::Object:
        Put32(&out, e.code);
        PutBytes(&out, e.bytes);
        break;
    }
  }
  return out;
}

bool DecodeDescriptorHeader(const uint8_t* bytes, size_t size, uint32_t* count, size_t* used) {
  Reader r{bytes, size};
  uint32_t magic = 0;
  // The null check comes before any read; on success used is the eight bytes of magic and count.
  if (!bytes || !r.Get32(&magic) || magic != kBinaryMagic || !r.Get32(count)) return false;
  *used = size - r.left;
  return true;
}

size_t DecodeDescriptorEntry(const uint8_t* bytes, size_t size, DescEntry* e) {
  *e = DescEntry{};
  Reader r{bytes, size};
  uint8_t kind = 0;
  uint64_t v = 0;
  // Bytes above Object are rejected here, so the cast below always names an enumerator and the
  // switch needs no default.
  if (!bytes || !r.Get32(&e->key) || !r.Get8(&kind) || kind > uint8_t(DescKind::Object)) return 0;
  e->kind = DescKind(kind);
  bool ok = true;
  switch (e->kind) {
    case DescKind::Integer:
    case DescKind::Boolean:
    case DescKind::Count:
      ok = r.Get64(&v);
      e->integer = int64_t(v);
      break;
    case DescKind::Float:
      ok = r.Get64(&v);
      e->real = BitsDouble(v);
      break;
    case DescKind::UnitFloat:
      ok = r.Get32(&e->code) && r.Get64(&v);
      e->real = BitsDouble(v);
      break;
    case DescKind::Enumerated:
      ok = r.Get32(&e->code) && r.Get32(&e->value);
      break;
    case DescKind::Class:
      ok = r.Get32(&e->code);
      break;
    case DescKind::Text:
    case DescKind::Alias:
    case DescKind::String:
      ok = r.GetBytes(&e->bytes);
      break;
    case DescKind::Object:
      ok = r.Get32(&e->code) && r.GetBytes(&e->bytes);
      break;
  }
  // A good entry takes at least nine bytes (key, kind and a four-byte field), so 0 means only
  // failure.
  return ok ? size - r.left : 0;
}

bool DecodeDescriptor(const uint8_t* bytes, size_t size, Descriptor* d) {
  d->clear();
  uint32_t count = 0;
  size_t at = 0;
  if (!DecodeDescriptorHeader(bytes, size, &count, &at)) return false;
  // The count comes from the input; a count larger than the bytes can hold stops at the first
  // entry that fails to decode, since each success moves at forward.
  for (uint32_t i = 0; i < count; ++i) {
    DescEntry e;
    const size_t used = DecodeDescriptorEntry(bytes + at, size - at, &e);
    if (used == 0) return false;
    at += used;
    d->push_back(std::move(e));
  }
  // Bytes after the last counted entry fail the whole decode, even though d already holds the
  // entries; callers must look at the return.
  return at == size;
}

std::string FormatFourCC(FourCC code) {
  char c[5];
  bool printable = true;
  for (int i = 0; i < 4; ++i) {
    // The most significant byte comes out first. Only 0x21 to 0x7E count as printable, so a code
    // containing a space gets the hex form.
    c[i] = char((code >> (24 - 8 * i)) & 0xFF);
    if (uint8_t(c[i]) < 0x21 || uint8_t(c[i]) > 0x7E) printable = false;
  }
  c[4] = 0;
  if (printable) return c;
  char buf[16];
  // Eight uppercase hex digits after 0x, which the ten-character branch of ParseFourCC reads back.
  std::snprintf(buf, sizeof buf, "0x%08" PRIX32, code);
  return buf;
}

bool ParseFourCC(const std::string& token, FourCC* code) {
  // Any four characters are taken as they are, blanks and non-ASCII bytes included, packed most
  // significant first to mirror FormatFourCC.
  if (token.size() == 4) {
    *code = 0;
    for (char c : token) *code = (*code << 8) | uint8_t(c);
    return true;
  }
  // Ten characters, 0x or 0X, then eight hex digits: "0x00000020" gives 32.
  if (token.size() == 10 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
    FourCC v = 0;
    for (size_t i = 2; i < 10; ++i) {
      const int d = HexDigit(token[i]);
      if (d < 0) return false;
      v = (v << 4) | FourCC(d);
    }
    *code = v;
    return true;
  }
  return false;
}

std::string FormatDescriptorText(const Descriptor& d) {
  std::string out = std::string(kTextHeader) + "\n";
  for (const DescEntry& e : d) {
    out += FormatFourCC(e.key);
    out += ' ';
    // Relies on kKindNames following the enum order.
    out += kKindNames[size_t(e.kind)].name;
    out += ' ';
    switch (e.kind) {
      case DescKind::Integer:
      case DescKind::Count:
        out += std::to_string(e.integer);
        break;
      case DescKind::Float:
        out += FormatDouble(e.real);
        break;
      case DescKind::UnitFloat:
        out += FormatFourCC(e.code) + " " + FormatDouble(e.real);
        break;
      case DescKind::Boolean:
        // Any nonzero integer is written as true.
        out += e.integer ? "true" : "false";
        break;
      case DescKind::Enumerated:
        out += FormatFourCC(e.code) + " " + FormatFourCC(e.value);
        break;
      case DescKind::Class:
        out += FormatFourCC(e.code);
        break;
      case DescKind::Text:
      case DescKind::Alias:
      case DescKind::String:
        out += Hex(e.bytes);
        break;
      case DescKind::Object:
        out += FormatFourCC(e.code) + " " + Hex(e.bytes);
        break;
    }
    out += '\n';
  }
  return out;
}

bool ParseDescriptorText(const std::string& text, Descriptor* d, std::string* error) {
  d->clear();
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  bool sawHeader = false;
  while (std::getline(in, line)) {
    ++lineNo;
    // Tolerates CRLF line endings.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Lines of only spaces and tabs are skipped, before the header and after it.
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    if (!sawHeader) {
      if (line != kTextHeader) {
        *error = "line " + std::to_string(lineNo) + ": expected \"" + kTextHeader + "\"";
        return false;
      }
      sawHeader = true;
      continue;
    }
    // The key is the first four characters (a key may contain any printable
    // character), or a 0x form; the rest is split at blanks.
    std::string keyToken;
    std::string rest;
    FourCC probe = 0;
    // Only a lowercase 0x followed by a blank or the end of the line is taken as the long key
    // form; otherwise the key is the first four characters, so "0x12 integer 5" keys on "0x12".
    if (line.size() >= 10 && line[0] == '0' && line[1] == 'x' && (line.size() == 10 || line[10] == ' ') &&
        ParseFourCC(line.substr(0, 10), &probe)) {
      keyToken = line.substr(0, 10);
      rest = line.substr(10);
    } else {
      keyToken = line.substr(0, 4);
      // A line shorter than five characters leaves rest empty, and it then fails for having no
      // kind token.
      rest = line.size() > 4 ? line.substr(4) : "";
    }
    std::istringstream fields(rest);
    std::vector<std::string> tokens;
    for (std::string t; fields >> t;) tokens.push_back(t);
    DescEntry e;
    DescKind kind;
    // rest must start with a blank, so a five-character key is refused: in "Abcde integer 1" the
    // key would be "Abcd" and rest would start with "e".
    if (!ParseFourCC(keyToken, &e.key) || (!rest.empty() && rest[0] != ' ') || tokens.empty() ||
        !KindFromName(tokens[0], &kind) ||
        !ParseValueTokens(kind, std::vector<std::string>(tokens.begin() + 1, tokens.end()), &e)) {
      *error = "line " + std::to_string(lineNo) + ": cannot read " + QuotedLineStart(line);
      return false;
    }
    d->push_back(std::move(e));
  }
  // Text with only blank lines fails here rather than giving an empty descriptor.
  if (!sawHeader) {
    *error = std::string("not a descriptor file (no \"") + kTextHeader + "\" line)";
    return false;
  }
  return true;
}

bool ParseSetting(const std::string& arg, DescEntry* entry, std::string* error) {
  // Split at the first '=', so the value may itself contain '='.
  const size_t eq = arg.find('=');
  if (eq == std::string::npos) {
    *error = "expected KEY=VALUE, got \"" + arg + "\"";
    return false;
  }
  const std::string key = arg.substr(0, eq);
  const std::string value = arg.substr(eq + 1);
  *entry = DescEntry{};
  if (!ParseFourCC(key, &entry->key)) {
    *error = "the key \"" + key + "\" is not four characters";
    return false;
  }
  int64_t i = 0;
  double f = 0.0;
  // The order of tests picks the kind: "true" is four characters but becomes Boolean, "7" becomes
  // Integer, "3000000000" and "2.0" become Float because they are outside int32 or not integral,
  // and "Fo45", which no number test accepts, becomes Enumerated.
  if (value == "true" || value == "false") {
    entry->kind = DescKind::Boolean;
    entry->integer = value == "true" ? 1 : 0;
  } else if (ParseInt64(value, &i) && i >= INT32_MIN && i <= INT32_MAX) {
    entry->kind = DescKind::Integer;
    entry->integer = i;
  } else if (ParseDouble(value, &f)) {
    // NaN and infinities pass here so that the range check treats them as a
    // descriptor file's would be treated: named, and put back to the default.
    entry->kind = DescKind::Float;
    entry->real = f;
  } else if (ParseFourCC(value, &entry->value)) {
    entry->kind = DescKind::Enumerated;
  } else {
    *error = "the value \"" + value + "\" of " + key +
             " is neither true/false, an integer, a number nor a four-character code";
    return false;
  }
  return true;
}

// A linear search: the first entry with the key is replaced where it stands, and an entry with a
// new key is appended at the end.
void SetDescriptorEntry(Descriptor* d, const DescEntry& entry) {
  for (DescEntry& e : *d) {
    if (e.key == entry.key) {
      e = entry;
      return;
    }
  }
  d->push_back(entry);
}

}  // namespace gyhost
