#pragma once
// The nearest note of a frequency: equal temperament, A4 = 440 Hz, sharps,
// octaves numbered from C (C4 is middle C). Portable.

#include <cstdint>
#include <string>

struct NoteReading {
    bool Known = false;   // false below C0 (about 16 Hz) and for no frequency at all
    std::string Name;     // "A4", "C#5"
    int32_t Cents = 0;    // -50 to +50, from the note to the frequency
};

NoteReading NearestNote(double hertz);

// "B5 +21 cents", or empty when the note is not known.
std::string NoteText(double hertz);
