/*
 * Exchanges all the lines at once, lets startOverWithNewText follow, and returns what the exchange
 * gave back.
 */
#include "ui/widgets/MemoEdit.h"

#include "ui/widgets/MemoEditState.h"

namespace kolvanto::ui {

std::vector<QString> MemoEdit::replaceLines(std::vector<QString> lines)
{
    std::vector<QString> old = m_state->lines.replaceLines(std::move(lines));
    startOverWithNewText();
    return old;
}

} // namespace kolvanto::ui
