#pragma once
// Turns whatever a source delivers (any rate, any number of interleaved
// channels, 16-bit or 32-bit integers or 32-bit floats) into what the analysis
// takes: 48000 Hz mono 16-bit blocks of a fixed length. Channels are averaged,
// full scale maps to 16-bit full scale with clamping, and a rate other than
// 48000 Hz is resampled by a band-limited interpolator that streams across
// Feed calls. Portable; one thread at a time (the capture thread).

#include "capture/core/Resampler.h"

#include <cstdint>
#include <vector>

enum class SampleEncoding { Float32, Int16, Int32 };

struct StreamFormat {
    int32_t Rate = 48000;
    int32_t Channels = 1;
    SampleEncoding Encoding = SampleEncoding::Int16;
};

// Receives each whole block; the samples are valid only during the call.
using BlockSink = void (*)(const int16_t* samples, int32_t count, void* context);

// The rates and channel counts Start accepts.
constexpr int32_t ConverterMinRate = 8000;
constexpr int32_t ConverterMaxRate = 384000;
constexpr int32_t ConverterMaxChannels = 32;
// The rate of every block handed on.
constexpr int32_t ConverterOutputRate = 48000;

class CSourceConverter {
public:
    explicit CSourceConverter(int32_t blockLength);

    // A new stream begins: the partial block and the resampler's history are
    // dropped. False for a format it cannot convert; Feed then does nothing
    // until a Start succeeds. The only call that allocates.
    bool Start(const StreamFormat& format);

    // Interleaved frames in; every whole block of blockLength samples goes to
    // sink as it fills. Silent frames count as zeros (frames may then be null).
    // Allocates nothing.
    void Feed(const void* frames, int32_t frameCount, bool silent, BlockSink sink, void* context);

private:
    // Frames taken per step: the mono staging and the resampler are sized for it.
    static constexpr int32_t ChunkFrames = 512;

    void FeedChunk(const void* frames, int32_t frameCount, bool silent, BlockSink sink, void* context);
    void ToMono(const void* frames, int32_t frameCount, bool silent);
    void Emit(const float* samples, int32_t count, BlockSink sink, void* context);

    int32_t BlockLength;
    std::vector<int16_t> Block;
    int32_t BlockFill = 0;
    StreamFormat Format;
    bool Started = false;
    bool Resampling = false;
    CResampler Resampler;
    std::vector<float> Mono;       // one chunk, in 16-bit units
    std::vector<float> Resampled;  // what one chunk gives at 48000 Hz
};
