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
    void MeterUpdate() override { ++MeterUpdates; }
    bool WantsText() const override { return true; }
    void Text(const std::string& text) override { Composing.push_back(text); }
    void Presented(int32_t width, int32_t height) override {
        ++Frames;
        LastWidth = width;
        LastHeight = height;
        LastTexts = std::move(Composing);
        Composing.clear();
    }

    uint64_t Frames = 0;
    uint64_t Draws = 0;
    uint64_t CacheDraws = 0;
    uint64_t LiveUpdates = 0;
    uint64_t HistoryRows = 0;
    uint64_t MeterUpdates = 0;
    // The texts of the last frame presented, and the size of what it presented.
    std::vector<std::string> LastTexts;
    int32_t LastWidth = 0;
    int32_t LastHeight = 0;

private:
    std::vector<std::string> Composing;
};
