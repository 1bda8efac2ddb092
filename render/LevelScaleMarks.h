#pragma once
// The dBFS scale's marks in a renderer's frame (render/overlay/LevelMarks.h):
// the waterfall's level labels and dim lines, the spectrogram's colour key.
// Drawn only on the dBFS scale, at text levels 0 and 1. Main thread; inside
// the frame's scene.

#include <cstdint>

class CRenderer;

// The labels, into the frame's open text batch. keyTop is the client row the
// colour key stands below: under the overlay's top lines.
void DrawLevelScaleLabels(CRenderer& renderer, int32_t keyTop);
// The dim lines or the key's gradient, after the text batch: strips of their
// own, over the rows, with no depth test.
void DrawLevelScaleStrips(CRenderer& renderer, int32_t keyTop);
