// What the dialog run asks of the memory dots, the undo files, the "All
// modes" command and the info window.
#pragma once

#include <cstdint>

#include "platform/plugin_api.h"

struct Globals;
struct UiControl;
struct ZorZReply;


// Memory dots: the dot's index 0..24 for its item, -1 for other items.
int32_t MemdotIndex(const Globals* globals, int16_t item);
bool MemdotIsFullOrCurrent(const Globals* globals, int16_t item);
void DemoteCurrentMemdots(Globals* globals, void* window);
void StashFirstMemdot(void* window, Globals* globals);
void TouchPersistentMemdots(Globals* globals, void* window);
void RemoveMemdotTimer(Globals* globals);
void DetachMemdotThumbnail(Globals* globals, void* window);

// Undo files: 1 when written (or read).
int32_t WriteUndoFile(Globals* globals, int32_t slot);
int32_t ReadUndoFile(Globals* globals, int32_t slot);

// "All modes" (item 222 and the command 'DEVM'): a beep, then the gallery
// page of the output modes, as the gallery button makes it. The info window.
void DevMagic(Globals* globals, void* window);
void FurboDoInfo(Globals* globals, void* window);
