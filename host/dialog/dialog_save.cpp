/*
 * Turns each --save and --load on the command line into steps the plug-in's dialog runs, and maps
 * the dialog's failure messages back to the request that caused them. ParseDialogSaveOption
 * collects the requests in command-line order. DialogSaveSteps then builds the step text and the
 * list of chooser answers, and records which request owns each line. SayDialogMessage depends on
 * that record, so DialogSaveSteps must run before messages arrive; each later call replaces the
 * record and the answer list.
 */
#include "host/dialog/dialog_save.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "host/dialog/dialog_host.h"
#include "host/progress.h"

namespace gyhost {

namespace {

// An exportable polyhedron, named where an export needs one.
constexpr const char* kPolyhedralExample = "the cube (--set Foky=Fo07)";

// The requests in command-line order; one whose value failed to parse is never added.
std::vector<SaveRequest> g_requests;
std::vector<std::string> g_answers;  // the choosers' answers of the steps made last
// C pointers into g_answers, ending with a null; they stay valid only until the next
// DialogSaveSteps clears g_answers.
std::vector<const char*> g_answerList;
// Which request each line of the steps belongs to (-1: the tail), and where
// the tail starts.
std::vector<int> g_lineOwner;
// The 1-based number of the first tail line; a message about any line at or after it belongs to
// the tail.
size_t g_tailStart = 0;
std::string g_tailName;
// How many messages were told; once this is above zero, follow-on messages about cancelled windows
// and skipped steps are dropped.
int g_said = 0;
bool g_tailFailed = false;
bool g_loadFailed = false;

// The steps of one request; its paths go to `answers` in the order its
// choosers open.
std::string Steps(const SaveRequest& r, std::vector<std::string>* answers) {
  // Each request's steps start from the xparams window and end with settle and expect command-ok,
  // so no request depends on the window the one before it left open.
  std::string s = "window xparams\n";
  auto line = [&s](const std::string& text) { s += text + "\n"; };
  auto answer = [&](const std::string& path) {
    answers->push_back(path);
    line("chooser-answer");
  };
  // The chooser-answer line is queued before the click that opens the chooser, so r.path is
  // waiting when the save sheet asks for it.
  auto sheetEnd = [&]() {
    answer(r.path);
    line("click 1");
    line("window xparams");
  };
  if (r.load) {
    answer(r.path);
    line("click 35");
  } else if (r.kind == "settings") {
    answer(r.path);
    line("click 26");
  } else if (r.kind == "jpeg") {
    answer(r.path);
    line("click 40 option");
  } else if (r.kind == "psd") {
    line("click 40");
    line("window Export PSD with size");
    const std::string size = SaveOption(r, "size"), w = SaveOption(r, "width"), h = SaveOption(r, "height");
    // size "proportional" gives 2; "custom", or no size with a width or height given, gives 3;
    // anything else gives 1. Example: width=800 alone gives 3.
    const std::string choice = size == "proportional" ? "2" : size == "custom" || (size.empty() && (!w.empty() || !h.empty())) ? "3" : "1";
    line("popup 7 " + choice);
    if (!w.empty()) line("fill 3 " + w);
    if (!h.empty()) line("fill 4 " + h);
    sheetEnd();
  } else if (r.kind == "cubemap") {
    line("click 65");
    line("window cubemap");
    if (!SaveOption(r, "face").empty()) line("fill 3 " + SaveOption(r, "face"));
    sheetEnd();
  } else if (r.kind == "faces" || r.kind == "obj" || r.kind == "polymap") {
    // A layout without a polyhedron to export dims the button.
    line("expect active 83 1");
    line("expect command-ok");
    line("click 83");
    line("expect command-ok");
    line("window Export polyhedron");
    // The popup's items are 1 for faces, 2 for obj and 3 for polymap.
    line(std::string("popup 7 ") + (r.kind == "faces" ? "1" : r.kind == "obj" ? "2" : "3"));
    if (!SaveOption(r, "size").empty()) line("fill 3 " + SaveOption(r, "size"));
    sheetEnd();
  } else if (r.kind == "ldraw" || r.kind == "brickstats") {
    const std::string plan = SaveOption(r, "plan");
    line("expect active 64 1");
    line("expect command-ok");
    line("click 64");
    line("window brick sphere");
    // Item 8 is checked exactly when a plan path was given.
    line(std::string("check 8 ") + (plan.empty() ? "0" : "1"));
    line(std::string("check 9 ") + (r.kind == "brickstats" ? "1" : "0"));
    line(std::string("check 10 ") + (r.kind == "ldraw" ? "1" : "0"));
    if (!SaveOption(r, "layers").empty()) line("fill 3 " + SaveOption(r, "layers"));
    if (!SaveOption(r, "plates").empty()) line("check 35 " + SaveOption(r, "plates"));
    if (!SaveOption(r, "dither").empty()) line("check 6 " + SaveOption(r, "dither"));
    // The sheet asks for the plan first, then for the page or the model.
    if (!plan.empty()) answers->push_back(plan), line("chooser-answer");
    sheetEnd();
  } else if (r.kind == "presets") {
    const std::string folder = SaveOption(r, "folder");
    // Two answers, the folder first. Example: r.path "/a/b/p.x" with no folder option gives
    // "/a/b", then "/a/b/p.x".
    answer(folder.empty() ? std::filesystem::path(r.path).parent_path().string() : folder);
    answer(r.path);
    line("click 15");
  } else if (r.kind == "modes-gallery") {
    answer(r.path);
    line("click 63");
  } else if (r.kind == "dots-gallery") {
    answer(r.path);
    line("click 98 option");
  }
  line("settle");
  line("expect command-ok");
  return s;
}

// "dialog steps:N: text" split into N and text; false for another message.
bool StepMessage(const std::string& message, size_t* line, std::string* text) {
  // Example: "dialog steps:12: fill failed" gives 12 and "fill failed". "dialog steps: ..." with a
  // space after the colon returns false, because a digit must come first.
  static const std::string prefix = "dialog steps:";
  if (message.rfind(prefix, 0) != 0) return false;
  size_t at = prefix.size(), n = 0;
  if (at >= message.size() || message[at] < '0' || message[at] > '9') return false;
  while (at < message.size() && message[at] >= '0' && message[at] <= '9') n = n * 10 + size_t(message[at++] - '0');
  if (message.compare(at, 2, ": ") != 0) return false;
  *line = n;
  *text = message.substr(at + 2);
  return true;
}

// Rebuilds the option as the user typed it, without its comma options, for use in messages.
std::string RequestName(const SaveRequest& r) {
  return r.load ? "--load " + r.path : "--save " + r.kind + "=" + r.path;
}

void Say(const std::string& text) {
  WriteMessageLine(("gyrelle: " + text).c_str());
  ++g_said;
}

}  // namespace

// Returns true whenever the argument is --save or --load, even when *error is set. The request is
// stored only when parsing its value succeeds.
bool ParseDialogSaveOption(int argc, const char* const* argv, int* i, std::string* error) {
  const std::string arg = argv[*i];
  std::string name;
  // Both names are six characters, so a match is the bare name or the name followed by "=";
  // "--saveX" is not taken.
  for (const char* n : {"--save", "--load"})
    if (arg.rfind(n, 0) == 0 && (arg.size() == 6 || arg[6] == '=')) name = n;
  if (name.empty()) return false;
  std::string value;
  if (arg.size() > name.size()) {
    value = arg.substr(name.size() + 1);
  } else if (*i + 1 < argc) {
    value = argv[++*i];
  } else {
    *error = name + " needs a value";
    return true;
  }
  SaveRequest r;
  if (name == "--load" ? ParseLoadRequest(value, &r, error) : ParseSaveRequest(value, &r, error))
    g_requests.push_back(r);
  return true;
}

bool HaveDialogSaves() { return !g_requests.empty(); }

std::vector<std::string> DialogLoadPaths() {
  std::vector<std::string> paths;
  for (const SaveRequest& r : g_requests)
    if (r.load) paths.push_back(r.path);
  return paths;
}
const std::vector<SaveRequest>& DialogSaveRequests() { return g_requests; }

// With loadLines, a first pass takes only the loads and a second pass takes the rest, so loads run
// first. Without it, requests run in the order given. g_lineOwner[0] is a placeholder because step
// lines are numbered from 1.
std::string DialogSaveSteps(const std::string& tail, const std::string& tailName, size_t* loadLines) {
  g_answers.clear();
  g_lineOwner.assign(1, -1);  // lines count from 1
  std::string s;
  auto own = [](const std::string& text, int owner) {
    for (char c : text)
      if (c == '\n') g_lineOwner.push_back(owner);
  };
  // In the order given; or, for a person, the loads (in their order) first.
  const int passes = loadLines ? 2 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    for (size_t i = 0; i < g_requests.size(); ++i) {
      if (loadLines && g_requests[i].load != (pass == 0)) continue;
      const std::string steps = Steps(g_requests[i], &g_answers);
      own(steps, int(i));
      s += steps;
    }
    // Example: a single load of 5 lines makes g_lineOwner hold 6 entries here, so *loadLines is 5.
    if (loadLines && pass == 0) *loadLines = g_lineOwner.size() - 1;
  }
  s += "window xparams\n";
  own("\n", -1);
  g_tailStart = g_lineOwner.size();
  g_tailName = tailName;
  // The pointer list is built only after every answer is pushed: growing g_answers can move its
  // strings and leave earlier c_str pointers dangling.
  g_answerList.clear();
  for (const std::string& a : g_answers) g_answerList.push_back(a.c_str());
  g_answerList.push_back(nullptr);
  return s + tail;
}

