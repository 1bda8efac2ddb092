#pragma once
// The right-click menu: every command of the table (shell/commands/Commands.h) the
// analyser serves, with its key as the accelerator text and its state marked,
// built afresh at each opening from the state of then. Main thread.

#include "shell/commands/Commands.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// One item: what it runs (its command, and for a choice's item the value),
// its text ("label\tkey") and its mark. A separator runs nothing.
struct CommandMenuItem {
    const Command* Source = nullptr;
    int32_t Choice = 0;
    std::wstring Text;
    bool Marked = false;
    bool Radio = false;
    // The item's identifier in the menu, from 1 up; 0 for a separator.
    uint32_t Id = 0;
};

// A submenu with its title, or (Title empty) one item of the menu itself.
struct CommandMenuNode {
    std::wstring Title;
    std::vector<CommandMenuItem> Items;
};

struct CommandMenuModel {
    std::vector<CommandMenuNode> Nodes;
};

// The menu as the table and the state give it now.
CommandMenuModel BuildCommandMenu();
// The text of a command's key as a menu shows it: "Space", "Ctrl+C", "L", "[".
std::wstring KeyText(const CommandKey& key);
// Runs the item of that identifier as its key would, but for a choice's item
// with its value; false for an identifier the model has no item for.
bool RunCommandMenuItem(const CommandMenuModel& model, uint32_t id);

// The model as a popup menu, which the caller destroys (DestroyMenu).
HMENU CreateCommandMenu(const CommandMenuModel& model);
// Opens the menu at screen point `at` for window and runs what is chosen; the
// display goes on meanwhile (the menu's loop starts shell/loop/ModalLoops.h's timer).
void OpenCommandMenu(HWND window, POINT at);
// The place a menu asked for from the keyboard opens at: the centre of the
// window's client area, in screen coordinates.
POINT CommandMenuKeyboardPoint(HWND window);
