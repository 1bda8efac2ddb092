#pragma once
// A picture as the display drew it: Width x Height pixels, rows from the top,
// each pixel 0x00RRGGBB. Made by the renderer's read-back, handed to the
// clipboard and the picture file by value. Portable.

#include <cstdint>
#include <vector>

struct PictureBits {
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint32_t> Pixels;
};
