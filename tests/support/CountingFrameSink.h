#pragma once
// A frame sink (render/device/FrameLog.h) that only counts, for the tests that
// read what frames cost: set as a renderer's Log before its device is made.

#include "render/device/FrameLog.h"

#include <cstdint>
#include <string>
#include <vector>

class CountingFrameSink final : public IFrameSink {
public:
    void Draw() override { ++Draws; }
    void CacheDraw() override { ++CacheDraws; }
    void LiveUpdate() override { ++LiveUpdates; }
    void HistoryRow() override { ++HistoryRows; }
    bool WantsText() const override { return true; }
    void Text(const std::string& text) override { Composing.push_back(text); }
    void Presented(int32_t, int32_t) override {
        ++Frames;
        LastTexts = std::move(Composing);
        Composing.clear();
    }

    uint64_t Frames = 0;
    uint64_t Draws = 0;
    uint64_t CacheDraws = 0;
    uint64_t LiveUpdates = 0;
    uint64_t HistoryRows = 0;
    // The texts of the last frame presented.
    std::vector<std::string> LastTexts;

private:
    std::vector<std::string> Composing;
};
