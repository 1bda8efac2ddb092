/*
 * Turns the command table into a popup menu and runs what is picked from it. BuildCommandMenu
 * first makes a plain model of nodes and items, and CreateCommandMenu copies that model into
 * Windows menus. The numbers given to the items tie the two together: the number Windows returns
 * is looked up in the same model, whose item points back to its command. The model must therefore
 * outlive the tracking and the run.
 */
#include "shell/commands/CommandMenu.h"

#include <algorithm>

namespace {

// Commands with the same menu title share one node, placed where the first of them stood. A
// command without a title gets a fresh untitled node. The reference points into the vector, so it
// holds only until the next node is added.
CommandMenuNode& NodeFor(CommandMenuModel& model, const Command& command) {
    if (command.Menu != nullptr) {
        const auto found = std::find_if(model.Nodes.begin(), model.Nodes.end(),
                                        [&](const CommandMenuNode& node) { return node.Title == command.Menu; });
        if (found != model.Nodes.end()) return *found;
    }
    return model.Nodes.emplace_back(CommandMenuNode{command.Menu != nullptr ? command.Menu : L"", {}});
}

// A top-level separator is an untitled node holding one item without a source. None is added at
// the very top.
void AddSeparator(CommandMenuModel& model) {
    if (!model.Nodes.empty()) model.Nodes.push_back(CommandMenuNode{L"", {CommandMenuItem{}}});
}

// Within a submenu each command's items stand apart from the next one's.
void AddItems(CommandMenuNode& node, const Command& command) {
    const bool shared = !node.Items.empty();
    if (shared) node.Items.push_back(CommandMenuItem{});
    const std::wstring key = L"\t" + KeyText(command.Key);
    switch (command.Mark) {
    case CommandMark::Choice: {
        // Read once, so all items of the choice are marked against the same value.
        const int32_t current = command.State();
        for (const CommandChoice& choice : command.Choices())
            node.Items.push_back({&command, choice.Value, choice.Label + key, choice.Value == current, true});
        return;
    }
    case CommandMark::Switch:
        node.Items.push_back({&command, 0, command.Label + key, command.State() != 0, false});
        return;
    case CommandMark::Action:
        node.Items.push_back({&command, 0, command.Label + key, false, false});
        return;
    }
}

// Numbers start at 1 because the tracking call returns 0 when nothing is chosen. Separators take
// none: three choices, a separator and an action get 1, 2, 3, none, 4.
void NumberItems(CommandMenuModel& model) {
    uint32_t next = 1;
    for (CommandMenuNode& node : model.Nodes)
        for (CommandMenuItem& item : node.Items)
            if (item.Source != nullptr) item.Id = next++;
}

const CommandMenuItem* FindItem(const CommandMenuModel& model, uint32_t id) {
    for (const CommandMenuNode& node : model.Nodes)
        for (const CommandMenuItem& item : node.Items)
            if (item.Source != nullptr && item.Id == id) return &item;
    return nullptr;
}

void AppendItem(HMENU menu, const CommandMenuItem& item) {
    if (item.Source == nullptr) {
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        return;
    }
    AppendMenuW(menu, MF_STRING | (item.Marked ? MF_CHECKED : MF_UNCHECKED), item.Id, item.Text.c_str());
    if (!item.Radio) return;
    // A radio mark is the item's check mark drawn as a bullet.
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE;
    info.fType = MFT_STRING | MFT_RADIOCHECK;
    // FALSE finds the item by its number, not its position.
    SetMenuItemInfoW(menu, item.Id, FALSE, &info);
}

}  // namespace

std::wstring KeyText(const CommandKey& key) {
    std::wstring text = key.Ctrl ? L"Ctrl+" : L"";
    if (key.VirtualKey == VK_SPACE) return text + L"Space";
    // Letters and digits are their own characters; other keys ([, ]) the
    // character the keyboard layout gives them.
    const UINT character = MapVirtualKeyW(key.VirtualKey, MAPVK_VK_TO_CHAR) & 0xFFFF;
    return text + static_cast<wchar_t>(character != 0 ? character : key.VirtualKey);
}

CommandMenuModel BuildCommandMenu() {
    CommandMenuModel model;
    for (const Command& command : CommandTable()) {
        if (command.StartsGroup) AddSeparator(model);
        AddItems(NodeFor(model, command), command);
    }
    NumberItems(model);
    return model;
}

bool RunCommandMenuItem(const CommandMenuModel& model, uint32_t id) {
    const CommandMenuItem* item = FindItem(model, id);
    if (item == nullptr) return false;
    // Not a key call, so a choice goes straight to the item's value instead of the next one.
    item->Source->Run(CommandCall{false, false, item->Choice});
    return true;
}

HMENU CreateCommandMenu(const CommandMenuModel& model) {
    HMENU menu = CreatePopupMenu();
    for (const CommandMenuNode& node : model.Nodes) {
        if (node.Title.empty()) {
            for (const CommandMenuItem& item : node.Items) AppendItem(menu, item);
            continue;
        }
        HMENU submenu = CreatePopupMenu();
        for (const CommandMenuItem& item : node.Items) AppendItem(submenu, item);
        // The parent owns the submenu from here, and destroying the parent destroys it too.
        AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(submenu), node.Title.c_str());
    }
    return menu;
}

void OpenCommandMenu(HWND window, POINT at) {
    const CommandMenuModel model = BuildCommandMenu();
    HMENU menu = CreateCommandMenu(model);
    // The chosen item comes back here, not as a message, so it runs against
    // the model it was shown from.
    const UINT flags = TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD;
    const BOOL chosen = TrackPopupMenuEx(menu, flags, at.x, at.y, window, nullptr);
    DestroyMenu(menu);
    if (chosen != 0) RunCommandMenuItem(model, static_cast<uint32_t>(chosen));
}

POINT CommandMenuKeyboardPoint(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    // Client coordinates, converted below because the menu is placed in screen coordinates.
    POINT centre{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
    ClientToScreen(window, &centre);
    return centre;
}
