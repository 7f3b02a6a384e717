#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

#include "ui/widgets/MemoEdit.h"

using kolvanto::ui::MemoEdit;
using kolvanto::ui::MemoPosition;

Q_DECLARE_METATYPE(kolvanto::ui::MemoPosition)

namespace kolvanto::ui {
char* toString(const MemoPosition& position)
{
    return QTest::toString(QStringLiteral("(%1, %2)").arg(position.line).arg(position.column));
}
} // namespace kolvanto::ui

// The memo on its own in a small window, beside a line edit that can take the focus and a
// disabled action bound to Del and one to Ctrl+R, as the main window has them.
class MemoEditTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void lineBreaksEndLines_data();
    void lineBreaksEndLines();
    void appendTextAddsToTheLastLineAndLeavesCaretAndHistory();
    void setPlainTextResetsCaretViewAndHistory();
    void longTextAnswersByLine();

    void keysEditAsAPlainTextEditDoes_data();
    void keysEditAsAPlainTextEditDoes();
    void upAndDownKeepTheCaretsX();
    void shiftExtendsTheSelectionAcrossLines();
    void windowActionsTakeTheirKeys();
    void keyOfAWindowActionEditsNothing_data();
    void keyOfAWindowActionEditsNothing();
    void tabMovesTheFocusOn();

    void typingIsOneUndoStepUntilTheCaretMoves();
    void pasteCutAndDeleteAreUndoneAndRedone();
    void signalsFollowTheSelection();

    void clickDragAndShiftClickSelectUnderThePointer();
    void doubleClickSelectsAWord();
    void draggingBelowTheViewScrollsAndSelects();
    void caretIsKeptInView();

    void styleSheetBackgroundFollowsTheFocus();
    void disabledMemoGreysItsText();
    void contextMenuOffersTheEditsThatApply();
    void inputMethodCommitsAndIsAnswered();

private:
    static std::unique_ptr<QPlainTextEdit> plainTextEdit(const QString& text, MemoPosition anchor, MemoPosition caret);
    static QList<QString> lines(const MemoEdit& memo);
    QPoint pointOf(MemoPosition position);
    void sendMouse(QEvent::Type type, QPoint point, Qt::MouseButtons buttons,
                   Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    std::unique_ptr<QWidget> m_window;
    MemoEdit* m_memo = nullptr;
    QLineEdit* m_other = nullptr;
    QAction* m_deleteAction = nullptr;
    QAction* m_ctrlRAction = nullptr;
    QAction* m_altDAction = nullptr;
};

void MemoEditTest::init()
{
    m_window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(m_window.get());
    m_memo = new MemoEdit(m_window.get());
    m_other = new QLineEdit(m_window.get());
    layout->addWidget(m_memo);
    layout->addWidget(m_other);
    m_deleteAction = new QAction(m_window.get());
    m_deleteAction->setShortcut(QKeySequence(Qt::Key_Delete));
    // As the window's Löschen action is while nothing is selected.
    m_deleteAction->setEnabled(false);
    m_ctrlRAction = new QAction(m_window.get());
    m_ctrlRAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    m_altDAction = new QAction(m_window.get());
    m_altDAction->setShortcut(QKeySequence(Qt::ALT | Qt::Key_D));
    m_window->addActions({m_deleteAction, m_ctrlRAction, m_altDAction});
    m_window->resize(320, 240);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_memo->setFocus();
    QTRY_VERIFY(m_memo->hasFocus());
}

void MemoEditTest::cleanup()
{
    m_window.reset();
}

QList<QString> MemoEditTest::lines(const MemoEdit& memo)
{
    QList<QString> result;
    for (int index = 0; index < memo.lineCount(); ++index)
        result.append(memo.line(index));
    return result;
}

// The middle of the caret's rectangle at that place, after bringing it into view.
QPoint MemoEditTest::pointOf(MemoPosition position)
{
    m_memo->setCaret(position);
    m_memo->ensureCaretVisible();
    return m_memo->caretRect().center();
}

void MemoEditTest::sendMouse(QEvent::Type type, QPoint point, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QWidget* viewport = m_memo->viewport();
    QMouseEvent event(type, point, viewport->mapToGlobal(point), button, buttons, modifiers);
    QApplication::sendEvent(viewport, &event);
}

void MemoEditTest::lineBreaksEndLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QString>>("lines");
    const auto text = [](const char16_t* characters, int size) { return QString::fromUtf16(characters, size); };
    QTest::newRow("empty") << QString() << QList<QString>{u""_qs};
    QTest::newRow("one line") << u"$GPGGA,1"_qs << QList<QString>{u"$GPGGA,1"_qs};
    QTest::newRow("CR LF") << u"a\r\nb"_qs << QList<QString>{u"a"_qs, u"b"_qs};
    QTest::newRow("CR") << u"a\rb"_qs << QList<QString>{u"a"_qs, u"b"_qs};
    QTest::newRow("LF") << u"a\nb"_qs << QList<QString>{u"a"_qs, u"b"_qs};
    QTest::newRow("paragraph separator") << u"a\u2029b"_qs << QList<QString>{u"a"_qs, u"b"_qs};
    QTest::newRow("line separator stays") << u"a\u2028b"_qs << QList<QString>{u"a\u2028b"_qs};
    QTest::newRow("LF CR is two breaks") << u"a\n\rb"_qs << QList<QString>{u"a"_qs, u""_qs, u"b"_qs};
    QTest::newRow("CR CR LF") << u"a\r\r\nb"_qs << QList<QString>{u"a"_qs, u""_qs, u"b"_qs};
    QTest::newRow("trailing break") << u"a\r\n"_qs << QList<QString>{u"a"_qs, u""_qs};
    QTest::newRow("only breaks") << u"\n\n"_qs << QList<QString>{u""_qs, u""_qs, u""_qs};
    QTest::newRow("NUL and tab stay") << text(u"a\0b\tc", 5) << QList<QString>{text(u"a\0b\tc", 5)};
}

