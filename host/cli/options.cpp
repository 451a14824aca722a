/*
 * Turns argv into HostOptions in a single pass: flags, valued options given as "NAME VALUE" or
 * "NAME=VALUE", dialog-script options and positional file names. Each value is checked as soon as
 * it is read, and the first bad one stops parsing with its message in *error. Once the pass is
 * done, the positionals and -o decide the kind of run: a listing, help or version, a single file,
 * a save-only run or a batch. UsageText and VersionText supply the fixed texts that --help and
 * --version print.
 */
#include "host/cli/options.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "host/descriptor.h"
#include "host/dialog/dialog_host.h"
#include "host/dialog/dialog_save.h"
#include "host/io/image_io.h"
#include "host/cli/setting_names.h"
#include "host/readable_file.h"

namespace gyhost {

namespace {

// A host rectangle holds at most this many pixels a side.
constexpr int64_t kMaxCanvasSide = 32767;

// strtoll accepts leading blanks and a sign. errno catches an overflow, and `*end` rejects
// trailing text, so "12x" fails. On any failure `*value` is left untouched.
bool ParseInteger(const std::string& text, int64_t min, int64_t max, int64_t* value) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != 0 || v < min || v > max) return false;
  *value = v;
  return true;
}

// Options that take a value, public ones first.
enum class Valued {
  Output,
  Format,
  Plugin,
  Set,
  Descriptor,
  Record,
  Threads,
  Canvas,
  PngLevel,
  TiffCompression,
  HostSig,
  CloseError,
  BufferVersion,
  BufferCount,
  HandleVersion,
  HandleCount,
  AbortAfter,
  AllocBudget,
  Invocations,
  Mask,
  Selector,
  MemoryLimit,
};

struct ValuedOption {
  const char* name;
  Valued which;
};

// ParseOptions scans this table linearly, comparing only the part before any '='. Both "-o" and
// "--output" map to Output.
constexpr ValuedOption kValued[] = {
    {"-o", Valued::Output},
    {"--output", Valued::Output},
    {"--format", Valued::Format},
    {"--plugin", Valued::Plugin},
    {"--set", Valued::Set},
    {"--descriptor", Valued::Descriptor},
    {"--record", Valued::Record},
    {"--threads", Valued::Threads},
    {"--canvas", Valued::Canvas},
    {"--png-level", Valued::PngLevel},
    {"--tiff-compression", Valued::TiffCompression},
    {"--host-sig", Valued::HostSig},
    {"--descriptor-close-error", Valued::CloseError},
    {"--buffer-suite-version", Valued::BufferVersion},
    {"--buffer-suite-count", Valued::BufferCount},
    {"--handle-suite-version", Valued::HandleVersion},
    {"--handle-suite-count", Valued::HandleCount},
    {"--abort-after", Valued::AbortAfter},
    {"--system-alloc-budget", Valued::AllocBudget},
    {"--invocations", Valued::Invocations},
    {"--mask", Valued::Mask},
    {"--selector", Valued::Selector},
    {"--memory-limit", Valued::MemoryLimit},
};

