/*
 * Reads a cache's counters, working out its memory on request at six bytes per pixel, and sets its
 * depth limit.
 */
#include "render/device/cache/PictureCacheProbe.h"

PictureCacheCounts PictureCacheProbe::Cost(const CPictureCache& cache) {
    PictureCacheCounts counts = cache.Cost;
    counts.Bytes = cache.Made() ? static_cast<uint64_t>(cache.Objects.Width) * cache.Objects.Height * (4 + 2) : 0;
    return counts;
}

void PictureCacheProbe::LimitDepths(CPictureCache& cache, int64_t rows) {
    cache.DepthRows = rows > 1 ? rows : CacheDepthRows;
}