// The same text gives the same lines whichever way it comes in; toPlainText joins them with "\n".
void MemoEditTest::lineBreaksEndLines()
{
    QFETCH(QString, text);
    QFETCH(QList<QString>, lines);
    const QString joined = lines.join(u'\n');

    m_memo->setPlainText(text);
    QCOMPARE(MemoEditTest::lines(*m_memo), lines);
    QCOMPARE(m_memo->toPlainText(), joined);
    QCOMPARE(m_memo->lineCount(), lines.size());
    QCOMPARE(m_memo->isEmpty(), joined.isEmpty());

    m_memo->clear();
    m_memo->appendText(text);
    QCOMPARE(MemoEditTest::lines(*m_memo), lines);

    // Put in between two characters of a line, the text's first line joins the one before the
    // caret and its last the rest of the line.
    QList<QString> around = lines;
    around.front().prepend(u'<');
    around.back().append(u'>');
    m_memo->setPlainText(u"<>"_qs);
    m_memo->setCaret({0, 1});
    m_memo->insertText(text);
    QCOMPARE(MemoEditTest::lines(*m_memo), around);
    QCOMPARE(m_memo->caret(), (MemoPosition{int(lines.size()) - 1, int(lines.back().size()) + (lines.size() == 1)}));

    m_memo->setPlainText(u"<>"_qs);
    m_memo->setCaret({0, 1});
    QApplication::clipboard()->setText(text);
    m_memo->paste();
    QCOMPARE(MemoEditTest::lines(*m_memo), text.isEmpty() ? QList<QString>{u"<>"_qs} : around);

    m_memo->setPlainText(joined);
    m_memo->selectAll();
    QCOMPARE(m_memo->selectedText(), joined);
}

void MemoEditTest::appendTextAddsToTheLastLineAndLeavesCaretAndHistory()
{
    m_memo->setPlainText(u"ab\ncd"_qs);
    m_memo->setCaret({0, 2});
    QTest::keyClicks(m_memo, u"x"_qs);
    m_memo->setSelection({0, 1}, {1, 1});
    QSignalSpy changed(m_memo, &MemoEdit::textChanged);
    QSignalSpy moved(m_memo, &MemoEdit::cursorPositionChanged);
    QSignalSpy undo(m_memo, &MemoEdit::undoAvailable);

    m_memo->appendText(u"ef\r\ngh\n"_qs);

    QCOMPARE(lines(*m_memo), (QList<QString>{u"abx"_qs, u"cdef"_qs, u"gh"_qs, u""_qs}));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(moved.count(), 0);
    QCOMPARE(undo.count(), 0);
    QCOMPARE(m_memo->anchor(), (MemoPosition{0, 1}));
    QCOMPARE(m_memo->caret(), (MemoPosition{1, 1}));
    m_memo->undo();
    QCOMPARE(m_memo->toPlainText(), u"ab\ncdef\ngh\n"_qs);
}

void MemoEditTest::setPlainTextResetsCaretViewAndHistory()
{
    QStringList many;
    for (int index = 0; index < 500; ++index)
        many << QString::number(index);
    m_memo->setPlainText(many.join(u'\n'));
    m_memo->setCaret({499, 0});
    m_memo->ensureCaretVisible();
    QTest::keyClicks(m_memo, u"x"_qs);
    QVERIFY(m_memo->firstVisibleLine() > 0);
    QVERIFY(m_memo->isUndoAvailable());
    QSignalSpy changed(m_memo, &MemoEdit::textChanged);
    QSignalSpy undo(m_memo, &MemoEdit::undoAvailable);
    QSignalSpy moved(m_memo, &MemoEdit::cursorPositionChanged);

    m_memo->setPlainText(u"neu"_qs);

    QCOMPARE(changed.count(), 1);
    QCOMPARE(undo.count(), 1);
    QCOMPARE(undo.at(0).at(0).toBool(), false);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(m_memo->caret(), (MemoPosition{0, 0}));
    QCOMPARE(m_memo->firstVisibleLine(), 0);
    QVERIFY(!m_memo->isUndoAvailable());
}

