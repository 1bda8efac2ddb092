// The audio engine's sources under Wine, with a 1000 Hz tone playing into the
// sink whose monitor is the default capture endpoint (scripts/with-winenv):
// the endpoints' names, the reader on that endpoint for real (the engine
// converting and the program converting), and through a seam of the tests'
// own everything Wine 8 cannot show: the loopback refused and granted, the
// default playback device changing, a device that goes away, calls that fail,
// a close that is refused and one that never returns.

#include "analysis/SampleStream.h"
#include "capture/engine/endpoints/AudioEndpoints.h"
#include "capture/wavein/WaveInEndpoint.h"
#include "capture/base/ComScope.h"
#include "capture/base/DriverCallWatch.h"
#include "capture/engine/endpoints/EngineStream.h"
#include "capture/engine/WasapiSource.h"
#include "capture/base/WideText.h"
#include "state/AppState.h"
#include "tests/win/default_capture_id.h"
#include "tests/win/engine_seam.h"
#include "tests/support/AnalysisOutputFields.h"

#include <gtest/gtest.h>
#include <mmreg.h>
#include <mmsystem.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A 1000 Hz tone in an 8192-point transform at 48000 Hz.
constexpr int ToneBin = 171;

// Returns a copy made under AnalysisLock, so a test can search the line at leisure without holding
// the lock while it asserts.
std::vector<float> SpectrumSnapshot() {
    std::lock_guard<std::mutex> lock(AppOutput().AnalysisLock);
    return AppOutput().SpectrumLine;
}

// Skips bin 0, so a constant offset in the signal cannot win, and stops at half the transform. The
// distance is taken from line.begin(), not from the start of the search, so the result is a bin
// number in the whole line. An all-zero line gives 1. The line must hold at least FftSize / 2
// values.
int LoudestBin(const std::vector<float>& line) {
    return static_cast<int>(std::max_element(line.begin() + 1, line.begin() + App.FftSize / 2) - line.begin());
}

// The noise floor that the tone is measured against: a few loud bins barely move a median, where
// they would lift a mean. It works on a copy because nth_element reorders its input. With 8192
// points the copy holds bins 1 to 4095, and element 2047 is the middle one.
float MedianBin(const std::vector<float>& line) {
    std::vector<float> sorted(line.begin() + 1, line.begin() + App.FftSize / 2);
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    return sorted[sorted.size() / 2];
}

// What one call of Read saw. Delivered can be true while Blocks is still 0, since the source may
// hand over samples before enough have come for an analysed block.
struct Reading {
    int Blocks = 0;
    int Wakes = 0;
    bool Delivered = false;
    bool Faulted = false;
};

// Waits on the source and takes what it has, as the supervisor does, until
// blocks analysed blocks have come, a fault, wakes wake-ups, or the deadline.
Reading Read(ICaptureSource& source, int blocks, int wakes = 1 << 30, Clock::duration timeout = 30s) {
    Reading reading;
    const auto deadline = Clock::now() + timeout;
    // The limits are looked at between turns only, so a wait in progress can overrun the deadline
    // by up to a second. The default of 1 << 30 wake-ups stands for no limit.
    while (reading.Blocks < blocks && reading.Wakes < wakes && Clock::now() < deadline) {
        // A wait that times out is not counted as a wake-up, but the source is still asked for its
        // blocks, so a fault shows even when the handle stays quiet.
        if (WaitForSingleObject(source.WakeHandle(), 1000) == WAIT_OBJECT_0) ++reading.Wakes;
        const SourceOutcome outcome = source.TakeBlocks();
        reading.Delivered = reading.Delivered || outcome.Delivered;
        // At most one block is counted a turn, however much TakeBlocks handed on. This comes
        // before the fault check, so a block finished in the faulting turn still counts.
        if (App.Analysis.TakeGeometryDirty()) ++reading.Blocks;
        if (outcome.Faulted) {
            reading.Faulted = true;
            break;
        }
    }
    return reading;
}

// Whether the calling thread has entered the multithreaded apartment itself,
// as the capture thread's COM scope makes it (not only implicitly, through
// another thread's).
bool InMultithreadedApartment() {
    APTTYPE type{};
    APTTYPEQUALIFIER qualifier{};
    // On a thread with no apartment at all the call does not answer S_OK, which gives false here
    // as well.
    return CoGetApartmentType(&type, &qualifier) == S_OK && type == APTTYPE_MTA &&
           qualifier != APTTYPEQUALIFIER_IMPLICIT_MTA;
}

