#include "host/dialog/dialog_host.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/callbacks.h"
#include "host/dialog/dialog_save.h"
#include "host/dialog/dialog_sdl.h"
#include "host/dialog/display_probe.h"
#include "host/cli/options.h"
#include "host/output_file.h"
#include "host/progress.h"
#include "host/stop_words.h"
#include "platform/config.h"
#include "platform/ui/host_port.h"
#include "platform/ui/host_steps.h"
#include "platform/ui/script_check.h"

namespace gyhost {

namespace {

UiHostPort g_port{kUiHostPortSignature, nullptr, 0, 0, 0, {}, 0};
std::string g_scriptPath;
std::string g_scriptText;  // the steps of --save and --load, then the script's
int32_t g_scriptFailures = 0;
std::string g_homeFolder;
std::string g_inputFile, g_outputFile;  // absolute, as the plug-in's choosers are told them
bool g_userAskedForDialog = false;  // --dialog or --dialog-script, not only saves
std::vector<PlannedWrite> g_screenshots;
// With --dialog, the steps of --load before the person's input, and those of
// --save (numbered on after them) once the person's OK accepted the dialog.
std::string g_stepsBefore, g_stepsAfterOk;
UiHostSteps g_hostSteps{};
// How long the display's server has to answer before the dialog goes on
// without it.
constexpr int kDisplayAnswerMs = 2000;

// An export of the dialog that a window closed from outside or a display
// lost ended is not written, as one a stop ended is not: the run's
// cancelled line names it, as a stop's does. The dialog is going then, and
// no other export begins after it.
void NoteDialogExportClosedFromOutside(int32_t state, const char* words) {
  if (state == kPlatformExportDropped && SdlDialogClosedFromOutside()) return;
  NoteDialogExport(state, words);
}

}  // namespace

void* HostDialogPort() { return &g_port; }

void PaintIntoHostPort(const PSPixelMap* map, const VRect* band, int32_t destRow, int32_t destColumn,
                       void* platformData) {
  UiHostPort* port = UiHostPortFrom(platformData);
  if (!port || !port->pixels || !map || !map->baseAddr || !band) return;
  const bool colour = map->imageMode == kImageModeRGB;
  if ((!colour && map->imageMode != kImageModeGray) || map->colBytes < (colour ? 3 : 1)) return;
  const int32_t top = std::max(band->top, map->bounds.top), bottom = std::min(band->bottom, map->bounds.bottom);
  const int32_t left = std::max(band->left, map->bounds.left), right = std::min(band->right, map->bounds.right);
  const int32_t clipTop = std::max<int32_t>(port->clip.top, 0), clipBottom = std::min<int32_t>(port->clip.bottom, port->height);
  const int32_t clipLeft = std::max<int32_t>(port->clip.left, 0), clipRight = std::min<int32_t>(port->clip.right, port->width);
  const auto* base = static_cast<const uint8_t*>(map->baseAddr);
  for (int32_t y = top; y < bottom; ++y) {
    const int32_t dy = destRow + (y - band->top);
    if (dy < clipTop || dy >= clipBottom) continue;
    const uint8_t* row = base + int64_t(y - map->bounds.top) * map->rowBytes;
    for (int32_t x = left; x < right; ++x) {
      const int32_t dx = destColumn + (x - band->left);
      if (dx < clipLeft || dx >= clipRight) continue;
      const uint8_t* px = row + int64_t(x - map->bounds.left) * map->colBytes;
      uint8_t* d = port->pixels + int64_t(dy) * port->rowBytes + int64_t(dx) * 4;
      d[0] = px[0];
      d[1] = colour ? px[1] : px[0];
      d[2] = colour ? px[2] : px[0];
      d[3] = 255;
    }
  }
  ++port->paints;
}

bool ParseDialogScriptOption(int argc, const char* const* argv, int* i, HostOptions* o, std::string* error) {
  if (std::strcmp(argv[*i], "--dialog") == 0) {
    g_userAskedForDialog = true;
    return false;  // a flag of the command line's own
  }
  if (ParseDialogSaveOption(argc, argv, i, error)) {
    o->dialog = true;
    return true;
  }
  const std::string arg = argv[*i];
  const std::string name = "--dialog-script";
  if (arg.rfind(name, 0) != 0 || (arg.size() > name.size() && arg[name.size()] != '=')) return false;
  if (arg.size() > name.size()) {
    g_scriptPath = arg.substr(name.size() + 1);
  } else if (*i + 1 < argc) {
    g_scriptPath = argv[++*i];
  } else {
    *error = name + " needs a value";
    return true;
  }
  if (g_scriptPath.empty()) *error = name + " needs a file name";
  // The steps are checked whole before anything runs: a script that is not
  // one is a usage error, named by its line.
  std::string text;
  if (error->empty() && (!UiReadScriptFile(g_scriptPath.c_str(), &text, error) ||
                         !UiCheckScript(text, g_scriptPath.c_str(), error)))
    g_scriptPath.clear();
  // Its screenshots are files the run writes, under the one rule for them
  // all, checked now (and against the input and the other outputs before
  // the picture is read).
  g_screenshots.clear();
  for (const UiScriptWrite& shot : error->empty() ? UiScriptScreenshots(text) : std::vector<UiScriptWrite>{}) {
    std::string why;
    if (CheckOutputPlace(shot.path, &why) != OutputCheck::Writable) {
      *error = g_scriptPath + ":" + std::to_string(shot.line) + ": screenshot: " + why + "; nothing was written";
      g_scriptPath.clear();
      g_screenshots.clear();
      break;
    }
    g_screenshots.push_back({"the dialog script's screenshot (line " + std::to_string(shot.line) + ")", shot.path});
  }
  o->dialog = true;
  g_userAskedForDialog = true;
  return true;
}

const std::string& DialogScriptPath() { return g_scriptPath; }

const std::vector<PlannedWrite>& DialogScriptScreenshots() { return g_screenshots; }

bool DialogUserAsked() { return g_userAskedForDialog; }

void ConfigureDialogFrontEnd(PlatformConfigureProc configure, bool dialog, const std::string& inputPath,
                             const std::string& outputPath, bool quiet) {
  if (!configure) return;
  // What the plug-in's dialog layer writes on stderr itself does not start
  // inside a progress line of ours.
  configure("stderr_line_hook", int64_t(reinterpret_cast<intptr_t>(&BreakProgressLine)));
  if (dialog) {
    configure("export_hook", int64_t(reinterpret_cast<intptr_t>(&NoteDialogExportClosedFromOutside)));
    // The chooser opens first where the image is.
    std::error_code ec;
    g_homeFolder = std::filesystem::absolute(inputPath, ec).parent_path().string();
    if (!ec) configure("chooser_home_folder", int64_t(reinterpret_cast<intptr_t>(g_homeFolder.c_str())));
    // No save of the dialog writes over the picture, nor where its OK will
    // write the result, as no --save does.
    g_inputFile = std::filesystem::absolute(inputPath, ec).string();
    if (ec) g_inputFile = inputPath;
    g_outputFile = outputPath.empty() ? "" : std::filesystem::absolute(outputPath, ec).string();
    if (ec) g_outputFile = outputPath;
    configure("chooser_input_file", int64_t(reinterpret_cast<intptr_t>(g_inputFile.c_str())));
    configure("chooser_output_file", int64_t(reinterpret_cast<intptr_t>(g_outputFile.c_str())));
  }
  if (HaveDialogSaves()) {
    std::string tail = "click 2\n";
    if (!g_scriptPath.empty()) {
      std::string text, error;
      if (!UiReadScriptFile(g_scriptPath.c_str(), &text, &error)) {
        WriteMessageLine(("gyrelle: " + error + ": nothing was saved or written").c_str());
        ++g_scriptFailures;
        tail = "";
      } else {
        tail = text + "\n";
      }
    }
    g_scriptText = DialogSaveSteps(tail, g_scriptPath);
    configure("dialog_script_text", int64_t(reinterpret_cast<intptr_t>(g_scriptText.c_str())));
    configure("dialog_chooser_answers", int64_t(reinterpret_cast<intptr_t>(DialogSaveChooserAnswers())));
    configure("dialog_message_hook", int64_t(reinterpret_cast<intptr_t>(&SayDialogMessage)));
    // Saves asked for on the command line are not a choice of settings for
    // the runs after this one.
    if (!g_userAskedForDialog) configure("keep_cached_settings", 1);
  }
  const bool scripted = !g_scriptPath.empty() || !g_scriptText.empty();
  if (!g_scriptPath.empty() && g_scriptText.empty()) {
    configure("dialog_script", int64_t(reinterpret_cast<intptr_t>(g_scriptPath.c_str())));
  }
  if (scripted) configure("dialog_script_failures", int64_t(reinterpret_cast<intptr_t>(&g_scriptFailures)));
  if (!dialog) return;
  // Saves and loads asked for on the command line run headless, display or
  // not: a command-line run shows no window, whose buttons nothing would
  // answer. Only --dialog and --dialog-script show the dialog.
  if (!g_userAskedForDialog) return;
  // With no one to see the dialog, its settings are taken as given: they are
  // not a choice made in it, and the runs after this one keep the defaults
  // they had (a script run without a display must not change them).
  const auto acceptUnseen = [&](const std::string& why) {
    configure("keep_cached_settings", 1);
    if (!quiet)
      WriteMessageLine(("gyrelle: " + why +
                        ": the dialog accepts its settings at once, and the next runs keep their defaults")
                           .c_str());
  };
  // A scripted run shows its windows when there is a display; it needs none.
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    if (!scripted) acceptUnseen("no display (DISPLAY is not set)");
    return;
  }
  // No one there (no server, or one that never answers): as with no display
  // at all, and soon, rather than a window no one can see or a wait for ever.
  // The probe's connection stays open until the window library has its
  // own: a server with no other client would reset in between, and drop it.
  std::string why;
  int held = -1;
  const auto asked = std::chrono::steady_clock::now();
  const void* frontEnd = nullptr;
  if (DisplayAnswers(display, kDisplayAnswerMs, &why, &held)) {
    // The window library is tried again only where a server answered: a
    // name no server was asked of fails the same way each time.
    const auto spent =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked).count();
    const int again = DisplayAsked(display) ? int(std::max<long long>(0, kDisplayAnswerMs - spent)) : 0;
    frontEnd = StartSdlFrontEnd(quiet, display, again, kDisplayAnswerMs, &why);
  }
  CloseHeldDisplay(&held);
  // A stop while the display was asked for (or the window library started)
  // ends the run here, as a second stop would: nothing has begun yet that
  // would hear it, and a dialog must not open to be cancelled.
  if (!frontEnd && InterruptRequested()) EndRunStopped();
  if (!frontEnd) {
    const std::string cannot = std::string("cannot open the display \"") + display + "\" (" + why + ")";
    if (!scripted) {
      acceptUnseen(cannot);
    } else if (!quiet) {
      WriteMessageLine(("gyrelle: " + cannot + ": the script runs headless").c_str());
    }
    return;
  }
  if (g_scriptPath.empty() && HaveDialogSaves()) {
    // A person at the window: the saves wait for the OK, and are made with
    // the settings the window holds then; a Cancel makes none of them.
    // Settings files to load are loaded first, for the person to start from.
    size_t loadLines = 0;
    const std::string steps = DialogSaveSteps("click 2\n", "", &loadLines);
    size_t split = 0;
    for (size_t line = 0; line < loadLines; ++line) split = steps.find('\n', split) + 1;
    g_stepsBefore = steps.substr(0, split);
    // Blank comment lines keep the saves' lines numbered as in one text.
    g_stepsAfterOk.clear();
    for (size_t line = 0; line < loadLines; ++line) g_stepsAfterOk += "#\n";
    g_stepsAfterOk += steps.substr(split);
    g_hostSteps = UiHostSteps{g_stepsBefore.c_str(), g_stepsAfterOk.c_str(), &SayDialogMessage, &g_scriptFailures};
    configure("dialog_script_text", 0);
    configure("dialog_message_hook", 0);
    configure("dialog_chooser_answers", int64_t(reinterpret_cast<intptr_t>(DialogSaveChooserAnswers())));
    configure("dialog_host_steps", int64_t(reinterpret_cast<intptr_t>(&g_hostSteps)));
    configure("dialog_front_end", int64_t(reinterpret_cast<intptr_t>(frontEnd)));
    return;
  }
  configure(scripted ? "dialog_presenter" : "dialog_front_end", int64_t(reinterpret_cast<intptr_t>(frontEnd)));
}

int32_t DialogScriptFailures() { return g_scriptFailures; }

}  // namespace gyhost
