#include <QAccessible>
#include <QCheckBox>
#include <QGuiApplication>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <vector>

#include "support/WindowFixture.h"
#include "ui/widgets/MemoAccessible.h"
#include "ui/widgets/MemoEdit.h"
#include "ui/widgets/SpinField.h"

using kolvanto::test::WindowFixture;
using kolvanto::ui::MemoEdit;
using kolvanto::ui::MemoPosition;

namespace {

// An accessibility event as the memo sent it.
struct Told {
    QAccessible::Event type = QAccessible::InvalidEvent;
    int position = -1;
    QString removed;
    QString inserted;
};

std::vector<Told>* g_told = nullptr;

void recordEvent(QAccessibleEvent* event)
{
    if (!g_told || !qobject_cast<MemoEdit*>(event->object()))
        return;
    Told told;
    told.type = event->type();
    switch (event->type()) {
    case QAccessible::TextCaretMoved:
        told.position = static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition();
        break;
    case QAccessible::TextSelectionChanged: {
        auto* selection = static_cast<QAccessibleTextSelectionEvent*>(event);
        told.position = selection->cursorPosition();
        told.inserted = QStringLiteral("%1-%2").arg(selection->selectionStart()).arg(selection->selectionEnd());
        break;
    }
    case QAccessible::TextInserted: {
        auto* insert = static_cast<QAccessibleTextInsertEvent*>(event);
        told.position = insert->changePosition();
        told.inserted = insert->textInserted();
        break;
    }
    case QAccessible::TextRemoved: {
        auto* remove = static_cast<QAccessibleTextRemoveEvent*>(event);
        told.position = remove->changePosition();
        told.removed = remove->textRemoved();
        break;
    }
    case QAccessible::TextUpdated: {
        auto* update = static_cast<QAccessibleTextUpdateEvent*>(event);
        told.position = update->changePosition();
        told.removed = update->textRemoved();
        told.inserted = update->textInserted();
        break;
    }
    default:
        return;
    }
    g_told->push_back(told);
}

QString describe(const std::vector<Told>& told)
{
    QStringList parts;
    for (const Told& event : told)
        parts << QStringLiteral("%1@%2[%3|%4]")
                     .arg(int(event.type))
                     .arg(event.position)
                     .arg(event.removed.left(20), event.inserted.left(20));
    return parts.join(u' ');
}

} // namespace

// What assistive technology gets from the memos and the rule panel through Qt's accessibility
// interfaces: the memos' text, caret, selection and edits, and names for every control.
class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void memoIsAnEditableTextWithItsText();
    void offsetsCountLinesAcrossEdits();
    void boundariesAnswerByLine_data();
    void boundariesAnswerByLine();
    void caretSelectionAndEditsComeFromTheInterface();
    void eventsTellCaretSelectionAndEdits();
    void noEventsWithoutAListener();
    void longChangesAreToldByTheCaretAlone();

    void windowNamesItsMemosAndRuleControls();

private:
    QAccessibleInterface* memoInterface() const;
    static bool waitForAListener();

    std::unique_ptr<QWidget> m_window;
    MemoEdit* m_memo = nullptr;
    std::vector<Told> m_told;
    QAccessible::UpdateHandler m_previousHandler = nullptr;
};

void AccessibilityTest::init()
{
    m_window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(m_window.get());
    m_memo = new MemoEdit(m_window.get());
    m_memo->setAccessibleName(QStringLiteral("NMEA-Log"));
    layout->addWidget(m_memo);
    m_window->resize(400, 300);
    m_window->show();
    // Without a window manager (a bare X server) nothing activates a new window but the program.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_told.clear();
    g_told = &m_told;
    m_previousHandler = QAccessible::installUpdateHandler(recordEvent);
}

void AccessibilityTest::cleanup()
{
    QAccessible::installUpdateHandler(m_previousHandler);
    g_told = nullptr;
    m_window.reset();
}

// Whether an accessibility client listens, as under at-spi with QT_LINUX_ACCESSIBILITY_ALWAYS_ON
// (the bridge connects a moment after the start); never on the offscreen platform.
bool AccessibilityTest::waitForAListener()
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return false;
    return QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000);
}

QAccessibleInterface* AccessibilityTest::memoInterface() const
{
    return QAccessible::queryAccessibleInterface(m_memo);
}

