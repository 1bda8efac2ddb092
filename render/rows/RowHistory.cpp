#include "render/rows/RowHistory.h"

#include "state/AppState.h"

#include <algorithm>
#include <cstddef>

namespace {

uint32_t Epoch = 0;

void InvalidateRows() { ++Epoch; }

}  // namespace

void SizeHistory() {
    App.History.assign(static_cast<size_t>(App.RowCount) * static_cast<size_t>(App.HistoryRowLength), 0);
    InvalidateRows();
}

void ClearHistory() {
    std::fill(App.History.begin(), App.History.end(), 0);
    InvalidateRows();
}

void ReleaseHistory() {
    App.History.clear();
    App.History.shrink_to_fit();
    InvalidateRows();
}

uint32_t RowsEpoch() { return Epoch; }