// Holds what a source needs around it. The tests make their sources as locals, so these end before
// the members here do. The usual last step is to check that Seam.Outstanding() is 0, which means
// that nothing taken from the engine is still held.
class EngineTest : public testing::Test {
protected:
    // The analysis output and the work mode are shared by the whole process, so each test sets
    // them anew. A failed ASSERT here makes GoogleTest skip the test's body.
    void SetUp() override {
        ASSERT_TRUE(InMultithreadedApartment()) << "the COM scope did not initialise this thread";
        AppOutput().SpectrumLine.assign(App.FftSize, 0.0f);
        AppOutput().ScopeSamples.assign(App.FftSize, 0);
        // A mark left by an earlier test would otherwise be counted by Read as a block of this
        // one.
        AppOutput().GeometryDirty.store(0);
        App.WorkMode.store(1);
        App.LargeSpectrum.store(0);
        // As the supervisor does for each source it opens.
        Stream.Start();
        Endpoint = DefaultCaptureId();
        ASSERT_FALSE(Endpoint.empty()) << "no capture endpoint; run under scripts/with-winenv";
    }

    // Opens the source and reads until it has delivered at least once.
    void OpenDelivering(ICaptureSource& source) {
        // Returns nothing because ASSERT_TRUE and FAIL may stand only in a void function. Tests
        // that refuse calls or change the default device use this first, so that the event strikes
        // a stream already running.
        bool started = false;
        ASSERT_TRUE(source.Open(started));
        ASSERT_TRUE(started);
        const auto deadline = Clock::now() + 30s;
        while (Clock::now() < deadline) {
            // One wake-up at a time with no bound on blocks: this returns at the first delivery,
            // even if no block has been analysed yet, and a test's own count of blocks starts soon
            // after.
            const Reading reading = Read(source, 1 << 30, 1);
            ASSERT_FALSE(reading.Faulted);
            if (reading.Delivered) return;
        }
        FAIL() << "the source delivered nothing";
    }

    // Declared first, so it is made first and ends last: the seam and the stream live wholly
    // inside this thread's apartment.
    CComScope Com;
    // Stands between the sources and the engine. RefuseCall makes one kind of call fail with the
    // given answer until S_OK is set for it, and State() shows what was accepted, registered and
    // released.
    CEngineSeam Seam;
    CRunFlags Run;
    // Where the sources' samples go, as the capture thread holds one for its run.
    CSampleStream Stream{App.Analysis};
    std::string Endpoint;
};

// --- how an engine format is read ---------------------------------------------------

struct FormatCase {
    const char* Name;
    WORD Tag;  // WAVE_FORMAT_EXTENSIBLE: SubTag is the sub-format's tag
    // Read only when Tag is extensible; the plain rows leave it 0.
    WORD SubTag;
    DWORD Rate;
    WORD Channels;
    WORD Bits;
    // Given by the row rather than worked out from channels and bits, so that a row can contradict
    // itself.
    WORD BlockAlign;
    bool Taken;
    // Compared only when Taken is true. The refused rows carry Int16 merely to fill the field.
    SampleEncoding Encoding;
};

// Needs neither EngineTest nor a capture endpoint: the function under test gets nothing but a
// filled structure.
class EngineFormats : public testing::TestWithParam<FormatCase> {};