void AccessibilityTest::memoIsAnEditableTextWithItsText()
{
    m_memo->setPlainText(QStringLiteral("$GPGGA,1\r\n$GPVTG,2\n\nEnde"));
    QAccessibleInterface* memo = memoInterface();
    QVERIFY(memo);
    QCOMPARE(memo->role(), QAccessible::EditableText);
    QCOMPARE(memo->text(QAccessible::Name), QStringLiteral("NMEA-Log"));
    QVERIFY(memo->state().editable);
    QVERIFY(memo->state().multiLine);
    QVERIFY(memo->state().focusable);
    QCOMPARE(memo->childCount(), 0);
    QAccessibleTextInterface* text = memo->textInterface();
    QVERIFY(text);
    QVERIFY(memo->editableTextInterface());
    QCOMPARE(text->characterCount(), 23);
    QCOMPARE(text->text(0, text->characterCount()), m_memo->toPlainText());
    QCOMPARE(text->text(9, 17), QStringLiteral("$GPVTG,2"));
    QCOMPARE(text->text(9, -1), QStringLiteral("$GPVTG,2\n\nEnde"));
    QCOMPARE(memo->text(QAccessible::Value), m_memo->toPlainText());

    int start = -1;
    int end = -1;
    QCOMPARE(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end), QStringLiteral("$GPGGA,1\n"));
    QCOMPARE(start, 0);
    QCOMPARE(end, 9);
    QCOMPARE(text->textAtOffset(22, QAccessible::CharBoundary, &start, &end), QStringLiteral("e"));
    QCOMPARE(text->textAtOffset(23, QAccessible::LineBoundary, &start, &end), QStringLiteral("Ende"));

    // Geometry: the first character lies in the memo's view, and the point there finds it.
    const QRect first = text->characterRect(0);
    QVERIFY(!first.isEmpty());
    QVERIFY(memo->rect().contains(first.center()));
    QCOMPARE(text->offsetAtPoint(first.center()), 0);
    QCOMPARE(text->offsetAtPoint(text->characterRect(11).center()), 11);
    QCOMPARE(text->offsetAtPoint(memo->rect().topLeft() - QPoint(5, 5)), -1);
    QVERIFY(text->characterRect(9).top() > first.top());
}

// Offsets and places agree with the text as toPlainText gives it, over more lines than one
// step of the offset index and after edits in the middle, at the start and at the end.
void AccessibilityTest::offsetsCountLinesAcrossEdits()
{
    QStringList lines;
    for (int i = 0; i < 1000; ++i)
        lines << QStringLiteral("Zeile %1").arg(i).repeated(i % 3);
    m_memo->setPlainText(lines.join(u'\n'));
    const auto check = [this](const char* when) {
        const QString whole = m_memo->toPlainText();
        QCOMPARE(m_memo->characterCount(), whole.size());
        const QStringList wholeLines = whole.split(u'\n');
        QCOMPARE(wholeLines.size(), m_memo->lineCount());
        qint64 offset = 0;
        for (int line = 0; line < m_memo->lineCount(); ++line) {
            const MemoPosition start{line, 0};
            QVERIFY2(m_memo->offsetOf(start) == offset, when);
            QVERIFY2(m_memo->positionOf(offset) == start, when);
            const MemoPosition end{line, static_cast<int>(wholeLines[line].size())};
            QVERIFY2(m_memo->positionOf(m_memo->offsetOf(end)) == end, when);
            offset += wholeLines[line].size() + 1;
        }
        QVERIFY2(m_memo->positionOf(whole.size() + 10) == kolvanto::test::endOf(*m_memo), when);
        QVERIFY2(m_memo->positionOf(-3) == MemoPosition{}, when);
    };
    check("loaded");
    m_memo->setCaret({600, 0});
    m_memo->insertText(QStringLiteral("eins\nzwei\r\ndrei"));
    check("lines inserted below the index's first steps");
    m_memo->setSelection({3, 2}, {520, 1});
    m_memo->removeSelectedText();
    check("lines removed");
    m_memo->undo();
    check("undone");
    m_memo->appendText(QStringLiteral("\nangef\u00FCgt\nnoch"));
    check("appended");
    m_memo->setCaret({0, 0});
    m_memo->insertText(QStringLiteral("x"));
    check("typed at the start");
}

