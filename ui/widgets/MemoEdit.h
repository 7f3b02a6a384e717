#pragma once

#include <QAbstractScrollArea>
#include <QString>

#include <compare>
#include <memory>
#include <vector>

class QMenu;

namespace kolvanto::ui {

// A place in a memo's text: a 0-based line and the 0-based column (UTF-16 code units) in it.
struct MemoPosition {
    int line = 0;
    int column = 0;
    friend auto operator<=>(const MemoPosition&, const MemoPosition&) = default;
};

// A plain-text memo for logs and listings of any length: multi-line, editable, without word wrap
// and without scroll bars, holding its text as one string per line. A log of millions of lines
// loads in the time its text takes to decode: only the lines in view are laid out and painted.
//
// Line breaks: "\r\n", "\r", "\n" and U+2029 in text given to the memo (setPlainText,
// appendText, typing, pasting) each end a line; toPlainText() and selectedText() join lines with
// "\n". The text always has at least one line; a text ending in a line break ends in an empty line.
//
// Editing works as in a plain text field: caret and selection by keys (arrows, Home, End, PgUp,
// PgDn, Ctrl with them, Shift to select) and by mouse (click, drag, double click for a word, Shift
// click), typing and input methods, Backspace, Del, Enter, Ctrl+Z/Ctrl+Y (and Alt+Backspace
// through the window's action), Ctrl+X/C/V/A, a context menu with the window's German edit texts.
// Tab moves the focus on, never inserts a tab. The caret is kept in view; the mouse wheel scrolls.
// A key that one of the window's enabled actions has as its shortcut is the action's (the memo
// keeps only a disabled edit action's key: Del deletes the next character while "Löschen" is
// disabled).
//
// Assistive technology reads the memo through its accessible interface (MemoAccessible.h): text,
// caret, selection and edits, named by the widget's accessibleName.
class MemoEdit : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit MemoEdit(QWidget* parent = nullptr);
    ~MemoEdit() override;

    // The whole text. setPlainText puts the caret at the start, scrolls to the top, clears the
    // undo history and emits textChanged once.
    void setPlainText(const QString& text);
    QString toPlainText() const;
    void clear();

    // Adds text at the end of the last line (line breaks in it start new lines) without touching
    // caret, selection or undo history: for filling the memo in steps. Emits textChanged once.
    void appendText(const QString& text);

    // Takes the lines of a whole text as setPlainText would take that text (caret at the start,
    // nothing to undo, textChanged once), without copying a line, and gives back the store of the
    // lines held before (see MemoLines::replaceLines), for the caller to let go of where it costs
    // the window nothing.
    std::vector<QString> replaceLines(std::vector<QString> lines);

    int lineCount() const;                // at least 1
    const QString& line(int index) const; // 0 <= index < lineCount()
    bool isEmpty() const;                 // one empty line

    // Caret and selection. The caret is where the selection ends; without a selection the anchor
    // is the caret.
    MemoPosition caret() const;
    MemoPosition anchor() const;
    bool hasSelection() const;
    QString selectedText() const;
    // Moves anchor and caret (clamped to the text); emits cursorPositionChanged and
    // selectionChanged when they change. Does not scroll: see ensureCaretVisible.
    void setSelection(MemoPosition anchor, MemoPosition caret);
    void setCaret(MemoPosition caret);
    void selectLine(int line); // the whole line without its line break
    void selectAll();
    void ensureCaretVisible();
    // The caret's rectangle in viewport coordinates.
    QRect caretRect() const;
    // The topmost line in view.
    int firstVisibleLine() const;
    // Scrolls as little as needed to show that place; caret and selection stay.
    void ensureVisible(MemoPosition position);

    // The text as assistive technology counts it: offsets into toPlainText(), where a line break
    // is one character. Neither copies the text nor walks all of it.
    qint64 characterCount() const;
    qint64 offsetOf(MemoPosition position) const;
    MemoPosition positionOf(qint64 offset) const; // clamped to the text
    // The text between two places (clamped, in either order).
    QString text(MemoPosition from, MemoPosition to) const;
    // The rectangle of the character at a place (at a line's end, of its line break) and the
    // character under a point, both in viewport coordinates.
    QRect characterRect(MemoPosition position) const;
    MemoPosition characterAt(QPoint viewportPoint) const;

    // Edits at the caret, each one step of the undo history. Typing merges into one step until
    // the caret moves elsewhere.
    void insertText(const QString& text); // replaces the selection
    // Replaces the text between two places (clamped, in either order); the caret ends after it.
    void replaceText(MemoPosition from, MemoPosition to, const QString& text);
    void removeSelectedText();
    void cut();
    void copy() const;
    void paste();
    void undo();
    void redo();
    bool isUndoAvailable() const;
    bool isRedoAvailable() const;

signals:
    void textChanged();
    void cursorPositionChanged();
    void selectionChanged();
    void undoAvailable(bool available);
    void redoAvailable(bool available);
    void copyAvailable(bool available);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    struct State;
    // After the whole text was replaced: caret and scroll at the start, nothing to undo, and the
    // signals and accessibility events of such a change.
    void startOverWithNewText();

    std::unique_ptr<State> m_state;
};

} // namespace kolvanto::ui
