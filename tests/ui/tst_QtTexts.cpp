/*
 * Checks that Qt's own texts appear in German. The translations are installed once before the
 * other tests, since the widgets built afterwards take their captions from them; where that
 * installation fails, QSKIP in the setup skips the whole run.
 */
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "ui/dialogs/QtTexts.h"

// The file and print dialogs and the standard buttons that Qt makes speak German like the rest
// of the window.
class QtTextsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void standardButtonsAreGerman_data();
    void standardButtonsAreGerman();
    void fileDialogIsGerman();
};

void QtTextsTest::initTestCase()
{
    if (!kolvanto::ui::installGermanQtTexts(*QCoreApplication::instance()))
        QSKIP("Qt's German translations are not installed (Debian package qt6-translations-l10n)");
}

void QtTextsTest::standardButtonsAreGerman_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("caption");
    QTest::newRow("open") << int(QDialogButtonBox::Open) << QStringLiteral("\u00D6ffnen");
    QTest::newRow("save") << int(QDialogButtonBox::Save) << QStringLiteral("Speichern");
    QTest::newRow("cancel") << int(QDialogButtonBox::Cancel) << QStringLiteral("Abbrechen");
}

void QtTextsTest::standardButtonsAreGerman()
{
    QFETCH(int, button);
    QFETCH(QString, caption);
    // The table carries the button as an int, so it is cast back to the enum here.
    const auto standard = static_cast<QDialogButtonBox::StandardButton>(button);
    QDialogButtonBox box(standard);
    QCOMPARE(box.button(standard)->text(), caption);
}

void QtTextsTest::fileDialogIsGerman()
{
    QFileDialog dialog;
    // A native dialog has no child widgets to search; only Qt's own dialog holds a label under
    // this object name, which Qt assigns internally.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    auto* typeLabel = dialog.findChild<QLabel*>(QStringLiteral("fileTypeLabel"));
    QVERIFY(typeLabel);
    QCOMPARE(typeLabel->text(), QStringLiteral("Dateien des Typs:"));
}

QTEST_MAIN(QtTextsTest)
#include "tst_QtTexts.moc"
