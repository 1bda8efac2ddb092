#pragma once
// An audio engine of the tests' own in front of the system's: every call goes
// on to the real engine unless the test has told the seam to answer it
// otherwise (refuse it, hold it, say the device is gone), and the seam counts
// what it handed out and what came back. Installed with UseEnginePort for the
// life of one CEngineSeam. The counters and settings are atomics: the source
// may run on a thread of the test's own.

#include "capture/engine/port/AudioEnginePort.h"

#include <atomic>
#include <cstdint>

enum class EngineCall : int {
    CreateEnumerator,
    DefaultEndpoint,
    EndpointById,
    RegisterNotifications,
    UnregisterNotifications,
    OpenProperties,
    ReadProperty,
    ActivateClient,
    MixFormat,
    Initialize,
    CaptureService,
    Start,
    Stop,
    NextPacketSize,
    GetBuffer,
    ReleaseBuffer,
    Count,
};

struct EngineSeamState {
    // Not S_OK: the call answers this, without reaching the engine, once its
    // count of calls so far has reached RefuseFrom.
    std::atomic<HRESULT> Refuse[static_cast<int>(EngineCall::Count)];
    std::atomic<int32_t> RefuseFrom[static_cast<int>(EngineCall::Count)];
    std::atomic<int32_t> Calls[static_cast<int>(EngineCall::Count)];
    // Initialize asked to convert (AUTOCONVERTPCM) answers AUDCLNT_E_UNSUPPORTED_FORMAT.
    std::atomic<int32_t> RefuseConversion{0};
    // The default render endpoint is the default capture endpoint, opened
    // without the loopback flag: the playback source's code on a stream that
    // Wine 8 can deliver.
    std::atomic<int32_t> PlaybackFromCapture{0};
    // The engine never has a packet.
    std::atomic<int32_t> NoPackets{0};
    // While set, Stop waits on this event before it goes on.
    std::atomic<HANDLE> HoldStop{nullptr};
    // Stop is under way (set on entry, before any hold).
    std::atomic<int32_t> StopEntered{0};
    // References handed out by the calls that give objects, and released.
    std::atomic<int32_t> Given{0};
    std::atomic<int32_t> Released{0};
    // The flags and format of the latest Initialize that the engine accepted.
    std::atomic<DWORD> AcceptedFlags{0};
    std::atomic<WORD> AcceptedTag{0};
    std::atomic<DWORD> AcceptedRate{0};
    std::atomic<WORD> AcceptedChannels{0};
    std::atomic<WORD> AcceptedBits{0};
    // What the engine answered to the latest call of each kind.
    std::atomic<HRESULT> Answered[static_cast<int>(EngineCall::Count)];
    // The notification client registered last (null when none is).
    std::atomic<IMMNotificationClient*> Registered{nullptr};
};

class CEngineSeam {
public:
    CEngineSeam();
    ~CEngineSeam();
    CEngineSeam(const CEngineSeam&) = delete;
    CEngineSeam& operator=(const CEngineSeam&) = delete;

    EngineSeamState& State();
    void RefuseCall(EngineCall call, HRESULT answer, int32_t fromCall = 0);
    int32_t CallsOf(EngineCall call) const;
    HRESULT AnswerOf(EngineCall call) const;
    // References handed out that were not released yet.
    int32_t Outstanding() const;
};
