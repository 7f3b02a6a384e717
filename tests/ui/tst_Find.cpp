#include <QPushButton>
#include <QTest>

#include "support/NmeaLines.h"
#include "support/WindowFixture.h"
#include "ui/text/TextCodec.h"
#include "ui/widgets/MemoEdit.h"

using kolvanto::test::joinedLines;
using kolvanto::test::WindowFixture;
using kolvanto::test::workedExample;
using kolvanto::ui::BoxButton;
using kolvanto::ui::BoxKind;
using kolvanto::ui::MemoEdit;
using kolvanto::ui::MemoPosition;

namespace {

const QString kGga1 = QStringLiteral("$GPGGA,123519,4807.0380,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,*47");
const QString kVtg1 = QStringLiteral("$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48");
const QString kGga2 = QStringLiteral("$GPGGA,124019,4808.1234,N,01133.5000,E,1,07,1.1,552.8,M,46.9,M,,*4E");

// A listing selection: from (line, column) over length characters, line breaks counting one.
struct ListingSelection {
    int line = 0;
    int column = 0;
    int length = 0;
};

// The place length characters after from, a line break counting one.
MemoPosition advanced(const MemoEdit& memo, MemoPosition from, int length)
{
    MemoPosition to = from;
    for (int left = length; left > 0;) {
        const int rest = static_cast<int>(memo.line(to.line).size()) - to.column;
        if (left <= rest) {
            to.column += left;
            break;
        }
        left -= rest + 1;
        to = {to.line + 1, 0};
    }
    return to;
}

// The memo's text before the place, every line break a line feed.
QString textBefore(const MemoEdit& memo, MemoPosition position)
{
    QString text;
    for (int i = 0; i < position.line; ++i)
        text += memo.line(i) + u'\n';
    return text + memo.line(position.line).left(position.column);
}

} // namespace

Q_DECLARE_METATYPE(ListingSelection)
Q_DECLARE_METATYPE(kolvanto::ui::MemoPosition)

// Finding the listing's selection in the log: the first line that holds it, selected there,
// or nothing at all.
class FindTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void selectsFirstOccurrence_data();
    void selectsFirstOccurrence();
    void routePointTimeFindsItsFix();
    void matchOutOfViewIsScrolledIntoView_data();
    void matchOutOfViewIsScrolledIntoView();
    void disabledLogShowsErrorWhenTextOccurs();

private:
    void openWith(const QStringList& log, const QStringList& listing);
    void selectInListing(const ListingSelection& selection) const;
    void find() const;

    std::unique_ptr<WindowFixture> m_window;
};

void FindTest::init()
{
    m_window = std::make_unique<WindowFixture>();
    m_window->writeIni("[Debug]\r\nFind=1\r\n");
}

void FindTest::cleanup()
{
    m_window.reset();
}

void FindTest::openWith(const QStringList& log, const QStringList& listing)
{
    m_window->open();
    m_window->setLog(joinedLines(log));
    m_window->listing()->setPlainText(joinedLines(listing));
}

void FindTest::selectInListing(const ListingSelection& selection) const
{
    MemoEdit* listing = m_window->listing();
    const MemoPosition start{selection.line, selection.column};
    listing->setSelection(start, advanced(*listing, start, selection.length));
    listing->setFocus();
}

// The button as the user presses it; it is shown by the settings file.
void FindTest::find() const
{
    auto* button = m_window->get<QPushButton>("FindButton");
    QVERIFY(button->isVisible());
    button->click();
}

void FindTest::selectsFirstOccurrence_data()
{
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QStringList>("listing");
    QTest::addColumn<ListingSelection>("selection");
    QTest::addColumn<int>("offset"); // in the log text with CR LF line breaks; -1: not found

    const QStringList route{QStringLiteral("1T:123519|"), QStringLiteral("2-T:124019|"), QStringLiteral("3-T:gpgga")};
    QTest::newRow("nothing selected") << QStringList{kGga1} << route << ListingSelection{0, 3, 0} << -1;
    QTest::newRow("at the log's first character")
        << QStringList{QStringLiteral("123519,x"), kGga1} << route << ListingSelection{0, 3, 6} << 0;
    // A first line of 10 characters and the match at position 8 of the second: 10 + 2 + 7.
    QTest::newRow("second line") << QStringList{QStringLiteral("$GPGSV,1,1"), kGga1} << route
                                 << ListingSelection{0, 3, 6} << 19;
    // Twice in the second line and once in the third: the topmost line, its first place.
    QTest::newRow("several lines hold it") << QStringList{kVtg1, QStringLiteral("$GPZDA,124019,124019"), kGga2} << route
                                           << ListingSelection{1, 4, 6} << static_cast<int>(kVtg1.size()) + 2 + 7;
    QTest::newRow("letter case counts") << QStringList{kGga1} << route << ListingSelection{2, 4, 5} << -1;
    // "519" ends one log line and "124" begins the next, yet no single line holds both.
    QTest::newRow("selection across a line break")
        << QStringList{QStringLiteral("$GPGGA,123519"), QStringLiteral("124019,x")}
        << QStringList{QStringLiteral("123519"), QStringLiteral("124019")} << ListingSelection{0, 3, 7} << -1;
    QTest::newRow("not in the log") << QStringList{kVtg1, kGga2} << route << ListingSelection{0, 3, 6} << -1;
}