// A log's worth of lines given in steps (as the window loads) and at once.
void MemoEditTest::longTextAnswersByLine()
{
    QString text;
    for (int index = 0; index < 100000; ++index)
        text += u"$GPGGA,"_qs + QString::number(index) + u",4807.038,N*47\n"_qs;
    m_memo->clear();
    for (qsizetype from = 0; from < text.size(); from += 65536)
        m_memo->appendText(text.mid(from, 65536));
    QCOMPARE(m_memo->lineCount(), 100001);
    QCOMPARE(m_memo->line(0), u"$GPGGA,0,4807.038,N*47"_qs);
    QCOMPARE(m_memo->line(54321), u"$GPGGA,54321,4807.038,N*47"_qs);
    QCOMPARE(m_memo->line(100000), QString());
    QCOMPARE(m_memo->toPlainText(), text);

    // Edits in the middle and at the ends of a long text.
    m_memo->setCaret({50000, 0});
    QTest::keyClick(m_memo, Qt::Key_Return);
    m_memo->setCaret({10, 3});
    QTest::keyClick(m_memo, Qt::Key_Backspace);
    m_memo->setCaret({99999, 0});
    QTest::keyClick(m_memo, Qt::Key_Backspace);
    QCOMPARE(m_memo->lineCount(), 100001);
    QCOMPARE(m_memo->line(10), u"$GGGA,10,4807.038,N*47"_qs);
    QCOMPARE(m_memo->line(50000), QString());
    QCOMPARE(m_memo->line(50001), u"$GPGGA,50000,4807.038,N*47"_qs);
    QCOMPARE(m_memo->line(99998), u"$GPGGA,99997,4807.038,N*47$GPGGA,99998,4807.038,N*47"_qs);
    m_memo->undo();
    m_memo->undo();
    m_memo->undo();
    QCOMPARE(m_memo->toPlainText(), text);
}

