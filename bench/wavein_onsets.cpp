// wavein_onsets [SAMPLES [COUNT]]: how soon Wine's wave-in hands a program the
// sound, for splitting the analyser's sound-to-picture time into its stages
// (bench/measure_latency.py --capture drives it).
//
// Records 48 kHz 16-bit mono from the default input in COUNT buffers of SAMPLES
// samples (default 16 of 1024), woken by an event as the analyser is. For each
// tone onset (a sample of magnitude 2048 or more after at least 0.75 s below it)
// it prints, as soon as the buffer holding it comes back, one line
// "onset AFTER" with AFTER the samples of that buffer that follow the onset, so
// that the reader can take the buffer's own filling time off what it measures.
//
// A figure-making program, not a test.

#include <windows.h>
#include <mmsystem.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr DWORD Rate = 48000;
constexpr int Threshold = 2048;
constexpr long QuietSamples = Rate * 3 / 4;

struct Buffer {
    std::vector<short> Samples;
    WAVEHDR Header{};
};

}  // namespace

int main(int argc, char** argv) {
    const int samples = argc > 1 ? std::atoi(argv[1]) : 1024;
    const int count = argc > 2 ? std::atoi(argv[2]) : 16;
    if (samples < 16 || count < 2) return 2;
    HANDLE ready = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = Rate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = Rate * 2;
    HWAVEIN device = nullptr;
    if (waveInOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(ready), 0, CALLBACK_EVENT) !=
        MMSYSERR_NOERROR)
        return 1;
    std::vector<Buffer> buffers(static_cast<size_t>(count));
    for (Buffer& b : buffers) {
        b.Samples.assign(static_cast<size_t>(samples), 0);
        b.Header.lpData = reinterpret_cast<LPSTR>(b.Samples.data());
        b.Header.dwBufferLength = static_cast<DWORD>(samples * 2);
        waveInPrepareHeader(device, &b.Header, sizeof(b.Header));
        waveInAddBuffer(device, &b.Header, sizeof(b.Header));
    }
    waveInStart(device);
    std::printf("started\n");
    std::fflush(stdout);
    long quiet = 0;
    for (size_t next = 0;;) {
        WaitForSingleObject(ready, 1000);
        while (buffers[next].Header.dwFlags & WHDR_DONE) {
            Buffer& b = buffers[next];
            const int got = static_cast<int>(b.Header.dwBytesRecorded / 2);
            for (int i = 0; i < got; ++i) {
                if (std::abs(b.Samples[static_cast<size_t>(i)]) < Threshold) {
                    ++quiet;
                    continue;
                }
                if (quiet >= QuietSamples) {
                    std::printf("onset %d\n", got - i);
                    std::fflush(stdout);
                }
                quiet = 0;
            }
            b.Header.dwFlags &= ~WHDR_DONE;
            waveInAddBuffer(device, &b.Header, sizeof(b.Header));
            next = (next + 1) % buffers.size();
        }
    }
}
