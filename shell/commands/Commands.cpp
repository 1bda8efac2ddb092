#include "shell/commands/Commands.h"

namespace {

bool Serves(const Command& command, CommandKeys keys) {
    return keys == CommandKeys::Analyser || command.Server == CommandServer::BothPrograms;
}

const Command* FindExactKey(uint32_t virtualKey, bool ctrl, CommandKeys keys) {
    for (const Command& command : CommandTable())
        if (command.Key.VirtualKey == virtualKey && command.Key.Ctrl == ctrl && Serves(command, keys))
            return &command;
    return nullptr;
}

}  // namespace

const Command* FindKeyCommand(uint32_t virtualKey, bool ctrl, CommandKeys keys) {
    const Command* exact = FindExactKey(virtualKey, ctrl, keys);
    // Ctrl changes a letter's command only where a command is bound to the
    // combination; otherwise the letter works as it does alone.
    if (exact == nullptr && ctrl) return FindExactKey(virtualKey, false, keys);
    return exact;
}

bool HandleCommandKey(uint32_t virtualKey, bool repeated, CommandKeys keys, bool ctrl) {
    const Command* command = FindKeyCommand(virtualKey, ctrl, keys);
    if (command == nullptr) return false;
    command->Run(CommandCall{true, repeated});
    return true;
}
