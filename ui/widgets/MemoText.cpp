#include "ui/widgets/MemoText.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

namespace kolvanto::ui {

int memoLineCount(const QPlainTextEdit& memo)
{
    const QTextDocument* document = memo.document();
    const int blocks = document->blockCount();
    return document->lastBlock().text().isEmpty() ? blocks - 1 : blocks;
}

bool memoHasContent(const QPlainTextEdit& memo)
{
    const QTextDocument* document = memo.document();
    const QString first = document->firstBlock().text();
    if (first.isEmpty())
        return false; // empty, or it begins with a line break
    const char16_t code = first.at(0).unicode();
    if (code == 31)
        return first.size() > 1 || document->blockCount() > 1;
    return code > 31;
}

} // namespace kolvanto::ui
