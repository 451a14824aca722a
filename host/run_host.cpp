#include "host/run_host.h"
#include "host/dialog/dialog_host.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "frame/settings/enum_codes.h"
#include "host/cli/batch.h"
#include "host/callbacks.h"
#include "host/canvas.h"
#include "host/descriptor.h"
#include "host/dialog/dialog_save.h"
#include "host/load_checks.h"
#include "host/memory_plan.h"
#include "host/driver.h"
#include "host/freeing.h"
#include "host/input_notes.h"
#include "host/streamed_output.h"
#include "host/io/image_io.h"
#include "host/cli/options.h"
#include "host/cli/save_requests.h"
#include "host/progress.h"
#include "host/readable_file.h"
#include "host/output_file.h"
#include "host/result_codes.h"
#include "host/stop_words.h"
#include "host/cli/setting_keys.h"
#include "host/cli/setting_names.h"
#include "host/cli/settings_list.h"
#include "host/suites.h"
#include "host/io/exif_edit.h"
#include "host/io/jpeg_io.h"
#include "host/io/xmp_panorama.h"
#include "platform/memory.h"
#include "platform/stream_text.h"
#include "platform/temp_registry.h"
#include "platform/thread_stacks.h"

namespace gyhost {

namespace {

// The host keeps the plug-in's data word for as long as the plug-in is
// loaded, which is until the process ends.
PluginInstance g_plugin;

void Say(const std::string& text) { WriteMessageLine(("gyrelle: " + text).c_str()); }

// Every file the run writes is named once, as it is put in place: the
// plug-in's exports through this hook, OUTPUT and --record by the run.
bool g_nameWrittenFiles = true;
// Export files the disk or their folder would not take.
int32_t g_writeFailures = 0;
// Export files the rule for targets refused (a pipe, a folder or a
// protected file at the name), whenever it was found.
int32_t g_writeRefusals = 0;
void SayFileWritten(const char* path) {
  NoteFileInPlace(path);
  if (g_nameWrittenFiles) WriteMessageLineAfterPhase((std::string("gyrelle: wrote ") + path).c_str());
}
// An export's note, as quiet as the names of written files.
void SayExportNote(const char* line) {
  if (g_nameWrittenFiles) WriteMessageLineAfterPhase((std::string("gyrelle: note: ") + line).c_str());
}

// A recorded descriptor is a few kilobytes; anything past this is not one
// (a device or a pipe that never ends, a picture given by mistake).
constexpr size_t kMostDescriptorBytes = size_t(1) << 20;

bool ReadTextFile(const std::string& path, std::string* text, std::string* error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    *error = "cannot open";
    return false;
  }
  // Read as a stream with a limit: the size a device or pipe claims says
  // nothing of how much it would give.
  switch (ReadStreamText(f, kMostDescriptorBytes, text)) {
    case StreamText_TooLarge:
      *error = "larger than " + std::to_string(kMostDescriptorBytes) +
               " bytes (1 MiB), so it is not settings recorded with --record: it is not read";
      return false;
    case StreamText_Failed:
      *error = "cannot be read";
      return false;
    case StreamText_Read:
      break;
  }
  return true;
}

bool WriteBytesFile(const std::string& path, const void* data, size_t size, std::string* error) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    *error = "cannot create the file";
    return false;
  }
  const bool written = std::fwrite(data, 1, size, f) == size;
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) *error = "cannot write the file";
  return written && closed;
}

bool WriteTextFile(const std::string& path, const std::string& text, std::string* error) {
  return WriteBytesFile(path, text.data(), text.size(), error);
}

// The end of a refusal's line: OUTPUT, when the run has one, was not written.
std::string NotWritten(const std::string& output) { return output.empty() ? "" : "; " + output + " was not written"; }

// A run the system refused memory ends in the memory's words and status,
// whatever code was refused and whatever words that code chose (a mode
// refused, a file that cannot be written): it names what was not written,
// as a stop's line does.
int SayRanOutOfMemory(const std::string& output) {
  Say(OutOfMemoryText(output));
  return kExitBadInput;
}

// A failure whose words are a coder's or a reader's for want of memory.
bool FailedForMemory(const std::string& error) {
  return SaysOutOfMemory(error) || error.find("bad_alloc") != std::string::npos;
}

// A failure of the plug-in's for want of memory: its own code for it, its
// work buffers or its pyramids missing, or a failure that followed an
// allocation the system refused it (the host's buffers and handles, or the
// plug-in's own where it tells), whatever the plug-in made of that (a mode
// "refused", a dialog step that found no window, an export's dialog
// cancelled by its failure).
// A cancel of the user's own is no failure of the plug-in's.
bool PlugInRanOutOfMemory(int16_t result, int64_t refusalsBefore, bool cancelIsFailure) {
  if (result == -108 || result == 3 || result == 999) return true;
  return (result != -128 || cancelIsFailure) && AllocationRefusals() > refusalsBefore;
}

