#include "ui/help/AboutDialog.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <memory>

using kolvanto::ui::AboutDialog;

namespace {

QLabel* label(const kolvanto::ui::AboutDialog& box, const QString& name)
{
    auto* found = box.findChild<QLabel*>(name);
    if (found == nullptr)
        qWarning("no label %s", qPrintable(name));
    return found;
}

} // namespace

class AboutDialogTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsItsTexts_data();
    void showsItsTexts();
    void placesItsParts_data();
    void placesItsParts();
    void styleOfLabels_data();
    void styleOfLabels();
    void hasFourteenParts();
    void isAFixedDialogCentredOnScreen();
    void okButtonHasFocusAndCloses_data();
    void okButtonHasFocusAndCloses();
    void escapeClosesWithoutOk();

private:
    std::unique_ptr<kolvanto::ui::AboutDialog> m_box;
};

void AboutDialogTest::init()
{
    m_box = std::make_unique<kolvanto::ui::AboutDialog>();
}

void AboutDialogTest::cleanup()
{
    m_box.reset();
}

void AboutDialogTest::showsItsTexts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("product") << "ProductName"
                             << "Kolvanto";
    QTest::newRow("version") << "Version"
                             << "Version 1.2";
    QTest::newRow("terms of use") << "Label6"
                                  << "Freie Software ohne Gewähr";
    QTest::newRow("maker") << "Copyright"
                           << "© 2026 Kolvanto-Projekt, GNU GPL 3 oder später";
    QTest::newRow("mail label") << "Label7"
                                << "EMail          ";
    QTest::newRow("mail address") << "Label2"
                                  << "keine";
    QTest::newRow("homepage label") << "Label5"
                                    << "Homepage  ";
    QTest::newRow("homepage address") << "Label4"
                                      << "keine";
    QTest::newRow("comments") << "Comments"
                              << "Dieses Programm konvertiert  GPS Logfiles in  Routendaten     verschiedener "
                                 "Navigationssyteme.";
    QTest::newRow("blank line") << "Label1"
                                << " ";
    QTest::newRow("red notice") << "Label3"
                                << "";
}

void AboutDialogTest::showsItsTexts()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QLabel* found = label(*m_box, name);
    QVERIFY(found != nullptr);
    QCOMPARE(found->text(), text);
    QCOMPARE(found->textFormat(), Qt::PlainText);
}

void AboutDialogTest::placesItsParts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("panel") << "Panel1" << QRect(6, 8, 386, 257);
    QTest::newRow("picture") << "ProgramIcon" << QRect(8, 8, 73, 65);
    QTest::newRow("product") << "ProductName" << QRect(88, 8, 72, 19);
    QTest::newRow("version") << "Version" << QRect(88, 32, 62, 14);
    QTest::newRow("terms of use") << "Label6" << QRect(88, 48, 250, 19);
    QTest::newRow("maker") << "Copyright" << QRect(8, 80, 284, 16);
    QTest::newRow("comments") << "Comments" << QRect(8, 144, 361, 33);
    QTest::newRow("blank line") << "Label1" << QRect(8, 184, 361, 13);
    QTest::newRow("mail label") << "Label7" << QRect(104, 96, 0, 0);
    QTest::newRow("mail address") << "Label2" << QRect(176, 96, 0, 0);
    QTest::newRow("homepage label") << "Label5" << QRect(104, 112, 0, 0);
    QTest::newRow("homepage address") << "Label4" << QRect(176, 112, 0, 0);
    QTest::newRow("red notice") << "Label3" << QRect(8, 208, 361, 41);
    QTest::newRow("ok") << "OKButton" << QRect(159, 274, 65, 33);
}

void AboutDialogTest::placesItsParts()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    auto* part = m_box->findChild<QWidget*>(name);
    QVERIFY(part != nullptr);
    QCOMPARE(part->pos(), geometry.topLeft());
    // One-line labels may grow to fit a wider substitute font; everything else keeps its size.
    auto* text = qobject_cast<QLabel*>(part);
    if (text != nullptr && !text->wordWrap() && !text->hasScaledContents()) {
        QVERIFY(part->width() >= geometry.width() && part->height() >= geometry.height());
        QVERIFY(part->width() >= text->sizeHint().width() && part->height() >= text->sizeHint().height());
    } else {
        QCOMPARE(part->size(), geometry.size());
    }
}