void FindTest::selectsFirstOccurrence()
{
    QFETCH(QStringList, log);
    QFETCH(QStringList, listing);
    QFETCH(ListingSelection, selection);
    QFETCH(int, offset);
    openWith(log, listing);
    selectInListing(selection);
    const MemoPosition listingAnchor = m_window->listing()->anchor();
    const MemoPosition listingCaret = m_window->listing()->caret();
    const QString wanted = m_window->listing()->selectedText();
    find();

    const MemoEdit* logMemo = m_window->log();
    QCOMPARE(m_window->listing()->anchor(), listingAnchor);
    QCOMPARE(m_window->listing()->caret(), listingCaret);
    QVERIFY(m_window->dialogs->boxes.isEmpty());
    if (offset < 0) {
        QVERIFY(!logMemo->hasSelection());
        QCOMPARE(logMemo->caret(), MemoPosition{});
        QCOMPARE(m_window->form->focusWidget(), m_window->listing());
        return;
    }
    QCOMPARE(m_window->form->focusWidget(), m_window->log());
    QCOMPARE(logMemo->selectedText(), wanted);
    QCOMPARE(kolvanto::ui::withCrLf(textBefore(*logMemo, std::min(logMemo->anchor(), logMemo->caret()))).size(),
             offset);
}

// The route point info carries the fix time as the log writes it: selecting it finds the fix.
void FindTest::routePointTimeFindsItsFix()
{
    m_window->writeIni("[Debug]\r\nFind=1\r\n[Pref]\r\nHKor=0\r\n[Options]\r\nShowInfo=1\r\n");
    m_window->open();
    m_window->setLog(joinedLines(workedExample()));
    QVERIFY(m_window->trigger("Route"));
    const QString second = m_window->listing()->line(1);
    QVERIFY2(second.startsWith(QStringLiteral("2-T:124019 ")), qPrintable(second));
    selectInListing({1, 4, 6});
    find();
    const MemoEdit* log = m_window->log();
    QCOMPARE(log->anchor(), (MemoPosition{2, 7}));
    QCOMPARE(log->caret(), (MemoPosition{2, 13}));
    QCOMPARE(log->selectedText(), QStringLiteral("124019"));
}

void FindTest::matchOutOfViewIsScrolledIntoView_data()
{
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<MemoPosition>("caret"); // at the end of the match
    QStringList farDown(400, kVtg1);
    farDown << kGga2;
    QTest::newRow("far down") << farDown << MemoPosition{400, 13};
    // The memo neither wraps nor shows a scroll bar; it scrolls sideways to the match.
    QTest::newRow("far right") << QStringList{QString(300, u'x') + kGga2, kVtg1, kGga1, kVtg1} << MemoPosition{0, 313};
}

void FindTest::matchOutOfViewIsScrolledIntoView()
{
    QFETCH(QStringList, log);
    QFETCH(MemoPosition, caret);
    openWith(log, {QStringLiteral("2-T:124019|")});
    MemoEdit* memo = m_window->log();
    // The match is out of view before the search: setCaret does not scroll.
    memo->setCaret(caret);
    QVERIFY(!memo->viewport()->rect().contains(memo->caretRect()));
    memo->setCaret({});
    selectInListing({0, 4, 6});
    find();
    QCOMPARE(memo->caret(), caret);
    QVERIFY(memo->viewport()->rect().contains(memo->caretRect()));
}

// A log that begins with a line break fails the content test and is disabled: it cannot take the
// focus, which shows the error box once the text is found, and nothing is selected.
void FindTest::disabledLogShowsErrorWhenTextOccurs()
{
    openWith({QString(), kGga1}, {QStringLiteral("1T:123519|"), QStringLiteral("xyz")});
    QVERIFY(!m_window->log()->isEnabled());

    selectInListing({1, 0, 3});
    find();
    QVERIFY(m_window->dialogs->boxes.isEmpty());

    selectInListing({0, 3, 6});
    find();
    QCOMPARE(m_window->dialogs->boxes.size(), 1);
    const kolvanto::ui::BoxRequest& box = m_window->dialogs->boxes.constFirst();
    QCOMPARE(box.title, QStringLiteral("Kolvanto"));
    QCOMPARE(box.kind, kolvanto::ui::BoxKind::Error);
    QCOMPARE(box.buttons, QList<kolvanto::ui::BoxButton>{kolvanto::ui::BoxButton::Ok});
    QCOMPARE(box.text, QStringLiteral("Ein deaktiviertes oder unsichtbares Fenster kann nicht den Fokus erhalten."));
    QVERIFY(!m_window->log()->hasSelection());
    QCOMPARE(m_window->form->focusWidget(), m_window->listing());
}

QTEST_MAIN(FindTest)
#include "tst_Find.moc"