// A plug-in that cannot be loaded: missing or broken (exit 5), or one the
// system had not the memory to map, which is the run's memory (exit 3),
// named with the limit that refused it.
int SayPluginNotLoaded(const std::string& path, const std::string& error, bool outOfMemory,
                       const std::string& output) {
  if (!outOfMemory) {
    Say("cannot load the plug-in " + path + ": " + error);
    return kExitNoPlugin;
  }
  const int64_t limit = AddressSpaceLimit();
  std::string words = std::string(kOutOfMemoryWords) + " to map the plug-in " + path;
  if (limit > 0) words += " under its address-space limit (ulimit -v " + std::to_string(limit >> 10) + ")";
  // What the line of a stop names as not written ("; OUTPUT was not
  // written; --save ..."), which is nothing of a batch yet.
  static constexpr char kCancelled[] = "cancelled";
  const std::string notWritten = CancelledText(output).substr(sizeof kCancelled - 1);
  words += notWritten.empty() ? "; nothing was written" : notWritten;
  if (limit > 0) words += "; to go on, run gyrelle again under a larger ulimit -v, or none";
  Say(words);
  return kExitBadInput;
}

// The run's one "cancelled" line, unless a second signal said it already.
int SayCancelled(const std::string& output) {
  if (BeginCancelLine()) {
    EndProgressPhase(false);
    Say(CancelledText(output));
    EndCancelLine();
  }
  return InterruptExitStatus();
}

// The settings written to the standard output, as a script pipes them on:
// there is nothing to replace there, so no temporary and no rename. "-"
// means it, as for any tool that writes text; a file of that name is
// ./-.
bool RecordGoesToStdout(const std::string& path) { return path == "/dev/stdout" || path == "-"; }

// Only an equirectangular result is still a spherical panorama, and one of
// another size than the input (--canvas) says its own size. What the
// input's metadata says of the input's raster would mislead a viewer of the
// result: the result is upright, of its own size, made by this program,
// and the input's thumbnail is not a picture of it. An XMP packet no result
// carries (a run for its saves alone, or a JPEG result, whose writer names
// it left out) is not remade for nothing beside the old.
ImageMetadata ResultMetadata(ImageMetadata meta, const DescEntry* mode, const int32_t (&inputSize)[2], int32_t width,
                             int32_t height, ImageFormat output) {
  if (output == ImageFormat::Unknown) return meta;
  if (output != ImageFormat::Jpeg || JpegHoldsXmp(meta.xmp.size())) {
    if (mode && mode->value != MakeFourCC("Fo01"))
      meta.xmp = XmpWithoutPanorama(meta.xmp);
    else if (width != inputSize[0] || height != inputSize[1])
      meta.xmp = XmpWithPanoramaResized(meta.xmp, inputSize[0], inputSize[1], width, height);
    XmpDescribingResult(&meta.xmp, width, height, kResultSoftware);
  }
  ExifEdits own;
  own.upright = own.dropThumbnail = true;
  own.width = width;
  own.height = height;
  own.software = kResultSoftware;
  EditExif(&meta.exif, own);
  return meta;
}

// The settings to replay: the recorded file first, then --set on top. Every
// entry is checked before any work: a key, kind or code the filter does not
// know is refused; a value out of range is put back to its default, and the
// user is told. Answers 0 or the exit status of the refusal.
int BuildReplay(const HostOptions& o, bool check, Descriptor* replay, std::string* error) {
  if (!o.descriptorFile.empty()) {
    std::string text;
    if (const std::string why = UnreadableReason(o.descriptorFile); !why.empty()) {
      *error = "cannot read the settings of --descriptor " + o.descriptorFile + ": " + why;
      return kExitBadInput;
    }
    if (!ReadTextFile(o.descriptorFile, &text, error)) {
      // A pipe that was waited on when the user stopped the run: a stop, not
      // a file that cannot be read.
      if (InterruptRequested()) {
        *error = CancelledText(o.output);
        return InterruptExitStatus();
      }
      *error = "cannot read the settings of --descriptor " + o.descriptorFile + ": " + *error;
      return kExitBadInput;
    }
    if (!ParseDescriptorText(text, replay, error)) {
      *error = o.descriptorFile + ": " + *error;
      return kExitBadInput;
    }
    for (DescEntry& e : *replay) {
      if (!check) break;
      std::string message;
      const SettingCheck check = CheckSetting(&e, &message);
      if (check == SettingCheck::Refused) {
        *error = o.descriptorFile + ": " + message;
        return kExitUsage;
      }
      if (check == SettingCheck::Replaced) Say(o.descriptorFile + ": " + message);
    }
  }
  for (const std::string& s : o.settings) {
    DescEntry entry;
    if (!ParseSettingByName(s, &entry, error)) {
      *error = "--set " + s + ": " + *error;
      return kExitUsage;
    }
    std::string message;
    const SettingCheck verdict =
        check ? CheckSetting(&entry, &message, SettingSource::CommandLine) : SettingCheck::Accepted;
    if (verdict == SettingCheck::Refused) {
      *error = "--set " + s + ": " + message;
      return kExitUsage;
    }
    if (verdict == SettingCheck::Replaced) Say("--set " + s + ": " + message);
    if (const FourCC type = NamedTypeOfKey(entry.key); type != 0 && check && !o.quiet) {
      const std::string note = SharedSynonymNote(type, s.substr(s.find('=') + 1));
      if (!note.empty()) Say("note: --set " + s + ": " + note);
    }
    SetDescriptorEntry(replay, entry);
  }
  return kExitOK;
}

// Where the plug-in keeps the settings last accepted with --dialog.
std::string CachedSettingsPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string folder;
  if (config && config[0] == '/') {
    folder = std::string(config) + "/Gyrelle 2";
  } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    folder = std::string(home) + "/.config/Gyrelle 2";
  } else {
    return "";
  }
  return folder + "/Gyrelle 2 cached settings C";
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The value a replay sets for `key`, or null.
const DescEntry* ReplayEntry(const Descriptor& replay, const char (&key)[5]) {
  for (const DescEntry& e : replay)
    if (e.key == MakeFourCC(key)) return &e;
  return nullptr;
}

