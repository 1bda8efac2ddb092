/*
 * Lays a picture's 32-bit pixels out as one flat byte buffer, header first and rows after it.
 * PackedDib allocates the whole buffer zeroed, then writes through Put16 and Put32, low byte
 * first, so header fields it skips and the padding after each row stay zero. DibRowBytes sets the
 * row stride for both the size and the copying.
 */
#include "export/core/DibBytes.h"

#include <cstddef>

using std::size_t;

namespace {

void Put16(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    Put16(out, at, value & 0xFFFFu);
    Put16(out, at + 2, value >> 16);
}

}  // namespace

// Adding 3 and clearing the low two bits rounds up to a multiple of four: width 5 gives 15 bytes,
// stored as 16.
uint32_t DibRowBytes(int32_t width) { return (static_cast<uint32_t>(width) * 3u + 3u) & ~3u; }

std::vector<uint8_t> PackedDib(const PictureBits& picture) {
    const uint32_t rowBytes = DibRowBytes(picture.Width);
    const auto height = static_cast<uint32_t>(picture.Height);
    std::vector<uint8_t> out(DibHeaderSize + size_t{rowBytes} * height, 0);
    Put32(out, 0, DibHeaderSize);
    Put32(out, 4, static_cast<uint32_t>(picture.Width));
    Put32(out, 8, height);  // positive: bottom-up, as every reader takes it
    Put16(out, 12, 1);      // planes
    Put16(out, 14, 24);     // bits a pixel
    Put32(out, 20, rowBytes * height);
    for (uint32_t y = 0; y < height; ++y) {
        // Output row 0 takes the last source row.
        const uint32_t* source = picture.Pixels.data() + size_t{height - 1 - y} * static_cast<size_t>(picture.Width);
        uint8_t* row = out.data() + DibHeaderSize + size_t{rowBytes} * y;
        for (int32_t x = 0; x < picture.Width; ++x) {
            row[3 * x] = static_cast<uint8_t>(source[x]);
            row[3 * x + 1] = static_cast<uint8_t>(source[x] >> 8);
            row[3 * x + 2] = static_cast<uint8_t>(source[x] >> 16);
        }
    }
    return out;
}
