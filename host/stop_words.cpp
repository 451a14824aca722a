#include "host/stop_words.h"

#include <algorithm>
#include <vector>

#include "export/save_names.h"
#include "host/callbacks.h"
#include "host/dialog/dialog_save.h"
#include "host/output_file.h"
#include "platform/config.h"

namespace gyhost {

namespace {

std::vector<std::string> g_inPlace;  // files the plug-in put in place this run
std::string g_noticeOutput;          // the OUTPUT the prepared line names
// "KIND=PATH" of the dialog's saves under way, or of those a stop ended.
std::vector<std::string> g_dialogExports;
bool g_dialogExportOpen = false;  // a save or set is under way

bool InPlace(const std::string& path) {
  return std::any_of(g_inPlace.begin(), g_inPlace.end(),
                     [&](const std::string& placed) { return placed == path || NamesOneFile(placed, path); });
}

// "--save KIND=PATH" of every save with a file not in place yet.
std::vector<std::string> SavesNotInPlace() {
  std::vector<std::string> names;
  for (const SaveRequest& r : DialogSaveRequests()) {
    const std::vector<PlannedWrite> files = SaveRequestTargets(r);
    if (std::all_of(files.begin(), files.end(), [](const PlannedWrite& w) { return InPlace(w.path); })) continue;
    names.push_back("--save " + r.kind + "=" + r.path);
  }
  return names;
}

// A --save that writes `path` (its own name, a face, a plan).
bool NamedBySave(const std::string& path) {
  for (const SaveRequest& r : DialogSaveRequests()) {
    if (r.load) continue;
    if (NamesOneFile(r.path, path)) return true;
    for (const PlannedWrite& w : SaveRequestTargets(r))
      if (NamesOneFile(w.path, path)) return true;
  }
  return false;
}

// "the dialog's export KIND=PATH", or "the dialog's exports A and B", for
// the dialog's saves the run stopped that no --save names.
std::string DialogExportsNotInPlace(size_t* count) {
  std::vector<std::string> names;
  for (const std::string& words : g_dialogExports) {
    const size_t eq = words.find('=');
    if (eq != std::string::npos && NamedBySave(words.substr(eq + 1))) continue;
    names.push_back(words);
  }
  *count = names.size();
  if (names.empty()) return "";
  std::string text = names.size() == 1 ? "the dialog's export " : "the dialog's exports ";
  for (size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return text;
}

}  // namespace

std::string CancelledText(const std::string& output) {
  std::string text = "cancelled";
  if (!output.empty()) text += "; " + output + " was not written";
  std::vector<std::string> saves = SavesNotInPlace();
  size_t exports = 0;
  const std::string dialog = DialogExportsNotInPlace(&exports);
  if (!dialog.empty()) saves.push_back(dialog);
  if (saves.empty()) return text;
  std::string named;
  for (size_t i = 0; i < saves.size(); ++i)
    named += (i == 0 ? "" : i + 1 == saves.size() ? " and " : ", ") + saves[i];
  const bool one = saves.size() == 1 && exports < 2;
  return text + "; " + named + (one ? " was" : " were") + " not written" + (output.empty() ? "" : " either") +
         (one ? ", nothing of it stays" : ", nothing of them stays");
}

std::string OutOfMemoryText(const std::string& output) {
  static constexpr char kCancelled[] = "cancelled";
  return kOutOfMemoryWords + CancelledText(output).substr(sizeof kCancelled - 1);
}

void PrepareCancelNotice(const std::string& output) {
  g_noticeOutput = output;
  SetWriteCancelNotice("gyrelle: " + CancelledText(output) + "\n");
}

void NoteFileInPlace(const char* path) {
  if (!path || DialogSaveRequests().empty()) return;
  g_inPlace.push_back(path);
  PrepareCancelNotice(g_noticeOutput);
}

void NoteDialogExport(int32_t state, const char* words) {
  if (state == kPlatformExportBegins && words) {
    if (!g_dialogExportOpen) g_dialogExports.clear();
    g_dialogExportOpen = true;
    g_dialogExports.push_back(words);
  } else {
    g_dialogExportOpen = false;
    // A save that ended for a stop is not written, and the stop's line says
    // so; one in place, or one whose failure was told, is not named again.
    if (state != kPlatformExportDropped || !InterruptRequested()) g_dialogExports.clear();
  }
  PrepareCancelNotice(g_noticeOutput);
}

}  // namespace gyhost
