/*
 * Supplies the analyser's help text and runs the registered tests, returning their result.
 */
#include "state/AppState.h"
#include "state/HelpTexts.h"

#include <gtest/gtest.h>

const char* const ProgramHelpText = AnalyserHelpText;

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