TEST_P(EngineFormats, AreReadAsTheConverterTakesThemOrRefused) {
    const FormatCase c = GetParam();
    WAVEFORMATEXTENSIBLE format{};
    format.Format.wFormatTag = c.Tag;
    format.Format.nSamplesPerSec = c.Rate;
    format.Format.nChannels = c.Channels;
    format.Format.wBitsPerSample = c.Bits;
    format.Format.nBlockAlign = c.BlockAlign;
    // For the WineMix row, 44100 * 8 = 352800 bytes a second.
    format.Format.nAvgBytesPerSec = c.Rate * c.BlockAlign;
    if (c.Tag == WAVE_FORMAT_EXTENSIBLE) {
        // The bytes that follow the plain header: 40 - 18 = 22. A plain format keeps the 0 from
        // the initialiser.
        format.Format.cbSize = sizeof format - sizeof format.Format;
        format.Samples.wValidBitsPerSample = c.Bits;
        // The sub-format GUID of a plain tag: the tag, then a fixed tail.
        format.SubFormat = {c.SubTag, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
    }
    StreamFormat described;
    ASSERT_EQ(DescribeEngineFormat(format.Format, described), c.Taken);
    // After a refusal the described format is not looked at, so no promise is made about what it
    // holds.
    if (!c.Taken) return;
    EXPECT_EQ(described.Rate, static_cast<int32_t>(c.Rate));
    EXPECT_EQ(described.Channels, c.Channels);
    EXPECT_EQ(described.Encoding, c.Encoding);
}

constexpr WORD Extensible = WAVE_FORMAT_EXTENSIBLE;
constexpr WORD Pcm = WAVE_FORMAT_PCM;
constexpr WORD Float = WAVE_FORMAT_IEEE_FLOAT;

// Block align is channels * bits / 8 in all rows but WrongBlockAlign: six channels of 32 bits give
// 24, while WrongBlockAlign gives 2 where 2 * 16 / 8 = 4. The other refused rows are thus
// consistent in size and isolate the property they are named for. Keep this when adding a row, or
// it may be refused for the wrong reason.
INSTANTIATE_TEST_SUITE_P(
    Engine, EngineFormats,
    testing::Values(
        // What Wine 8 gives on PulseAudio: extensible 32-bit float, stereo.
        FormatCase{"WineMix", Extensible, Float, 44100, 2, 32, 8, true, SampleEncoding::Float32},
        FormatCase{"PlainFloat", Float, 0, 48000, 1, 32, 4, true, SampleEncoding::Float32},
        FormatCase{"Pcm16", Pcm, 0, 96000, 2, 16, 4, true, SampleEncoding::Int16},
        FormatCase{"ExtensiblePcm32", Extensible, Pcm, 192000, 6, 32, 24, true, SampleEncoding::Int32},
        FormatCase{"Packed24", Pcm, 0, 48000, 2, 24, 6, false, SampleEncoding::Int16},
        FormatCase{"Pcm8", Pcm, 0, 8000, 1, 8, 1, false, SampleEncoding::Int16},
        FormatCase{"Float64", Float, 0, 48000, 1, 64, 8, false, SampleEncoding::Int16},
        FormatCase{"UnknownSubFormat", Extensible, 0x0092, 48000, 2, 16, 4, false, SampleEncoding::Int16},
        FormatCase{"WrongBlockAlign", Pcm, 0, 48000, 2, 16, 2, false, SampleEncoding::Int16},
        FormatCase{"NoChannels", Float, 0, 48000, 0, 32, 0, false, SampleEncoding::Int16},
        FormatCase{"RateTooLow", Pcm, 0, 4000, 1, 16, 2, false, SampleEncoding::Int16},
        FormatCase{"TooManyChannels", Float, 0, 48000, 64, 32, 256, false, SampleEncoding::Int16}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.Name); });

// --- the endpoints' names ---------------------------------------------------

TEST_F(EngineTest, EveryWaveInDeviceIsAnEndpointWhoseFullNameBeginsWithItsCapsName) {
    const UINT devices = waveInGetNumDevs();
    // Without a device the loop below would pass without checking anything.
    ASSERT_GE(devices, 1u);
    bool monitorSeen = false;
    for (UINT device = 0; device < devices; ++device) {
        WAVEINCAPSW caps{};
        ASSERT_EQ(waveInGetDevCapsW(device, &caps, sizeof caps), MMSYSERR_NOERROR);
        const std::string capsName = Utf8FromWide(caps.szPname);
        const std::string id = WaveInEndpointId(device);
        ASSERT_FALSE(id.empty()) << capsName;
        const std::string fullName = EndpointFriendlyName(id);
        // The caps structure has room for 31 characters and a terminator, so a long name arrives
        // cut short and can only be compared as a prefix. substr clamps the length, so a full name
        // that is too short fails the comparison instead of throwing.
        EXPECT_EQ(fullName.substr(0, capsName.size()), capsName) << id;
        EXPECT_GE(fullName.size(), capsName.size());
        // A find result of 0 means that the name begins with these words, not merely that it
        // contains them.
        monitorSeen = monitorSeen || fullName.find("Monitor of") == 0;
        std::printf("wave-in %u: \"%s\" is %s, \"%s\"\n", device, capsName.c_str(), id.c_str(), fullName.c_str());
    }
    EXPECT_TRUE(monitorSeen);
    EXPECT_EQ(Seam.Outstanding(), 0);
}

TEST_F(EngineTest, TheDefaultCaptureEndpointHasAName) { EXPECT_FALSE(EndpointFriendlyName(Endpoint).empty()); }

TEST_F(EngineTest, IdentifiersOfNoEndpointHaveNoName) {
    for (const char* id : {"", "not an endpoint", "{0.0.1.00000000}.{00000000-0000-0000-0000-000000000000}"})
        EXPECT_EQ(EndpointFriendlyName(id), "") << id;
    // A device number past the last one: with one device this asks for number 6.
    EXPECT_EQ(WaveInEndpointId(waveInGetNumDevs() + 5), "");
    EXPECT_EQ(Seam.Outstanding(), 0);
}

