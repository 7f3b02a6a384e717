/*
 * Holds the editing core of a plain-text field: the text kept as lines, anchor and caret, undo and
 * redo, scrolling, and the signals that tell of changes. Edits made through replace(), undo() and
 * redo() change the lines first, tell assistive technology, and end in textEdited(), which puts
 * caret and scroll position right before it emits signals. Plain selection changes go through
 * select(). Setting the whole text and appending have paths of their own and record no undo step.
 */
#include "ui/widgets/MemoEdit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>

#include <cmath>

#include "ui/widgets/MemoAccessible.h"
#include "ui/widgets/MemoEditState.h"

namespace kolvanto::ui {

MemoEdit::State::State(MemoEdit& edit) : q(edit)
{
    // Repaints just the caret's rectangle, widened by two pixels on either side, so a blink costs
    // no full repaint. Using q as context ends the connection with the widget.
    QObject::connect(&blinkTimer, &QTimer::timeout, &q, [this] {
        caretShown = !caretShown;
        q.viewport()->update(q.caretRect().adjusted(-2, 0, 2, 0));
    });
    dragScrollTimer.setInterval(50);
    // Repeats the last drag step while the mouse rests outside the view. Each tick scrolls towards
    // the caret, so the same dragPoint lands on text further on at the next tick.
    QObject::connect(&dragScrollTimer, &QTimer::timeout, &q, [this] {
        select(anchor, positionAt(dragPoint));
        q.ensureCaretVisible();
    });
}

// Stores the clamped positions and reports what changed, but emits nothing, so that a caller can
// finish its own updates before announce(). Moving a bare caret from column 3 to 4 sets caretMoved
// alone; stretching it from 3 to 5 with the anchor left at 3 sets all three flags.
MemoEdit::State::SelectionChange MemoEdit::State::setSelectionQuietly(MemoPosition newAnchor, MemoPosition newCaret)
{
    newAnchor = lines.clamp(newAnchor);
    newCaret = lines.clamp(newCaret);
    const bool had = hasSelection();
    const bool has = newAnchor != newCaret;
    SelectionChange change;
    change.caretMoved = newCaret != caret;
    change.selectionChanged = (had || has) && (newAnchor != anchor || newCaret != caret);
    change.copyChanged = had != has;
    anchor = newAnchor;
    caret = newCaret;
    if (change.caretMoved || change.selectionChanged) {
        restartBlink();
        q.viewport()->update();
    }
    return change;
}

void MemoEdit::State::announce(SelectionChange change)
{
    notifyMemoSelection(q, change.caretMoved, change.selectionChanged);
    if (change.caretMoved)
        emit q.cursorPositionChanged();
    if (change.selectionChanged)
        emit q.selectionChanged();
    // The flag says only that the state flipped; the value sent is read from the selection as it
    // is now.
    if (change.copyChanged)
        emit q.copyAvailable(hasSelection());
}

// Compares with a state the caller must have taken before it touched the history; otherwise both
// sides are equal and no signal goes out.
void MemoEdit::State::announce(HistoryState before)
{
    const HistoryState now = historyState();
    if (now.undo != before.undo)
        emit q.undoAvailable(now.undo);
    if (now.redo != before.redo)
        emit q.redoAvailable(now.redo);
}

void MemoEdit::State::select(MemoPosition newAnchor, MemoPosition newCaret)
{
    const SelectionChange change = setSelectionQuietly(newAnchor, newCaret);
    // A real move ends the running typing step, so text typed afterwards is undone separately.
    // Selecting the same places again leaves the step open.
    if (change.caretMoved || change.selectionChanged)
        history.closeTyping();
    announce(change);
}

void MemoEdit::State::replace(MemoPosition from, MemoPosition to, const QString& text, bool typed)
{
    if (from == to && text.isEmpty())
        return;
    // Built before the lines change, because it reads the text about to go and the anchor and
    // caret that undo will bring back. The places after the edit are filled in once the insertion
    // has returned its end.
    MemoEditStep step{from, lines.text(from, to), text, anchor, caret, {}, {}};
    if (from != to)
        lines.remove(from, to);
    const MemoPosition end = lines.insert(from, text);
    // Must come before the step is moved into the history, since it still reads step.removed.
    announceEdit(from, step.removed, end);
    step.anchorAfter = end;
    step.caretAfter = end;
    const HistoryState before = historyState();
    history.record(std::move(step), typed);
    textEdited(end, end, before);
}

void MemoEdit::State::replaceSelection(const QString& text, bool typed)
{
    replace(selectionStart(), selectionEnd(), text, typed);
}

// Call it once the new text is in the lines, as the inserted part is read back from there. An
// empty optional means the old text was not kept, which differs from an empty string, meaning that
// nothing was removed.
void MemoEdit::State::announceEdit(MemoPosition at, const std::optional<QString>& removed, MemoPosition end) const
{
    if (!memoAccessibilityActive())
        return;
    // The inserted length comes from two offsets, so a text over the limit is never copied just to
    // be dropped.
    if (!removed || removed->size() > kMemoToldTextLimit ||
        lines.offsetOf(end) - lines.offsetOf(at) > kMemoToldTextLimit)
        return;
    notifyMemoTextChange(q, at, memoLineBreaksAsLineFeeds(*removed), lines.text(at, end));
}

void MemoEdit::State::textEdited(MemoPosition newAnchor, MemoPosition newCaret, HistoryState before)
{
    ++revision;
    desiredX = -1;
    const SelectionChange change = setSelectionQuietly(newAnchor, newCaret);
    // The ranges are updated before scrolling because a scroll bar clamps its value: a line just
    // added at the bottom would otherwise lie beyond the old maximum.
    updateScrollRanges();
    q.ensureCaretVisible();
    // Needed even though the selection may have asked for a repaint: deleting the character after
    // the caret changes the text while the caret stays put.
    q.viewport()->update();
    emit q.textChanged();
    announce(change);
    announce(before);
}

MemoEdit::MemoEdit(QWidget* parent) : QAbstractScrollArea(parent), m_state(std::make_unique<State>(*this))
{
    installMemoAccessibility();
    // The hidden scroll bars still hold the scroll position. The vertical one counts lines, the
    // horizontal one pixels, hence the different single steps below.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAcceptDrops(false);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(20);
    m_state->updateScrollRanges();
}

// Defaulted here and not in the header, where State is only declared: the unique_ptr needs the
// complete type to delete it.
MemoEdit::~MemoEdit() = default;

void MemoEdit::setPlainText(const QString& text)
{
    State& state = *m_state;
    std::optional<QString> oldText;
    // The old text has to be copied before setText() drops it, and is copied only if someone
    // listens and it is short enough to be told.
    if (memoAccessibilityActive() && state.lines.characterCount() <= kMemoToldTextLimit)
        oldText = state.lines.plainText();
    state.lines.setText(text);
    state.announceEdit({}, oldText, state.lines.end());
    startOverWithNewText();
}

void MemoEdit::startOverWithNewText()
{
    State& state = *m_state;
    // Selection and history state are read before the reset, as the signals at the end depend on
    // what was there before.
    const bool hadSelection = state.hasSelection();
    const State::HistoryState before = state.historyState();
    state.history.clear();
    state.anchor = {};
    state.caret = {};
    state.desiredX = -1;
    // Forgets the width of the old text before the scroll ranges are computed anew.
    state.widest = 0;
    ++state.revision;
    state.updateScrollRanges();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    state.restartBlink();
    viewport()->update();
    emit textChanged();
    notifyMemoSelection(*this, true, hadSelection);
    emit cursorPositionChanged();
    if (hadSelection) {
        emit selectionChanged();
        emit copyAvailable(false);
    }
    state.announce(before);
}

QString MemoEdit::toPlainText() const
{
    return m_state->lines.plainText();
}

void MemoEdit::clear()
{
    setPlainText(QString());
}

void MemoEdit::appendText(const QString& text)
{
    if (text.isEmpty())
        return;
    State& state = *m_state;
    const MemoPosition end = state.lines.end();
    state.lines.append(text);
    // The empty string says that nothing was removed. Text added behind the end moves no existing
    // place, so caret, selection and recorded steps stay valid.
    state.announceEdit(end, QString(), state.lines.end());
    ++state.revision;
    state.updateScrollRanges();
    viewport()->update();
    emit textChanged();
}

int MemoEdit::lineCount() const
{
    return m_state->lines.count();
}

const QString& MemoEdit::line(int index) const
{
    return m_state->lines.at(index);
}

bool MemoEdit::isEmpty() const
{
    return m_state->lines.isEmpty();
}

MemoPosition MemoEdit::caret() const
{
    return m_state->caret;
}

MemoPosition MemoEdit::anchor() const
{
    return m_state->anchor;
}

bool MemoEdit::hasSelection() const
{
    return m_state->hasSelection();
}

QString MemoEdit::selectedText() const
{
    return m_state->lines.text(m_state->selectionStart(), m_state->selectionEnd());
}

void MemoEdit::setSelection(MemoPosition anchor, MemoPosition caret)
{
    m_state->desiredX = -1;
    m_state->select(anchor, caret);
}

void MemoEdit::setCaret(MemoPosition caret)
{
    setSelection(caret, caret);
}

void MemoEdit::selectLine(int line)
{
    // An index out of range is brought into the text first, as the line's length is read next.
    const int clamped = m_state->lines.clamp({line, 0}).line;
    setSelection({clamped, 0}, {clamped, static_cast<int>(m_state->lines.at(clamped).size())});
}

void MemoEdit::selectAll()
{
    setSelection({}, m_state->lines.end());
}

void MemoEdit::ensureCaretVisible()
{
    ensureVisible(m_state->caret);
}

void MemoEdit::ensureVisible(MemoPosition position)
{
    State& state = *m_state;
    position = state.lines.clamp(position);
    QScrollBar* vertical = verticalScrollBar();
    const int page = state.visibleLines();
    if (position.line < vertical->value())
        vertical->setValue(position.line);
    else if (position.line >= vertical->value() + page)
        vertical->setValue(position.line - page + 1);

    const qreal x = state.xOf(position);
    // Noted before the horizontal bar is set, because setValue() clamps to the bar's range.
    state.noteWidth(x);
    QScrollBar* horizontal = horizontalScrollBar();
    const int width = viewport()->width();
    const int left = static_cast<int>(std::floor(x));
    const int right = static_cast<int>(std::ceil(x)) + 2 * kMemoMargin + state.cursorWidth();
    if (left < horizontal->value())
        horizontal->setValue(left);
    else if (right > horizontal->value() + width)
        horizontal->setValue(right - width);
}

// The rectangle is relative to the scroll position and may lie outside the viewport: a caret above
// the first visible line gets a y below the margin or negative.
QRect MemoEdit::caretRect() const
{
    const State& state = *m_state;
    const int x = static_cast<int>(std::floor(state.xOf(state.caret))) + kMemoMargin - horizontalScrollBar()->value();
    const int y = (state.caret.line - firstVisibleLine()) * state.lineHeight() + kMemoMargin;
    return {x, y, state.cursorWidth(), state.lineHeight()};
}

int MemoEdit::firstVisibleLine() const
{
    return verticalScrollBar()->value();
}

void MemoEdit::insertText(const QString& text)
{
    m_state->replaceSelection(text, false);
}

void MemoEdit::replaceText(MemoPosition from, MemoPosition to, const QString& text)
{
    from = m_state->lines.clamp(from);
    to = m_state->lines.clamp(to);
    m_state->replace(std::min(from, to), std::max(from, to), text, false);
}

qint64 MemoEdit::characterCount() const
{
    return m_state->lines.characterCount();
}

qint64 MemoEdit::offsetOf(MemoPosition position) const
{
    return m_state->lines.offsetOf(position);
}

MemoPosition MemoEdit::positionOf(qint64 offset) const
{
    return m_state->lines.positionOf(offset);
}

QString MemoEdit::text(MemoPosition from, MemoPosition to) const
{
    from = m_state->lines.clamp(from);
    to = m_state->lines.clamp(to);
    return m_state->lines.text(std::min(from, to), std::max(from, to));
}

void MemoEdit::removeSelectedText()
{
    if (hasSelection())
        m_state->replaceSelection(QString(), false);
}

void MemoEdit::cut()
{
    if (!hasSelection())
        return;
    copy();
    removeSelectedText();
}

void MemoEdit::copy() const
{
    if (hasSelection())
        QGuiApplication::clipboard()->setText(selectedText());
}

void MemoEdit::paste()
{
    const QString text = QGuiApplication::clipboard()->text();
    // A clipboard without text, such as one holding an image, must leave the selection alone;
    // inserting an empty string would delete it.
    if (!text.isEmpty())
        insertText(text);
}

void MemoEdit::undo()
{
    State& state = *m_state;
    if (!state.history.canUndo())
        return;
    const State::HistoryState before = state.historyState();
    const MemoEditStep& step = state.history.takeUndo();
    state.lines.remove(step.from, memoTextEnd(step.from, step.inserted));
    // The insertion runs first, as an argument, so announceEdit() finds the restored text in
    // place. The roles are swapped: what the edit inserted is now the removed text.
    state.announceEdit(step.from, step.inserted, state.lines.insert(step.from, step.removed));
    // The positions are passed by value, so step is no longer needed once signals go out and slots
    // may edit again.
    state.textEdited(step.anchorBefore, step.caretBefore, before);
}

void MemoEdit::redo()
{
    State& state = *m_state;
    if (!state.history.canRedo())
        return;
    const State::HistoryState before = state.historyState();
    const MemoEditStep& step = state.history.takeRedo();
    // Mirrors undo(): takes out the text the edit had removed, puts its insertion back, and
    // restores the places held after the edit.
    state.lines.remove(step.from, memoTextEnd(step.from, step.removed));
    state.announceEdit(step.from, step.removed, state.lines.insert(step.from, step.inserted));
    state.textEdited(step.anchorAfter, step.caretAfter, before);
}

bool MemoEdit::isUndoAvailable() const
{
    return m_state->history.canUndo();
}

bool MemoEdit::isRedoAvailable() const
{
    return m_state->history.canRedo();
}

} // namespace kolvanto::ui
