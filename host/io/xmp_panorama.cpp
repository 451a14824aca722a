/*
 * Edits an XMP packet as plain text, with no XML parser: prefixes are found from their xmlns:
 * declarations by the URI they bind, and a property is found by searching for "prefix:name" and
 * classed by the character before it, '<' for an element and white space for an attribute.
 * XmpWithoutPanorama erases the panorama declarations and then every property under the prefixes
 * they bound. XmpWithPanoramaResized rescales the panorama's pixel measures. XmpDescribingResult
 * overwrites the size, orientation and creator values. Each works on a string copy of the bytes
 * and only rewrites properties already present; none adds one.
 */
#include "host/io/xmp_panorama.h"

#include <cctype>
#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <string>

namespace gyhost {

namespace {

// Compared whole against declaration values, with no entity decoding or normalising, so a
// declaration must spell the URI exactly to count.
constexpr char kPanoramaNamespace[] = "http://ns.google.com/photos/1.0/panorama/";
constexpr char kTiffNamespace[] = "http://ns.adobe.com/tiff/1.0/";
constexpr char kExifNamespace[] = "http://ns.adobe.com/exif/1.0/";
constexpr char kXmpNamespace[] = "http://ns.adobe.com/xap/1.0/";

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
// The characters a prefix or local name may hold here; a name ends at the first other character,
// such as ':', '=' or white space.
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'; }

size_t SkipSpaces(const std::string& s, size_t at) {
  while (at < s.size() && IsSpace(s[at])) ++at;
  return at;
}

size_t SkipName(const std::string& s, size_t at) {
  while (at < s.size() && IsNameChar(s[at])) ++at;
  return at;
}

// The end of `name = "value"` starting at `at` (just after the name), or npos.
size_t AttributeValueEnd(const std::string& s, size_t at, std::string* value) {
  // Either quote opens the value and only the same quote closes it; the value is copied raw. For `
  // = 'abc'` the value is abc and the result is the position just past the second quote.
  at = SkipSpaces(s, at);
  if (at >= s.size() || s[at] != '=') return std::string::npos;
  at = SkipSpaces(s, at + 1);
  if (at >= s.size() || (s[at] != '"' && s[at] != '\'')) return std::string::npos;
  const size_t close = s.find(s[at], at + 1);
  if (close == std::string::npos) return close;
  if (value) *value = s.substr(at + 1, close - at - 1);
  return close + 1;
}

// Where the white space before `at` starts.
size_t SpaceBefore(const std::string& s, size_t at) {
  while (at > 0 && IsSpace(s[at - 1])) --at;
  return at;
}

// Removes the declarations of the namespace; the prefixes they bound go to
// `prefixes`, each followed by a space.
void DropDeclarations(std::string* text, std::string* prefixes) {
  const std::string marker = "xmlns:";
  for (size_t at = text->find(marker); at != std::string::npos; at = text->find(marker, at + 1)) {
    // A declaration counts only when white space comes before it, so text such as "axmlns:" is
    // passed over.
    if (at == 0 || !IsSpace((*text)[at - 1])) continue;
    const size_t nameStart = at + marker.size(), nameEnd = SkipName(*text, nameStart);
    std::string value;
    const size_t end = AttributeValueEnd(*text, nameEnd, &value);
    if (end == std::string::npos || value != kPanoramaNamespace) continue;
    *prefixes += text->substr(nameStart, nameEnd - nameStart) + " ";
    // The erase starts at the white space before the attribute so no double space is left; the
    // search resumes from there, the text after it having moved back.
    const size_t from = SpaceBefore(*text, at);
    text->erase(from, end - from);
    at = from;
  }
}

// Removes every attribute and element named PREFIX:something.
void DropProperties(std::string* text, const std::string& prefix) {
  const std::string qualified = prefix + ":";
  // After an erase `at` is already the place to search from; a match left alone is stepped past
  // below, so it is not found again.
  for (size_t at = text->find(qualified); at != std::string::npos; at = text->find(qualified, at)) {
    const char before = at > 0 ? (*text)[at - 1] : ' ';
    const size_t nameEnd = SkipName(*text, at + qualified.size());
    size_t from = std::string::npos, end = std::string::npos;
    // An element goes with its contents: a self-closing tag ends at its own '>', any other at the
    // '>' of the first closing tag of the same name after it; with no closing tag it is left
    // alone.
    if (before == '<') {
      const size_t tagEnd = text->find('>', nameEnd);
      if (tagEnd != std::string::npos && (*text)[tagEnd - 1] == '/') {
        end = tagEnd + 1;
      } else if (tagEnd != std::string::npos) {
        const std::string closing = "</" + text->substr(at, nameEnd - at);
        const size_t close = text->find(closing, tagEnd);
        const size_t closeEnd = close == std::string::npos ? close : text->find('>', close);
        if (closeEnd != std::string::npos) end = closeEnd + 1;
      }
      // From `at - 1` so that the '<' goes too, along with the white space before it.
      from = SpaceBefore(*text, at - 1);
    } else if (IsSpace(before)) {
      // An attribute goes from the white space before its name through its closing quote.
      end = AttributeValueEnd(*text, nameEnd, nullptr);
      from = SpaceBefore(*text, at);
    }
    if (end == std::string::npos || from == std::string::npos) {
      // For instance a closing tag, where '/' comes before the prefix.
      at += qualified.size();  // not a property (a closing tag, text): left alone
      continue;
    }
    text->erase(from, end - from);
    at = from;
  }
}

// The prefixes the packet binds to `uri`, each followed by a space.
std::string PrefixesOf(const std::string& text, const char* uri) {
  std::string prefixes;
  const std::string marker = "xmlns:";
  for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
    if (at == 0 || !IsSpace(text[at - 1])) continue;
    const size_t nameStart = at + marker.size(), nameEnd = SkipName(text, nameStart);
    std::string value;
    if (AttributeValueEnd(text, nameEnd, &value) != std::string::npos && value == uri)
      prefixes += text.substr(nameStart, nameEnd - nameStart) + " ";
  }
  return prefixes;
}

// Every value of the property PREFIX:NAME, as an attribute or as an
// element's text, replaced by what `change` makes of it (a value it
// answers empty for is left alone).
template <typename Change>
void ChangeProperty(std::string* text, const std::string& qualified, Change change) {
  for (size_t at = text->find(qualified); at != std::string::npos; at = text->find(qualified, at + 1)) {
    const size_t nameEnd = at + qualified.size();
    if (nameEnd < text->size() && IsNameChar((*text)[nameEnd])) continue;  // a longer name
    const char before = at > 0 ? (*text)[at - 1] : ' ';
    size_t from = std::string::npos, to = std::string::npos;
    if (before == '<') {
      const size_t tagEnd = text->find('>', nameEnd);
      // A self-closing element has no text to change; for any other the text runs from its '>' to
      // the next '<', which for an element holding child elements is only the white space before
      // the first child.
      if (tagEnd == std::string::npos || (*text)[tagEnd - 1] == '/') continue;
      from = tagEnd + 1;
      to = text->find('<', from);
    } else if (IsSpace(before)) {
      std::string value;
      const size_t end = AttributeValueEnd(*text, nameEnd, &value);
      if (end == std::string::npos) continue;
      // `end` is one past the closing quote, so `to` is the quote itself and `from` the value's
      // first character.
      to = end - 1;
      from = to - value.size();
    }
    if (from == std::string::npos || to == std::string::npos) continue;
    const std::string changed = change(text->substr(from, to - from));
    if (!changed.empty()) text->replace(from, to - from, changed);
  }
}

// Every value of the property multiplied by `scale` and rounded.
void ScaleProperty(std::string* text, const std::string& qualified, double scale) {
  ChangeProperty(text, qualified, [&](const std::string& old) {
    char* stop = nullptr;
    // Only the leading number is read: with a scale of 0.5 a value "12px" becomes "6".
    const double v = std::strtod(old.c_str(), &stop);
    if (old.empty() || stop == old.c_str()) return std::string();  // not a number: left alone
    // Example: a FullPanoWidthPixels of 8000 resampled from 8000 to 4096 wide gives sx 0.512 and
    // so 4096; a CroppedAreaLeftPixels of 1000 becomes 512.
    return std::to_string(int64_t(std::llround(v * scale)));
  });
}

// Every value of the property set to `value`; an element that holds more
// than text (an rdf:Alt) is left as it is.
void SetProperty(std::string* text, const std::string& qualified, const std::string& value) {
  ChangeProperty(text, qualified, [&](const std::string& old) {
    // Whitespace-only text is what an element holding child elements yields, so it is kept; an
    // empty element, like any element or attribute with text, takes the value.
    return old.find_first_not_of(" \t\r\n") != std::string::npos || old.empty() ? value : std::string();
  });
}

}  // namespace

