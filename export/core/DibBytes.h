#pragma once
// A picture as a packed device-independent bitmap, the clipboard's CF_DIB: the
// 40-byte BITMAPINFOHEADER (24 bits a pixel, no compression), then the rows
// from the bottom up, each padded to four bytes, blue, green, red. Portable.

#include "state/values/PictureBits.h"

#include <cstdint>
#include <vector>

inline constexpr uint32_t DibHeaderSize = 40;

std::vector<uint8_t> PackedDib(const PictureBits& picture);
// The bytes of one row of 24-bit pixels, padded to four.
uint32_t DibRowBytes(int32_t width);