void AccessibilityTest::boundariesAnswerByLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("boundary");
    QTest::addColumn<int>("which"); // -1 before, 0 at, 1 after
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    // a0 b1 _2 c3 d4 \n5 \n6 E7 n8 d9 e10 .11, 12 characters.
    const QString text = QStringLiteral("ab cd\n\nEnde.");
    const int line = QAccessible::LineBoundary;
    const int character = QAccessible::CharBoundary;
    const int word = QAccessible::WordBoundary;
    const auto row = [&](const char* name, int boundary, int which, int offset, const QString& expected, int start,
                         int end) {
        QTest::newRow(name) << text << boundary << which << offset << expected << start << end;
    };
    row("line at the start", line, 0, 0, QStringLiteral("ab cd\n"), 0, 6);
    row("line at its line break", line, 0, 5, QStringLiteral("ab cd\n"), 0, 6);
    row("empty line", line, 0, 6, QStringLiteral("\n"), 6, 7);
    row("last line at the end", line, 0, 12, QStringLiteral("Ende."), 7, 12);
    row("-1 is the end", line, 0, -1, QStringLiteral("Ende."), 7, 12);
    row("line before", line, -1, 8, QStringLiteral("\n"), 6, 7);
    row("no line before the first", line, -1, 3, QString(), -1, -1);
    row("line after", line, 1, 3, QStringLiteral("\n"), 6, 7);
    row("no line after the last", line, 1, 8, QString(), -1, -1);
    row("a sentence is a line", QAccessible::SentenceBoundary, 0, 8, QStringLiteral("Ende."), 7, 12);
    row("a paragraph is a line", QAccessible::ParagraphBoundary, 1, 0, QStringLiteral("\n"), 6, 7);
    row("character", character, 0, 0, QStringLiteral("a"), 0, 1);
    row("line break as a character", character, 0, 5, QStringLiteral("\n"), 5, 6);
    row("no character before the start", character, -1, 0, QString(), -1, -1);
    row("character before, over a line", character, -1, 7, QStringLiteral("\n"), 6, 7);
    row("character after, the line break", character, 1, 4, QStringLiteral("\n"), 5, 6);
    row("no character after the last", character, 1, 11, QString(), -1, -1);
    row("no character at the end", character, 0, 12, QString(), -1, -1);
    row("character before the end", character, -1, 12, QStringLiteral("."), 11, 12);
    row("word", word, 0, 1, QStringLiteral("ab"), 0, 2);
    row("blank between words", word, 0, 2, QStringLiteral(" "), 2, 3);
    row("word after", word, 1, 0, QStringLiteral(" "), 2, 3);
    row("word at its end", word, 0, 4, QStringLiteral("cd"), 3, 5);
    row("word in the last line", word, 0, 8, QStringLiteral("Ende"), 7, 11);
    row("full stop after the word", word, 1, 8, QStringLiteral("."), 11, 12);
    row("word before, over a line", word, -1, 7, QStringLiteral("\n"), 6, 7);
    QTest::newRow("a surrogate pair is one character")
        << QStringLiteral("x\U0001F600y") << character << 0 << 1 << QStringLiteral("\U0001F600") << 1 << 3;
    QTest::newRow("empty text") << QString() << line << 0 << 0 << QString() << 0 << 0;
    QTest::newRow("after a last line break the empty line")
        << QStringLiteral("abc\n") << line << 1 << 1 << QString() << 4 << 4;
}

// Characters, words and lines before, at and after an offset, read from the offset's line and
// its neighbour (a sentence and a paragraph are a line).
void AccessibilityTest::boundariesAnswerByLine()
{
    QFETCH(QString, text);
    QFETCH(int, boundary);
    QFETCH(int, which);
    QFETCH(int, offset);
    QFETCH(QString, expected);
    QFETCH(int, start);
    QFETCH(int, end);
    m_memo->setPlainText(text);
    QAccessibleTextInterface* memo = memoInterface()->textInterface();
    const auto type = static_cast<QAccessible::TextBoundaryType>(boundary);
    int gotStart = -2;
    int gotEnd = -2;
    QString got;
    if (which < 0)
        got = memo->textBeforeOffset(offset, type, &gotStart, &gotEnd);
    else if (which == 0)
        got = memo->textAtOffset(offset, type, &gotStart, &gotEnd);
    else
        got = memo->textAfterOffset(offset, type, &gotStart, &gotEnd);
    QCOMPARE(got, expected);
    QCOMPARE(gotStart, start);
    QCOMPARE(gotEnd, end);
}