const char* const* DialogSaveChooserAnswers() { return g_answerList.data(); }

std::string DialogSaveUsageText() {
  std::string s =
      "  --save KIND=PATH[,OPTION=VALUE...]\n"
      "                      runs the dialog's own save or export command for KIND,\n"
      "                      answering its save chooser with PATH, then renders as\n"
      "                      usual; may be repeated; a save that fails stops the run\n"
      "                      (exit 1; 2 or 4 when PATH is never replaced or cannot\n"
      "                      be written, as for OUTPUT) and leaves any file at PATH as\n"
      "                      it was; the settings a later run starts from stay as\n"
      "                      they were. PATH ends as its KIND says (any case); a\n"
      "                      name of another kind stops the run before any work (exit 2).\n"
      "                      KIND:\n";
  s += SaveKindsUsageText();
  s += "  --load FILE         loads a settings file (.q2q, any version) with the\n"
       "                      dialog's load command before the saves and the render;\n"
       "                      the file replaces every setting, so --set and\n"
       "                      --descriptor cannot go with it\n"
       "  --dialog-script FILE\n"
       "                      drives the dialog with the steps in FILE (click, fill,\n"
       "                      popup, chooser, screenshot, expect ...), then renders\n"
       "                      what its OK accepted; a step that fails: exit 1\n";
  return s;
}

