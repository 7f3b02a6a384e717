// The memo's geometry and painting: only the lines in view are laid out, one QTextLayout each.

#include "ui/widgets/MemoEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTextOption>

#include <algorithm>
#include <cmath>

#include "ui/widgets/MemoEditState.h"

namespace kolvanto::ui {

namespace {

// The tab stop distance of a plain text document.
constexpr qreal kTabStopDistance = 80;
// Wide enough for any line: lines are never wrapped, the width only bounds the layout.
constexpr qreal kLineWidth = 1.0e7;

} // namespace

int MemoEdit::State::lineHeight() const
{
    // At least 1, because visibleLines and positionAt divide by it.
    return std::max(1, QFontMetrics(q.font()).lineSpacing());
}

int MemoEdit::State::visibleLines() const
{
    // Counts whole lines only: a viewport 200 high with lines of 16 gives (200 - 8) / 16 = 12. The
    // minimum of 1 keeps page moves going in a very small view.
    return std::max(1, (q.viewport()->height() - 2 * kMemoMargin) / lineHeight());
}

int MemoEdit::State::cursorWidth() const
{
    return std::max(1, q.style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, &q));
}

std::unique_ptr<QTextLayout> MemoEdit::State::layoutOf(const QString& text) const
{
    auto layout = std::make_unique<QTextLayout>(text, q.font(), q.viewport());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(kTabStopDistance);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    // One line is enough for the whole text, as wrapping is off; the other methods rely on this
    // when they ask for lineAt(0).
    QTextLine line = layout->createLine();
    line.setLeadingIncluded(true);
    line.setLineWidth(kLineWidth);
    line.setPosition(QPointF(0, 0));
    layout->endLayout();
    return layout;
}

// Keeps one layout, valid for one line and one revision. Whatever changes text or font has to
// raise revision, or old positions are returned. The reference lasts only until a call for another
// line or revision replaces the layout.
const QTextLayout& MemoEdit::State::layoutOfLine(int line) const
{
    if (!cachedLayout || cachedLine != line || cachedRevision != revision) {
        cachedLayout = layoutOf(lines.at(line));
        cachedLine = line;
        cachedRevision = revision;
    }
    return *cachedLayout;
}

qreal MemoEdit::State::xOf(MemoPosition position) const
{
    return layoutOfLine(position.line).lineAt(0).cursorToX(position.column);
}

int MemoEdit::State::columnAtX(int line, qreal x, QTextLine::CursorPosition rounding) const
{
    return layoutOfLine(line).lineAt(0).xToCursor(x, rounding);
}

MemoPosition MemoEdit::State::positionAt(QPoint viewportPoint) const
{
    // Rounding down matters above the text: at y 0 with a line height of 16, -4 / 16 gives row -1,
    // the line above the view, where a plain cast would give 0. Dragging upwards depends on that.
    const int row = static_cast<int>(std::floor(static_cast<double>(viewportPoint.y() - kMemoMargin) / lineHeight()));
    const int line = std::clamp(q.firstVisibleLine() + row, 0, lines.count() - 1);
    const qreal x = viewportPoint.x() - kMemoMargin + q.horizontalScrollBar()->value();
    return {line, columnAtX(line, x)};
}

QRect MemoEdit::characterRect(MemoPosition position) const
{
    const State& state = *m_state;
    position = state.lines.clamp(position);
    const QTextLine line = state.layoutOfLine(position.line).lineAt(0);
    const qreal left = line.cursorToX(position.column);
    // A line break is as wide as a blank.
    const qreal right = position.column < state.lines.at(position.line).size()
                            ? line.cursorToX(position.column + 1)
                            : left + QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' '));
    // In right-to-left text the next column lies to the left, so the smaller x is the edge and the
    // width is taken without its sign.
    const int x = static_cast<int>(std::floor(std::min(left, right))) + kMemoMargin - horizontalScrollBar()->value();
    const int y = (position.line - firstVisibleLine()) * state.lineHeight() + kMemoMargin;
    return {x, y, std::max(1, static_cast<int>(std::ceil(std::abs(right - left)))), state.lineHeight()};
}

MemoPosition MemoEdit::characterAt(QPoint viewportPoint) const
{
    const State& state = *m_state;
    const MemoPosition row = state.positionAt(viewportPoint);
    const qreal x = viewportPoint.x() - kMemoMargin + horizontalScrollBar()->value();
    // positionAt rounds to the nearest gap between characters, which can lie after the one pointed
    // at; this rounding names the character under the point.
    return {row.line, state.columnAtX(row.line, x, QTextLine::CursorOnCharacter)};
}

