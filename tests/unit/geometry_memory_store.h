#pragma once
// Row buffers in plain memory for the geometry tests: every slot can be made
// missing (no buffer) or unlockable, and counts how often it was written.

#include "render/RowGeometry.h"

#include <algorithm>
#include <memory>
#include <vector>

class MemoryRowStore final : public RowStore {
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

    // New zero-filled buffers at the addresses of the old ones, as an allocator may
    // hand out after a release.
    void RemakeInPlace() {
        for (auto& buffer : Buffers) std::fill(buffer->begin(), buffer->end(), LineVertex{});
        Locked.assign(Buffers.size(), false);
    }

    const void* Identity(int32_t buffer) const override {
        if (buffer < 0 || buffer >= static_cast<int32_t>(Buffers.size()) || Missing[buffer])
            return nullptr;
        return Buffers[buffer].get();
    }
    LineVertex* Open(int32_t buffer) override {
        if (Locked[buffer]) return nullptr;
        ++Writes[buffer];
        return Buffers[buffer]->data();
    }
    void Close(int32_t) override {}
    bool IsBlank(int32_t buffer) const override {
        const LineVertex& first = Buffers[buffer]->front();
        return first.x == 0.0f && first.y == 0.0f && first.z == 0.0f && first.diffuse == 0;
    }

    const std::vector<LineVertex>& Row(int32_t buffer) const { return *Buffers[buffer]; }

    std::vector<std::unique_ptr<std::vector<LineVertex>>> Buffers;
    std::vector<bool> Missing;   // the slot holds no buffer
    std::vector<bool> Locked;    // the buffer exists but cannot be locked
    std::vector<int32_t> Writes;
};