std::unique_ptr<QPlainTextEdit> MemoEditTest::plainTextEdit(const QString& text, MemoPosition anchor,
                                                            MemoPosition caret)
{
    auto edit = std::make_unique<QPlainTextEdit>();
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setTabChangesFocus(true);
    edit->setPlainText(text);
    QTextCursor cursor = edit->textCursor();
    const QTextDocument* document = edit->document();
    cursor.setPosition(document->findBlockByNumber(anchor.line).position() + anchor.column);
    cursor.setPosition(document->findBlockByNumber(caret.line).position() + caret.column, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
    return edit;
}

void MemoEditTest::keysEditAsAPlainTextEditDoes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<MemoPosition>("anchor");
    QTest::addColumn<MemoPosition>("caret");
    QTest::addColumn<QTestEventList>("keys");
    const QString log = u"$GPGGA,123519,4807.038,N\n$GPVTG,054.7,T\n\n  W 12 Wörter  am Ende"_qs;
    const auto keys = [](std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>> clicks) {
        QTestEventList list;
        for (const auto& [key, modifiers] : clicks)
            list.addKeyClick(key, modifiers);
        return list;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    QTest::newRow("Backspace joins lines") << log << MemoPosition{1, 0} << MemoPosition{1, 0}
                                           << keys({{Qt::Key_Backspace, none}, {Qt::Key_Backspace, none}});
    QTest::newRow("Del joins lines") << log << MemoPosition{0, 24} << MemoPosition{0, 24}
                                     << keys({{Qt::Key_Delete, none}, {Qt::Key_Delete, none}});
    QTest::newRow("Enter splits") << log << MemoPosition{0, 6} << MemoPosition{0, 6}
                                  << keys({{Qt::Key_Return, none}, {Qt::Key_Enter, none}});
    QTest::newRow("Del and Backspace at the ends")
        << log << MemoPosition{3, 22} << MemoPosition{3, 22}
        << keys({{Qt::Key_Delete, none}, {Qt::Key_Home, ctrl}, {Qt::Key_Backspace, none}});
    QTest::newRow("Del removes a selection across lines")
        << log << MemoPosition{0, 3} << MemoPosition{2, 0} << keys({{Qt::Key_Delete, none}});
    QTest::newRow("typing replaces the selection")
        << log << MemoPosition{1, 9} << MemoPosition{0, 20} << keys({{Qt::Key_X, none}, {Qt::Key_Y, shift}});
    QTest::newRow("Right and Left cross line ends") << log << MemoPosition{0, 23} << MemoPosition{0, 23}
                                                    << keys({{Qt::Key_Right, none},
                                                             {Qt::Key_Right, none},
                                                             {Qt::Key_Right, none},
                                                             {Qt::Key_Left, none},
                                                             {Qt::Key_Left, none},
                                                             {Qt::Key_Left, none},
                                                             {Qt::Key_Left, none},
                                                             {Qt::Key_X, none}});
    QTest::newRow("Left and Right leave a selection")
        << log << MemoPosition{0, 3} << MemoPosition{0, 9} << keys({{Qt::Key_Left, none}, {Qt::Key_Right, shift}});
    QTest::newRow("Right leaves a selection at its end")
        << log << MemoPosition{1, 5} << MemoPosition{0, 9} << keys({{Qt::Key_Right, none}});
    QTest::newRow("Ctrl+Right by words") << log << MemoPosition{3, 0} << MemoPosition{3, 0}
                                         << keys({{Qt::Key_Right, ctrl},
                                                  {Qt::Key_Right, ctrl},
                                                  {Qt::Key_Right, ctrl},
                                                  {Qt::Key_Right, ctrl},
                                                  {Qt::Key_Right, ctrl | shift}});
    QTest::newRow("Ctrl+Left by words over lines") << log << MemoPosition{3, 6} << MemoPosition{3, 6}
                                                   << keys({{Qt::Key_Left, ctrl},
                                                            {Qt::Key_Left, ctrl},
                                                            {Qt::Key_Left, ctrl},
                                                            {Qt::Key_Left, ctrl},
                                                            {Qt::Key_Left, ctrl | shift}});
    QTest::newRow("Ctrl+Right in a sentence") << log << MemoPosition{0, 0} << MemoPosition{0, 0}
                                              << keys({{Qt::Key_Right, ctrl},
                                                       {Qt::Key_Right, ctrl},
                                                       {Qt::Key_Right, ctrl},
                                                       {Qt::Key_Right, ctrl},
                                                       {Qt::Key_X, none}});
    QTest::newRow("Home and End") << log << MemoPosition{1, 4} << MemoPosition{1, 4}
                                  << keys({{Qt::Key_End, none}, {Qt::Key_Home, shift}});
    QTest::newRow("Ctrl+End and Ctrl+Shift+Home")
        << log << MemoPosition{1, 4} << MemoPosition{1, 4} << keys({{Qt::Key_End, ctrl}, {Qt::Key_Home, ctrl | shift}});
    QTest::newRow("Up and Down at the first and last line")
        << log << MemoPosition{0, 5} << MemoPosition{0, 5}
        << keys({{Qt::Key_Up, none}, {Qt::Key_End, ctrl}, {Qt::Key_Down, none}, {Qt::Key_Up, shift}});
    QTest::newRow("Ctrl+Backspace and Ctrl+Del") << log << MemoPosition{0, 13} << MemoPosition{0, 13}
                                                 << keys({{Qt::Key_Backspace, ctrl}, {Qt::Key_Delete, ctrl}});
    QTest::newRow("Shift+Del, Ctrl+Ins and Shift+Ins") << log << MemoPosition{0, 3} << MemoPosition{1, 2}
                                                       << keys({{Qt::Key_Delete, shift},
                                                                {Qt::Key_End, ctrl},
                                                                {Qt::Key_Insert, shift},
                                                                {Qt::Key_Home, shift},
                                                                {Qt::Key_Insert, ctrl},
                                                                {Qt::Key_Right, none},
                                                                {Qt::Key_Insert, shift}});
    QTest::newRow("Ctrl+A then typing") << log << MemoPosition{1, 1} << MemoPosition{1, 1}
                                        << keys({{Qt::Key_A, ctrl}, {Qt::Key_Q, none}});
    QTest::newRow("typing, undo, redo") << log << MemoPosition{1, 1} << MemoPosition{1, 1}
                                        << keys({{Qt::Key_A, none},
                                                 {Qt::Key_B, none},
                                                 {Qt::Key_Z, ctrl},
                                                 {Qt::Key_Z, ctrl | shift},
                                                 {Qt::Key_Return, none},
                                                 {Qt::Key_Z, ctrl},
                                                 {Qt::Key_Z, ctrl},
                                                 {Qt::Key_Y, ctrl}});
}

// The memo replaces a QPlainTextEdit: the same keys on the same text and selection leave both with
// the same text, caret and anchor.
void MemoEditTest::keysEditAsAPlainTextEditDoes()
{
    QFETCH(QString, text);
    QFETCH(MemoPosition, anchor);
    QFETCH(MemoPosition, caret);
    QFETCH(QTestEventList, keys);

    m_memo->setPlainText(text);
    m_memo->setSelection(anchor, caret);
    keys.simulate(m_memo);

    const std::unique_ptr<QPlainTextEdit> expected = plainTextEdit(text, anchor, caret);
    expected->show();
    QVERIFY(QTest::qWaitForWindowActive(expected.get()));
    keys.simulate(expected.get());
    const QTextCursor cursor = expected->textCursor();
    const auto placeOf = [&](int position) {
        const QTextBlock block = expected->document()->findBlock(position);
        return MemoPosition{block.blockNumber(), position - block.position()};
    };
    QCOMPARE(m_memo->toPlainText(), expected->toPlainText());
    QCOMPARE(m_memo->caret(), placeOf(cursor.position()));
    QCOMPARE(m_memo->anchor(), placeOf(cursor.anchor()));
    QCOMPARE(m_memo->isUndoAvailable(), expected->document()->isUndoAvailable());
}

void MemoEditTest::upAndDownKeepTheCaretsX()
{
    m_memo->setPlainText(u"WWWWWWWW\ni\n\nWWWWWWWW"_qs);
    m_memo->setCaret({0, 5});
    QTest::keyClick(m_memo, Qt::Key_Down);
    QCOMPARE(m_memo->caret(), (MemoPosition{1, 1}));
    QTest::keyClick(m_memo, Qt::Key_Down);
    QCOMPARE(m_memo->caret(), (MemoPosition{2, 0}));
    QTest::keyClick(m_memo, Qt::Key_Down);
    QCOMPARE(m_memo->caret(), (MemoPosition{3, 5}));
    QTest::keyClick(m_memo, Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(m_memo->caret(), (MemoPosition{2, 0}));
    QCOMPARE(m_memo->anchor(), (MemoPosition{3, 5}));
    // A move along the line sets a new x.
    QTest::keyClick(m_memo, Qt::Key_Up);
    QTest::keyClick(m_memo, Qt::Key_Up);
    QCOMPARE(m_memo->caret(), (MemoPosition{0, 5}));
    QTest::keyClick(m_memo, Qt::Key_End);
    QTest::keyClick(m_memo, Qt::Key_Down);
    QTest::keyClick(m_memo, Qt::Key_Down);
    QTest::keyClick(m_memo, Qt::Key_Down);
    QCOMPARE(m_memo->caret(), (MemoPosition{3, 8}));
}

void MemoEditTest::shiftExtendsTheSelectionAcrossLines()
{
    m_memo->setPlainText(u"abc\ndef\nghi"_qs);
    m_memo->setCaret({0, 2});
    QTest::keyClick(m_memo, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(m_memo, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(m_memo, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(m_memo->selectedText(), u"c\ndef\n"_qs);
    QTest::keyClick(m_memo, Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(m_memo->selectedText(), u"c\ndef\nghi"_qs);
    QTest::keyClick(m_memo, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_memo->selectedText(), u"ab"_qs);
    QCOMPARE(m_memo->caret(), (MemoPosition{0, 0}));
    QCOMPARE(m_memo->anchor(), (MemoPosition{0, 2}));
}

// The window binds Del to its Löschen action: while the action is disabled (no selection) Del
// deletes the next character in the memo; an enabled action gets it, as every enabled action of
// the window gets its key.
void MemoEditTest::windowActionsTakeTheirKeys()
{
    QSignalSpy deleteTriggered(m_deleteAction, &QAction::triggered);
    QSignalSpy ctrlRTriggered(m_ctrlRAction, &QAction::triggered);
    QSignalSpy altDTriggered(m_altDAction, &QAction::triggered);
    m_memo->setPlainText(u"abc\ndef"_qs);
    m_memo->setCaret({0, 1});
    m_deleteAction->setEnabled(false);
    QTest::keyClick(m_memo, Qt::Key_Delete);
    QCOMPARE(m_memo->toPlainText(), u"ac\ndef"_qs);
    m_memo->setSelection({0, 1}, {1, 1});
    QTest::keyClick(m_memo, Qt::Key_Delete);
    QCOMPARE(m_memo->toPlainText(), u"aef"_qs);
    QCOMPARE(deleteTriggered.count(), 0);

    m_deleteAction->setEnabled(true);
    QTest::keyClick(m_memo, Qt::Key_Delete);
    QCOMPARE(deleteTriggered.count(), 1);
    // Other keys with Ctrl or Alt stay the window's.
    QTest::keyClick(m_memo, Qt::Key_R, Qt::ControlModifier);
    QTest::keyClick(m_memo, Qt::Key_D, Qt::AltModifier);
    QCOMPARE(ctrlRTriggered.count(), 1);
    QCOMPARE(altDTriggered.count(), 1);
    QCOMPARE(m_memo->toPlainText(), u"aef"_qs);
}

void MemoEditTest::keyOfAWindowActionEditsNothing_data()
{
    QTest::addColumn<int>("standardKey");
    QTest::newRow("delete to the end of the line (Ctrl+K on X11)") << int(QKeySequence::DeleteEndOfLine);
    QTest::newRow("delete to the end of the word") << int(QKeySequence::DeleteEndOfWord);
    QTest::newRow("word to the right") << int(QKeySequence::MoveToNextWord);
}

// A key the memo edits or moves with (Ctrl+K deletes to the end of the line on X11) is the
// memo's only while no action of the window has it: the window's enabled action gets it, and
// while the action is disabled the key does nothing. An item of the window's menu bar counts too.
void MemoEditTest::keyOfAWindowActionEditsNothing()
{
    QFETCH(int, standardKey);
    const QList<QKeySequence> bindings = QKeySequence::keyBindings(static_cast<QKeySequence::StandardKey>(standardKey));
    if (bindings.isEmpty())
        QSKIP("The platform binds no key to this (tst_WindowKeys on X tries Ctrl+K)");
    const QKeyCombination key = bindings.first()[0];
    const QString text = u"abc def\nghi"_qs;
    m_memo->setPlainText(text);
    m_memo->setCaret({0, 2});
    QTest::keyClick(m_memo, key.key(), key.keyboardModifiers());
    QVERIFY(m_memo->toPlainText() != text || m_memo->caret() != (MemoPosition{0, 2}));

    auto* action = new QAction(m_window.get());
    action->setShortcut(bindings.first());
    m_window->addAction(action);
    QSignalSpy triggered(action, &QAction::triggered);
    m_memo->setPlainText(text);
    m_memo->setCaret({0, 2});
    QTest::keyClick(m_memo, key.key(), key.keyboardModifiers());
    QCOMPARE(triggered.count(), 1);
    action->setEnabled(false);
    QTest::keyClick(m_memo, key.key(), key.keyboardModifiers());
    QCOMPARE(triggered.count(), 1);
    QCOMPARE(m_memo->toPlainText(), text);
    QCOMPARE(m_memo->caret(), (MemoPosition{0, 2}));
    delete action;

    auto* window = new QWidget(m_window.get(), Qt::Window);
    auto* bar = new QMenuBar(window);
    QAction* item = bar->addMenu(u"Datei"_qs)->addAction(u"Karte"_qs);
    item->setShortcut(bindings.first());
    auto* memo = new MemoEdit(window);
    memo->setGeometry(0, 30, 200, 100);
    memo->setPlainText(text);
    memo->setCaret({0, 2});
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTest::keyClick(memo, key.key(), key.keyboardModifiers());
    QCOMPARE(memo->toPlainText(), text);
    QCOMPARE(memo->caret(), (MemoPosition{0, 2}));
}

void MemoEditTest::tabMovesTheFocusOn()
{
    m_memo->setPlainText(u"ab"_qs);
    QTest::keyClick(m_memo, Qt::Key_Tab);
    QTRY_VERIFY(m_other->hasFocus());
    QTest::keyClick(m_other, Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(m_memo->hasFocus());
    QCOMPARE(m_memo->toPlainText(), u"ab"_qs);
}

void MemoEditTest::typingIsOneUndoStepUntilTheCaretMoves()
{
    m_memo->setPlainText(u"log"_qs);
    QSignalSpy changed(m_memo, &MemoEdit::textChanged);
    QSignalSpy undo(m_memo, &MemoEdit::undoAvailable);
    QSignalSpy redo(m_memo, &MemoEdit::redoAvailable);
    QTest::sendKeyEvent(QTest::Click, m_memo, Qt::Key_Adiaeresis, u"ä"_qs, Qt::NoModifier);
    QTest::keyClicks(m_memo, u"b c"_qs);
    QCOMPARE(changed.count(), 4);
    QCOMPARE(undo.count(), 1);
    QTest::keyClick(m_memo, Qt::Key_Home);
    QTest::keyClicks(m_memo, u"xy"_qs);
    QCOMPARE(m_memo->toPlainText(), u"xyäb clog"_qs);

    m_memo->undo();
    QCOMPARE(m_memo->toPlainText(), u"äb clog"_qs);
    QCOMPARE(m_memo->caret(), (MemoPosition{0, 0}));
    m_memo->undo();
    QCOMPARE(m_memo->toPlainText(), u"log"_qs);
    QVERIFY(!m_memo->isUndoAvailable());
    QCOMPARE(undo.count(), 2);
    QCOMPARE(undo.last().at(0).toBool(), false);
    QCOMPARE(redo.count(), 1);
    m_memo->redo();
    m_memo->redo();
    QCOMPARE(m_memo->toPlainText(), u"xyäb clog"_qs);
    QCOMPARE(m_memo->caret(), (MemoPosition{0, 2}));
    QVERIFY(!m_memo->isRedoAvailable());
    QCOMPARE(changed.count(), 10);

    // A new edit after an undo drops what could be redone.
    m_memo->undo();
    QTest::keyClick(m_memo, Qt::Key_Q);
    QVERIFY(!m_memo->isRedoAvailable());
    QCOMPARE(m_memo->toPlainText(), u"qäb clog"_qs);
}

void MemoEditTest::pasteCutAndDeleteAreUndoneAndRedone()
{
    const QString text = u"eins\nzwei\ndrei"_qs;
    m_memo->setPlainText(text);
    QSignalSpy changed(m_memo, &MemoEdit::textChanged);

    m_memo->setSelection({0, 2}, {2, 1});
    m_memo->cut();
    QCOMPARE(QApplication::clipboard()->text(), u"ns\nzwei\nd"_qs);
    QCOMPARE(m_memo->toPlainText(), u"eirei"_qs);
    m_memo->setCaret({0, 5});
    m_memo->paste();
    QCOMPARE(m_memo->toPlainText(), u"eireins\nzwei\nd"_qs);
    QCOMPARE(m_memo->caret(), (MemoPosition{2, 1}));
    m_memo->setSelection({0, 0}, {1, 2});
    QTest::keyClick(m_memo, Qt::Key_Backspace);
    QCOMPARE(m_memo->toPlainText(), u"ei\nd"_qs);
    QCOMPARE(changed.count(), 3);

    m_memo->undo();
    QCOMPARE(m_memo->toPlainText(), u"eireins\nzwei\nd"_qs);
    QCOMPARE(m_memo->anchor(), (MemoPosition{0, 0}));
    QCOMPARE(m_memo->caret(), (MemoPosition{1, 2}));
    m_memo->undo();
    m_memo->undo();
    QCOMPARE(m_memo->toPlainText(), text);
    QCOMPARE(m_memo->selectedText(), u"ns\nzwei\nd"_qs);
    QTest::keyClick(m_memo, Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(m_memo, Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(m_memo, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_memo->toPlainText(), u"ei\nd"_qs);
    QCOMPARE(changed.count(), 9);

    // Nothing to cut, to delete or to paste changes nothing.
    m_memo->setCaret({0, 1});
    m_memo->cut();
    m_memo->removeSelectedText();
    QApplication::clipboard()->clear();
    m_memo->paste();
    QCOMPARE(changed.count(), 9);
}

void MemoEditTest::signalsFollowTheSelection()
{
    m_memo->setPlainText(u"abc\ndef"_qs);
    QSignalSpy moved(m_memo, &MemoEdit::cursorPositionChanged);
    QSignalSpy selection(m_memo, &MemoEdit::selectionChanged);
    QSignalSpy copy(m_memo, &MemoEdit::copyAvailable);

    m_memo->setCaret({0, 2});
    QCOMPARE((QList<qsizetype>{moved.count(), selection.count(), copy.count()}), (QList<qsizetype>{1, 0, 0}));
    m_memo->setSelection({0, 2}, {1, 9}); // clamped to the line
    QCOMPARE(m_memo->caret(), (MemoPosition{1, 3}));
    QCOMPARE((QList<qsizetype>{moved.count(), selection.count(), copy.count()}), (QList<qsizetype>{2, 1, 1}));
    QCOMPARE(copy.last().at(0).toBool(), true);
    m_memo->setSelection({0, 0}, {1, 3});
    QCOMPARE((QList<qsizetype>{moved.count(), selection.count(), copy.count()}), (QList<qsizetype>{2, 2, 1}));
    m_memo->selectLine(1);
    QCOMPARE(m_memo->selectedText(), u"def"_qs);
    m_memo->setCaret({1, 3});
    QCOMPARE((QList<qsizetype>{moved.count(), selection.count(), copy.count()}), (QList<qsizetype>{2, 4, 2}));
    QCOMPARE(copy.last().at(0).toBool(), false);
    m_memo->setCaret({1, 3});
    QCOMPARE(moved.count(), 2);
}

void MemoEditTest::clickDragAndShiftClickSelectUnderThePointer()
{
    m_memo->setPlainText(u"$GPGGA,123519,4807.038,N\n$GPVTG,054.7,T\nW i W"_qs);
    const QPoint start = pointOf({0, 7});
    const QPoint end = pointOf({1, 10});
    const QPoint shiftEnd = pointOf({2, 3});
    m_memo->setCaret({2, 0});

    sendMouse(QEvent::MouseButtonPress, start, Qt::LeftButton);
    sendMouse(QEvent::MouseButtonRelease, start, Qt::NoButton);
    QCOMPARE(m_memo->caret(), (MemoPosition{0, 7}));
    QVERIFY(!m_memo->hasSelection());

    sendMouse(QEvent::MouseButtonPress, start, Qt::LeftButton);
    sendMouse(QEvent::MouseMove, end, Qt::LeftButton);
    sendMouse(QEvent::MouseButtonRelease, end, Qt::NoButton);
    QCOMPARE(m_memo->selectedText(), u"123519,4807.038,N\n$GPVTG,054"_qs);

    sendMouse(QEvent::MouseButtonPress, shiftEnd, Qt::LeftButton, Qt::ShiftModifier);
    sendMouse(QEvent::MouseButtonRelease, shiftEnd, Qt::NoButton, Qt::ShiftModifier);
    QCOMPARE(m_memo->anchor(), (MemoPosition{0, 7}));
    QCOMPARE(m_memo->caret(), (MemoPosition{2, 3}));

    // Below the last line and right of a line's end is the end of that line.
    sendMouse(QEvent::MouseButtonPress, QPoint(m_memo->viewport()->width() - 2, m_memo->viewport()->height() - 2),
              Qt::LeftButton);
    QCOMPARE(m_memo->caret(), (MemoPosition{2, 5}));
}

// A double click selects what it selects in a QPlainTextEdit with the same font: a word, a run of
// separators, or a run of blanks.
void MemoEditTest::doubleClickSelectsAWord()
{
    const QString text = u"x\n$GPGGA,123519,4807.038,N*47  Wörter  (am Ende)"_qs;
    m_memo->setPlainText(text);
    const std::unique_ptr<QPlainTextEdit> expected = plainTextEdit(text, {}, {});
    expected->setFont(m_memo->font());
    expected->resize(m_memo->size());
    expected->show();
    QVERIFY(QTest::qWaitForWindowExposed(expected.get()));
    const QString line = m_memo->line(1);
    for (int column = 0; column <= line.size(); ++column) {
        // Between two characters: either side of the gap would do.
        QTest::mouseDClick(m_memo->viewport(), Qt::LeftButton, Qt::NoModifier, pointOf({1, column}));
        QTextCursor cursor = expected->textCursor();
        cursor.setPosition(expected->document()->findBlockByNumber(1).position() + column);
        QTest::mouseDClick(expected->viewport(), Qt::LeftButton, Qt::NoModifier, expected->cursorRect(cursor).center());
        QCOMPARE(m_memo->selectedText() + u'@' + QString::number(column),
                 expected->textCursor().selectedText() + u'@' + QString::number(column));
    }
    // Typing replaces the word.
    const QPoint left = pointOf({1, 9});
    QTest::mouseDClick(m_memo->viewport(), Qt::LeftButton, Qt::NoModifier, left + QPoint(2, 0));
    QTest::keyClicks(m_memo, u"000000"_qs);
    QCOMPARE(m_memo->line(1), u"$GPGGA,000000,4807.038,N*47  Wörter  (am Ende)"_qs);
}

void MemoEditTest::draggingBelowTheViewScrollsAndSelects()
{
    QStringList many;
    for (int index = 0; index < 1000; ++index)
        many << u"Zeile %1"_qs.arg(index);
    m_memo->setPlainText(many.join(u'\n'));
    const QPoint start = pointOf({0, 0});
    sendMouse(QEvent::MouseButtonPress, start, Qt::LeftButton);
    sendMouse(QEvent::MouseMove, QPoint(start.x(), m_memo->viewport()->height() + 30), Qt::LeftButton);
    QTRY_VERIFY(m_memo->firstVisibleLine() > 20);
    sendMouse(QEvent::MouseButtonRelease, QPoint(start.x(), m_memo->viewport()->height() + 30), Qt::NoButton);
    const int first = m_memo->firstVisibleLine();
    QTest::qWait(200);
    QCOMPARE(m_memo->firstVisibleLine(), first);
    QCOMPARE(m_memo->anchor(), (MemoPosition{0, 0}));
    QVERIFY(m_memo->caret().line > first);
    QVERIFY(m_memo->viewport()->rect().contains(m_memo->caretRect()));
}

void MemoEditTest::caretIsKeptInView()
{
    QStringList many;
    for (int index = 0; index < 1000; ++index)
        many << QString(index == 999 ? 300 : 3, u'W');
    m_memo->setPlainText(many.join(u'\n'));
    const QRect view = m_memo->viewport()->rect();
    QTest::keyClick(m_memo, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(m_memo->caret(), (MemoPosition{999, 300}));
    QVERIFY(m_memo->firstVisibleLine() > 900);
    QVERIFY2(view.contains(m_memo->caretRect()), qPrintable(QTest::toString(m_memo->caretRect())));
    QTest::keyClick(m_memo, Qt::Key_Home);
    QVERIFY(view.contains(m_memo->caretRect()));
    QTest::keyClick(m_memo, Qt::Key_PageUp);
    QTest::keyClick(m_memo, Qt::Key_PageUp);
    QVERIFY(view.contains(m_memo->caretRect()));
    QVERIFY(m_memo->caret().line < 999 && m_memo->caret().line > 900);
    QTest::keyClick(m_memo, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(m_memo->firstVisibleLine(), 0);
    // The wheel scrolls the view, not the caret.
    QWheelEvent wheel(QPointF(10, 10), m_memo->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_memo->viewport(), &wheel);
    QVERIFY(m_memo->firstVisibleLine() > 0);
    QCOMPARE(m_memo->caret(), (MemoPosition{0, 0}));
}

// The window's style sheet: the button colour, white while the memo has the focus.
void MemoEditTest::styleSheetBackgroundFollowsTheFocus()
{
    m_window->setStyleSheet(u"kolvanto--ui--MemoEdit { border: 1px solid palette(mid); background: palette(button); }"
                            "kolvanto--ui--MemoEdit:focus { background: white; }"_qs);
    m_memo->setPlainText(u"a"_qs);
    const QPoint inside(m_memo->width() - 5, m_memo->height() - 5);
    m_memo->setFocus();
    QTRY_VERIFY(m_memo->hasFocus());
    QTRY_COMPARE(m_memo->grab().toImage().pixelColor(inside), QColor(Qt::white));
    m_other->setFocus();
    QTRY_VERIFY(m_other->hasFocus());
    QTRY_COMPARE(m_memo->grab().toImage().pixelColor(inside), m_memo->palette().color(QPalette::Button));
    QVERIFY(m_memo->palette().color(QPalette::Button) != QColor(Qt::white));
}

void MemoEditTest::disabledMemoGreysItsText()
{
    QPalette colors = m_memo->palette();
    colors.setColor(QPalette::Active, QPalette::Text, Qt::black);
    colors.setColor(QPalette::Inactive, QPalette::Text, Qt::black);
    colors.setColor(QPalette::Disabled, QPalette::Text, Qt::red);
    m_memo->setPalette(colors);
    m_memo->setPlainText(QString(20, u'W'));
    const auto countOf = [this](QColor colour) {
        const QImage image = m_memo->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) == colour;
        return count;
    };
    QVERIFY(countOf(Qt::black) > 20);
    QCOMPARE(countOf(Qt::red), 0);
    m_memo->setEnabled(false);
    QVERIFY(countOf(Qt::red) > 20);
}

void MemoEditTest::contextMenuOffersTheEditsThatApply()
{
    m_memo->setPlainText(u"abc"_qs);
    m_memo->setSelection({0, 0}, {0, 2});
    QApplication::clipboard()->setText(u"x"_qs);
    QStringList seen;
    QTimer::singleShot(0, this, [&seen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator())
                seen << action->text() + (action->isEnabled() ? u" +"_qs : u" -"_qs);
        }
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), m_memo->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(m_memo->viewport(), &event);
    QCOMPARE(seen, (QStringList{u"&Rückgängig -"_qs, u"&Wiederherstellen -"_qs, u"&Ausschneiden +"_qs,
                                u"&Kopieren +"_qs, u"&Einfügen +"_qs, u"&Löschen +"_qs, u"Alles &markieren +"_qs}));
}

void MemoEditTest::inputMethodCommitsAndIsAnswered()
{
    QVERIFY(m_memo->testAttribute(Qt::WA_InputMethodEnabled));
    m_memo->setPlainText(u"eins\nzwo"_qs);
    m_memo->setCaret({1, 2});
    QInputMethodEvent commit(QString(), {});
    commit.setCommitString(u"ß"_qs);
    QApplication::sendEvent(m_memo, &commit);
    QCOMPARE(m_memo->line(1), u"zwßo"_qs);
    // A replacement around the caret: the two characters before it become one.
    QInputMethodEvent replace(QString(), {});
    replace.setCommitString(u"e"_qs, -2, 2);
    QApplication::sendEvent(m_memo, &replace);
    QCOMPARE(m_memo->line(1), u"zeo"_qs);

    const QWidget& widget = *m_memo; // the query is public on a widget
    QCOMPARE(widget.inputMethodQuery(Qt::ImEnabled).toBool(), true);
    QCOMPARE(widget.inputMethodQuery(Qt::ImSurroundingText).toString(), u"zeo"_qs);
    QCOMPARE(widget.inputMethodQuery(Qt::ImCursorPosition).toInt(), 2);
    QVERIFY(widget.inputMethodQuery(Qt::ImHints).toInt() & Qt::ImhMultiLine);
    const QRect caret = m_memo->caretRect().translated(m_memo->viewport()->pos());
    QCOMPARE(widget.inputMethodQuery(Qt::ImCursorRectangle).toRectF().toRect(), caret);
}

QTEST_MAIN(MemoEditTest)
#include "tst_MemoEdit.moc"