// A replay without an input mode reads the input as equirectangular.
bool ReadsEquirectangular(const Descriptor& replay) {
  const DescEntry* e = ReplayEntry(replay, "Fiky");
  return !e || e->value == MakeFourCC("Fi01");
}

// Within half a percent of 2:1: a pixel or two off is not worth a note.
bool IsTwoToOne(const HostImage& image) {
  const int64_t off = int64_t(image.width) - 2 * int64_t(image.height);
  return (off < 0 ? -off : off) * 200 <= int64_t(image.width);
}

// After a refusal: the output mode the user asked for, in their words, and
// why it cannot be drawn when that is known.
void SayWhichMode(const HostOptions& o, const Descriptor& replay) {
  const DescEntry* e = ReplayEntry(replay, "Foky");
  int32_t mode = 0;
  if (!e || !zor_EnumToValue(kEnumTypeOutputMode, e->value, &mode)) return;
  std::string given = o.descriptorFile.empty() ? "" : "the settings of " + o.descriptorFile;
  for (const std::string& s : o.settings)
    if (s.compare(0, 5, "Foky=") == 0) given = "--set " + s;
  const char* why = OutputModeNotDrawable(mode);
  Say("output mode " + FormatFourCC(e->value) + " (" + std::to_string(mode) + ", " +
      EnumValueName(kEnumTypeOutputMode, mode) + ")" + (given.empty() ? "" : ", from " + given) +
      (why ? std::string(", is not drawable: ") + why : std::string(", was refused")));
}

// The plug-in's result as the user would say it.
std::string FilterFailureText(const InvocationOutcome& outcome) {
  switch (outcome.result) {
    case -128:
      return "cancelled";
    case -108:
      return "out of memory";
    case 1:
      return "the filter refused the image or its settings (see its message above)";
    case 3:
      return "out of memory for the filter's work buffers";
    case 999:
      return "out of memory for the picture's mip-map pyramid";
    case -1715:
      return "the recorded settings were incomplete";
    default:
      break;
  }
  if (outcome.deliveryFailed) return "the host could not hand the filter the image parts it asked for (" +
                                     DescribeResult(outcome.result) + ")";
  return "the filter failed (" + DescribeResult(outcome.result) + ")";
}

// The mask is a grey 8-bit image of the input's size.
bool ReadMask(const std::string& path, const HostImage& input, HostImage* mask, std::string* error) {
  HostImage file;
  if (!ReadImageFile(path, &file, error)) return false;
  if (file.width != input.width || file.height != input.height) {
    *error = "the mask is not the size of the input";
    return false;
  }
  if (!ResizeHostImage(mask, file.width, file.height, 1, false, SampleType::U8)) {
    *error = "out of memory";
    return false;
  }
  std::vector<uint8_t> row(size_t(file.width) * size_t(PlaneCount(file)));
  for (int32_t y = 0; y < file.height; ++y) {
    RowToFile8(file, y, row.data());
    for (int32_t x = 0; x < file.width; ++x) *PixelAddress(*mask, x, y) = row[size_t(x) * size_t(PlaneCount(file))];
  }
  return true;
}

void ReportMemory(bool verbose, const InvocationOutcome* last) {
  const BufferStats b = GetBufferStats();
  const HandleStats h = GetHandleStats();
  if (verbose) {
    Say("host buffers: " + std::to_string(b.allocations) + " allocated, " + std::to_string(b.frees) + " freed, " +
        std::to_string(b.outstanding) + " outstanding, " + std::to_string(b.refusals) + " refused, " +
        std::to_string(b.neverLocked) + " never locked, " + std::to_string(b.badFrees) + " bad frees, peak " +
        std::to_string(b.peakBytes) + " bytes");
    Say("host handles: " + std::to_string(h.created) + " created, " + std::to_string(h.disposed) + " disposed");
    if (last) Say(std::string("rectangles at the end: ") + (last->rectsEmpty ? "empty" : "still requested"));
  }
  if (b.outstanding > 0) {
    Say("warning: the plug-in left " + std::to_string(b.outstanding) + " host buffers (" +
        std::to_string(b.outstandingBytes) + " bytes) allocated");
  }
  if (b.badFrees > 0) Say("warning: the plug-in freed " + std::to_string(b.badFrees) + " unknown host buffers");
}

// Every file the run will write, checked before any work: a --save onto a
// folder, two writes to one file, or a write over the input.
// Answers the exit status of a refusal, or 0: the same as OUTPUT's for the
// same fault (2 for what is never replaced, 4 for a folder that cannot be
// written to).
int CheckRunWrites(const HostOptions& o, std::string* error) {
  if (const std::string refused = DialogSaveOntoNonFile(); !refused.empty()) {
    *error = refused + "; nothing was written";
    return kExitUsage;
  }
  std::vector<PlannedWrite> writes = DialogSaveTargets();
  for (const PlannedWrite& w : writes) {
    const OutputCheck check = CheckOutputPlace(w.path, error);
    if (check == OutputCheck::TargetRefused) {
      *error = w.what + "=" + *error + "; nothing was written";
      return kExitUsage;
    }
    if (check == OutputCheck::FolderUnusable) {
      *error = "cannot write " + w.what + "=" + w.path + ": " + *error + "; nothing was written";
      return kExitCannotWrite;
    }
  }
  if (!o.output.empty()) writes.push_back({"OUTPUT", o.output});
  if (!o.recordFile.empty() && !RecordGoesToStdout(o.recordFile)) writes.push_back({"--record", o.recordFile});
  if (!CheckPlannedWrites(writes, o.input, error)) return kExitUsage;
  // What an earlier run left aside at these names is back before the work.
  PutBackFilesLeftAside(writes);
  return 0;
}

