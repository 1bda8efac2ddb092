#include "about/Centering.h"

namespace {

// One axis: centre the span [low, low + size) on reference, then keep it in the work span.
int32_t CentreOnAxis(int32_t referenceLow, int32_t referenceHigh, int32_t workLow, int32_t workHigh, int32_t size) {
    const int64_t middle = (int64_t{referenceLow} + referenceHigh) / 2;
    int64_t low = middle - size / 2;
    if (low < workLow)
        low = workLow;
    else if (low + size > workHigh)
        low = int64_t{workHigh} - size;
    return static_cast<int32_t>(low);
}

}  // namespace

IntPoint CentredPosition(const IntRect& reference, const IntRect& workArea, int32_t width, int32_t height) {
    return {CentreOnAxis(reference.left, reference.right, workArea.left, workArea.right, width),
            CentreOnAxis(reference.top, reference.bottom, workArea.top, workArea.bottom, height)};
}