// A size as --memory-limit takes it: bytes, or a number with K, M, G or T
// (powers of 1024; a fraction with a suffix, as 1.5G, is allowed); zero,
// and more than any machine has, are mistakes. `shift` is the unit's power
// of two, which the refusals show the limit in.
bool ParseMemorySize(const std::string& text, int64_t* bytes, int32_t* shift, std::string* error) {
  // An empty text gives "needs a size" with no quoted value. Every other refusal quotes the text
  // and gives the reason.
  const auto bad = [&](const std::string& why) {
    *error = "--memory-limit " + (text.empty() ? std::string("needs a size") : "\"" + text + "\": " + why) +
             " (bytes, or a number with K, M, G or T, e.g. --memory-limit 12G)";
    return false;
  };
  if (text.empty()) return bad("");
  size_t digits = 0;
  while (digits < text.size() && ((text[digits] >= '0' && text[digits] <= '9') || text[digits] == '.')) ++digits;
  const std::string number = text.substr(0, digits), suffix = text.substr(digits);
  // This refuses "", ".5", "5." and "1.2.3" before strtod ever sees the number.
  if (number.empty() || number.front() == '.' || number.back() == '.' ||
      std::count(number.begin(), number.end(), '.') > 1)
    return bad("not a size");
  *shift = 0;
  // Only a single letter is accepted as a suffix, in either case, so "12GB" or "12 G" is refused.
  // `*shift` is written before any later refusal, so it may be set even when the parse fails.
  if (suffix.size() == 1) {
    switch (suffix[0]) {
      case 'k': case 'K': *shift = 10; break;
      case 'm': case 'M': *shift = 20; break;
      case 'g': case 'G': *shift = 30; break;
      case 't': case 'T': *shift = 40; break;
      default: return bad("not a size");
    }
  } else if (!suffix.empty()) {
    return bad("not a size");
  }
  const bool fraction = number.find('.') != std::string::npos;
  // A fraction needs a unit: "1.5" is refused, while "1.5K" is 1536 bytes.
  if (fraction && *shift == 0) return bad("a number of bytes is whole");
  // 2^62 bytes is more than any machine: a larger figure is a mistake.
  constexpr double kMost = double(int64_t(1) << 62);
  // Example: "1.5G" gives 1.5 * 2^30 = 1610612736. Written as "!(value <= kMost)", the test below
  // refuses anything above 2^62.
  const double value = std::strtod(number.c_str(), nullptr) * double(int64_t(1) << *shift);
  if (!(value <= kMost)) return bad("more than any machine has");
  const int64_t whole = fraction ? int64_t(std::floor(value)) : 0;
  if (!fraction) {
    // Exactly, digit by digit: a double would round a count of bytes.
    int64_t n = 0;
    // Example: "12G" gives n = 12 and bytes = 12 << 30 = 12884901888. The test against 2^62 above
    // keeps this product within int64.
    for (char c : number) n = n * 10 + (c - '0');
    *bytes = n << *shift;
  } else {
    *bytes = whole;
  }
  // This refuses "0" and "0K", and also a fraction that floors to nothing, such as "0.0001K".
  if (*bytes <= 0) return bad("a limit of no memory leaves nothing to run in");
  return true;
}