// For a plug-in that only works in place: the input stretched to the
// canvas's shape without dropping detail on either axis; the result is
// reduced to the canvas afterwards.
bool StretchForCanvas(const HostOptions& o, HostImage* input, std::string* error) {
  int32_t w = 0, h = 0;
  StretchedSize(input->width, input->height, o.canvasWidth, o.canvasHeight, &w, &h);
  if (w == input->width && h == input->height) return true;
  HostImage stretched;
  if (!ResampleImage(*input, w, h, &stretched, error, o.threads)) return false;
  *input = std::move(stretched);
  return true;
}

// Whether a PNG or JPEG result is coded on a thread of its own as its rows
// come back (one thread more than --threads, so not when that is 1).
bool CodesWhileRendering(const HostOptions& o, ImageFormat format) {
  return (format == ImageFormat::Png || format == ImageFormat::Jpeg) && !o.dialog && !HaveDialogSaves() &&
         o.maskFile.empty() && !o.probe && o.invocations == 1 && o.threads != 1;
}

// What the run will do with its input, for the plan its decoder weighs.
RunRequest PlannedRun(const HostOptions& o, const Descriptor& replay, ImageFormat outputFormat) {
  RunRequest run;
  run.input = o.input;
  run.output = o.output.empty() ? ImageFormat::Unknown : outputFormat;
  run.streamed = CodesWhileRendering(o, outputFormat);
  run.canvasWidth = o.canvasWidth;
  run.canvasHeight = o.canvasHeight;
  run.mask = !o.maskFile.empty();
  run.threads = o.threads;
  run.memoryLimit = o.memoryLimit;
  run.memoryLimitText = o.memoryLimitText;
  run.memoryLimitShift = o.memoryLimitShift;
  // A cube cross is cut into six pyramids of its faces. Settings the run
  // cannot see (the dialog's, or the last it accepted) may ask for one.
  using Cross = RunRequest::CubeCross;
  const DescEntry* input = ReplayEntry(replay, "Fiky");
  const bool unseen = o.dialog || !DialogLoadPaths().empty() ||
                      (o.descriptorFile.empty() && o.settings.empty() && FileExists(CachedSettingsPath()));
  if (input)
    run.cubeCross = input->value == MakeFourCC("Fi28") || input->value == MakeFourCC("Fi29") ? Cross::Yes : Cross::No;
  else
    run.cubeCross = unseen ? Cross::IfShaped : Cross::No;
  run.saves = DialogSaveRequests();
  return run;
}

int RunProbe(const HostOptions& o, const InvocationSetup& setup) {
  const SelectorProbe p = ProbeSelector(&g_plugin, setup, o.probeSelector);
  std::printf("selector %d (%s): %s; data word %s; parameters handle %s\n", o.probeSelector,
              SelectorName(o.probeSelector),
              p.resultWritten ? ("result " + DescribeResult(p.result)).c_str() : "no result written",
              p.dataWordChanged ? "set" : "unchanged", p.parametersChanged ? "set" : "unchanged");
  return (!p.resultWritten || p.result == 0) ? kExitOK : kExitFilterFailed;
}

}  // namespace

static int RunOneFile(const HostOptions& o, const Descriptor& replay, bool checkSettings, const std::string& pluginPath,
                      bool* resultInPlace);