// Fails the two steps of reading a name in turn. The check at the end shows that a property store
// opened before the failed read is given back too.
TEST_F(EngineTest, ANameThatCannotBeReadIsEmpty) {
    Seam.RefuseCall(EngineCall::ReadProperty, E_FAIL);
    EXPECT_EQ(EndpointFriendlyName(Endpoint), "");
    // Lifts the first refusal, so that the second empty name comes from OpenProperties alone.
    Seam.RefuseCall(EngineCall::ReadProperty, S_OK);
    Seam.RefuseCall(EngineCall::OpenProperties, E_ACCESSDENIED);
    EXPECT_EQ(EndpointFriendlyName(Endpoint), "");
    EXPECT_EQ(Seam.Outstanding(), 0);
}

// --- whether the playback can be recorded -------------------------------------

struct AvailabilityCase {
    const char* Name;
    EngineCall Call;
    HRESULT Answer;
    // Lets the seam serve the playback from the capture endpoint, because Wine 8 gives the
    // loopback no reader of its own.
    bool FromCapture;
    bool Available;
};

// EngineTest already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second testing::Test base.
class PlaybackAvailability : public EngineTest, public testing::WithParamInterface<AvailabilityCase> {};

TEST_P(PlaybackAvailability, FollowsWhatTheEngineAnswers) {
    const AvailabilityCase c = GetParam();
    Seam.State().PlaybackFromCapture.store(c.FromCapture ? 1 : 0);
    Seam.RefuseCall(c.Call, c.Answer);
    EXPECT_EQ(PlaybackCaptureAvailable(CRunFlags{}), c.Available);
    EXPECT_EQ(Seam.Outstanding(), 0);
}

// Granted refuses nothing: S_OK is the answer that elsewhere lifts a refusal. It shows that the
// false results of the other rows come from their refusals, not from the set-up they share.
INSTANTIATE_TEST_SUITE_P(
    Engine, PlaybackAvailability,
    testing::Values(
        // What Wine 8 answers: the loopback is initialised, and then has no reader.
        AvailabilityCase{"ReaderRefusedAsWine8Does", EngineCall::CaptureService, AUDCLNT_E_WRONG_ENDPOINT_TYPE, true,
                         false},
        AvailabilityCase{"NoPlaybackDevice", EngineCall::DefaultEndpoint, E_NOTFOUND, true, false},
        AvailabilityCase{"NoEnumerator", EngineCall::CreateEnumerator, REGDB_E_CLASSNOTREG, true, false},
        AvailabilityCase{"LoopbackRefused", EngineCall::Initialize, E_INVALIDARG, true, false},
        AvailabilityCase{"Granted", EngineCall::Count, S_OK, true, true}),
    [](const testing::TestParamInfo<AvailabilityCase>& info) { return std::string(info.param.Name); });

// Refuses nothing and holds the result against the answers the seam recorded. The count of
// CaptureService calls matters: if an earlier step fails, the reader is never asked for, and its
// recorded answer then proves nothing.
TEST_F(EngineTest, ThisSystemsOwnAnswerToTheLoopback) {
    const bool available = PlaybackCaptureAvailable(CRunFlags{});
    std::printf("playback capture available: %s; Initialize answered 0x%08lx, GetService 0x%08lx\n",
                available ? "yes" : "no", static_cast<unsigned long>(Seam.AnswerOf(EngineCall::Initialize)),
                static_cast<unsigned long>(Seam.AnswerOf(EngineCall::CaptureService)));
    // Either answer is the system's own; whichever it is, nothing is left held.
    EXPECT_EQ(available, SUCCEEDED(Seam.AnswerOf(EngineCall::CaptureService)) &&
                             Seam.CallsOf(EngineCall::CaptureService) > 0);
    EXPECT_EQ(Seam.Outstanding(), 0);
}

// --- reading a capture endpoint for real ------------------------------------------

class EndpointReading : public EngineTest, public testing::WithParamInterface<bool> {};

