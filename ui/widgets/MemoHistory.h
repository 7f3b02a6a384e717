#pragma once

#include <QString>

#include <cstddef>
#include <vector>

#include "ui/widgets/MemoEdit.h"

namespace kolvanto::ui {

// One edit of a memo's text: at a place, a text taken out and a text put in, with the selection
// before and after, so that it can be undone and done again.
struct MemoEditStep {
    MemoPosition from;
    QString removed;
    QString inserted;
    MemoPosition anchorBefore;
    MemoPosition caretBefore;
    MemoPosition anchorAfter;
    MemoPosition caretAfter;
};

// The undo history of a memo: the steps done, and after an undo the steps that can be done again.
// A new step drops those. Typed text goes on the last step while the caret stays where the
// typing left it.
class MemoHistory {
public:
    void clear();
    // Records a step done. A typed step without removed text merges into the step before when
    // that one was typed too and ends where this one begins.
    void record(MemoEditStep step, bool typed);
    // The next typed text starts a step of its own.
    void closeTyping() { m_typingOpen = false; }

    bool canUndo() const { return m_done > 0; }
    bool canRedo() const { return m_done < m_steps.size(); }
    // The step to undo (canUndo() must hold); it becomes the next step to redo.
    const MemoEditStep& takeUndo();
    // The step to redo (canRedo() must hold).
    const MemoEditStep& takeRedo();

private:
    std::vector<MemoEditStep> m_steps;
    std::size_t m_done = 0;
    bool m_typingOpen = false;
};

} // namespace kolvanto::ui
