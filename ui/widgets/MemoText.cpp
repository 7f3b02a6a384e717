#include "ui/widgets/MemoText.h"

#include "ui/widgets/MemoEdit.h"

namespace kolvanto::ui {

int memoLineCount(const MemoEdit& memo)
{
    const int lines = memo.lineCount();
    return memo.line(lines - 1).isEmpty() ? lines - 1 : lines;
}

bool memoHasContent(const MemoEdit& memo)
{
    const QString& first = memo.line(0);
    if (first.isEmpty())
        return false; // empty, or it begins with a line break
    const char16_t code = first.at(0).unicode();
    if (code == 31)
        return first.size() > 1 || memo.lineCount() > 1;
    return code > 31;
}

} // namespace kolvanto::ui