// `name` is the spelling the user gave, so messages say "-o" or "--output" to match. needInt
// leaves the parsed number in `n` for the case that called it.
bool ApplyValued(Valued which, const std::string& name, const std::string& value, HostOptions* o, std::string* error) {
  int64_t n = 0;
  const auto needInt = [&](int64_t min, int64_t max) {
    if (ParseInteger(value, min, max, &n)) return true;
    *error = name + " needs a whole number from " + std::to_string(min) + " to " + std::to_string(max) + ", not \"" +
             value + "\"";
    return false;
  };
  switch (which) {
    case Valued::Output:
      // "-o=" reaches this point with an empty value and is refused here.
      if (value.empty()) {
        *error = name + " needs a folder or a name pattern with {name}";
        return false;
      }
      o->outputTarget = value;
      return true;
    case Valued::Format: {
      // "JPG" and ".jpg" are what people type after seeing file names.
      std::string format = LowerCase(value);
      if (!format.empty() && format[0] == '.') format.erase(0, 1);
      if (format != "png" && format != "jpg" && format != "jpeg" && format != "tif" && format != "tiff" &&
          format != "exr") {
        *error = "--format needs png, jpg, tif or exr, not \"" + value + "\"";
        return false;
      }
      o->format = format;
      return true;
    }
    case Valued::Plugin:
      o->pluginPath = value;
      return true;
    case Valued::Set: {
      // The setting is parsed only to check it. What is kept is the raw text, in the order given,
      // so a repeated key is stored twice.
      DescEntry probe;
      if (!ParseSettingByName(value, &probe, error)) {
        *error = "--set " + value + ": " + *error;
        return false;
      }
      o->settings.push_back(value);
      return true;
    }
    case Valued::Descriptor:
      o->descriptorFile = value;
      return true;
    case Valued::Record:
      o->recordFile = value;
      return true;
    case Valued::Threads:
      if (!needInt(1, 1024)) return false;
      o->threads = int32_t(n);
      return true;
    case Valued::Canvas: {
      // The first 'x' or 'X' splits the value, as in "2048x2048". "2048x" fails because its height
      // is empty, and each side must lie between 1 and 32767.
      const size_t x = value.find_first_of("xX");
      int64_t w = 0, h = 0;
      if (x == std::string::npos || !ParseInteger(value.substr(0, x), 1, kMaxCanvasSide, &w) ||
          !ParseInteger(value.substr(x + 1), 1, kMaxCanvasSide, &h)) {
        *error = "--canvas needs WIDTHxHEIGHT, each from 1 to " + std::to_string(kMaxCanvasSide) + ", not \"" +
                 value + "\"";
        return false;
      }
      o->canvasWidth = int32_t(w);
      o->canvasHeight = int32_t(h);
      return true;
    }
    case Valued::PngLevel:
      if (!needInt(0, 9)) return false;
      o->pngLevel = int32_t(n);
      return true;
    case Valued::TiffCompression:
      // These names are matched case-sensitively, unlike --format.
      if (value != "same" && value != "none" && value != "lzw" && value != "deflate") {
        *error = "--tiff-compression needs same, none, lzw or deflate, not \"" + value + "\"";
        return false;
      }
      o->tiffCompression = value;
      return true;
    case Valued::HostSig:
      // ParseFourCC writes straight into faults.hostSig.
      if (!ParseFourCC(value, &o->faults.hostSig)) {
        *error = "--host-sig needs a four-character signature";
        return false;
      }
      return true;
    case Valued::CloseError:
      if (!needInt(INT16_MIN, INT16_MAX)) return false;
      o->faults.descriptorCloseError = int16_t(n);
      return true;
    case Valued::BufferVersion:
      if (!needInt(INT16_MIN, INT16_MAX)) return false;
      o->faults.bufferSuiteVersion = int16_t(n);
      return true;
    case Valued::BufferCount:
      // A suite's count may not exceed the current number of procs in that suite.
      if (!needInt(0, kCurrentBufferProcsCount)) return false;
      o->faults.bufferSuiteCount = int16_t(n);
      return true;
    case Valued::HandleVersion:
      if (!needInt(INT16_MIN, INT16_MAX)) return false;
      o->faults.handleSuiteVersion = int16_t(n);
      return true;
    case Valued::HandleCount:
      if (!needInt(0, kCurrentHandleProcsCount)) return false;
      o->faults.handleSuiteCount = int16_t(n);
      return true;
    case Valued::AbortAfter:
      // "--abort-after 0" is accepted. CallbackConfig's -1, meaning never, cannot be given here.
      if (!needInt(0, INT64_MAX)) return false;
      o->faults.abortAfterPolls = n;
      return true;
    case Valued::AllocBudget:
      // -1 is accepted, and haveAllocBudget records that a budget was given at all, whatever its
      // value.
      if (!needInt(-1, INT64_MAX)) return false;
      o->haveAllocBudget = true;
      o->systemAllocBudget = n;
      return true;
    case Valued::Invocations:
      if (!needInt(1, 1000)) return false;
      o->invocations = int32_t(n);
      return true;
    case Valued::Mask:
      o->maskFile = value;
      return true;
    case Valued::Selector:
      if (!needInt(INT16_MIN, INT16_MAX)) return false;
      // --selector also switches on probe mode.
      o->probe = true;
      o->probeSelector = int16_t(n);
      return true;
    case Valued::MemoryLimit:
      // The raw text is stored before parsing, even when the parse then fails.
      o->memoryLimitText = value;
      return ParseMemorySize(value, &o->memoryLimit, &o->memoryLimitShift, error);
  }
  // Every enumerator returns from the switch above, so this line is reached only by a value
  // outside the enum.
  return false;
}

