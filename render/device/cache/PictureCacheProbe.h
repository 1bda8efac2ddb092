#pragma once
// What tests and measurements read of a picture cache and the one limit they
// may set; the program itself never includes this header. Main thread.

#include "render/device/cache/PictureCache.h"

struct PictureCacheProbe {
    // What the cache has cost so far, and the memory it holds now.
    static PictureCacheCounts Cost(const CPictureCache& cache);
    // Makes the depths run out after `rows` rows (CacheDepthRows for 0 or 1).
    static void LimitDepths(CPictureCache& cache, int64_t rows);
};