// A screen reader moves the caret, selects and edits through the interfaces; each edit is one
// step of the undo history, and a disabled memo takes no edits.
void AccessibilityTest::caretSelectionAndEditsComeFromTheInterface()
{
    m_memo->setPlainText(QStringLiteral("abc\ndef\nghi"));
    QAccessibleInterface* memo = memoInterface();
    QAccessibleTextInterface* text = memo->textInterface();
    QAccessibleEditableTextInterface* editable = memo->editableTextInterface();

    text->setCursorPosition(5);
    QCOMPARE(m_memo->caret(), (MemoPosition{1, 1}));
    QCOMPARE(text->cursorPosition(), 5);
    QCOMPARE(text->selectionCount(), 0);

    text->setSelection(0, 2, 9);
    QCOMPARE(m_memo->selectedText(), QStringLiteral("c\ndef\ng"));
    QCOMPARE(text->selectionCount(), 1);
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(start, 2);
    QCOMPARE(end, 9);
    text->setSelection(0, 9, 2);
    QCOMPARE(m_memo->caret(), (MemoPosition{0, 2}));
    text->selection(0, &start, &end);
    QCOMPARE(start, 2);
    QCOMPARE(end, 9);
    text->removeSelection(0);
    QCOMPARE(text->selectionCount(), 0);
    QCOMPARE(text->cursorPosition(), 2);

    editable->insertText(4, QStringLiteral("X\r\nY"));
    QCOMPARE(m_memo->toPlainText(), QStringLiteral("abc\nX\nYdef\nghi"));
    QCOMPARE(text->characterCount(), 14);
    editable->replaceText(0, 3, QStringLiteral("Anfang"));
    editable->deleteText(text->characterCount() - 4, text->characterCount());
    QCOMPARE(m_memo->toPlainText(), QStringLiteral("Anfang\nX\nYdef"));
    m_memo->undo();
    QCOMPARE(m_memo->toPlainText(), QStringLiteral("Anfang\nX\nYdef\nghi"));

    m_memo->setEnabled(false);
    editable->deleteText(0, 6);
    QCOMPARE(m_memo->toPlainText(), QStringLiteral("Anfang\nX\nYdef\nghi"));
    QVERIFY(memo->state().disabled);
}

// With a listener, caret moves, selections and edits are told as they happen, with the offsets
// and texts of the whole text.
void AccessibilityTest::eventsTellCaretSelectionAndEdits()
{
    m_memo->setPlainText(QStringLiteral("abc\ndef"));
    m_memo->setFocus();
    QTRY_VERIFY(m_memo->hasFocus());
    if (!waitForAListener())
        QSKIP("No accessibility client listens (ui.tst_Accessibility.xcb runs this with at-spi)");

    m_told.clear();
    m_memo->setCaret({1, 1});
    QCOMPARE(m_told.size(), 1u);
    QCOMPARE(m_told[0].type, QAccessible::TextCaretMoved);
    QCOMPARE(m_told[0].position, 5);

    m_told.clear();
    QTest::keyClick(m_memo, Qt::Key_X);
    QVERIFY2(m_told.size() == 2, qPrintable(describe(m_told)));
    QCOMPARE(m_told[0].type, QAccessible::TextInserted);
    QCOMPARE(m_told[0].position, 5);
    QCOMPARE(m_told[0].inserted, QStringLiteral("x"));
    QCOMPARE(m_told[1].type, QAccessible::TextCaretMoved);
    QCOMPARE(m_told[1].position, 6);

    m_told.clear();
    QTest::keyClick(m_memo, Qt::Key_Up, Qt::ShiftModifier);
    QVERIFY2(m_told.size() == 2, qPrintable(describe(m_told)));
    QCOMPARE(m_told[0].type, QAccessible::TextCaretMoved);
    QCOMPARE(m_told[0].position, 2);
    QCOMPARE(m_told[1].type, QAccessible::TextSelectionChanged);
    QCOMPARE(m_told[1].inserted, QStringLiteral("2-6"));
    QCOMPARE(m_told[1].position, 2);

    m_told.clear();
    QTest::keyClick(m_memo, Qt::Key_Backspace);
    QVERIFY2(m_told.size() == 2, qPrintable(describe(m_told)));
    QCOMPARE(m_told[0].type, QAccessible::TextRemoved);
    QCOMPARE(m_told[0].position, 2);
    QCOMPARE(m_told[0].removed, QStringLiteral("c\ndx"));
    QCOMPARE(m_told[1].type, QAccessible::TextSelectionChanged);
    QCOMPARE(m_told[1].inserted, QStringLiteral("2-2"));

    m_told.clear();
    m_memo->undo();
    QVERIFY(!m_told.empty());
    QCOMPARE(m_told[0].type, QAccessible::TextInserted);
    QCOMPARE(m_told[0].inserted, QStringLiteral("c\ndx"));

    m_told.clear();
    m_memo->selectAll();
    m_memo->insertText(QStringLiteral("neu\r\nZeile"));
    const auto replacedAt = std::find_if(m_told.begin(), m_told.end(),
                                         [](const Told& event) { return event.type == QAccessible::TextUpdated; });
    QVERIFY2(replacedAt != m_told.end(), qPrintable(describe(m_told)));
    const Told& replaced = *replacedAt;
    QCOMPARE(replaced.type, QAccessible::TextUpdated);
    QCOMPARE(replaced.position, 0);
    QCOMPARE(replaced.removed, QStringLiteral("abc\ndxef"));
    QCOMPARE(replaced.inserted, QStringLiteral("neu\nZeile"));

    m_told.clear();
    m_memo->appendText(QStringLiteral("\nmehr"));
    QVERIFY2(m_told.size() == 1, qPrintable(describe(m_told)));
    QCOMPARE(m_told[0].type, QAccessible::TextInserted);
    QCOMPARE(m_told[0].position, 9);
    QCOMPARE(m_told[0].inserted, QStringLiteral("\nmehr"));

    m_told.clear();
    m_memo->setPlainText(QStringLiteral("anders"));
    QVERIFY2(m_told.size() == 2, qPrintable(describe(m_told)));
    QCOMPARE(m_told[0].type, QAccessible::TextUpdated);
    QCOMPARE(m_told[0].removed, QStringLiteral("neu\nZeile\nmehr"));
    QCOMPARE(m_told[0].inserted, QStringLiteral("anders"));
    QCOMPARE(m_told[1].type, QAccessible::TextCaretMoved);
    QCOMPARE(m_told[1].position, 0);
}