std::vector<uint8_t> XmpWithPanoramaResized(const std::vector<uint8_t>& xmp, int32_t fromWidth, int32_t fromHeight,
                                            int32_t toWidth, int32_t toHeight) {
  std::string text(xmp.begin(), xmp.end());
  // No panorama URI anywhere, or a source size of zero or less, returns the input as it was; the
  // URI check is a plain search, so the URI appearing anywhere lets the edits run.
  if (fromWidth <= 0 || fromHeight <= 0 || text.find(kPanoramaNamespace) == std::string::npos) return xmp;
  const double sx = double(toWidth) / double(fromWidth), sy = double(toHeight) / double(fromHeight);
  const std::string prefixes = PrefixesOf(text, kPanoramaNamespace);
  // `prefixes` lists names each followed by one space, walked name by name, so every prefix bound
  // to the namespace is scaled.
  for (size_t at = 0; at < prefixes.size();) {
    const size_t space = prefixes.find(' ', at);
    const std::string prefix = prefixes.substr(at, space - at) + ":";
    for (const char* name : {"FullPanoWidthPixels", "CroppedAreaImageWidthPixels", "CroppedAreaLeftPixels"})
      ScaleProperty(&text, prefix + name, sx);
    for (const char* name : {"FullPanoHeightPixels", "CroppedAreaImageHeightPixels", "CroppedAreaTopPixels"})
      ScaleProperty(&text, prefix + name, sy);
    at = space + 1;
  }
  return std::vector<uint8_t>(text.begin(), text.end());
}

