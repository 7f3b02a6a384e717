#include "ui/widgets/MemoEdit.h"

#include <QScrollBar>

#include "ui/widgets/MemoEditState.h"

namespace kolvanto::ui {

std::vector<QString> MemoEdit::replaceLines(std::vector<QString> lines)
{
    State& state = *m_state;
    const bool hadSelection = state.hasSelection();
    const State::HistoryState before = state.historyState();
    std::vector<QString> old = state.lines.replaceLines(std::move(lines));
    state.history.clear();
    state.anchor = {};
    state.caret = {};
    state.desiredX = -1;
    state.widest = 0;
    ++state.revision;
    state.updateScrollRanges();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    state.restartBlink();
    viewport()->update();
    emit textChanged();
    emit cursorPositionChanged();
    if (hadSelection) {
        emit selectionChanged();
        emit copyAvailable(false);
    }
    state.announce(before);
    return old;
}

} // namespace kolvanto::ui
