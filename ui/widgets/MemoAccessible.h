#pragma once

#include <QAccessibleWidget>
#include <QString>

#include "ui/widgets/MemoEdit.h"

namespace kolvanto::ui {

// The longest text an edit event carries. A longer change (a log loaded, a listing pasted whole)
// is told by the caret's event alone: its text would be a message of megabytes to every client,
// and no screen reader speaks it.
inline constexpr qsizetype kMemoToldTextLimit = 64 * 1024;

// A memo as assistive technology sees it: an editable multi-line text without children, with the
// text and editable-text interfaces. Offsets count the text as toPlainText() gives it; every
// answer reads only the lines it needs, so that a screen reader following the caret through a
// log of millions of lines costs no more than through a short one.
class MemoAccessible : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface {
public:
    explicit MemoAccessible(MemoEdit* memo);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text type) const override;
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }
    QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                            int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    MemoEdit* memo() const;
    bool editable() const;
};

// Lets every MemoEdit answer QAccessible::queryAccessibleInterface with a MemoAccessible; the
// memo's constructor calls it, and only the first call installs the factory.
void installMemoAccessibility();

// True while a client of the accessibility interfaces listens: only then are events made.
bool memoAccessibilityActive();

// What a memo tells assistive technology, each only while a client listens: the caret moved
// and/or the selection changed; a text taken out and one put in at a place (line breaks as "\n").
void notifyMemoSelection(MemoEdit& memo, bool caretMoved, bool selectionChanged);
void notifyMemoTextChange(MemoEdit& memo, MemoPosition at, const QString& removed, const QString& inserted);

// The text with every line break the memo knows ("\r\n", "\r", U+2029) as "\n".
QString memoLineBreaksAsLineFeeds(QString text);

} // namespace kolvanto::ui
