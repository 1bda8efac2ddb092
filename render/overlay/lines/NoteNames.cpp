/*
 * Finds the equal-tempered note nearest to a frequency by counting semitones from A4, and writes
 * it with its offset in cents.
 */
#include "render/overlay/lines/NoteNames.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr const char* PitchNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
constexpr int32_t A4Number = 69;   // C0 is 12: twelve notes an octave from C-1 at 0
constexpr int32_t C0Number = 12;

}  // namespace

NoteReading NearestNote(double hertz) {
    NoteReading reading;
    if (!(hertz > 0.0) || !std::isfinite(hertz)) return reading;
    // An octave doubles the frequency: 1000 Hz gives 83.21, nearest 83. 83 % 12 = 11 is "B", 83 /
    // 12 - 1 = 5 the octave, and the remaining 0.21 is +21 cents.
    const double semitones = A4Number + 12.0 * std::log2(hertz / 440.0);
    const double nearest = std::round(semitones);
    // Stopping at C0 also keeps the index into PitchNames from going negative.
    if (nearest < C0Number || nearest > 1e6) return reading;
    const auto number = static_cast<int32_t>(nearest);
    reading.Known = true;
    reading.Name = std::string(PitchNames[number % 12]) + std::to_string(number / 12 - 1);
    reading.Cents = static_cast<int32_t>(std::lround(100.0 * (semitones - nearest)));
    return reading;
}

std::string NoteText(double hertz) {
    const NoteReading note = NearestNote(hertz);
    if (!note.Known) return {};
    char text[48];
    std::snprintf(text, sizeof text, "%s %+d cents", note.Name.c_str(), note.Cents);
    return text;
}
