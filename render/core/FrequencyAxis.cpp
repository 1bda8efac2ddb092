/*
 * Converts between vertices, frequencies and x positions. Both directions branch on the same scale
 * test and share the same end points, so they stay inverses; XOfFrequency chains VertexAtFrequency
 * into XOfVertex.
 */
#include "render/core/FrequencyAxis.h"

#include "render/core/RowLayout.h"
#include "state/values/DisplayModes.h"

#include <cmath>
#include <limits>

namespace {

bool IsLog(const FrequencyAxis& axis) { return axis.Scale == LogScale; }

// Hz per bin on the linear axis.
double BinWidth(const FrequencyAxis& axis) {
    // 48000 Hz over 8192 bins gives about 5.86 Hz per bin; without a transform the width is 0,
    // which VertexAtFrequency checks before dividing.
    return axis.TransformLength > 0 ? static_cast<double>(axis.SampleRate) / axis.TransformLength : 0.0;
}

// The log axis's last vertex index, n - 1.
double LastVertex(const FrequencyAxis& axis) { return static_cast<double>(axis.Vertices - 1); }

}  // namespace

int32_t TransformLengthOf(int32_t fftSize, int32_t largeSpectrum) {
    return largeSpectrum ? fftSize / 2 : fftSize;
}

double FrequencyAtVertex(const FrequencyAxis& axis, double vertex) {
    if (!IsLog(axis)) return vertex * BinWidth(axis);
    // A single vertex would make LastVertex 0 and the exponent a division by zero.
    if (axis.Vertices < 2) return LogAxisLowest;
    return LogAxisLowest * std::pow(LogAxisHighest / LogAxisLowest, vertex / LastVertex(axis));
}

double VertexAtFrequency(const FrequencyAxis& axis, double frequency) {
    if (!IsLog(axis)) {
        const double width = BinWidth(axis);
        return width > 0.0 ? frequency / width : 0.0;
    }
    if (axis.Vertices < 2) return 0.0;
    // The negated test also catches NaN, before the logarithm. As an example, 200 Hz on 1024
    // vertices lies a third along, at vertex 341.
    if (!(frequency > 0.0)) return -std::numeric_limits<double>::infinity();
    return LastVertex(axis) * std::log(frequency / LogAxisLowest) / std::log(LogAxisHighest / LogAxisLowest);
}

double XOfVertex(double vertex) { return RowLeft + RowStep * vertex; }

double XOfFrequency(const FrequencyAxis& axis, double frequency) {
    return XOfVertex(VertexAtFrequency(axis, frequency));
}
