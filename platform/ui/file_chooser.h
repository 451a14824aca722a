// The file chooser of the layer: a window listing a folder (folders first,
// then the files the filter lets through), a field for the name of a file
// to save, and OK and Cancel. An answer queued in advance (a script's
// "chooser" step) is taken without a window; with nobody to ask (a script
// that queued nothing) the chooser counts as cancelled.
#pragma once

#include <cstdint>
#include <string>

enum UiChooserMode : int32_t { kUiChooseFile = 0, kUiChooseFolder, kUiPutFile };

using UiChooserFilter = bool (*)(const char* name, bool isFolder, void* data);

struct UiChooserRequest {
  UiChooserMode mode;
  const char* message;      // the line at the top; null: none
  const char* defaultName;  // put-file: the name proposed
  UiChooserFilter filter;   // null: every file shows
  void* filterData;
  const char* startFolder;  // null: the last folder used, else the image's, else the working folder
  // What the chooser is for, as its title bar says it ("Save the cube map");
  // null: the message, else the mode's word ("Save", "Open", "Choose").
  const char* title = nullptr;
};

// True with the chosen path (a file, a folder, or the file to save). A path
// that does not fit `size`, or that the system cannot take (PATH_MAX bytes
// or more, a name in it longer than NAME_MAX), is refused as too long and
// never cut: typed into the window, in an alert there, the window staying
// for a shorter one. A folder given as the file to save is refused (a
// folder is never replaced). A refused answer given in advance counts as a
// failed command.
bool UiRunFileChooser(const UiChooserRequest& request, char* path, int32_t size);

// A save chooser's check of a name, made before the replace prompt or any
// write. `refusal` answers empty when `path` may be written, else why not;
// it sets `replaced` to the first file there already that the save would
// put something new in place of (empty: none), which the chooser asks
// about. A refused name is said in an alert and the window stays open for
// another; an answer given in advance that is refused counts as a failed
// command and nothing is chosen.
struct UiSaveCheck {
  const char* what;  // what the save writes, as the replace prompt names it ("the layered result")
  std::string (*refusal)(const std::string& path, void* data, std::string* replaced);
  void* data;
};
bool UiRunSaveChooser(const UiChooserRequest& request, const UiSaveCheck& check, char* path, int32_t size);

// The files of the run that no save may write over, as the host names
// them: the picture the dialog works on and the file the host writes once
// the dialog is accepted (null or empty: not named, so not checked).
void UiSetChooserRunInput(const char* path);
void UiSetChooserRunOutput(const char* path);
const std::string& UiChooserRunInput();
const std::string& UiChooserRunOutput();

// Answers a host hands over as data (a list ended by null), so that no byte
// of a file name is ever read as a step. Each "chooser-answer" step of a
// script makes the next of them the answer to the next chooser; false when
// none is left.
void UiSetHostChooserAnswers(const char* const* paths);
bool UiQueueHostChooserAnswer();
// Where the window opens when the caller names no folder and none was used
// yet in this session: the image's folder (null or empty: the working
// folder). After that it opens in the last folder used.
void UiSetChooserHomeFolder(const char* folder);

// A press on a folder's row opens it (choosing a folder: selects it, a
// second press opens it); a press on a file's row selects it, a second
// press takes it.
// Window layout, for scripts and tests: list rows from the top.
constexpr int32_t kUiChooserListTop = 56, kUiChooserRowHeight = 16, kUiChooserRows = 14;
constexpr int32_t kUiChooserItemName = 4, kUiChooserItemOK = 8, kUiChooserItemCancel = 9, kUiChooserItemUp = 5,
                  kUiChooserItemPageUp = 6, kUiChooserItemPageDown = 7;