void AboutDialogTest::styleOfLabels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<QColor>("colour"); // invalid: the palette's own text colour
    QTest::addColumn<bool>("centred");
    QTest::addColumn<bool>("wraps");
    QTest::newRow("product") << "ProductName" << 16 << true << false << QColor() << false << false;
    QTest::newRow("version") << "Version" << 11 << true << false << QColor() << false << false;
    QTest::newRow("terms of use") << "Label6" << 16 << true << false << QColor() << false << false;
    QTest::newRow("maker") << "Copyright" << 13 << true << false << QColor() << false << false;
    QTest::newRow("mail address") << "Label2" << 11 << false << true << QColor(Qt::blue) << false << false;
    QTest::newRow("homepage address") << "Label4" << 11 << false << true << QColor(Qt::blue) << false << false;
    QTest::newRow("comments") << "Comments" << 11 << false << false << QColor() << true << true;
    QTest::newRow("blank line") << "Label1" << 11 << false << false << QColor() << true << false;
    QTest::newRow("red notice") << "Label3" << 11 << false << false << QColor(Qt::red) << true << true;
}

void AboutDialogTest::styleOfLabels()
{
    QFETCH(QString, name);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    QFETCH(bool, underline);
    QFETCH(QColor, colour);
    QFETCH(bool, centred);
    QFETCH(bool, wraps);
    QLabel* found = label(*m_box, name);
    QVERIFY(found != nullptr);
    QCOMPARE(found->font().pixelSize(), pixels);
    QCOMPARE(found->font().bold(), bold);
    QCOMPARE(found->font().underline(), underline);
    const QColor text = found->palette().color(QPalette::WindowText);
    if (colour.isValid())
        QCOMPARE(text, colour);
    else
        QCOMPARE(text, m_box->palette().color(QPalette::WindowText));
    QCOMPARE(bool(found->alignment() & Qt::AlignHCenter), centred);
    QCOMPARE(found->wordWrap(), wraps);
}

void AboutDialogTest::hasFourteenParts()
{
    QCOMPARE(m_box->objectName(), QStringLiteral("AboutBox"));
    auto* panel = m_box->findChild<QFrame*>(QStringLiteral("Panel1"), Qt::FindDirectChildrenOnly);
    QVERIFY(panel != nullptr);
    QCOMPARE(panel->frameShape(), QFrame::Panel);
    QCOMPARE(panel->frameShadow(), QFrame::Sunken);

    // Eleven text labels and the picture inside the panel, the button below it.
    const QList<QLabel*> labels = panel->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    QCOMPARE(labels.size(), 12);
    QLabel* icon = label(*m_box, QStringLiteral("ProgramIcon"));
    QVERIFY(icon != nullptr);
    QVERIFY(icon->hasScaledContents());
    QVERIFY(!icon->pixmap().isNull());
    QCOMPARE(m_box->findChildren<QPushButton*>().size(), 1);
    QCOMPARE(m_box->findChild<QPushButton*>(QStringLiteral("OKButton"))->parentWidget(), m_box.get());
    // Labels only show: nothing but the button takes the focus.
    for (QLabel* l : labels)
        QCOMPARE(l->focusPolicy(), Qt::NoFocus);
}

void AboutDialogTest::isAFixedDialogCentredOnScreen()
{
    QCOMPARE(m_box->windowTitle(), QStringLiteral("Info"));
    QCOMPARE(m_box->minimumSize(), QSize(399, 314));
    QCOMPARE(m_box->maximumSize(), QSize(399, 314));
    m_box->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_box.get()));
    QCOMPARE(m_box->size(), QSize(399, 314));
    const QPoint offset = m_box->geometry().center() - QApplication::primaryScreen()->availableGeometry().center();
    QVERIFY2(offset.manhattanLength() <= 6, qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
}

void AboutDialogTest::okButtonHasFocusAndCloses_data()
{
    QTest::addColumn<int>("key"); // 0: a click on the button
    QTest::newRow("click") << 0;
    QTest::newRow("enter") << int(Qt::Key_Return);
    QTest::newRow("keypad enter") << int(Qt::Key_Enter);
}

void AboutDialogTest::okButtonHasFocusAndCloses()
{
    QFETCH(int, key);
    auto* ok = m_box->findChild<QPushButton*>(QStringLiteral("OKButton"));
    QVERIFY(ok != nullptr);
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QVERIFY(ok->isDefault());

    m_box->open();
    QVERIFY(QTest::qWaitForWindowActive(m_box.get()));
    QCOMPARE(QApplication::focusWidget(), ok);
    if (key == 0)
        QTest::mouseClick(ok, Qt::LeftButton);
    else
        QTest::keyClick(m_box.get(), Qt::Key(key));
    QTRY_VERIFY(!m_box->isVisible());
    QCOMPARE(m_box->result(), int(QDialog::Accepted));
}

void AboutDialogTest::escapeClosesWithoutOk()
{
    m_box->open();
    QVERIFY(QTest::qWaitForWindowActive(m_box.get()));
    QTest::keyClick(m_box.get(), Qt::Key_Escape);
    QTRY_VERIFY(!m_box->isVisible());
    QCOMPARE(m_box->result(), int(QDialog::Rejected));
}

QTEST_MAIN(AboutDialogTest)
#include "tst_AboutDialog.moc"
