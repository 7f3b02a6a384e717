#include <QTest>

#include "support/NmeaLines.h"
#include "support/WindowFixture.h"

using kolvanto::test::joinedLines;
using kolvanto::test::WindowFixture;
using kolvanto::test::workedExample;
using kolvanto::ui::BoxButton;
using kolvanto::ui::BoxKind;
using kolvanto::ui::BoxRequest;

namespace {

const QString kQuestion = QStringLiteral("Das Ausgabeformat der Routendaten wurde ge\u00E4ndert\r      "
                                         "Routendaten neu berechnen oder Abbrechen ?");

const char* const kItems[] = {"MN42Data", "AutoData", "CSVData", "GPXData"};

} // namespace

// Choosing an output format in the menu: the question, the run it starts, and what stays in
// force after each answer.
class FormatSwitchTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void questionAsksWithOkFirst();
    void sameFormatAfterStartAsksThenNoMore();
    void okRunsAndConfirmsNewFormat();
    void cancelAfterConfirmedSwitchRestoresIt();
    void cancelBeforeAnyConfirmationKeepsClickedFormat();
    void okWithTooShortLogStillConfirms();
    void infoSwitchTakesEffectAtNextRun();

private:
    kolvanto::ui::MainWindow& open(const QByteArray& ini = {});
    QString checkedItem() const;
    int questions() const;

    std::unique_ptr<WindowFixture> m_window;
};

void FormatSwitchTest::init()
{
    m_window = std::make_unique<WindowFixture>();
}

void FormatSwitchTest::cleanup()
{
    m_window.reset();
}

kolvanto::ui::MainWindow& FormatSwitchTest::open(const QByteArray& ini)
{
    m_window->writeIni("[Pref]\r\nHKor=0\r\n" + ini);
    kolvanto::ui::MainWindow& form = m_window->open();
    m_window->setLog(joinedLines(workedExample()));
    return form;
}

QString FormatSwitchTest::checkedItem() const
{
    QStringList items;
    for (const char* item : kItems) {
        if (m_window->action(item)->isChecked())
            items << QString::fromLatin1(item);
    }
    return items.join(u',');
}

int FormatSwitchTest::questions() const
{
    return static_cast<int>(m_window->dialogs->boxTexts().count(kQuestion));
}

void FormatSwitchTest::questionAsksWithOkFirst()
{
    open();
    QVERIFY(m_window->trigger("CSVData"));
    QCOMPARE(m_window->dialogs->boxes.size(), 1);
    const kolvanto::ui::BoxRequest& box = m_window->dialogs->boxes.constFirst();
    QCOMPARE(box.kind, kolvanto::ui::BoxKind::Confirmation);
    QCOMPARE(box.title, QStringLiteral("Best\u00E4tigung"));
    QCOMPARE(box.text, kQuestion);
    QCOMPARE(box.text.size(), 97);
    QCOMPARE(box.buttons,
             (QList<kolvanto::ui::BoxButton>{kolvanto::ui::BoxButton::Ok, kolvanto::ui::BoxButton::Cancel}));
    QCOMPARE(box.focus, kolvanto::ui::BoxButton::Ok);
    QCOMPARE(box.defaultButton, kolvanto::ui::BoxButton::Ok);
    QCOMPARE(box.escape, kolvanto::ui::BoxButton::Cancel);
}

void FormatSwitchTest::sameFormatAfterStartAsksThenNoMore()
{
    kolvanto::ui::MainWindow& form = open();
    m_window->dialogs->boxAnswers = {kolvanto::ui::BoxButton::Ok};
    QVERIFY(m_window->trigger("MN42Data"));
    QCOMPARE(questions(), 1);
    QCOMPARE(m_window->naviCaption(), QStringLiteral("MN|4.2 Routenpunkte := 2"));
    QCOMPARE(form.formatMenu().confirmedFormat(), 1);

    m_window->listing()->setPlainText(QStringLiteral("bearbeitet\n"));
    QVERIFY(m_window->trigger("MN42Data"));
    QCOMPARE(questions(), 1);
    QCOMPARE(checkedItem(), QStringLiteral("MN42Data"));
    QCOMPARE(m_window->listing()->toPlainText(), QStringLiteral("bearbeitet\n"));
}

void FormatSwitchTest::okRunsAndConfirmsNewFormat()
{
    kolvanto::ui::MainWindow& form = open();
    m_window->dialogs->boxAnswers = {kolvanto::ui::BoxButton::Ok};
    QVERIFY(m_window->trigger("AutoData"));
    QCOMPARE(checkedItem(), QStringLiteral("AutoData"));
    QCOMPARE(form.runOptions().format, kolvanto::core::OutputFormat::AutoRoute);
    QVERIFY(m_window->listing()->toPlainText().startsWith(QStringLiteral("1 | Start-Time: 12:35:19")));
    QCOMPARE(m_window->naviCaption(), QStringLiteral("AutoRoute Routenpunkte := 2"));
    QCOMPARE(form.formatMenu().confirmedFormat(), 2);
    QCOMPARE(form.formatMenu().formatNumber(), 2);

    // Choosing the confirmed format again asks nothing and changes nothing.
    QVERIFY(m_window->trigger("AutoData"));
    QCOMPARE(questions(), 1);
    QCOMPARE(checkedItem(), QStringLiteral("AutoData"));
    form.close();
    QCOMPARE(m_window->iniValue("Navi", "Sys"), QByteArray("2"));
}

