#pragma once
// Row buffers in plain memory for the geometry tests: every slot can be made
// missing (no buffer) or unlockable, and counts how often it was written.

#include "render/core/RowGeometry.h"

#include <algorithm>
#include <memory>
#include <vector>

class MemoryRowStore final : public IRowStore {
public:
    MemoryRowStore(int32_t rows, int32_t vertices) { Resize(rows, vertices); }

    // Fresh buffers, zero-filled, as a device restore makes them.
    void Resize(int32_t rows, int32_t vertices) {
        Buffers.clear();
        for (int32_t r = 0; r < rows; ++r)
            Buffers.push_back(std::make_unique<std::vector<LineVertex>>(vertices, LineVertex{}));
        Missing.assign(rows, false);
        Locked.assign(rows, false);
        Writes.assign(rows, 0);
    }

    bool HasBuffer(int32_t buffer) const override {
        return buffer >= 0 && buffer < static_cast<int32_t>(Buffers.size()) && !Missing[buffer];
    }
    LineVertex* Open(int32_t buffer) override {
        if (Locked[buffer]) return nullptr;
        ++Writes[buffer];
        return Buffers[buffer]->data();
    }
    void Close(int32_t) override {}

    const std::vector<LineVertex>& Row(int32_t buffer) const { return *Buffers[buffer]; }

    std::vector<std::unique_ptr<std::vector<LineVertex>>> Buffers;
    std::vector<bool> Missing;   // the slot holds no buffer
    std::vector<bool> Locked;    // the buffer exists but cannot be locked
    std::vector<int32_t> Writes;
};

// Whether a row still holds the zeros its buffer was made with. Every row written
// has its first vertex at x = 10, so this never mistakes a written one. Such a
// strip is one point in colour 0: it draws nothing, wherever it is placed.
inline bool NeverWritten(const LineVertex* row, int32_t count) {
    return std::all_of(row, row + count, [](const LineVertex& v) {
        return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f && v.diffuse == 0;
    });
}
