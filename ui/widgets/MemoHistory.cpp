#include "ui/widgets/MemoHistory.h"

#include <utility>

namespace kolvanto::ui {

void MemoHistory::clear()
{
    m_steps.clear();
    m_done = 0;
    m_typingOpen = false;
}

void MemoHistory::record(MemoEditStep step, bool typed)
{
    m_steps.resize(m_done);
    if (typed && m_typingOpen && !m_steps.empty() && step.removed.isEmpty()) {
        MemoEditStep& last = m_steps.back();
        // Typing leaves the caret at the end of the typed text.
        if (last.caretAfter == step.from) {
            last.inserted += step.inserted;
            last.anchorAfter = step.anchorAfter;
            last.caretAfter = step.caretAfter;
            return;
        }
    }
    m_steps.push_back(std::move(step));
    m_done = m_steps.size();
    m_typingOpen = typed;
}

const MemoEditStep& MemoHistory::takeUndo()
{
    m_typingOpen = false;
    return m_steps[--m_done];
}

const MemoEditStep& MemoHistory::takeRedo()
{
    m_typingOpen = false;
    return m_steps[m_done++];
}

} // namespace kolvanto::ui
