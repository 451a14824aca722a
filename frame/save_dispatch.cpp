/*
 * Routes the dialog's open and save choices by kind to the settings reader and writer, the image
 * writers and the model or page writers, and turns their result codes into words for a message.
 * Saves answer 0 or a result code, with a cancelled image export told apart as kUserCancelled;
 * opens answer 1 when the choice was handled and 0 otherwise. A settings file is written through
 * SafeOutput and only then given its icon and its name in the parameters, and a preset that cannot
 * be read leaves the parameters as they were before it.
 */
#include "frame/save_dispatch.h"

#include <cstring>

#include "export/models/obj_save_kinds.h"
#include "export/finder_icon.h"
#include "export/psd/psd_writer.h"
#include "export/safe_output.h"
#include "frame/base/file_layer.h"
#include "frame/base/result_codes.h"
#include "frame/globals.h"
#include "frame/settings/persistence.h"
#include "frame/settings/settings_defaults.h"
#include "frame/settings/settings_file.h"
#include "frame/settings/settings_file_reader.h"
#include "platform/file_replace.h"

namespace {

int32_t SaveSettingsFile(Globals* globals, const FSRef* file) {
  TParameters* p = Params(globals);
  // Without parameters nothing is opened and no file is touched.
  if (!p) return kBadParameter;
  // Written whole beside the file, then put in place: a failed save leaves
  // an older settings file as it was.
  SafeOutput out{};
  int32_t e = SafeOutputOpen(&out, file, FileKind_Settings);
  // The parameters are written only into an output that opened; otherwise e stays the open's
  // error.
  if (e == 0) e = ParametersOutToFile(globals, out.fork);
  // The finish is told the write's result and its answer replaces e, so a failed write or a failed
  // finish both leave e non-zero.
  if (out.made) e = SafeOutputFinish(&out, FileKind_Settings, e);
  // A failed write left the old file: the icon of these settings is not its.
  if (e != 0) return e;
  ApplyOSXIconToPresetFile(file, globals);
  char name[kSettingsNameSize];
  // If the file's name cannot be had at this size, settingsName keeps its former value while the
  // save still answers 0.
  if (MacRefToCString(file, name, kSettingsNameSize)) std::memcpy(p->settingsName, name, sizeof name);
  return 0;
}

// A cancelled export answers -128 so that the dialog can tell it from a
// written file; the chosen file is then as it was.
int32_t SaveLayeredDocument(Globals* globals, const FSRef* file) {
  uint8_t cancelled = 0;
  // An error from the writer wins over the cancelled flag: only a clean return with the flag set
  // becomes kUserCancelled.
  const int16_t e = WriteImageFile(globals, file, &cancelled, kImageFormatPSD);
  return e == 0 && cancelled ? int32_t(kUserCancelled) : int32_t(e);
}

}  // namespace

int32_t OpenTheDarnPreset(Globals* globals, const FSRef* file) {
  TParameters* p = Params(globals);
  if (!p || !file) return kBadParameter;
  // A byte copy of the whole record, put back if the read fails.
  TParameters before;
  std::memcpy(&before, p, sizeof before);
  // Defaults go in first, so any field the file does not carry ends at its default rather than at
  // its value before the open.
  GrabDefaultSettings(globals);
  const int32_t e = ReadSettingsFile_ref(globals, file, 0);
  if (e != 0) {
    // Every byte is restored, so a file read halfway leaves no mix of old and new settings.
    std::memcpy(p, &before, sizeof before);
    return e;
  }
  // The name changes only once the read has succeeded.
  RefToCname(file, p->settingsName);
  return 0;
}

int32_t DoOpenThings(Globals* globals, const FSRef* file, int32_t kind) {
  switch (kind) {
    // The answer here is a flag, not a result code: 1 for a preset read, 0 for a failed read or an
    // unknown kind.
    case SaveKind_Settings: return OpenTheDarnPreset(globals, file) == 0 ? 1 : 0;
    case SaveKind_BrickStats:
    case SaveKind_PresetsPage: return 1;  // the dialog acts on these choices itself
    default: return 0;
  }
}

int32_t DoSaveThings(Globals* globals, const FSRef* file, int32_t, int32_t kind) {
  // The unnamed third argument is not used; null globals or file answer kBadParameter before the
  // kind is looked at.
  if (!globals || !file) return kBadParameter;
  // Any kind that IsModelOrPageKind accepts goes to SaveModelOrPage and never reaches the switch
  // below.
  if (IsModelOrPageKind(kind)) return SaveModelOrPage(globals, file, kind);
  switch (kind) {
    case SaveKind_Settings: return SaveSettingsFile(globals, file);
    case SaveKind_PSD: return SaveLayeredDocument(globals, file);
    case SaveKind_JPEGResult: {
      // Answered as for the layered document: a clean return with the flag set is kUserCancelled.
      uint8_t cancelled = 0;
      const int16_t e = WriteImageFile(globals, file, &cancelled, kImageFormatJPEG);
      return e == 0 && cancelled ? int32_t(kUserCancelled) : int32_t(e);
    }
    case SaveKind_BrickStats:
    case SaveKind_PresetsPage:
    case SaveKind_LDraw:
    case SaveKind_Model:
    case SaveKind_OutputModesGallery:
    // Kinds known but with no writer here answer kWriterNotBuilt and unknown kinds kBadParameter,
    // so SaveFailureWords gives each its own words.
    case SaveKind_MemoryDotsGallery: return kWriterNotBuilt;
    default: return kBadParameter;
  }
}

int32_t ApplyOSXIconToPresetFile(const FSRef* file, Globals* globals) {
  if (!globals || !file) return 0;
  // The icon is made from previewPyramid; null arguments answer 0 without touching the file.
  return MaybeAddOSXIcon(&globals->previewPyramid, file);
}

// Lower-case phrases with no full stop, for a message that leads into them; every code not listed
// gets the last, general phrase.
const char* SaveFailureWords(int32_t result) {
  switch (result) {
    case kDiskFull: return "the disk is full";
    case kIOError: return "the disk reported an error while writing";
    case kBadName: return "the name is too long or not allowed here";
    case kEndOfFile: return "a file it needed ended too soon";
    case kTooManyOpenFiles: return "too many files are open";
    case kFileNotFound:
    case kFolderNotFound: return "the folder does not exist";
    case kDuplicateName: return "another file of that name appeared while saving";
    case kBadParameter: return "the current settings do not allow this export";
    case kPermission: return "permission denied";
    case kWritePermission: return "the folder or the disk is read-only";
    case kNotAFile: return "a folder has that name";
    case kTargetRefused: {
      // In the words the host uses for its own output.
      thread_local std::string why;
      // Being thread_local, the string keeps the returned pointer valid after return, until the
      // next call for this code on the same thread.
      why = LastPlaceRefusal();
      // An empty refusal falls back to the general phrase for this code.
      return why.empty() ? "what is there now is not a plain file that may be replaced" : why.c_str();
    }
    case kOutOfMemory: return "out of memory";
    // The export's canvas is the one large block it asks for.
    case kCanvasRefused: return "out of memory for the picture of that size (choose a smaller size)";
    case kWorkBuffersMissing: return "out of memory for the filter's work buffers";
    case kInputPyramidMissing: return "out of memory for the picture's mip-map pyramid";
    case kUserCancelled: return "it was cancelled";
    case kWriterNotBuilt: return "this build has no writer for that kind of file";
    default: return "the file could not be written";
  }
}
