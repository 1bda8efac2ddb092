#!/bin/sh
# Runs check_layers.sh over made-up trees: it must pass includes that point down
# or stay in their folder, and fail one that points up, sideways or elsewhere.
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
expect() {  # expect pass|fail NAME FILE LINE
  verdict=$1 name=$2
  rm -rf "$work/tree"
  mkdir -p "$work/tree/state" "$work/tree/render"
  printf '#include "state/AppState.h"\n' > "$work/tree/render/Ok.cpp"
  mkdir -p "$work/tree/$(dirname "$3")"
  printf '%s\n' "$4" > "$work/tree/$3"
  if sh "$here/check_layers.sh" "$work/tree" >/dev/null 2>&1; then got=pass; else got=fail; fi
  if [ "$got" != "$verdict" ]; then echo "$name: expected $verdict, got $got"; failures=$((failures + 1)); fi
}
expect pass down      shell/Loop.cpp      '#include "render/Frame.h"'
expect pass own       render/Frame.cpp    '#include "render/Frame.h"'
expect pass system    state/AppState.h    '#include <atomic>'
expect pass spaced    saver/Run.cpp       '#  include  "shell/FrameLoop.h"'
expect fail up        state/AppState.h    '#include "render/Frame.h"'
expect fail up-two    analysis/fft/Fft.cpp '#include "shell/FrameLoop.h"'
expect fail sideways  capture/Capture.cpp '#include "render/RowScene.h"'
expect fail sibling   saver/Run.cpp       '#include "analyser/AnalyserRun.h"'
expect fail unknown   render/Frame.cpp    '#include "app/AppState.h"'
expect fail header    render/Frame.h      '#include "shell/Commands.h"'
expect pass capture-down     capture/Capture.cpp               '#include "capture/wavein/WaveInSource.h"'
expect pass capture-inner    capture/wavein/WaveInSource.cpp   '#include "capture/core/Resampler.h"'
expect pass capture-own-sub  capture/engine/Stream.cpp         '#include "capture/engine/Ref.h"'
expect pass capture-below    capture/core/Resampler.cpp        '#include "state/AppState.h"'
expect fail capture-up       capture/core/Resampler.cpp        '#include "capture/base/Source.h"'
expect fail capture-to-top   capture/wavein/WaveInSource.cpp   '#include "capture/CaptureRun.h"'
expect fail capture-sources  capture/engine/Stream.cpp         '#include "capture/wavein/Port.h"'
expect fail capture-unknown  capture/Capture.cpp               '#include "capture/other/Thing.h"'
expect fail into-capture-sub render/Frame.cpp                  '#include "capture/core/Resampler.h"'
# A sub-folder divided again (capture/engine/) is checked part by part below it.
expect pass engine-nested-down capture/engine/watch/Watch.cpp  '#include "capture/engine/port/Port.h"'
expect fail engine-nested-up   capture/engine/port/Port.cpp    '#include "capture/engine/watch/Watch.h"'
expect pass engine-to-nested   capture/engine/Source.cpp       '#include "capture/engine/endpoints/Stream.h"'
expect fail engine-unlisted    capture/engine/Source.cpp       '#include "capture/engine/other/Thing.h"'
expect fail engine-to-sources  capture/engine/port/Port.cpp    '#include "capture/sources/SourceList.h"'
expect pass analysis-down    analysis/BlockAnalysis.cpp        '#include "analysis/fft/Fft.h"'
expect pass analysis-own-sub analysis/fft/Fft.cpp              '#include "analysis/fft/FftTables.h"'
expect pass fft-below        analysis/fft/Fft.cpp              '#include "state/AppState.h"'
expect fail fft-up           analysis/fft/Fft.cpp              '#include "analysis/spectrum/SpectrumSteps.h"'
expect fail analysis-unknown analysis/BlockAnalysis.cpp        '#include "analysis/other/Thing.h"'
expect pass fft-from-above   render/RowScene.cpp               '#include "analysis/fft/Fft.h"'
expect pass render-down      render/Frame.cpp                  '#include "render/text/TextFont.h"'
expect pass render-core      render/overlay/Labels.cpp         '#include "render/core/DeviceSizes.h"'
expect pass render-rows      render/device/PictureCache.h      '#include "render/rows/RowRing.h"'
expect pass render-own-sub   render/rows/RowRing.h             '#include "render/rows/VertexBins.h"'
expect pass render-below     render/core/Matrix.cpp            '#include "state/IntRect.h"'
expect fail render-up        render/core/FrequencyAxis.cpp     '#include "render/rows/VertexBins.h"'
expect fail render-to-top    render/device/Device.cpp          '#include "render/Frame.h"'
expect fail render-sideways  render/overlay/lines/Readout.cpp        '#include "render/rows/LiveRow.h"'
expect fail render-device    render/rows/LiveRow.cpp           '#include "render/device/FrameLog.h"'
expect pass text-to-device   render/device/Device.cpp          '#include "render/text/TextFont.h"'
expect fail text-up          render/text/TextFont.cpp          '#include "render/device/Device.h"'
expect fail text-sideways    render/text/GlyphAtlas.cpp        '#include "render/overlay/Labels.h"'
expect fail render-unknown   render/Frame.cpp                  '#include "render/Geometry/Rows.h"'
expect fail render-unlisted  render/extra/Thing.cpp            '#include "render/core/Matrix.h"'
expect fail into-render-sub  capture/Capture.cpp               '#include "render/core/Matrix.h"'
expect pass shell-render-sub shell/FrameLoop.cpp               '#include "render/core/DeviceSizes.h"'
# The layers come from the table: one that puts render/ below capture/ lets
# capture/ include it, and a row without a layer fails the check.
expect_table() {  # expect_table pass|fail NAME TABLE-TEXT
  rm -rf "$work/tree"
  mkdir -p "$work/tree/capture" "$work/tree/render"
  printf '#include "render/Frame.h"\n' > "$work/tree/capture/Capture.cpp"
  printf '%s\n' "$3" > "$work/table"
  if sh "$here/check_layers.sh" "$work/tree" "$work/table" >/dev/null 2>&1; then got=pass; else got=fail; fi
  if [ "$got" != "$1" ]; then echo "$2: expected $1, got $got"; failures=$((failures + 1)); fi
}
expect_table fail table-beside  "$(printf 'render 2\ncapture 2')"
expect_table pass table-below   "$(printf '# a comment\n\nrender 1\ncapture 2')"
expect_table fail table-missing "$(printf 'capture 2')"
expect_table fail table-bad-row "$(printf 'render\ncapture 2')"
[ $failures -eq 0 ] && echo "check_layers.sh: all cases as expected"
exit $failures
