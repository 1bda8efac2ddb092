#pragma once
// Display geometry: the rows built from the analysis output, and their drawing.
//
// The spectrogram and the waterfall keep their rows in History, a ring
// (render/rows/RowRing.h), and their picture in the picture cache
// (render/device/PictureCache.h): a build pushes the new line and draws it into the
// cache, a frame copies the cache onto the back buffer before its scene. Without a
// cache (it could not be made) the frame's scene draws every History row straight. The oscilloscope's two strips are built into
// plain memory and drawn by every frame directly. Whatever makes History anew or
// zeroes it does so through render/rows/RowHistory.h, which moves the epoch on, so the
// next build draws every row again. All strips go through the one row stream.

#include "render/core/RowGeometry.h"
#include "render/rows/RowRing.h"

#include <vector>

void BuildGeometry();        // main thread, when GeometryDirty was set
// Main thread, after the frequency axis changed: the rows drawn again from
// History at the new axis, without a new line.
void RedrawRows();
// Main thread, when LiveDirty was set: the live row taken for row 0
// (render/rows/LiveRow.h). True when the picture changed and a frame is owed.
bool RefreshLiveRow();
// Before the scene: in the spectrogram and the waterfall, the picture cache copied
// over the whole back buffer. True when it was; the frame needs no clear then.
bool CopyCachedRows();
// For a frame whose only change is the live row: the client pixels that row 0
// covered in the last frame drawn or covers now, and the picture cache copied
// over them. False when only a whole frame can show the change (no cache, the
// oscilloscope, no row 0 drawn in this epoch yet, no live row standing).
bool CopyCachedLiveArea(IntRect& area);
// Inside the scene, called by RenderFrame: what no copy showed, and the live row.
void DrawRows();

// The ring over History as the last build left it.
const RowRing& CurrentRowRing();
// The oscilloscope's strips as the last build left them: baseline, then trace.
const std::vector<LineVertex>& CurrentScopeRows();
// The samples the last oscilloscope build drew (FftSize of them once built).
const std::vector<int32_t>& CurrentScopeSamples();
// The peak of the block the last build showed (Hz, or NoPeak): the picture's,
// held with it.
float ShownPeakHertz();
// The levels the newest spectrum row shows at its Vertices vertices on the
// current axis, and the transform length its bins came from; null and 0 before
// the rows were built in this epoch. Valid until the next rebuild or call.
const int32_t* NewestShownLevels();
int32_t NewestTransformLength();
// Seconds since row `row` (0 the newest) of the spectrum history was pushed;
// negative for a row that holds nothing pushed since History was last made
// anew or zeroed.
double RowSecondsAgo(int32_t row);
