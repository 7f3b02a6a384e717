#pragma once

#include <QPoint>
#include <QTextLayout>
#include <QTimer>

#include <memory>
#include <optional>

#include "ui/widgets/MemoEdit.h"
#include "ui/widgets/MemoHistory.h"
#include "ui/widgets/MemoLines.h"

namespace kolvanto::ui {

// The space between the memo's border and its text, as a plain text document keeps it.
inline constexpr int kMemoMargin = 4;

// How the caret moves on a key.
enum class MemoMove {
    PreviousChar,
    NextChar,
    PreviousWord,
    NextWord,
    PreviousLine,
    NextLine,
    PreviousPage,
    NextPage,
    StartOfLine,
    EndOfLine,
    StartOfText,
    EndOfText
};

// What a key does besides moving the caret.
enum class MemoCommand {
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
    SelectAll,
    Deselect,
    DeleteNext,
    DeletePrevious,
    DeleteStartOfWord,
    DeleteEndOfWord,
    DeleteEndOfLine,
    DeleteLine,
    NewLine
};

// What a memo holds besides its widgets: the text, the history, caret and selection, and the
// view's state. MemoEdit.cpp holds the editing, MemoEditView.cpp the geometry and painting,
// MemoEditKeys.cpp the keys, MemoEditMouse.cpp mouse, menu and input methods.
struct MemoEdit::State {
    explicit State(MemoEdit& edit);

    // Which signals a change of caret and selection owes.
    struct SelectionChange {
        bool caretMoved = false;
        bool selectionChanged = false;
        bool copyChanged = false;
    };
    struct HistoryState {
        bool undo = false;
        bool redo = false;
    };

    MemoPosition selectionStart() const { return std::min(anchor, caret); }
    MemoPosition selectionEnd() const { return std::max(anchor, caret); }
    bool hasSelection() const { return anchor != caret; }

    // Editing (MemoEdit.cpp).
    SelectionChange setSelectionQuietly(MemoPosition newAnchor, MemoPosition newCaret);
    void announce(SelectionChange change);
    void announce(HistoryState before);
    HistoryState historyState() const { return {history.canUndo(), history.canRedo()}; }
    // Moves anchor and caret (clamped) with the signals; does not scroll.
    void select(MemoPosition newAnchor, MemoPosition newCaret);
    // Replaces the text between two places with a text, as one step of the history.
    void replace(MemoPosition from, MemoPosition to, const QString& text, bool typed);
    void replaceSelection(const QString& text, bool typed);
    void textEdited(MemoPosition newAnchor, MemoPosition newCaret, HistoryState before);
    // Tells assistive technology of an edit at a place: the text taken out (nothing when it was
    // too long to be told) and the text now between the place and `end`.
    void announceEdit(MemoPosition at, const std::optional<QString>& removed, MemoPosition end) const;

    // Geometry (MemoEditView.cpp). Content x is measured from the text's left edge.
    int lineHeight() const;
    int visibleLines() const;
    int cursorWidth() const;
    std::unique_ptr<QTextLayout> layoutOf(const QString& text) const;
    const QTextLayout& layoutOfLine(int line) const;
    qreal xOf(MemoPosition position) const;
    int columnAtX(int line, qreal x, QTextLine::CursorPosition rounding = QTextLine::CursorBetweenCharacters) const;
    MemoPosition positionAt(QPoint viewportPoint) const;
    void updateScrollRanges();
    void noteWidth(qreal width);
    void fontChanged();
    void restartBlink();

    // Keys (MemoEditKeys.cpp).
    MemoPosition moved(MemoPosition from, MemoMove move) const;
    void moveCaret(MemoMove move, bool extend);
    void run(MemoCommand command);
    // Deletes the selection, else what the command names beside the caret.
    void deleteBy(MemoCommand command);

    MemoEdit& q;
    MemoLines lines;
    MemoHistory history;
    MemoPosition anchor;
    MemoPosition caret;
    // The x the caret keeps through moves up and down; negative while unset.
    qreal desiredX = -1;
    // The widest line laid out so far, in pixels: the horizontal scroll range.
    int widest = 0;
    bool caretShown = false;
    bool dragging = false;
    QPoint dragPoint;
    QTimer blinkTimer;
    QTimer dragScrollTimer;
    // Counts the edits, so that the one line laid out for caret moves is laid out again after one.
    quint64 revision = 0;
    mutable std::unique_ptr<QTextLayout> cachedLayout;
    mutable int cachedLine = -1;
    mutable quint64 cachedRevision = 0;
};

} // namespace kolvanto::ui