void MemoEdit::State::updateScrollRanges()
{
    const int page = visibleLines();
    QScrollBar* vertical = q.verticalScrollBar();
    // The vertical bar counts lines, not pixels: 40 lines with a page of 12 give a range of 0 to
    // 28.
    vertical->setRange(0, std::max(0, lines.count() - page));
    vertical->setPageStep(page);
    const int width = q.viewport()->width();
    QScrollBar* horizontal = q.horizontalScrollBar();
    // The range leaves room for both margins and for a caret standing after the widest line.
    horizontal->setRange(0, std::max(0, widest + 2 * kMemoMargin + cursorWidth() - width));
    horizontal->setPageStep(std::max(1, width));
}

void MemoEdit::State::noteWidth(qreal width)
{
    const int pixels = static_cast<int>(std::ceil(width));
    // The width only grows until fontChanged sets it back, and the early return spares paintEvent
    // a range update for each line it draws.
    if (pixels <= widest)
        return;
    widest = pixels;
    updateScrollRanges();
}

void MemoEdit::State::fontChanged()
{
    // Raising the revision makes layoutOfLine discard the layout built with the old font. The
    // widest line is measured afresh as lines are painted.
    ++revision;
    widest = 0;
    updateScrollRanges();
    q.viewport()->update();
}

void MemoEdit::State::restartBlink()
{
    if (!q.hasFocus())
        return;
    // The caret shows at once and the blink starts over. A flash time of 0 or less means no
    // blinking, so the timer stops and the caret stays visible.
    caretShown = true;
    const int flashTime = QApplication::cursorFlashTime();
    if (flashTime > 0)
        blinkTimer.start(flashTime / 2);
    else
        blinkTimer.stop();
}

void MemoEdit::paintEvent(QPaintEvent* event)
{
    State& state = *m_state;
    QPainter painter(viewport());
    const QPalette& colors = palette();
    const QPalette::ColorGroup group = !isEnabled() ? QPalette::Disabled : QPalette::Active;
    // A memo without the focus keeps showing its selection, in the inactive colours.
    const QPalette::ColorGroup selectionGroup =
        !isEnabled() ? QPalette::Disabled : (hasFocus() ? QPalette::Active : QPalette::Inactive);
    QTextCharFormat selectionFormat;
    selectionFormat.setBackground(colors.brush(selectionGroup, QPalette::Highlight));
    selectionFormat.setForeground(colors.brush(selectionGroup, QPalette::HighlightedText));
    painter.setPen(colors.color(group, QPalette::Text));

    const int height = state.lineHeight();
    const int first = firstVisibleLine();
    const int left = kMemoMargin - horizontalScrollBar()->value();
    const QRect area = event->rect();
    const MemoPosition start = state.selectionStart();
    const MemoPosition end = state.selectionEnd();
    for (int index = first; index < state.lines.count(); ++index) {
        const int top = kMemoMargin + (index - first) * height;
        if (top > area.bottom())
            break;
        if (top + height < area.top())
            continue;
        const QString& text = state.lines.at(index);
        // Laid out separately from the cached line, so that painting does not displace the layout
        // kept for caret moves.
        const std::unique_ptr<QTextLayout> layout = state.layoutOf(text);
        // Widths become known only through painting, so the horizontal range can grow as longer
        // lines come into view.
        state.noteWidth(layout->lineAt(0).naturalTextWidth());
        QList<QTextLayout::FormatRange> selections;
        if (state.hasSelection() && index >= start.line && index <= end.line) {
            const int from = index == start.line ? start.column : 0;
            // A selected line break shows as the space after the line's text.
            const int to = index == end.line ? end.column : static_cast<int>(text.size()) + 1;
            if (to > from)
                selections.append({from, to - from, selectionFormat});
        }
        const QPointF origin(left, top);
        layout->draw(&painter, origin, selections);
        if (index == state.caret.line && state.caretShown && hasFocus())
            layout->drawCursor(&painter, origin, state.caret.column, state.cursorWidth());
    }
}

void MemoEdit::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    m_state->updateScrollRanges();
}

void MemoEdit::scrollContentsBy(int /*dx*/, int /*dy*/)
{
    // The scroll offsets are read from the bars while painting, so a full repaint takes the place
    // of shifting the old picture.
    viewport()->update();
}

void MemoEdit::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    m_state->restartBlink();
    viewport()->update();
}

void MemoEdit::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // The timer stops before the caret is hidden, so no later tick shows it again in a memo
    // without the focus.
    m_state->blinkTimer.stop();
    m_state->caretShown = false;
    viewport()->update();
}

} // namespace kolvanto::ui