// Runs the same reading twice, once with the engine asked to convert and once with that refused,
// and expects the same bin from both.
TEST_P(EndpointReading, TheToneLandsOnItsBinWhoeverConverts) {
    const bool programConverts = GetParam();
    Seam.State().RefuseConversion.store(programConverts ? 1 : 0);
    {
        // The inner block ends the source before the last check of Outstanding, so whatever its
        // destructor gives back is counted too.
        const std::unique_ptr<ICaptureSource> source = MakeEndpointSource(Endpoint, Run, Stream);
        bool started = false;
        ASSERT_TRUE(source->Open(started));
        ASSERT_TRUE(started);
        const EngineSeamState& s = Seam.State();
        const bool engineConverted = (s.AcceptedFlags.load() & AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM) != 0;
        std::printf("stream: tag %u, %lu Hz, %u channels, %u bits, %s\n", s.AcceptedTag.load(),
                    static_cast<unsigned long>(s.AcceptedRate.load()), s.AcceptedChannels.load(),
                    s.AcceptedBits.load(), engineConverted ? "the engine converts" : "the program converts");
        // Checked in one direction only. When the engine is merely asked it may still decline, and
        // the program then converts, which is no failure.
        if (programConverts) {
            EXPECT_FALSE(engineConverted);
        }
        if (engineConverted) {
            EXPECT_EQ(s.AcceptedRate.load(), 48000u);
            EXPECT_EQ(s.AcceptedChannels.load(), 1u);
            EXPECT_EQ(s.AcceptedBits.load(), 16u);
        }
        // The first block may hold the stream's silent start.
        const Reading reading = Read(*source, 3);
        ASSERT_EQ(reading.Blocks, 3);
        EXPECT_FALSE(reading.Faulted);
        const std::vector<float> line = SpectrumSnapshot();
        // 1000 * 8192 / 48000 = 170.7, so the tone peaks in bin 171. If a 44100 Hz mix format
        // reached the analysis without a change of rate, the peak would lie at 1000 * 8192 / 44100
        // = 185.8, in bin 186.
        EXPECT_EQ(LoudestBin(line), ToneBin);
        EXPECT_GT(line[ToneBin], 100.0f * MedianBin(line));
        EXPECT_TRUE(source->Close());
        // Closing a source that is already closed succeeds as well.
        EXPECT_TRUE(source->Close());
    }
    EXPECT_EQ(Seam.Outstanding(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engine, EndpointReading, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "ProgramConverts" : "EngineAsked");
                         });

TEST_F(EngineTest, ASourceReopensAfterAClose) {
    const std::unique_ptr<ICaptureSource> source = MakeEndpointSource(Endpoint, Run, Stream);
    for (int round = 0; round < 2; ++round) {
        OpenDelivering(*source);
        ASSERT_TRUE(source->Close());
        // Checked while the source still exists: Close itself must give everything back, not leave
        // it to the destructor.
        EXPECT_EQ(Seam.Outstanding(), 0) << round;
    }
}

// --- the playback source, on a stream Wine 8 can deliver --------------------------------

TEST_F(EngineTest, ThePlaybackSourceReadsTheDefaultPlaybackAndWatchesForANewDefault) {
    Seam.State().PlaybackFromCapture.store(1);
    {
        const std::unique_ptr<ICaptureSource> source = MakePlaybackSource(Run, Stream);
        bool started = false;
        ASSERT_TRUE(source->Open(started));
        ASSERT_TRUE(started);
        // Opening the playback also registers a notification client, through which the source
        // learns of a new default device.
        EXPECT_NE(Seam.State().Registered.load(), nullptr);
        // The time before Wine's stream gives its first packet counts as
        // silence, so blocks come before the tone does.
        const auto deadline = Clock::now() + 30s;
        bool toneSeen = false;
        while (!toneSeen && Clock::now() < deadline) {
            const Reading reading = Read(*source, 1);
            ASSERT_FALSE(reading.Faulted);
            // Read can also return at its own deadline without a block. Asking for Blocks == 1
            // keeps an old spectrum from being judged as new.
            toneSeen = reading.Blocks == 1 && LoudestBin(SpectrumSnapshot()) == ToneBin;
        }
        EXPECT_TRUE(toneSeen);
        EXPECT_TRUE(source->Close());
        // Close must withdraw the client while the source still lives, or the enumerator could
        // call into a destroyed object.
        EXPECT_EQ(Seam.State().Registered.load(), nullptr);
    }
    EXPECT_EQ(Seam.Outstanding(), 0);
}

struct DefaultChange {
    const char* Name;
    EDataFlow Flow;
    ERole Role;
    // Whether the source must report a fault, the signal on which a supervisor closes and reopens
    // it.
    bool Faults;
};

class DefaultChanges : public EngineTest, public testing::WithParamInterface<DefaultChange> {};