// The options --help lists, for the nearest to a misspelt one.
constexpr const char* kPublicOptions[] = {
    "--output", "--format", "--plugin", "--set", "--descriptor", "--record", "--threads", "--canvas",
    "--png-level", "--tiff-compression", "--memory-limit", "--dialog", "--dialog-script", "--save", "--load",
    "--quiet",
    "--help", "--list", "--version",
};

// "--cnavas" is met with "--canvas": a slip of a letter or two, or the
// start of an option.
std::string NearestOptions(const std::string& given) {
  // Only "--" names of three or more characters get suggestions, so short forms such as "-x" get
  // none.
  if (given.size() < 3 || given.compare(0, 2, "--") != 0) return "";
  // A slip of one edit is allowed for names up to 6 characters and two edits beyond that. Because
  // `best` starts one above the allowance, a farther option never qualifies, and options at equal
  // distance all remain.
  const int allowed = given.size() <= 6 ? 1 : 2;
  int best = allowed + 1;
  std::vector<std::string> near;
  for (const char* option : kPublicOptions) {
    // The given name is lower-cased for this distance, but the prefix fallback below compares it
    // as typed.
    const int d = EditDistance(LowerCase(given), option);
    if (d < best) {
      best = d;
      near.clear();
    }
    if (d == best) near.push_back(option);
  }
  // The prefix fallback applies only when nothing was near and the name has at least 4 characters.
  // For example, "--mem" offers "--memory-limit".
  if (near.empty())
    for (const char* option : kPublicOptions)
      if (given.size() >= 4 && std::string(option).compare(0, given.size(), given) == 0) near.push_back(option);
  if (near.size() > 3) near.resize(3);
  std::string out;
  // At most three names are joined, as "a", "a or b", or "a, b or c".
  for (size_t i = 0; i < near.size(); ++i) out += (i == 0 ? "" : i + 1 == near.size() ? " or " : ", ") + near[i];
  return out;
}

// A --save among the command line's requests (a --load writes nothing).
bool HaveSaveToWrite() {
  for (const SaveRequest& r : DialogSaveRequests())
    if (!r.load) return true;
  return false;
}

// The first "{word}" of a pattern other than {name}; empty when none.
std::string UnknownPlaceholder(const std::string& pattern) {
  // Every '{' is tried in turn, and one that is never closed ends the search with "". Only words
  // made of letters, digits, '_' or '-' count, so "{}" and "{a b}" pass. Example: "out/{nmae}.png"
  // gives "{nmae}".
  for (size_t open = pattern.find('{'); open != std::string::npos; open = pattern.find('{', open + 1)) {
    const size_t close = pattern.find('}', open);
    if (close == std::string::npos) return "";
    const std::string word = pattern.substr(open + 1, close - open - 1);
    bool plain = !word.empty();
    for (char c : word) plain = plain && (std::isalnum(uint8_t(c)) || c == '_' || c == '-');
    if (plain && word != "name") return "{" + word + "}";
  }
  return "";
}

// The file of --dialog-script FILE or --dialog-script=FILE at argv[i]; empty
// for another argument.
std::string DialogScriptArgument(int argc, const char* const* argv, int i) {
  const std::string arg = argv[i], name = "--dialog-script";
  // A trailing "--dialog-script" with no file after it gives "", just like an unrelated argument.
  if (arg == name) return i + 1 < argc ? argv[i + 1] : "";
  return arg.rfind(name + "=", 0) == 0 ? arg.substr(name.size() + 1) : "";
}

