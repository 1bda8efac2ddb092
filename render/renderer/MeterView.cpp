/*
 * Compares the bar the latest reading gives with the bar last drawn, to tell when and where a
 * frame is owed. Show stores the reading, and Draw adopts the new bar. OwedArea must be asked
 * before Draw, which replaces the bar it compares with.
 */
#include "render/renderer/MeterView.h"

#include "render/device/FrameLog.h"
#include "render/device/ReadoutBacking.h"
#include "render/renderer/Renderer.h"
#include "render/setup/DisplaySetup.h"
#include "state/AppState.h"

#include <iterator>

MeterPicture CMeterView::PictureNow() const {
    if (App.TextLevel == TextNone) return {};
    return LayoutMeter(Display.ClientRect, Display.Dpi, CurrentMeterFloor(), Shown);
}

bool CMeterView::Show(const MeterReading& now) {
    Shown = now;
    return MeterOwesFrame(Drawn, PictureNow());
}

IntRect CMeterView::OwedArea() const {
    const MeterPicture now = PictureNow();
    return MeterOwesFrame(Drawn, now) ? MeterChangedArea(Drawn, now) : IntRect{};
}

void CMeterView::Draw(CRenderer& renderer, bool wholeFrame) {
    const MeterPicture now = PictureNow();
    // Equal bars skip this even in a whole frame, so MeterUpdate is noted only for a change.
    if ((wholeFrame || MeterOwesFrame(Drawn, now)) && !(Drawn == now)) {
        Drawn = now;
        Note(renderer.Log.get(), &IFrameSink::MeterUpdate);
    }
    const MeterPicture& bar = Drawn;
    // Drawn is already updated here, so a bar that has gone is remembered as gone.
    if (bar.Track.Width() <= 0) return;
    const IntRect& track = bar.Track;
    const uint32_t lit = bar.Clipped ? MeterClippedColour : MeterLitColour;
    const ColouredBox boxes[] = {
        {{track.left, track.top, track.right, bar.LitTop}, MeterTrackColour},
        {{track.left, bar.LitTop, track.right, track.bottom}, lit},
        {bar.Tick, MeterTickColour},
    };
    if (DrawColouredBoxes(renderer.Device.get(), boxes, std::size(boxes))) Note(renderer.Log.get(), &IFrameSink::Draw);
}