// Without a client the memo makes no events at all: its edits cost what they cost before.
void AccessibilityTest::noEventsWithoutAListener()
{
    if (QAccessible::isActive())
        QSKIP("An accessibility client listens");
    m_memo->setPlainText(QStringLiteral("abc\ndef"));
    m_memo->setFocus();
    QTRY_VERIFY(m_memo->hasFocus());
    QTest::keyClick(m_memo, Qt::Key_Down);
    QTest::keyClick(m_memo, Qt::Key_Y);
    QTest::keyClick(m_memo, Qt::Key_Left, Qt::ShiftModifier);
    m_memo->appendText(QStringLiteral("\nz"));
    QCOMPARE(m_memo->toPlainText(), QStringLiteral("abc\nydef\nz"));
    QVERIFY2(m_told.empty(), qPrintable(describe(m_told)));
}

// A change longer than an event carries (a log loaded, a whole log pasted) is told by the caret
// alone; the text stays readable through the interface.
void AccessibilityTest::longChangesAreToldByTheCaretAlone()
{
    waitForAListener();
    const QString line = QStringLiteral("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\n");
    const QString log = line.repeated(static_cast<int>(kolvanto::ui::kMemoToldTextLimit / line.size()) + 1);
    m_memo->setPlainText(log);
    for (const Told& event : m_told)
        QVERIFY2(event.type == QAccessible::TextCaretMoved, qPrintable(describe(m_told)));
    QAccessibleInterface* memo = memoInterface();
    QVERIFY(memo->text(QAccessible::Value).isEmpty());
    int start = -1;
    int end = -1;
    QCOMPARE(memo->textInterface()->textAtOffset(0, QAccessible::LineBoundary, &start, &end), line);

    m_told.clear();
    m_memo->setCaret({0, 0});
    m_memo->insertText(log);
    for (const Told& event : m_told)
        QVERIFY2(event.type != QAccessible::TextInserted, qPrintable(describe(m_told)));
    QCOMPARE(memo->textInterface()->characterCount(), 2 * log.size());
    QCOMPARE(memo->textInterface()->cursorPosition(), log.size());
}