// Only these exact spellings count as flags. "--quiet=1" is not one, and it then fails as an
// unknown valued option.
bool ApplyFlag(const std::string& arg, HostOptions* o) {
  if (arg == "--dialog") {
    o->dialog = true;
  } else if (arg == "--quiet" || arg == "-q") {
    o->quiet = true;
  } else if (arg == "--help" || arg == "-h") {
    o->help = true;
  } else if (arg == "--list") {
    o->list = true;
  } else if (arg == "--version") {
    o->version = true;
  } else if (arg == "--refuse-buffers") {
    o->faults.refuseBufferAllocate = true;
  } else if (arg == "--refuse-buffer-lock") {
    o->faults.refuseBufferLock = true;
  } else if (arg == "--no-advance-state") {
    o->faults.noAdvanceState = true;
  } else if (arg == "--no-display-pixels") {
    o->faults.noDisplayPixels = true;
  } else if (arg == "--write-suite-gaps") {
    o->faults.writeSuiteGaps = true;
  } else if (arg == "--multichannel") {
    o->faults.multichannel = true;
  } else if (arg == "--memory-report") {
    o->memoryReport = true;
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool ParseOptions(int argc, const char* const* argv, HostOptions* o, std::string* error) {
  std::vector<std::string> positional;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // A lone "-" and anything that does not start with '-' are file names, and so is every
    // argument after "--".
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // A script that cannot be read is refused as any file to read is.
    if (const std::string script = DialogScriptArgument(argc, argv, i); !script.empty()) {
      if (const std::string why = UnreadableReason(script); !why.empty()) {
        *error = "cannot read the dialog script " + script + ": " + why;
        o->unreadableFile = true;
        return false;
      }
    }
    // ParseDialogScriptOption may move `i` past the values it takes. When it claims the argument,
    // an empty error means handled and anything else means refused.
    if (ParseDialogScriptOption(argc, argv, &i, o, error)) { if (error->empty()) continue; return false; }
    if (ApplyFlag(arg, o)) continue;
    // "--canvas=2048x2048" splits at the first '=', and "-o=out" works the same way.
    const size_t eq = arg.find('=');
    const std::string name = arg.substr(0, eq);
    const ValuedOption* match = nullptr;
    for (const ValuedOption& v : kValued) {
      if (name == v.name) match = &v;
    }
    if (!match) {
      const std::string near = NearestOptions(name);
      *error = "unknown option " + arg + (near.empty() ? "" : "; did you mean " + near + "?");
      return false;
    }
    std::string value;
    if (eq != std::string::npos) {
      value = arg.substr(eq + 1);
    } else if (i + 1 < argc) {
      // The next argument is taken even if it starts with '-', so "--record -" takes "-".
      value = argv[++i];
    } else {
      *error = name + " needs a value";
      return false;
    }
    if (!ApplyValued(match->which, name, value, o, error)) return false;
  }
  if (o->list) {
    // What follows --list is what to look for; "--list mirror ball" needs no quotes.
    for (const std::string& p : positional) o->listFilter += (o->listFilter.empty() ? "" : " ") + p;
    return true;
  }
  if (o->help || o->version) return true;
  if (!o->outputTarget.empty()) {
    if (positional.empty()) {
      *error = "-o " + o->outputTarget + " needs at least one input";
      return false;
    }
    // "-o out.png" names a file, as it does for other tools: one input is
    // an ordinary run; several cannot all go there.
    struct stat st {};
    // An existing folder is a folder target as it stands, so it is never checked for placeholders.
    const bool folder = stat(o->outputTarget.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    if (const std::string unknown = folder ? "" : UnknownPlaceholder(o->outputTarget); !unknown.empty()) {
      *error = "-o " + o->outputTarget + ": unknown placeholder " + unknown +
               "; the only one is {name}, the input's name without its extension (the extension gives the format)";
      return false;
    }
    // A name with a known image extension and no {name} makes this a single-file run. For example,
    // "-o out.png a.jpg" gives input a.jpg and output out.png, and clearing outputTarget keeps it
    // from being treated as a batch.
    if (!folder && o->outputTarget.find("{name}") == std::string::npos &&
        FormatFromExtension(o->outputTarget) != ImageFormat::Unknown) {
      if (positional.size() > 1) {
        *error = "-o " + o->outputTarget + " names one file for " + std::to_string(positional.size()) +
                 " inputs: give a folder, or a pattern with {name} for each input's name";
        return false;
      }
      if (!o->format.empty()) {
        *error = "--format is for a batch; the extension of " + o->outputTarget + " gives its format";
        return false;
      }
      o->input = positional[0];
      o->output = o->outputTarget;
      o->outputTarget.clear();
      return true;
    }
    // Anything else, including a missing path with no known extension such as "out", is a batch
    // target. A folder target is made later when the batch runs.
    o->inputs = positional;
    return true;
  }
  // When there is no -o, a --format has nothing to apply to.
  if (!o->format.empty()) {
    *error = "--format is for a batch (-o OUTDIR IN...); a single OUTPUT's extension gives its format";
    return false;
  }
  // A run for its saves alone need not render a result the user throws
  // away: with a --save, OUTPUT may be left out.
  if (positional.size() == 1 && HaveSaveToWrite()) {
    o->input = positional[0];
    return true;
  }
  // Every remaining form needs exactly an input and an output, and the error message hints at a
  // batch when there are more.
  if (positional.size() != 2) {
    *error = positional.size() < 2 ? "an input and an output file are needed"
                                   : "too many file names: for several inputs give an output folder, "
                                     "gyrelle [options] -o OUTDIR IN...";
    return false;
  }
  o->input = positional[0];
  o->output = positional[1];
  return true;
}

std::string UsageText() {
  // The literals before DialogSaveUsageText are joined at compile time. The + with the std::string
  // it returns then joins the rest at run time.
  return "usage: gyrelle [options] INPUT OUTPUT\n"
         "       gyrelle [options] --save KIND=PATH... INPUT [OUTPUT]\n"
         "       gyrelle [options] -o OUTDIR|PATTERN INPUT...\n"
         "       gyrelle --list [FILTER] | --version | --help\n"
         "\n"
         "Runs the Gyrelle 2 filter on INPUT and writes the result to OUTPUT.\n"
         "INPUT: PNG (8/16-bit), JPEG, TIFF (8/16-bit, 32-bit float) or OpenEXR.\n"
         "OUTPUT: the format follows the name: .png .jpg/.jpeg .tif/.tiff .exr,\n"
         "in the input's depth where the format allows, with the input's colour\n"
         "profile, EXIF and XMP. OUTPUT is replaced only when the filter succeeds,\n"
         "and only a plain file you may write is ever replaced (not a device, a pipe\n"
         "or a write-protected file: exit 2). With a --save, OUTPUT may be left\n"
         "out: the saves alone are made and no result is written.\n"
         "Without settings the filter renders the identity (output mode Fo01): set\n"
         "an output mode, e.g. --set Foky=Fo45 for a Mollweide map.\n"
         "\n"
         "options:\n"
         "  --set KEY=VALUE     a setting by its four-character key; VALUE is true/false,\n"
         "                      an integer, a number, a four-character code or, for a\n"
         "                      mode, graticule or quality, its name or synonym in any\n"
         "                      case (--set Foky=Fo45 or --set Foky=mollweide); may be\n"
         "                      repeated; a key, value, code or name the filter does\n"
         "                      not know, or a value out of its key's range, stops the\n"
         "                      run (a turn or spin beyond +-180 is wrapped: 270 is -90)\n"
         "  --list [FILTER]     every output, input and glue mode, graticule and quality\n"
         "                      with its code, number and name, and every key with its\n"
         "                      type, range and meaning; with FILTER (a code, number,\n"
         "                      name or part of one, or a key) only what matches, and\n"
         "                      for a mode what it is and the keys that change it\n"
         "  -o, --output OUTDIR|PATTERN\n"
         "                      a batch: every INPUT with the same settings in one\n"
         "                      process, into the folder OUTDIR (made if missing) under\n"
         "                      its own name, or to PATTERN with {name} for the input's\n"
         "                      name (e.g. -o 'out/{name}_moll.png'); a failure is\n"
         "                      reported by file and the rest go on (exit 1 if any\n"
         "                      failed); no output replaces an input or another output;\n"
         "                      -o FILE.png with one INPUT is the same as INPUT FILE.png\n"
         "  --format png|jpg|tif|exr\n"
         "                      the batch's output format, in any case (default:\n"
         "                      PATTERN's extension, else each input's own)\n"
         "  --descriptor FILE   replay settings recorded with --record (--set wins; a\n"
         "                      value out of range there is put back to its default)\n"
         "  --record FILE       write the settings the filter recorded, one key a line;\n"
         "                      - (or /dev/stdout) writes them to the standard output\n"
         "  --canvas WxH        the size of the result: the filter reads the input at its\n"
         "                      own size and renders the result once at WxH, framed as\n"
         "                      it would frame a picture of that shape; glue modes blend\n"
         "                      with the input resampled to WxH; e.g. --canvas 2048x2048\n"
         "                      for a little planet from a 2:1 panorama\n"
         "  --dialog            ask the plug-in for its dialog\n"
         + DialogSaveUsageText() +
         "  --threads N         worker threads (default: one a CPU the run may use, as\n"
         "                      nproc counts them); unless N is 1, a PNG or JPEG result\n"
         "                      is coded beside them as rows finish\n"
         "  --png-level N       PNG compression, 0 (none, fastest) to 9 (smallest, slow);\n"
         "                      default 1 with the Up filter, about a second for 8192x4096\n"
         "  --tiff-compression same|none|lzw|deflate\n"
         "                      TIFF compression; default same: as the input TIFF\n"
         "                      (uncompressed stays uncompressed), LZW for other inputs\n"
         "  --memory-limit SIZE the memory a run plans against, in bytes or with K, M,\n"
         "                      G or T (powers of 1024, e.g. 12G), instead of what the\n"
         "                      machine has available (within a memory control group's\n"
         "                      and ulimit -v's limits): more to go on (with swap, or\n"
         "                      memory about to be freed), less to keep a run small; a\n"
         "                      run planned above it, or a SIZE above ulimit -v, stops\n"
         "                      before its work (exit 3)\n"
         "  --plugin PATH       the plug-in to load (default: Gyrelle2.so beside gyrelle)\n"
         "  --quiet, -q         no progress bar, no notes and no names of written files:\n"
         "                      nothing when all goes well\n"
         "  --version           the version\n"
         "  --help, -h          this text\n"
         "\n"
         "A run without --set or --descriptor starts from the settings last accepted\n"
         "with --dialog, and says so.\n"
         "\n"
         "exit status, the same whichever option names the file:\n"
         "  0    done\n"
         "  1    the filter or a --save failed (the message says why), the dialog\n"
         "       was cancelled, or a step of its script failed\n"
         "  2    a bad command line or setting, or a file to write that is never\n"
         "       replaced (a device, a pipe, a folder, a write-protected file)\n"
         "  3    a file to read cannot be read (INPUT, --descriptor, --load,\n"
         "       --dialog-script) or is damaged, or the run has not the memory it\n"
         "       needs, whatever asks for it (the input, --canvas, a --save's\n"
         "       document, a cube face, a faces export; see --memory-limit)\n"
         "  4    a file to write cannot be written (OUTPUT, --record, --save): its\n"
         "       folder is missing or closed to you, or the writing failed (a full disk)\n"
         "  5    the plug-in cannot be loaded\n"
         "  129, 130, 143\n"
         "       stopped by SIGHUP (the terminal closed), Ctrl-C or SIGTERM: OUTPUT\n"
         "       is not written and no partial file is left\n";
}

std::string VersionText() { return "gyrelle (Gyrelle 2) 2.0.0\n"; }

}  // namespace gyhost