TEST_P(DefaultChanges, OnlyANewDefaultPlaybackDeviceFaultsThePlayback) {
    const DefaultChange c = GetParam();
    Seam.State().PlaybackFromCapture.store(1);
    {
        const std::unique_ptr<ICaptureSource> source = MakePlaybackSource(Run, Stream);
        OpenDelivering(*source);
        // The client that the source itself registered. The test calls it directly in place of the
        // enumerator, and joins the calling thread first, so the change has been announced before
        // reading goes on.
        IMMNotificationClient* const watch = Seam.State().Registered.load();
        ASSERT_NE(watch, nullptr);
        // As the enumerator does, on a thread of its own.
        std::thread([&] { watch->OnDefaultDeviceChanged(c.Flow, c.Role, L"{0.0.0.00000000}.{new}"); }).join();
        // Ten wake-ups: a change would show at the first.
        const Reading reading = Read(*source, 1 << 30, 10);
        // Read stops early at a fault. In the rows that expect none, the source has to come
        // through the ten wake-ups without one.
        EXPECT_EQ(reading.Faulted, c.Faults);
        EXPECT_TRUE(source->Close());
    }
    EXPECT_EQ(Seam.Outstanding(), 0);
}

// Both the flow and the role must match: a new communications device or a new recording device
// leaves the playback alone.
INSTANTIATE_TEST_SUITE_P(Engine, DefaultChanges,
                         testing::Values(DefaultChange{"PlaybackConsole", eRender, eConsole, true},
                                         DefaultChange{"PlaybackCommunications", eRender, eCommunications, false},
                                         DefaultChange{"RecordingConsole", eCapture, eConsole, false}),
                         [](const testing::TestParamInfo<DefaultChange>& info) { return std::string(info.param.Name); });

TEST_F(EngineTest, ThePlaybackGoesOnInSilenceWhenNothingPlays) {
    Seam.State().PlaybackFromCapture.store(1);
    Seam.State().NoPackets.store(1);
    const std::unique_ptr<ICaptureSource> source = MakePlaybackSource(Run, Stream);
    bool started = false;
    ASSERT_TRUE(source->Open(started));
    ASSERT_TRUE(started);
    // Filled with ones so that the zeros found below must have been written by the blocks read
    // here. The zeros from SetUp would pass even if no analysis ran.
    AppOutput().SpectrumLine.assign(App.FftSize, 1.0f);
    const Reading reading = Read(*source, 2);
    ASSERT_EQ(reading.Blocks, 2);
    // The silence made up by the source counts as a delivery, so an idle playback does not look
    // like a stalled stream.
    EXPECT_TRUE(reading.Delivered);
    EXPECT_FALSE(reading.Faulted);
    const std::vector<float> line = SpectrumSnapshot();
    EXPECT_EQ(*std::max_element(line.begin(), line.end()), 0.0f);
    EXPECT_TRUE(source->Close());
}

TEST_F(EngineTest, ARecordingEndpointWithNothingToGiveDeliversNothing) {
    Seam.State().NoPackets.store(1);
    const std::unique_ptr<ICaptureSource> source = MakeEndpointSource(Endpoint, Run, Stream);
    bool started = false;
    ASSERT_TRUE(source->Open(started));
    // Thirty polls: past the playback's silence gap.
    const Reading reading = Read(*source, 1, 30);
    // Shows that the reading ended at its limit of wake-ups, not at the deadline: the handle keeps
    // waking the reader even with no packets.
    EXPECT_EQ(reading.Wakes, 30);
    EXPECT_FALSE(reading.Delivered);
    EXPECT_FALSE(reading.Faulted);
    EXPECT_TRUE(source->Close());
}

// --- faults ------------------------------------------------------------------------------

struct FaultCase {
    const char* Name;
    EngineCall Call;
    HRESULT Answer;
};

class ReadingFaults : public EngineTest, public testing::WithParamInterface<FaultCase> {};

