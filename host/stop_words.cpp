#include "host/stop_words.h"

#include <algorithm>
#include <vector>

#include "export/save_names.h"
#include "host/dialog/dialog_save.h"
#include "host/output_file.h"

namespace gyhost {

namespace {

std::vector<std::string> g_inPlace;  // files the plug-in put in place this run
std::string g_noticeOutput;          // the OUTPUT the prepared line names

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

}  // namespace

std::string CancelledText(const std::string& output) {
  std::string text = "cancelled";
  if (!output.empty()) text += "; " + output + " was not written";
  const std::vector<std::string> saves = SavesNotInPlace();
  if (saves.empty()) return text;
  std::string named;
  for (size_t i = 0; i < saves.size(); ++i)
    named += (i == 0 ? "" : i + 1 == saves.size() ? " and " : ", ") + saves[i];
  const bool one = saves.size() == 1;
  return text + "; " + named + (one ? " was" : " were") + " not written" + (output.empty() ? "" : " either") +
         (one ? ", nothing of it stays" : ", nothing of them stays");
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

}  // namespace gyhost
