#pragma once
// The frequency axis read back from a client x: the inverse of XOfVertex and
// XOfFrequency (render/core/FrequencyAxis.h), which only the tests need.

#include "render/core/FrequencyAxis.h"
#include "render/core/RowLayout.h"

// The (fractional) vertex at client x.
inline double VertexAtX(double x) { return (x - RowLeft) / RowStep; }

// The frequency (Hz) at client x.
inline double FrequencyAtX(const FrequencyAxis& axis, double x) { return FrequencyAtVertex(axis, VertexAtX(x)); }