// The refusal is set after the first delivery, so it strikes in the middle of reading and not
// during the open.
TEST_P(ReadingFaults, AFailingReadFaultsTheSourceAndItStillClosesWhole) {
    const FaultCase c = GetParam();
    {
        const std::unique_ptr<ICaptureSource> source = MakeEndpointSource(Endpoint, Run, Stream);
        OpenDelivering(*source);
        Seam.RefuseCall(c.Call, c.Answer);
        // A stream whose device is gone cannot be stopped either.
        if (c.Answer == AUDCLNT_E_DEVICE_INVALIDATED) Seam.RefuseCall(EngineCall::Stop, c.Answer);
        const Reading reading = Read(*source, 1 << 30, 50);
        EXPECT_TRUE(reading.Faulted);
        // A Stop answered with device invalidated still counts as closed, as there is no stream
        // left to stop. Any other failure of Stop is a refused close, which RefusedCloses covers
        // with E_FAIL.
        EXPECT_TRUE(source->Close());
    }
    EXPECT_EQ(Seam.Outstanding(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, ReadingFaults,
    testing::Values(FaultCase{"PacketSizeDeviceInvalidated", EngineCall::NextPacketSize, AUDCLNT_E_DEVICE_INVALIDATED},
                    FaultCase{"GetBufferDeviceInvalidated", EngineCall::GetBuffer, AUDCLNT_E_DEVICE_INVALIDATED},
                    FaultCase{"PacketSizeFails", EngineCall::NextPacketSize, E_FAIL},
                    FaultCase{"GetBufferOutOfOrder", EngineCall::GetBuffer, AUDCLNT_E_OUT_OF_ORDER},
                    FaultCase{"ReleaseBufferFails", EngineCall::ReleaseBuffer, AUDCLNT_E_INVALID_SIZE}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.Name); });

struct OpenCase {
    const char* Name;
    EngineCall Call;
    HRESULT Answer;
    // Refuses the engine's conversion, so that the open goes on to ask for the mix format. The
    // NoMixFormat row needs this to reach the call it fails.
    bool ProgramConverts;
    // What Open returns, which is separate from its started argument: NotStarted gives true with
    // started false, and such a source holds a stream until it is closed.
    bool Opens;  // and then does not start
};

class OpenFaults : public EngineTest, public testing::WithParamInterface<OpenCase> {};

TEST_P(OpenFaults, AnOpenThatFailsHoldsNothing) {
    const OpenCase c = GetParam();
    Seam.State().RefuseConversion.store(c.ProgramConverts ? 1 : 0);
    Seam.RefuseCall(c.Call, c.Answer);
    {
        const std::unique_ptr<ICaptureSource> source = MakeEndpointSource(Endpoint, Run, Stream);
        // Set to true beforehand, so the false expected below must have been written by Open.
        bool started = true;
        EXPECT_EQ(source->Open(started), c.Opens);
        EXPECT_FALSE(started);
        // A source that opened but did not start still holds its stream, so nothing can be asked
        // of the count before Close.
        if (!c.Opens) {
            EXPECT_EQ(Seam.Outstanding(), 0);
        }
        EXPECT_TRUE(source->Close());
        EXPECT_EQ(Seam.Outstanding(), 0);
        // The same source opens once the engine answers again.
        Seam.RefuseCall(c.Call, S_OK);
        // Set back to false, so the true expected next comes from this second open. In the
        // NoMixFormat row the conversion is still refused, and the open succeeds through the mix
        // format.
        started = false;
        EXPECT_TRUE(source->Open(started));
        EXPECT_TRUE(started);
        EXPECT_TRUE(source->Close());
    }
    EXPECT_EQ(Seam.Outstanding(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, OpenFaults,
    testing::Values(OpenCase{"NoEnumerator", EngineCall::CreateEnumerator, REGDB_E_CLASSNOTREG, false, false},
                    OpenCase{"NoSuchEndpoint", EngineCall::EndpointById, E_NOTFOUND, false, false},
                    OpenCase{"NotActivated", EngineCall::ActivateClient, AUDCLNT_E_DEVICE_INVALIDATED, false, false},
                    OpenCase{"NoFormatTaken", EngineCall::Initialize, AUDCLNT_E_UNSUPPORTED_FORMAT, false, false},
                    OpenCase{"NoMixFormat", EngineCall::MixFormat, E_FAIL, true, false},
                    OpenCase{"NoReader", EngineCall::CaptureService, AUDCLNT_E_WRONG_ENDPOINT_TYPE, false, false},
                    OpenCase{"NotStarted", EngineCall::Start, AUDCLNT_E_DEVICE_IN_USE, false, true}),
    [](const testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.Name); });

TEST_F(EngineTest, ThePlaybackIsNotOpenedWhereTheLoopbackHasNoReader) {
    Seam.RefuseCall(EngineCall::CaptureService, AUDCLNT_E_WRONG_ENDPOINT_TYPE);
    const std::unique_ptr<ICaptureSource> source = MakePlaybackSource(Run, Stream);
    bool started = true;
    EXPECT_FALSE(source->Open(started));
    EXPECT_FALSE(started);
    // A failed open leaves no notification client behind either.
    EXPECT_EQ(Seam.State().Registered.load(), nullptr);
    EXPECT_EQ(Seam.Outstanding(), 0);
}

// --- a close that is refused, or never returns -------------------------------------

struct RefusedClose {
    const char* Name;
    bool Playback;
    EngineCall Call;
};

class RefusedCloses : public EngineTest, public testing::WithParamInterface<RefusedClose> {};

// While the engine refuses to let go, it may still use the stream or the client, so the source
// must keep both and allow another try.
TEST_P(RefusedCloses, KeepEverythingAliveUntilALaterCloseSucceeds) {
    const RefusedClose c = GetParam();
    Seam.State().PlaybackFromCapture.store(1);
    {
        const std::unique_ptr<ICaptureSource> source =
            c.Playback ? MakePlaybackSource(Run, Stream) : MakeEndpointSource(Endpoint, Run, Stream);
        OpenDelivering(*source);
        // Taken just before the refusals. An unchanged count after two failed closes shows that
        // neither gave up a part of what is held.
        const int32_t released = Seam.State().Released.load();
        IMMNotificationClient* const watch = Seam.State().Registered.load();
        Seam.RefuseCall(c.Call, E_FAIL);
        EXPECT_FALSE(source->Close());
        EXPECT_FALSE(source->Close());
        EXPECT_EQ(Seam.State().Released.load(), released);
        if (c.Playback) {
            // Still registered, and still answering the enumerator.
            ASSERT_EQ(Seam.State().Registered.load(), watch);
            // Calling the client, rather than comparing its pointer alone, exercises the object
            // the enumerator would reach.
            EXPECT_EQ(watch->OnDeviceAdded(L"{x}"), S_OK);
        }
        // A source that could not close opens nothing beside what it holds.
        bool started = true;
        EXPECT_FALSE(source->Open(started));
        Seam.RefuseCall(c.Call, S_OK);
        EXPECT_TRUE(source->Close());
        EXPECT_EQ(Seam.State().Registered.load(), nullptr);
        // Inside the block, so the successful Close has to account for everything; the same check
        // after it covers the destructor.
        EXPECT_EQ(Seam.Outstanding(), 0);
    }
    EXPECT_EQ(Seam.Outstanding(), 0);
}

// PlaybackUnregister covers a close whose Stop is not refused but whose client cannot be
// withdrawn; that alone must make Close fail and keep the rest.
INSTANTIATE_TEST_SUITE_P(Engine, RefusedCloses,
                         testing::Values(RefusedClose{"RecordingStop", false, EngineCall::Stop},
                                         RefusedClose{"PlaybackStop", true, EngineCall::Stop},
                                         RefusedClose{"PlaybackUnregister", true, EngineCall::UnregisterNotifications}),
                         [](const testing::TestParamInfo<RefusedClose>& info) { return std::string(info.param.Name); });

TEST_F(EngineTest, ACloseLeftInsideTheEngineReleasesNothingOnceItReturns) {
    Seam.State().PlaybackFromCapture.store(1);
    // Manual reset: once set it stays set, so a further wait on it would pass straight through.
    const HANDLE hold = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(hold, nullptr);
    auto source = MakePlaybackSource(Run, Stream);
    OpenDelivering(*source);
    const int32_t released = Seam.State().Released.load();
    // Set only now, with the stream already delivering, so that it is the Stop made by Close that
    // waits.
    Seam.State().HoldStop.store(hold);
    // -1 means that Close has not returned, 0 that it reported a refusal, 1 that it closed.
    std::atomic<int32_t> closed{-1};
    // The closing thread is watched as a run's capture thread is.
    CDriverCallWatch calls;
    std::thread closer([&] {
        // COM is entered thread by thread, so the fixture's scope does not serve this one.
        const CComScope com;
        const CWatchedThread watchedThread(calls);
        closed.store(source->Close() ? 1 : 0);
        // The source ends on the thread that ran it, as the capture thread's does.
        source.reset();
    });
    const auto deadline = Clock::now() + 30s;
    // Both signs are awaited: the Stop has been entered, and the watch shows a driver call under
    // way. The deadline keeps a missing sign from hanging the test.
    while ((Seam.State().StopEntered.load() == 0 || calls.StartedMs() == 0) && Clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    // Read while the Stop is still held, because the time goes back to 0 once the call returns. It
    // is judged after the join.
    const bool watched = calls.StartedMs() != 0;
    // What the main thread does once it stops waiting for the capture thread.
    Run.Abandon();
    // Comes after the run is abandoned, so the Stop returns into a run that nobody waits for any
    // more.
    SetEvent(hold);
    closer.join();
    EXPECT_TRUE(watched) << "the held Stop is not watched";
    EXPECT_EQ(closed.load(), 0);
    EXPECT_EQ(calls.StartedMs(), 0u);
    // Unchanged although the source has been destroyed by now. Outstanding is not expected to be 0
    // here, unlike in the other tests: what the abandoned close held stays held.
    EXPECT_EQ(Seam.State().Released.load(), released);
    // Still registered: the enumerator may still call it, so it was not freed.
    IMMNotificationClient* const watch = Seam.State().Registered.load();
    ASSERT_NE(watch, nullptr);
    EXPECT_EQ(watch->OnDeviceRemoved(L"{x}"), S_OK);
    // Closed only after the join, since the held Stop waits on this handle.
    CloseHandle(hold);
}

}  // namespace