// In the main window the memos are "NMEA-Log" and "Routendaten", and every check box and spin
// field of the rule panel is named by its sentence: no two check boxes alike, none just "Alle".
void AccessibilityTest::windowNamesItsMemosAndRuleControls()
{
    WindowFixture window;
    window.open();
    window.setLog(QStringLiteral("$GPGGA,123519,4807.038,N\n$GPVTG,054.7,T"));
    QAccessibleInterface* log = QAccessible::queryAccessibleInterface(window.log());
    QCOMPARE(log->text(QAccessible::Name), QStringLiteral("NMEA-Log"));
    QCOMPARE(log->textInterface()->text(0, 24), QStringLiteral("$GPGGA,123519,4807.038,N"));
    QAccessibleInterface* listing = QAccessible::queryAccessibleInterface(window.listing());
    QCOMPARE(listing->text(QAccessible::Name), QStringLiteral("Routendaten"));
    QVERIFY(listing->textInterface());

    // Each control with a word of its sentence that only it has.
    const QList<std::pair<const char*, const char*>> controls{
        {"MeterCheck", "Meter einen Routenpunkt"},
        {"MeterSpin", "Meter einen Routenpunkt"},
        {"MeterSpeedEdit", "weniger als"},
        {"GradCheck", "Richtungswechsel"},
        {"GradEdit", "Richtungswechsel"},
        {"GradSpeedEdit", "mehr als"},
        {"PauseCheck", "Stopp"},
        {"PauseEdit", "Stopp"},
        {"ZeitCheck", "Sekunden"},
        {"ZeitSpin", "Sekunden"},
        {"MinDistEdit", "Mindestabstand"},
        {"AllGGACheck", "allen g\u00FCltigen GGA"},
        {"MaxPunkteCheck", "H\u00F6chstens \u2026 Routenpunkte"},
        {"MaxPunkteEdit", "H\u00F6chstens \u2026 Routenpunkte"},
        {"FormCheck", "abweichen"},
        {"FormEdit", "abweichen"},
        {"TeilPunkteCheck", "Punkten aufteilen"},
        {"TeilPunkteEdit", "Punkten aufteilen"},
        {"TeilTagCheck", "jedem neuen Tag"},
        {"TeilPauseCheck", "Pause"},
        {"TeilPauseEdit", "Pause"},
        {"SprungCheck", "Sprung"},
        {"SprungEdit", "Sprung"},
        {"HdopCheck", "HDOP"},
        {"HdopEdit", "HDOP"},
        {"SatCheck", "Satelliten"},
        {"SatEdit", "Satelliten"},
    };
    QStringList checkNames;
    QStringList spinNames;
    for (const auto& [name, word] : controls) {
        QWidget* control = window.get<QWidget>(name);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        const QString spoken = accessible->text(QAccessible::Name);
        QVERIFY2(spoken.contains(QString::fromUtf8(word)), qPrintable(QStringLiteral("%1: %2").arg(name, spoken)));
        if (qobject_cast<QCheckBox*>(control)) {
            QCOMPARE(accessible->role(), QAccessible::CheckBox);
            checkNames << spoken;
        } else {
            QCOMPARE(accessible->role(), QAccessible::EditableText);
            QVERIFY(accessible->textInterface());
            QVERIFY2(!accessible->text(QAccessible::Description).isEmpty() || spoken.contains(u'\u2026'), name);
            spinNames << spoken;
        }
    }
    checkNames.removeDuplicates();
    spinNames.removeDuplicates();
    QCOMPARE(checkNames.size(), 13);
    QCOMPARE(spinNames.size(), 14);
    // The device list: a combo box named for what it chooses, in the budget's sentence.
    QAccessibleInterface* devices = QAccessible::queryAccessibleInterface(window.get<QWidget>("GeraetCombo"));
    QCOMPARE(devices->role(), QAccessible::ComboBox);
    QVERIFY(devices->text(QAccessible::Name).contains(QStringLiteral("Ger\u00E4t")));
    QCOMPARE(devices->text(QAccessible::Description),
             QAccessible::queryAccessibleInterface(window.get<QWidget>("MaxPunkteCheck"))->text(QAccessible::Name));
    QAccessibleInterface* meterSpin = QAccessible::queryAccessibleInterface(window.get<QWidget>("MeterSpin"));
    QCOMPARE(meterSpin->text(QAccessible::Value), QStringLiteral("1000"));
    QCOMPARE(meterSpin->text(QAccessible::Description),
             QAccessible::queryAccessibleInterface(window.get<QWidget>("MeterCheck"))->text(QAccessible::Name));
    // The spin fields' arrows are buttons with names.
    QAccessibleInterface* up = QAccessible::queryAccessibleInterface(
        window.get<kolvanto::ui::SpinField>("MeterSpin")->findChild<QWidget*>(QStringLiteral("up")));
    QCOMPARE(up->text(QAccessible::Name), QStringLiteral("Erh\u00F6hen"));
}

QTEST_MAIN(AccessibilityTest)
#include "tst_Accessibility.moc"