std::vector<uint8_t> XmpWithoutPanorama(const std::vector<uint8_t>& xmp) {
  std::string text(xmp.begin(), xmp.end());
  if (text.find(kPanoramaNamespace) == std::string::npos) return xmp;
  std::string prefixes;
  // Declarations go first because they alone yield the prefixes whose properties are then erased.
  DropDeclarations(&text, &prefixes);
  for (size_t at = 0; at < prefixes.size();) {
    const size_t space = prefixes.find(' ', at);
    DropProperties(&text, prefixes.substr(at, space - at));
    at = space + 1;
  }
  return std::vector<uint8_t>(text.begin(), text.end());
}


void XmpDescribingResult(std::vector<uint8_t>* xmp, int32_t width, int32_t height, const std::string& software) {
  // A byte search on the packet itself, so a packet naming none of the three namespaces returns
  // before any copy is made.
  const auto holds = [&](const char* uri) {
    const size_t n = std::char_traits<char>::length(uri);
    return std::search(xmp->begin(), xmp->end(), uri, uri + n) != xmp->end();
  };
  if (!holds(kTiffNamespace) && !holds(kExifNamespace) && !holds(kXmpNamespace)) return;
  std::string text(xmp->begin(), xmp->end());
  // Runs `set` once for each prefix bound to `uri`, handing it the prefix with its colon.
  const auto each = [&](const char* uri, auto set) {
    const std::string prefixes = PrefixesOf(text, uri);
    for (size_t at = 0; at < prefixes.size();) {
      const size_t space = prefixes.find(' ', at);
      set(prefixes.substr(at, space - at) + ":");
      at = space + 1;
    }
  };
  const std::string w = std::to_string(width), h = std::to_string(height);
  each(kTiffNamespace, [&](const std::string& p) {
    SetProperty(&text, p + "Orientation", "1");
    SetProperty(&text, p + "ImageWidth", w);
    SetProperty(&text, p + "ImageLength", h);
  });
  each(kExifNamespace, [&](const std::string& p) {
    SetProperty(&text, p + "PixelXDimension", w);
    SetProperty(&text, p + "PixelYDimension", h);
  });
  // Only a CreatorTool already present is overwritten; one holding an rdf:Alt stays, and a packet
  // without one gains none.
  each(kXmpNamespace, [&](const std::string& p) { SetProperty(&text, p + "CreatorTool", software); });
  xmp->assign(text.begin(), text.end());
}

}  // namespace gyhost