std::vector<PlannedWrite> DialogSaveTargets() {
  std::vector<PlannedWrite> out;
  for (const SaveRequest& r : g_requests) {
    const std::vector<PlannedWrite> each = SaveRequestTargets(r);
    out.insert(out.end(), each.begin(), each.end());
  }
  // The dialog script's screenshots are checked alike, against the input
  // and every other output.
  const std::vector<PlannedWrite>& shots = DialogScriptScreenshots();
  out.insert(out.end(), shots.begin(), shots.end());
  return out;
}

// Returns the first planned write whose path exists as a folder, a device or a pipe. Missing paths
// and paths whose status cannot be read are skipped. Returns an empty string when no such write
// exists.
std::string DialogSaveOntoNonFile() {
  for (const PlannedWrite& w : DialogSaveTargets()) {
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::status(w.path, ec);
    if (ec || !std::filesystem::exists(st)) continue;
    if (std::filesystem::is_directory(st)) return w.what + "=" + w.path + " is a folder; a folder is never replaced";
    if (!std::filesystem::is_regular_file(st))
      return w.what + "=" + w.path + " is a device or a pipe, not a file; it is never replaced";
  }
  return "";
}

void SayDialogMessage(const char* raw) {
  std::string message = raw ? raw : "";
  // Drops the dialog's own "gyrelle: " prefix, nine characters, so that Say does not add a second
  // one.
  if (message.rfind("gyrelle: ", 0) == 0) message.erase(0, 9);
  size_t line = 0;
  std::string text;
  if (!StepMessage(message, &line, &text)) {
    // After a failure was told, the windows the stopped steps leave open
    // are cancelled and their remaining steps skipped: nothing to act on.
    if (g_said > 0 && (message.rfind("the dialog's input ended while", 0) == 0 ||
                       (message.rfind("dialog steps: ", 0) == 0 && message.find(" were not run") != std::string::npos)))
      return;
    return Say(message);
  }
  // Lines at or after the tail's start are reported against the tail's own name, renumbered from
  // 1.
  if (line >= g_tailStart) {
    g_tailFailed = true;
    return Say(g_tailName + ":" + std::to_string(line - g_tailStart + 1) + ": " + text);
  }
  // A line beyond the table is treated like the separator line: it is owned by no request.
  const int owner = line < g_lineOwner.size() ? g_lineOwner[line] : -1;
  // A settings file the dialog could not load is a file to read that cannot
  // be read, whatever words the dialog had for it.
  if (owner >= 0 && g_requests[size_t(owner)].load) g_loadFailed = true;
  // A stop after a failure already told says nothing new.
  if (text.rfind("a command or step failed", 0) == 0 && g_said > 0) return;
  // A failure in the separator step, or in a step past the table, is a failure to take the saves
  // at all.
  if (owner < 0) return Say("the dialog could not take the saves: " + text);
  const SaveRequest& r = g_requests[size_t(owner)];
  // For polyhedron exports only, a dimmed button becomes a hint to choose a polyhedral mode. The
  // dialog's own reason after the colon is kept when present, and "the output mode set is flat" is
  // used otherwise.
  const size_t dimmed = text.find("is dimmed");
  if (dimmed != std::string::npos && (r.kind == "faces" || r.kind == "obj" || r.kind == "polymap")) {
    // The dialog tells why its button is dimmed after a colon; that is the
    // user's reason too, the item number is not.
    const size_t colon = text.find(": ", dimmed);
    const std::string why = colon == std::string::npos ? "the output mode set is flat" : text.substr(colon + 2);
    return Say(RequestName(r) + ": the export needs a polyhedral output mode, such as " + kPolyhedralExample + "; " + why);
  }
  Say(RequestName(r) + ": the dialog could not do it (" + text + ")");
}

int DialogSaveMessagesSaid() { return g_said; }
// True once a failure on any tail line has been told.
bool DialogScriptStepFailed() { return g_tailFailed; }
bool DialogLoadFailed() { return g_loadFailed; }

}  // namespace gyhost
