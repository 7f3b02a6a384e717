#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTextEdit>

#include "support/ModalWindow.h"
#include "support/WindowFixture.h"
#include "ui/help/AboutDialog.h"
#include "ui/help/HelpWindow.h"

using kolvanto::test::whenModal;
using kolvanto::test::WindowFixture;

// The Hilfe menu: the help page and the about box, made at start beside the main window and
// shown modally from their menu items.
class HelpMenuTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void missingManualIsReportedWhenFirstOpenedAndPageShowsPlaceholder();
    void manualItemShowsPageReadWhenFirstOpened();
    void infoItemShowsAboutBoxUntilOk();

private:
    std::unique_ptr<WindowFixture> m_window;
};

void HelpMenuTest::init()
{
    m_window = std::make_unique<WindowFixture>();
}

void HelpMenuTest::cleanup()
{
    m_window.reset();
}

// The manual is read when the page is first opened, not at the start: without it the error box
// names its full path then, once; the page holds only its placeholder line.
void HelpMenuTest::missingManualIsReportedWhenFirstOpenedAndPageShowsPlaceholder()
{
    m_window->withManual = false;
    m_window->create();
    QVERIFY(m_window->dialogs->boxes.isEmpty());
    m_window->open();
    QVERIFY(m_window->dialogs->boxes.isEmpty());
    QString shown;
    whenModal([&shown](QDialog* page) {
        shown = page->findChild<QTextEdit*>(QStringLiteral("RichEdit1"))->toPlainText();
        page->reject();
    });
    QVERIFY(m_window->trigger("Bedienungsanleitunganzeigen1"));
    QCOMPARE(shown, QStringLiteral("Bedienungsanleitung Kolvanto nicht gefunden !"));
    QCOMPARE(m_window->dialogs->boxes.size(), 1);
    const kolvanto::ui::BoxRequest& box = m_window->dialogs->boxes.constFirst();
    QCOMPARE(box.title, QStringLiteral("Kolvanto"));
    QCOMPARE(box.kind, kolvanto::ui::BoxKind::Error);
    QCOMPARE(box.text, QStringLiteral("Datei %1 kann nicht ge\u00F6ffnet werden.")
                           .arg(QDir::toNativeSeparators(QDir::cleanPath(m_window->manualPath()))));

    whenModal([&shown](QDialog* page) {
        shown = page->findChild<QTextEdit*>(QStringLiteral("RichEdit1"))->toPlainText();
        page->reject();
    });
    QVERIFY(m_window->trigger("Bedienungsanleitunganzeigen1"));
    QCOMPARE(shown, QStringLiteral("Bedienungsanleitung Kolvanto nicht gefunden !"));
    QCOMPARE(m_window->dialogs->boxes.size(), 1);
}

// The page reads the manual beside the program, wherever the program was started from, once,
// when first opened: a manual changed later shows at the next start. Closed, the page is hidden
// and shows again.
void HelpMenuTest::manualItemShowsPageReadWhenFirstOpened()
{
    QTemporaryDir elsewhere;
    const QString startFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    m_window->open();
    QVERIFY(m_window->dialogs->boxes.isEmpty());

    auto* page = m_window->form->findChild<kolvanto::ui::HelpWindow*>(QStringLiteral("HilfeSeite"));
    QVERIFY(page);
    QVERIFY(!page->isVisible());
    for (int showing = 0; showing < 2; ++showing) {
        QPointer<QDialog> modal;
        QString shown;
        whenModal([&](QDialog* open) {
            modal = open;
            shown = page->textView()->toPlainText();
            open->close();
        });
        QVERIFY(m_window->trigger("Bedienungsanleitunganzeigen1"));
        QDir::setCurrent(startFolder);
        QCOMPARE(modal.data(), page);
        QCOMPARE(shown, QStringLiteral("Bedienungsanleitung f\u00FCr die Tests"));
        QVERIFY(!page->isVisible());
        QVERIFY(kolvanto::test::writeFile(m_window->manualPath(), "{\\rtf1 Eine andere Anleitung\\par}"));
    }
}

void HelpMenuTest::infoItemShowsAboutBoxUntilOk()
{
    m_window->open();
    auto* about = m_window->form->findChild<kolvanto::ui::AboutDialog*>(QStringLiteral("AboutBox"));
    QVERIFY(about);
    QVERIFY(!about->isVisible());
    QPointer<QDialog> modal;
    whenModal([&modal](QDialog* open) {
        modal = open;
        QTest::keyClick(open, Qt::Key_Return);
    });
    QVERIFY(m_window->trigger("Info1"));
    QCOMPARE(modal.data(), about);
    QCOMPARE(about->result(), int(QDialog::Accepted));
    QVERIFY(!about->isVisible());
}

QTEST_MAIN(HelpMenuTest)
#include "tst_HelpMenu.moc"
