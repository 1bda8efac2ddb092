/*
 * Stands between the audio code and the system's engine as a table of functions, so that a test
 * can refuse, change or hold calls and see afterwards what was made of them. A typical call goes
 * through Refused, which counts it and may answer at once, then on to the engine, and Note or Gave
 * records the engine's answer. Settings and counts sit in the single Seam object, which all
 * CEngineSeam objects share, so only one should be alive at a time. Its constructor clears that
 * state before installing the table, and its destructor puts the system's engine back.
 */
#include "tests/win/engine_seam.h"

namespace {

EngineSeamState Seam;

// Asks for the system's table by name rather than the installed one, which is the seam itself
// while a test runs and would lead the call back here.
const AudioEnginePort& Engine() { return SystemAudioEngine(); }

int Index(EngineCall call) { return static_cast<int>(call); }

// Counts the call and says whether the test wants it refused, with what.
bool Refused(EngineCall call, HRESULT& answer) {
    // fetch_add gives the count before this call, so RefuseFrom is zero-based: with 2, the first
    // two calls go through and the third is refused. The call is counted whether or not it is
    // refused.
    const int32_t made = Seam.Calls[Index(call)].fetch_add(1);
    answer = Seam.Refuse[Index(call)].load();
    return answer != S_OK && made >= Seam.RefuseFrom[Index(call)].load();
}

// Only answers that came from the engine get here. A refused call returns earlier and leaves the
// previous answer in place.
HRESULT Note(EngineCall call, HRESULT answer) {
    Seam.Answered[Index(call)].store(answer);
    return answer;
}

// For calls that hand out a COM reference: a success with a non-null object raises Given, which
// SeamRelease later balances through Released.
template <typename Object>
HRESULT Gave(EngineCall call, HRESULT answer, Object** object) {
    if (SUCCEEDED(answer) && object != nullptr && *object != nullptr) Seam.Given.fetch_add(1);
    return Note(call, answer);
}

HRESULT SeamCreateEnumerator(IMMDeviceEnumerator** enumerator) {
    HRESULT answer;
    if (Refused(EngineCall::CreateEnumerator, answer)) return answer;
    return Gave(EngineCall::CreateEnumerator, Engine().CreateEnumerator(enumerator), enumerator);
}

HRESULT SeamDefaultEndpoint(IMMDeviceEnumerator* enumerator, EDataFlow flow, ERole role, IMMDevice** device) {
    HRESULT answer;
    if (Refused(EngineCall::DefaultEndpoint, answer)) return answer;
    // Only the playback direction is redirected; a request for the capture endpoint passes
    // unchanged. SeamInitialize has to drop the loopback flag to match.
    if (flow == eRender && Seam.PlaybackFromCapture.load() != 0) flow = eCapture;
    return Gave(EngineCall::DefaultEndpoint, Engine().DefaultEndpoint(enumerator, flow, role, device), device);
}

HRESULT SeamEndpointById(IMMDeviceEnumerator* enumerator, LPCWSTR id, IMMDevice** device) {
    HRESULT answer;
    if (Refused(EngineCall::EndpointById, answer)) return answer;
    return Gave(EngineCall::EndpointById, Engine().EndpointById(enumerator, id, device), device);
}

HRESULT SeamRegisterNotifications(IMMDeviceEnumerator* enumerator, IMMNotificationClient* client) {
    HRESULT answer;
    if (Refused(EngineCall::RegisterNotifications, answer)) return answer;
    answer = Engine().RegisterNotifications(enumerator, client);
    // Changes only on success, so a failed registration leaves the earlier client on record.
    if (SUCCEEDED(answer)) Seam.Registered.store(client);
    return Note(EngineCall::RegisterNotifications, answer);
}

HRESULT SeamUnregisterNotifications(IMMDeviceEnumerator* enumerator, IMMNotificationClient* client) {
    HRESULT answer;
    if (Refused(EngineCall::UnregisterNotifications, answer)) return answer;
    answer = Engine().UnregisterNotifications(enumerator, client);
    if (SUCCEEDED(answer)) Seam.Registered.store(nullptr);
    return Note(EngineCall::UnregisterNotifications, answer);
}

HRESULT SeamOpenProperties(IMMDevice* device, IPropertyStore** properties) {
    HRESULT answer;
    if (Refused(EngineCall::OpenProperties, answer)) return answer;
    return Gave(EngineCall::OpenProperties, Engine().OpenProperties(device, properties), properties);
}

HRESULT SeamReadProperty(IPropertyStore* properties, const PROPERTYKEY& key, PROPVARIANT* value) {
    HRESULT answer;
    if (Refused(EngineCall::ReadProperty, answer)) return answer;
    return Note(EngineCall::ReadProperty, Engine().ReadProperty(properties, key, value));
}

HRESULT SeamActivateClient(IMMDevice* device, IAudioClient** client) {
    HRESULT answer;
    if (Refused(EngineCall::ActivateClient, answer)) return answer;
    return Gave(EngineCall::ActivateClient, Engine().ActivateClient(device, client), client);
}

HRESULT SeamMixFormat(IAudioClient* client, WAVEFORMATEX** format) {
    HRESULT answer;
    if (Refused(EngineCall::MixFormat, answer)) return answer;
    // Uses Note and not Gave because the format is a block of memory, not a reference, and never
    // comes back through SeamRelease. Counting it would leave Outstanding above zero.
    return Note(EngineCall::MixFormat, Engine().MixFormat(client, format));
}

HRESULT SeamInitialize(IAudioClient* client, DWORD flags, REFERENCE_TIME duration, const WAVEFORMATEX* format) {
    HRESULT answer;
    if (Refused(EngineCall::Initialize, answer)) return answer;
    // By now Refused has counted the call, but the engine never sees it, so Answered and the
    // Accepted values keep what they held.
    if ((flags & AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM) != 0 && Seam.RefuseConversion.load() != 0)
        return AUDCLNT_E_UNSUPPORTED_FORMAT;
    // WASAPI takes the loopback flag only on a render endpoint, and here the stream is on a
    // capture one. AcceptedFlags therefore holds the flags without it.
    if (Seam.PlaybackFromCapture.load() != 0) flags &= ~AUDCLNT_STREAMFLAGS_LOOPBACK;
    answer = Engine().Initialize(client, flags, duration, format);
    if (SUCCEEDED(answer)) {
        Seam.AcceptedFlags.store(flags);
        Seam.AcceptedTag.store(format->wFormatTag);
        Seam.AcceptedRate.store(format->nSamplesPerSec);
        Seam.AcceptedChannels.store(format->nChannels);
        Seam.AcceptedBits.store(format->wBitsPerSample);
    }
    return Note(EngineCall::Initialize, answer);
}

HRESULT SeamCaptureService(IAudioClient* client, IAudioCaptureClient** capture) {
    HRESULT answer;
    if (Refused(EngineCall::CaptureService, answer)) return answer;
    return Gave(EngineCall::CaptureService, Engine().CaptureService(client, capture), capture);
}

HRESULT SeamStart(IAudioClient* client) {
    HRESULT answer;
    if (Refused(EngineCall::Start, answer)) return answer;
    return Note(EngineCall::Start, Engine().Start(client));
}

HRESULT SeamStop(IAudioClient* client) {
    // Set before the wait, so a test can watch for it and know that the other thread has arrived
    // here. The call count rises only after the hold ends.
    Seam.StopEntered.store(1);
    // There is no timeout: the test has to signal the event, or the thread calling Stop never
    // returns.
    if (const HANDLE hold = Seam.HoldStop.load()) WaitForSingleObject(hold, INFINITE);
    HRESULT answer;
    if (Refused(EngineCall::Stop, answer)) return answer;
    return Note(EngineCall::Stop, Engine().Stop(client));
}

HRESULT SeamNextPacketSize(IAudioCaptureClient* capture, UINT32* frames) {
    HRESULT answer;
    if (Refused(EngineCall::NextPacketSize, answer)) return answer;
    answer = Engine().NextPacketSize(capture, frames);
    // The engine is still asked, so its own answer is passed on and only the packet size is
    // replaced.
    if (Seam.NoPackets.load() != 0) *frames = 0;
    return Note(EngineCall::NextPacketSize, answer);
}

HRESULT SeamGetBuffer(IAudioCaptureClient* capture, BYTE** data, UINT32* frames, DWORD* flags) {
    HRESULT answer;
    if (Refused(EngineCall::GetBuffer, answer)) return answer;
    return Note(EngineCall::GetBuffer, Engine().GetBuffer(capture, data, frames, flags));
}

HRESULT SeamReleaseBuffer(IAudioCaptureClient* capture, UINT32 frames) {
    HRESULT answer;
    if (Refused(EngineCall::ReleaseBuffer, answer)) {
        // The engine still takes the packet back, so the stream can go on.
        Engine().ReleaseBuffer(capture, frames);
        // The caller sees the refusal, while the engine's own answer to the release is not
        // recorded.
        return answer;
    }
    return Note(EngineCall::ReleaseBuffer, Engine().ReleaseBuffer(capture, frames));
}

ULONG SeamRelease(IUnknown* object) {
    // Counts each release passed through the port, before the object can be destroyed by it.
    Seam.Released.fetch_add(1);
    return Engine().Release(object);
}

// Filled by position, so the order has to follow the members of AudioEnginePort. Start and Stop
// have the same signature, as do the two notification calls, so the compiler would not notice if
// they were swapped.
const AudioEnginePort SeamTable = {
    SeamCreateEnumerator, SeamDefaultEndpoint, SeamEndpointById,   SeamRegisterNotifications,
    SeamUnregisterNotifications, SeamOpenProperties, SeamReadProperty, SeamActivateClient,
    SeamMixFormat,        SeamInitialize,      SeamCaptureService, SeamStart,
    SeamStop,             SeamNextPacketSize,  SeamGetBuffer,      SeamReleaseBuffer,
    SeamRelease};

void ResetSeam() {
    // Count is the last enumerator and so equals the number of calls, which makes it the bound of
    // the arrays.
    for (int i = 0; i < Index(EngineCall::Count); ++i) {
        Seam.Refuse[i].store(S_OK);
        Seam.RefuseFrom[i].store(0);
        Seam.Calls[i].store(0);
        Seam.Answered[i].store(S_OK);
    }
    Seam.RefuseConversion.store(0);
    Seam.PlaybackFromCapture.store(0);
    Seam.NoPackets.store(0);
    Seam.HoldStop.store(nullptr);
    Seam.StopEntered.store(0);
    Seam.Given.store(0);
    Seam.Released.store(0);
    Seam.AcceptedFlags.store(0);
    Seam.AcceptedTag.store(0);
    Seam.AcceptedRate.store(0);
    Seam.AcceptedChannels.store(0);
    Seam.AcceptedBits.store(0);
    Seam.Registered.store(nullptr);
}

}  // namespace

CEngineSeam::CEngineSeam() {
    // Cleared first, so that no call through the new table meets settings left by an earlier test.
    ResetSeam();
    UseEnginePort(SeamTable);
}

CEngineSeam::~CEngineSeam() { UseEnginePort(SystemAudioEngine()); }

EngineSeamState& CEngineSeam::State() { return Seam; }

void CEngineSeam::RefuseCall(EngineCall call, HRESULT answer, int32_t fromCall) {
    // The threshold is stored before the answer, because the answer switches the refusal on. In
    // the other order, a call on another thread could be refused against the old threshold.
    // fromCall counts from the seam's construction, not from this call.
    Seam.RefuseFrom[Index(call)].store(fromCall);
    Seam.Refuse[Index(call)].store(answer);
}

int32_t CEngineSeam::CallsOf(EngineCall call) const { return Seam.Calls[Index(call)].load(); }

// S_OK also stands for a call that has not reached the engine yet, so check CallsOf as well.
HRESULT CEngineSeam::AnswerOf(EngineCall call) const { return Seam.Answered[Index(call)].load(); }

// Three objects given and two released leave 1; zero means that the counts balance.
int32_t CEngineSeam::Outstanding() const { return Seam.Given.load() - Seam.Released.load(); }