void FormatSwitchTest::cancelAfterConfirmedSwitchRestoresIt()
{
    kolvanto::ui::MainWindow& form = open();
    m_window->dialogs->boxAnswers = {kolvanto::ui::BoxButton::Ok, kolvanto::ui::BoxButton::Cancel};
    QVERIFY(m_window->trigger("AutoData"));
    const QString autoRouteListing = m_window->listing()->toPlainText();
    QVERIFY(m_window->trigger("CSVData"));
    QCOMPARE(questions(), 2);
    QCOMPARE(checkedItem(), QStringLiteral("AutoData"));
    QCOMPARE(form.runOptions().format, kolvanto::core::OutputFormat::AutoRoute);
    QCOMPARE(form.formatMenu().formatNumber(), 2);
    QCOMPARE(form.formatMenu().confirmedFormat(), 2);
    QCOMPARE(m_window->listing()->toPlainText(), autoRouteListing);
    // The caption was set for the question and keeps the clicked format's label until a run.
    QCOMPARE(m_window->naviCaption(), QStringLiteral("CSV Datei Routenpunkte := 2"));
    QVERIFY(m_window->trigger("Route"));
    QCOMPARE(m_window->naviCaption(), QStringLiteral("AutoRoute Routenpunkte := 2"));
}

void FormatSwitchTest::cancelBeforeAnyConfirmationKeepsClickedFormat()
{
    kolvanto::ui::MainWindow& form = open("[Navi]\r\nSys=1\r\n");
    QVERIFY(m_window->trigger("Route"));
    const QString listing = m_window->listing()->toPlainText();
    m_window->dialogs->boxAnswers = {kolvanto::ui::BoxButton::Cancel};
    QVERIFY(m_window->trigger("CSVData"));
    QCOMPARE(checkedItem(), QStringLiteral("CSVData"));
    QCOMPARE(form.runOptions().format, kolvanto::core::OutputFormat::CSV);
    QCOMPARE(form.formatMenu().formatNumber(), 1);
    QCOMPARE(form.formatMenu().confirmedFormat(), 0);
    QCOMPARE(m_window->listing()->toPlainText(), listing);

    // Closed without a button counts as not OK too.
    m_window->dialogs->boxAnswers = {std::nullopt};
    QVERIFY(m_window->trigger("AutoData"));
    QCOMPARE(checkedItem(), QStringLiteral("AutoData"));
    form.close();
    QCOMPARE(m_window->iniValue("Navi", "Sys"), QByteArray("1"));
}

void FormatSwitchTest::okWithTooShortLogStillConfirms()
{
    kolvanto::ui::MainWindow& form = open();
    m_window->setLog(QString());
    m_window->listing()->setPlainText(QStringLiteral("alt\n"));
    m_window->dialogs->boxAnswers = {kolvanto::ui::BoxButton::Ok};
    QVERIFY(m_window->trigger("CSVData"));
    QCOMPARE(m_window->dialogs->boxes.size(), 2);
    QCOMPARE(m_window->dialogs->boxes[1].text,
             QStringLiteral("Es m\u00FCssen mindestens 2 NMEA Log Datens\u00E4tze zur Auswertung vorhanden sein!"));
    QCOMPARE(m_window->listing()->toPlainText(), QStringLiteral("alt\n"));
    QCOMPARE(form.formatMenu().confirmedFormat(), 3);
    QCOMPARE(form.formatMenu().formatNumber(), 3);
}

void FormatSwitchTest::infoSwitchTakesEffectAtNextRun()
{
    kolvanto::ui::MainWindow& form = open();
    QVERIFY(m_window->trigger("Route"));
    const QString plain = m_window->listing()->toPlainText();
    QVERIFY(m_window->trigger("RPInfo"));
    QVERIFY(form.runOptions().showInfo);
    QCOMPARE(m_window->listing()->toPlainText(), plain);
    QVERIFY(m_window->trigger("Route"));
    QVERIFY(m_window->listing()->toPlainText().startsWith(QStringLiteral("1T:123519|")));
    QVERIFY(m_window->trigger("RPInfo"));
    QVERIFY(!form.runOptions().showInfo);
    QVERIFY(m_window->dialogs->boxes.isEmpty());
    form.close();
    QCOMPARE(m_window->iniValue("Options", "ShowInfo"), QByteArray("0"));
}

QTEST_MAIN(FormatSwitchTest)
#include "tst_FormatSwitch.moc"