int RunHost(int argc, const char* const* argv) {
  HostOptions o;
  std::string error;
  if (!ParseOptions(argc, argv, &o, &error)) {
    Say(error);
    if (o.unreadableFile) return kExitBadInput;
    Say("try 'gyrelle --help'");
    return kExitUsage;
  }
  if (o.help) {
    WriteStandardOutput(UsageText());
    return kExitOK;
  }
  if (o.version) {
    WriteStandardOutput(VersionText());
    return kExitOK;
  }
  if (o.list) {
    std::string text;
    if (o.listFilter.empty()) {
      WriteStandardOutput(SettingsListText());
    } else if (FilteredListText(o.listFilter, &text)) {
      WriteStandardOutput(text);
    } else {
      Say(text);
      return kExitUsage;
    }
    return kExitOK;
  }
  // From here a Ctrl-C or SIGTERM only asks the run to stop, so that reading
  // the input is abandoned with the same words as a render.
  InstallInterruptHandler();
  // A run refused memory or stopped before its file's own run begins (the
  // plug-in mapped, a large descriptor read) names OUTPUT as not written
  // too, as it would a moment later.
  if (o.inputs.empty()) PrepareCancelNotice(o.output);
  ConfigureProgress(ProgressStyleFor(o.quiet, stderr), stderr);
  const std::string pluginPath = o.pluginPath.empty() ? DefaultPluginPath() : o.pluginPath;
  // The keys and codes checked are the Gyrelle 2 plug-in's; another plug-in
  // (a test's) gets its settings as they are.
  const bool checkSettings = pluginPath.size() >= 11 && pluginPath.compare(pluginPath.size() - 11, 11, "Gyrelle2.so") == 0;
  // The plug-in is looked for before any file is read: a run that cannot
  // render stops at once.
  bool unmapped = false;
  if (!g_plugin.module.library && !LoadPlugin(pluginPath, &g_plugin.module, &error, &unmapped))
    return SayPluginNotLoaded(pluginPath, error, unmapped, o.output);
  // Under an address-space limit every thread's stack counts whole: the
  // run's threads take what they use, with room to spare, not 8 MiB each.
  FitThreadStacksToAddressSpace();
  for (const std::string& load : DialogLoadPaths())
    if (const std::string why = UnreadableReason(load); !why.empty()) {
      Say("cannot read the settings file of --load " + load + ": " + why);
      return kExitBadInput;
    }
  // A run that fails for memory while it reads its settings (a descriptor
  // of megabytes) names the OUTPUT it leaves as it was, as a later failure does.
  if (o.inputs.empty()) PrepareCancelNotice(o.output);
  Descriptor replay;
  // A descriptor of a megabyte is several decoded: the system may refuse
  // it, which fails the run in the memory's words as any refusal later does.
  int replayRefused = kExitOK;
  try {
    replayRefused = BuildReplay(o, checkSettings, &replay, &error);
  } catch (const std::bad_alloc&) {
    return SayRanOutOfMemory(o.output);
  }
  if (const int refused = replayRefused) {
    if (InterruptRequested()) EndProgressPhase(false);
    Say(error);
    return refused;
  }
  if (const std::string conflict = LoadWithSettingsConflict(o); !conflict.empty()) {
    Say(conflict);
    return kExitUsage;
  }
  std::string refused = checkSettings ? UndrawableLoadedMode() : "";
  if (refused.empty() && checkSettings) refused = UndrawableModeOfSaves(o, replay);
  if (!refused.empty()) {
    Say(refused + (o.output.empty() ? "; nothing was written" : NotWritten(o.output)));
    return kExitFilterFailed;
  }
  if (!o.inputs.empty()) {
    if (o.dialog || HaveDialogSaves() || !o.maskFile.empty() || o.probe) {
      Say("a batch (-o) renders every input with the same settings: --dialog, --dialog-script, --save, --load "
          "and --mask take one INPUT and OUTPUT");
      return kExitUsage;
    }
    const int status =
        RunBatch(o, [&](const HostOptions& one, bool* written) {
          return RunOneFile(one, replay, checkSettings, pluginPath, written);
        });
    FinishFreeing();
    return status;
  }
  // A save refused only after those before it were made would have replaced
  // their old files in a run that fails.
  if (const std::string inapplicable = checkSettings ? InapplicableSave(o, replay, CachedSettingsPath()) : "";
      !inapplicable.empty()) {
    Say(inapplicable + (o.output.empty() ? "; nothing was written" : NotWritten(o.output)));
    return kExitFilterFailed;
  }
  bool resultInPlace = false;
  const int status = RunOneFile(o, replay, checkSettings, pluginPath, &resultInPlace);
  // A phase a failure left open still hands over the lines that waited for it.
  EndProgressPhase(false);
  FinishFreeing();
  return status;
}

