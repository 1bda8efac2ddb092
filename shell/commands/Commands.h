#pragma once
// The commands of both programs' windows: one table, read by the key-down
// handler and by the right-click menu, so that a key and its menu item run the
// same action. Main thread: the table is constant; the actions change the
// record's settings and flags, as the window procedure may.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Whose command keys a window serves. The display's keys (space, C, W, H, S, L,
// I, T, F, V, M) are both programs'; A (the About box) and P (hold) are the analyser's
// alone. The saver has neither the box nor a hold, so there A and P end the run
// as every other key does.
enum class CommandKeys { Analyser, Saver };

// Which programs serve a command.
enum class CommandServer { BothPrograms, AnalyserOnly };

// A command's key: a virtual-key code, with Ctrl or without. A key without
// Ctrl answers with Ctrl held too unless another command takes that
// combination (Shift and Caps Lock never matter).
struct CommandKey {
    uint32_t VirtualKey;
    bool Ctrl = false;
};

// How a command was given. By its key: Repeated is the keyboard repeating a
// held key, and a choice moves on to its next value. By its menu item: Choice
// is the value of the item picked (a choice's items only).
struct CommandCall {
    bool ByKey;
    bool Repeated = false;
    int32_t Choice = 0;
};

// One item of a choice's menu: the label and the value it sets.
struct CommandChoice {
    std::wstring Label;
    int32_t Value;
};

// What a command's menu item marks. An action marks nothing; a switch is
// checked while State() is non-zero; a choice lists Choices() as radio items
// and marks the one whose value State() returns.
enum class CommandMark { Action, Switch, Choice };

// One command. To add one: write its action (one function for the key and the
// menu item, see CommandCall) and put its entry into the table where the menu
// should show it (shell/commands/CommandTable.cpp).
struct Command {
    // A stable name, for tests and the log.
    const char* Id;
    CommandKey Key;
    CommandServer Server;
    void (*Run)(const CommandCall& call);
    // The submenu the item goes into (entries sharing one are listed together),
    // or null for the menu itself.
    const wchar_t* Menu;
    // The item's label; a choice's items carry their own.
    const wchar_t* Label;
    CommandMark Mark = CommandMark::Action;
    int32_t (*State)() = nullptr;
    std::vector<CommandChoice> (*Choices)() = nullptr;
    // A separator goes before this entry's item.
    bool StartsGroup = false;
};

// Every command, in the menu's order.
std::span<const Command> CommandTable();

// The command keys serve for that key (ctrl: Ctrl held), or null.
const Command* FindKeyCommand(uint32_t virtualKey, bool ctrl, CommandKeys keys);

// Returns true when virtualKey is one of keys' command keys and its command was
// applied. repeated is the key-down message's previous-state bit: the keyboard
// repeating a held key; ctrl: Ctrl was held.
bool HandleCommandKey(uint32_t virtualKey, bool repeated, CommandKeys keys, bool ctrl = false);

// True when a key-down message's key data (its LPARAM) says the key was already
// down: a repeat of a held key.
constexpr bool KeyDownRepeats(int64_t keyData) { return (keyData & (int64_t{1} << 30)) != 0; }
