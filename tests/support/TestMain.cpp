#include "state/AppState.h"
#include "state/HelpTexts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

const char* const ProgramHelpText = AnalyserHelpText;

namespace {

// Writes the program's exit code to the file VARNELSCOPE_EXIT_FILE names, when
// it names one: scripts/wine-run reads it back for a program that Wine ended
// after it had returned (see there).
void RecordExitCode(int code) {
    const char* path = std::getenv("VARNELSCOPE_EXIT_FILE");
    if (path == nullptr || *path == '\0') return;
    if (FILE* file = std::fopen(path, "w")) {
        std::fprintf(file, "%d\n", code);
        std::fclose(file);
    }
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int code = RUN_ALL_TESTS();
    RecordExitCode(code);
    return code;
}