// One input to one output: the whole run for a single file, and each file of
// a batch. The plug-in is loaded at the first file and stays loaded.
// *resultInPlace tells, whatever the status, whether OUTPUT was put in place.
static int RunOneFile(const HostOptions& given, const Descriptor& replay, bool checkSettings,
                      const std::string& pluginPath, bool* resultInPlace) {
  // The run's own options: under an address-space limit it may take fewer
  // threads than --threads asked for.
  HostOptions o = given;
  std::string error;
  const ImageFormat outputFormat = FormatFromExtension(o.output);
  // Without OUTPUT (a run for its --save alone) no result is written.
  const bool writeResult = !o.output.empty();
  if (writeResult && outputFormat == ImageFormat::Unknown) {
    Say("cannot tell the output format from \"" + o.output + "\": use .png, .jpg, .jpeg, .tif, .tiff or .exr");
    return kExitUsage;
  }
  const bool haveReplay = !o.descriptorFile.empty() || !o.settings.empty();
  const bool recordToStdout = RecordGoesToStdout(o.recordFile);
  // What a run ended at once by a signal says.
  PrepareCancelNotice(o.output);
  // An output that cannot be written is found now, not after the render:
  // a missing or closed folder cannot be written (exit 4); a target that is
  // no plain file we may write is refused as a bad command line (exit 2).
  for (const auto& [what, path] : {std::pair<const char*, const std::string&>{"OUTPUT", o.output},
                                   std::pair<const char*, const std::string&>{"--record", o.recordFile}}) {
    if (path.empty() || (path == o.recordFile && recordToStdout)) continue;
    const OutputCheck check = CheckOutputPlace(path, &error);
    if (check == OutputCheck::FolderUnusable) {
      Say(std::string(what) == "OUTPUT" ? "cannot write the output: " + error
                                        : "cannot write the record " + path + ": " + error);
      return kExitCannotWrite;
    }
    if (check == OutputCheck::TargetRefused) {
      Say(std::string(what) + " " + error + "; nothing was written");
      return kExitUsage;
    }
  }
  if (const int refused = CheckRunWrites(o, &error)) {
    Say(error);
    return refused;
  }

  HostImage input;
  if (IsFolder(o.input)) {
    Say("cannot read " + o.input + ": it is a folder, not an image; to render the images in it, give them with "
        "an output folder: gyrelle [options] -o OUTDIR " + o.input + "/*.jpg");
    return kExitBadInput;
  }
  if (const std::string why = UnreadableReason(o.input); !why.empty()) {
    Say("cannot read " + o.input + ": " + why);
    return kExitBadInput;
  }
  BeginProgressPhase("reading");
  // The decoder weighs what the whole run will hold once it knows the
  // picture's size, before it allocates any of it.
  ExpectRunInput(PlannedRun(o, replay, outputFormat));
  const bool read = ReadImageFile(o.input, &input, &error, o.threads);
  const RunPlanOutcome plan = TakeRunPlan();
  EndProgressPhase(read);
  if (o.memoryReport && plan.planned) Say(MemoryPlanText(plan.plan, plan.available));
  if (!read) {
    if (InterruptRequested()) return SayCancelled(o.output);
    if (!plan.refused && FailedForMemory(error)) return SayRanOutOfMemory(o.output);
    Say(plan.refused ? plan.refusal : "cannot read " + o.input + ": " + error);
    return kExitBadInput;
  }
  // A limit the process can never have is refused before the picture is
  // decoded, in the plan where the decoder weighs the run; a picture read
  // without one is refused here, once read, before the filter runs.
  if (const std::string refused = plan.planned ? "" : MemoryLimitRefusal(o.memoryLimit, o.memoryLimitText, o.threads);
      !refused.empty()) {
    Say(refused);
    return kExitBadInput;
  }
  if (plan.threads > 0) {
    o.threads = plan.threads;
    if (!o.quiet) Say(plan.threadsNote);
  }
  // As read: a canvas may stretch the picture before the filter sees it.
  const int32_t inputSize[2] = {input.width, input.height};
  if (InterruptRequested()) return SayCancelled(o.output);
  for (const std::string& note : SettleInput(&input, o.threads)) {
    if (!o.quiet) Say(note);
  }
  // The sizes typed after --save are weighed against the input before the
  // plug-in does any work.
  for (const SaveRequest& r : DialogSaveRequests()) {
    std::vector<std::string> notes;
    if (!CheckSaveSizes(r, input.width, &notes, &error)) {
      Say(error);
      return kExitUsage;
    }
    for (const std::string& note : notes) Say(note);
  }
  // A page the filter would refuse only once the saves before it were made.
  if (const std::string refused = checkSettings ? DotsPageWithoutDots(CachedSettingsPath()) : ""; !refused.empty()) {
    Say(refused + (o.output.empty() ? "; nothing was written" : NotWritten(o.output)));
    return kExitFilterFailed;
  }
  // A run that fits but for its saves stops here, before the plug-in starts.
  if (!plan.savesRefusal.empty()) {
    Say(plan.savesRefusal);
    return kExitBadInput;
  }
  if (const DescEntry* glue = ReplayEntry(replay, "GLUE");
      glue && glue->value != MakeFourCC("GL01") && input.type == SampleType::F32 && !o.quiet) {
    Say("note: a glue mode has no effect on a floating-point image; the result is not blended");
  }
  // Settings last accepted in the dialog may read the input otherwise; the
  // note is for runs whose input mode is known.
  if (!o.quiet && checkSettings && (haveReplay || !FileExists(CachedSettingsPath())) &&
      ReadsEquirectangular(replay) && !IsTwoToOne(input)) {
    Say("note: the input is " + std::to_string(input.width) + "x" + std::to_string(input.height) +
        ", not 2:1 as an equirectangular panorama is, so the result is squashed or stretched; scale or pad it to "
        "2:1 (e.g. " + std::to_string(input.height * 2) + "x" + std::to_string(input.height) +
        "), or set the input mode that fits it (--set Fiky=..., gyrelle --list shows them)");
  }
  if (checkSettings && !haveReplay && !o.dialog && !o.quiet && FileExists(CachedSettingsPath())) {
    Say("starting from the settings last accepted with --dialog, kept in \"" + CachedSettingsPath() + "\"");
  }
  const bool canvas = o.canvasWidth > 0 && (o.canvasWidth != input.width || o.canvasHeight != input.height);
  if (canvas && !o.maskFile.empty()) {
    Say("--canvas and --mask cannot be used together");
    return kExitUsage;
  }
  HostImage mask;
  if (!o.maskFile.empty() && !ReadMask(o.maskFile, input, &mask, &error)) {
    if (FailedForMemory(error)) return SayRanOutOfMemory(o.output);
    Say("cannot use the mask " + o.maskFile + ": " + error);
    return kExitBadInput;
  }

  bool unmapped = false;
  if (!g_plugin.module.library && !LoadPlugin(pluginPath, &g_plugin.module, &error, &unmapped))
    return SayPluginNotLoaded(pluginPath, error, unmapped, o.output);
  PlatformConfigureProc configure = g_plugin.module.configure;
  if (configure) {
    configure("processors", o.threads);
    g_nameWrittenFiles = !o.quiet;
    configure("file_written_hook", int64_t(reinterpret_cast<intptr_t>(&SayFileWritten)));
    configure("note_hook", int64_t(reinterpret_cast<intptr_t>(&SayExportNote)));
    configure("export_hook", int64_t(reinterpret_cast<intptr_t>(&NoteDialogExport)));
    // The dialog's export sheets weigh against the same memory as the run,
    // beside what the run holds, as its plan weighs a --save.
    configure("memory_limit", o.memoryLimit);
    configure("memory_limit_unit", o.memoryLimitShift);
    if (plan.planned) {
      configure("memory_held", plan.plan.held);
      configure("memory_read_width", input.width);
    }
    configure("write_failures", int64_t(reinterpret_cast<intptr_t>(&g_writeFailures)));
    configure("write_refusals", int64_t(reinterpret_cast<intptr_t>(&g_writeRefusals)));
    configure("temporary_registry", int64_t(reinterpret_cast<intptr_t>(TempRegistryInUse())));
    // The plug-in's refused allocations are the run's, whatever it makes of
    // them (a plug-in that keeps no record answers that it knows no such key).
    configure("allocation_refusal_hook", int64_t(reinterpret_cast<intptr_t>(&NoteAllocationRefused)));
    // Pages and pictures a --save writes are named, not opened: no one may
    // be at the screen of a command-line run.
    if (HaveDialogSaves() && !DialogUserAsked()) configure("command_line_saves", 1);
    // A run for its saves alone ends once they are made: the plug-in is told
    // that no result is kept, and renders none.
    configure("no_result", writeResult ? 0 : 1);
    if (o.haveAllocBudget) configure("system_alloc_budget", o.systemAllocBudget);
  } else if (o.threads > 0 || o.haveAllocBudget) {
    Say("warning: the plug-in has no configuration hook; its thread count cannot be set");
  }

  ConfigureDialogFrontEnd(configure, o.dialog, o.input, o.output, o.quiet);
  // A plug-in that can fill a canvas renders it at its size from the input
  // at full size; the input resampled to the canvas is the unfiltered
  // picture that glue modes blend with.
  HostImage canvasImage;
  bool renderOnCanvas = false;
  if (canvas) {
    renderOnCanvas = configure && configure("canvas_width", o.canvasWidth) == 0 &&
                     configure("canvas_height", o.canvasHeight) == 0;
    const bool ready = renderOnCanvas
                           ? ResampleImage(input, o.canvasWidth, o.canvasHeight, &canvasImage, &error, o.threads)
                           : StretchForCanvas(o, &input, &error);
    if (!ready) {
      if (FailedForMemory(error)) return SayRanOutOfMemory(o.output);
      Say("cannot set up the canvas: " + error);
      return kExitFilterFailed;
    }
  }
  InvocationSetup setup;
  setup.original = &input;
  setup.canvas = renderOnCanvas ? &canvasImage : nullptr;
  setup.mask = o.maskFile.empty() ? nullptr : &mask;
  setup.dialog = o.dialog;
  setup.replay = haveReplay ? &replay : nullptr;
  setup.quiet = o.quiet;
  setup.faults = o.faults;
  setup.threads = o.threads;
  for (const SaveRequest& r : DialogSaveRequests()) setup.exports += r.load || r.kind == "settings" ? 0 : 1;
  WriteOptions writeOptions;
  writeOptions.pngLevel = o.pngLevel;
  writeOptions.tiffCompression = TiffCompressionFromName(o.tiffCompression);
  writeOptions.threads = o.threads;
  // Declared before the stream, which may still read it: on every way out
  // the stream stops first.
  HostImage result;
  // A plain run to a PNG or JPEG file codes it on a thread of its own as
  // the rows come back. The file will carry the picture's metadata, less
  // the panorama's XMP unless the mode is equirectangular, as the end of the
  // run decides.
  std::unique_ptr<StreamedOutput> stream;
  if (CodesWhileRendering(o, outputFormat) && (!canvas || renderOnCanvas)) {
    const HostImage& shape = renderOnCanvas ? canvasImage : input;
    stream = std::make_unique<StreamedOutput>(outputFormat,
                                              ResultMetadata(shape.meta, ReplayEntry(replay, "Foky"), inputSize,
                                                             shape.width, shape.height, outputFormat),
                                              writeOptions, o.output);
    setup.stream = stream.get();
  }
  BeginHostSession(o.faults);
  InstallInterruptHandler();

  if (o.probe) {
    const int status = RunProbe(o, setup);
    ReportMemory(o.memoryReport, nullptr);
    EndPluginSession(&g_plugin);
    return status;
  }

  InvocationOutcome outcome;
  const int64_t refusalsBefore = AllocationRefusals();
  for (int32_t i = 0; i < o.invocations; ++i) {
    RunInvocation(&g_plugin, setup, &result, &outcome);
    if (outcome.forgottenTokens > 0) {
      Say("warning: the plug-in left " + std::to_string(outcome.forgottenTokens) +
          " descriptor readers or writers open");
    }
    if (outcome.result != 0 || InterruptRequested()) break;
  }
  ReportMemory(o.memoryReport, &outcome);
  EndPluginSession(&g_plugin);
  ReleaseLeftoverBuffers();

  // A failed save or step stops the run: exit 1 means nothing was written.
  const bool stepsFailed = DialogScriptFailures() > 0 || DialogSaveMessagesSaid() > 0;
  if (stepsFailed && !InterruptRequested()) {
    // A step that failed for want of memory (a window that could not be
    // made, an export's picture) failed for the run's memory; a target the
    // rule refused is the command line's still.
    if (g_writeRefusals == 0 && PlugInRanOutOfMemory(outcome.result, refusalsBefore, true))
      return SayRanOutOfMemory(o.output);
    Say(std::string(HaveDialogSaves() && !DialogScriptStepFailed() ? "a --save or --load failed"
                                                                   : "a step of the dialog script failed") +
        " (see above)" + NotWritten(o.output));
    // A save or a screenshot the disk or its target would not take fails as
    // OUTPUT would.
    return g_writeRefusals > 0    ? kExitUsage
           : g_writeFailures > 0  ? kExitCannotWrite
           : DialogLoadFailed()   ? kExitBadInput
                                  : kExitFilterFailed;
  }
  if (outcome.result != 0) {
    if (InterruptRequested() && outcome.result == -128) return SayCancelled(o.output);
    if (PlugInRanOutOfMemory(outcome.result, refusalsBefore, false)) return SayRanOutOfMemory(o.output);
    if (checkSettings && outcome.result == 1) SayWhichMode(o, replay);
    // A cancel names, as a stop's line does, what else it left unwritten (an
    // export of the dialog that a window closed from outside ended).
    Say(outcome.result == -128 ? CancelledText(o.output) : FilterFailureText(outcome) + NotWritten(o.output));
    return InterruptRequested() ? InterruptExitStatus() : kExitFilterFailed;
  }

  // A Ctrl-C the plug-in did not see (it came after its last poll) still
  // means the user does not want the file.
  if (InterruptRequested()) return SayCancelled(o.output);
  if (canvas && !renderOnCanvas && writeResult) {
    HostImage reduced;
    if (!ResampleImage(result, o.canvasWidth, o.canvasHeight, &reduced, &error, o.threads)) {
      if (FailedForMemory(error)) return SayRanOutOfMemory(o.output);
      Say("cannot reduce the result to the canvas: " + error);
      return kExitFilterFailed;
    }
    result = std::move(reduced);
  }
  const DescEntry* mode = outcome.recorded ? ReplayEntry(outcome.descriptor, "Foky") : ReplayEntry(replay, "Foky");
  // The writer takes its own only once the input, the canvas and the
  // filter's levels are gone, as the run's memory plan counts on; the
  // metadata is made the result's in the room they leave (an edited EXIF
  // block may be copied once as it grows).
  ReleasePicture(&input, o.threads);
  ReleasePicture(&canvasImage, o.threads);
  FinishFreeing();
  result.meta = ResultMetadata(std::move(result.meta), mode, inputSize, result.width, result.height, outputFormat);
  const bool haveStreamed = stream && stream->Finish(result.meta);
  if (outputFormat == ImageFormat::Jpeg && result.hasAlpha && !o.quiet) {
    Say("note: JPEG has no transparency; the alpha plane is left out");
  }
  if (outputFormat == ImageFormat::Jpeg && result.type != SampleType::U8 && !o.quiet) {
    Say(std::string("note: JPEG holds 8 bits a channel; the ") +
        (result.type == SampleType::U16 ? "16-bit" : "32-bit floating-point") +
        " result is written as 8-bit (.png or .tif keep " +
        (result.type == SampleType::U16 ? "16 bits)" : "more: .tif and .exr keep the floats)"));
  }
  if (writeResult && !o.quiet)
    if (const std::string clipped = ClippedSamplesNote(outputFormat, result); !clipped.empty()) Say(clipped);
  // Metadata the file cannot hold is named, never dropped without a word.
  if (writeResult && !o.quiet) {
    for (const std::string& left : MetadataLeftOut(outputFormat, result.meta)) Say("note: " + left);
  }
  if (writeResult) BeginProgressPhase("writing");
  bool refused = false, outOfMemory = false;
  const bool written = !writeResult || WriteFileAtomically(
      o.output, [&](const std::string& temp, std::string* e) {
        return haveStreamed ? stream->MoveTo(temp, e) : WriteImageFile(temp, outputFormat, result, e, writeOptions);
      },
      &error, &refused, &outOfMemory);
  if (writeResult) EndProgressPhase(written);
  if (!written && InterruptRequested()) return SayCancelled(o.output);
  if (!written) {
    // A coder that ran out of memory failed for the run's memory, not for
    // the file or its disk.
    if (!refused && (outOfMemory || TakeCoderOutOfMemory())) return SayRanOutOfMemory(o.output);
    Say("cannot write " + o.output + ": " + error);
    return refused ? kExitUsage : kExitCannotWrite;
  }
  *resultInPlace = writeResult;
  // Named as it is in place: a --record that fails after it leaves it.
  if (!o.quiet && writeResult) Say("wrote " + o.output);
  if (!o.recordFile.empty()) {
    if (!outcome.recorded) Say("warning: the filter recorded no settings");
    const std::string text = FormatDescriptorText(outcome.descriptor);
    if (recordToStdout) {
      // In the words of any product the standard output did not take: a
      // reader gone, a stream the run was started without.
      std::string why;
      if (!WriteStandardOutput(text) || !FlushStandardOutput(&why)) {
        if (why.empty()) FlushStandardOutput(&why);
        Say("cannot write the settings to the standard output: " + why);
        return kExitCannotWrite;
      }
    } else if (SetWriteCancelNotice("gyrelle: " + CancelledText(o.recordFile) + "\n"), !WriteFileAtomically(
            o.recordFile, [&](const std::string& temp, std::string* e) { return WriteTextFile(temp, text, e); },
            &error, &refused, &outOfMemory)) {
      if (!refused && outOfMemory) return SayRanOutOfMemory(o.recordFile);
      Say("cannot write the record " + o.recordFile + ": " + error);
      return refused ? kExitUsage : kExitCannotWrite;
    }
  }
  // The result's pages go back on every core, not one by one as the
  // process ends.
  ReleasePicture(&result, o.threads);
  if (!o.quiet && !o.recordFile.empty() && !recordToStdout) Say("wrote " + o.recordFile);
  return kExitOK;
}

}  // namespace gyhost
