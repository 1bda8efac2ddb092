#include "capture/engine/endpoints/EngineStream.h"

#include <mmreg.h>
#include <objbase.h>

#include <cstring>
#include <memory>

namespace {

// What the analysis takes, asked of the engine first.
WAVEFORMATEX AnalysisFormat() {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = static_cast<DWORD>(ConverterOutputRate);
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    return format;
}

// Memory the engine hands out (CoTaskMemAlloc), freed by its owner.
struct TaskMemFree {
    void operator()(void* memory) const { CoTaskMemFree(memory); }
};

// The tag a WAVE_FORMAT_EXTENSIBLE sub-format stands for: the sub-format GUIDs
// of the plain tags are the tag followed by one fixed tail.
WORD ExtensibleTag(const GUID& subFormat) {
    static const GUID Tail = {0, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
    GUID tag = subFormat;
    tag.Data1 = 0;
    if (std::memcmp(&tag, &Tail, sizeof tag) != 0 || subFormat.Data1 > 0xffff) return 0;
    return static_cast<WORD>(subFormat.Data1);
}

WORD EffectiveTag(const WAVEFORMATEX& format) {
    if (format.wFormatTag != WAVE_FORMAT_EXTENSIBLE) return format.wFormatTag;
    if (format.cbSize < sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX)) return 0;
    return ExtensibleTag(reinterpret_cast<const WAVEFORMATEXTENSIBLE&>(format).SubFormat);
}

// A fresh client on the endpoint.
HRESULT Activate(IMMDevice* endpoint, const CRunFlags& run, EngineStream& stream) {
    const HRESULT result = EnginePort().ActivateClient(endpoint, stream.Client.Receive());
    if (run.Abandoned()) return E_ABORT;
    if (SUCCEEDED(result) && !stream.Client) return E_POINTER;
    return result;
}

// The activated client initialised, and its reader got.
HRESULT Initialise(DWORD streamFlags, const WAVEFORMATEX& format, const CRunFlags& run,
                   EngineStream& stream) {
    HRESULT result = EnginePort().Initialize(stream.Client.get(), streamFlags, EngineBufferDuration, &format);
    if (run.Abandoned()) return E_ABORT;
    if (FAILED(result)) return result;
    result = EnginePort().CaptureService(stream.Client.get(), stream.Capture.Receive());
    if (run.Abandoned()) return E_ABORT;
    if (SUCCEEDED(result) && !stream.Capture) return E_POINTER;
    return result;
}

// The second try: a fresh client, in the engine's mix format.
HRESULT InitialiseInMixFormat(IMMDevice* endpoint, DWORD streamFlags, const CRunFlags& run,
                              EngineStream& stream) {
    HRESULT result = Activate(endpoint, run, stream);
    if (FAILED(result)) return result;
    WAVEFORMATEX* given = nullptr;
    result = EnginePort().MixFormat(stream.Client.get(), &given);
    // After an abandon nothing more is touched, not even to free.
    if (run.Abandoned()) return E_ABORT;
    std::unique_ptr<WAVEFORMATEX, TaskMemFree> mix(given);
    if (SUCCEEDED(result) && !mix) result = E_POINTER;
    if (SUCCEEDED(result) && !DescribeEngineFormat(*mix, stream.Format)) result = AUDCLNT_E_UNSUPPORTED_FORMAT;
    // The engine copies the format during the call that takes it.
    if (SUCCEEDED(result)) result = Initialise(streamFlags, *mix, run, stream);
    if (run.Abandoned()) mix.release();
    return result;
}

}  // namespace

HRESULT OpenEngineStream(IMMDevice* endpoint, DWORD streamFlags, const CRunFlags& run,
                         EngineStream& stream) {
    HRESULT result = Activate(endpoint, run, stream);
    if (FAILED(result)) return result;
    const DWORD converting = AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM | AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY;
    result = Initialise(streamFlags | converting, AnalysisFormat(), run, stream);
    if (SUCCEEDED(result)) {
        stream.Format = StreamFormat{ConverterOutputRate, 1, SampleEncoding::Int16};
        stream.EngineConverts = true;
        return S_OK;
    }
    if (run.Abandoned()) return E_ABORT;
    // A client whose Initialize failed is not tried again.
    stream.Capture.reset();
    stream.Client.reset();
    stream.EngineConverts = false;
    return InitialiseInMixFormat(endpoint, streamFlags, run, stream);
}

bool DescribeEngineFormat(const WAVEFORMATEX& format, StreamFormat& described) {
    const WORD tag = EffectiveTag(format);
    const int bits = format.wBitsPerSample;
    if (format.nChannels == 0 || format.nBlockAlign != format.nChannels * bits / 8) return false;
    StreamFormat result;
    result.Rate = static_cast<int32_t>(format.nSamplesPerSec);
    result.Channels = format.nChannels;
    if (tag == WAVE_FORMAT_IEEE_FLOAT && bits == 32) {
        result.Encoding = SampleEncoding::Float32;
    } else if (tag == WAVE_FORMAT_PCM && bits == 16) {
        result.Encoding = SampleEncoding::Int16;
    } else if (tag == WAVE_FORMAT_PCM && bits == 32) {
        // 24 valid bits in a 32-bit container sit at its top: read as 32-bit.
        result.Encoding = SampleEncoding::Int32;
    } else {
        return false;
    }
    if (result.Rate < ConverterMinRate || result.Rate > ConverterMaxRate || result.Channels > ConverterMaxChannels)
        return false;
    described = result;
    return true;
}
