#include <QTest>

#include <optional>

#include "ui/text/TextCodec.h"

// The code page check at start: the program stops with a German message when Qt cannot convert
// windows-1252, instead of reading and writing every file garbled.
class TextCodecTest : public QObject {
    Q_OBJECT
private slots:
    void missingCodePageIsReported_data();
    void missingCodePageIsReported();
    void windows1252RoundTrip();
};

void TextCodecTest::missingCodePageIsReported_data()
{
    QTest::addColumn<QByteArray>("codePage");
    QTest::addColumn<bool>("missing");
    QTest::newRow("the program's code page") << QByteArray(kolvanto::ui::kCodePage) << false;
    QTest::newRow("unknown name") << QByteArray("windows-9999") << true;
    QTest::newRow("empty name") << QByteArray() << true;
}

void TextCodecTest::missingCodePageIsReported()
{
    QFETCH(QByteArray, codePage);
    QFETCH(bool, missing);
    const std::optional<QString> problem = kolvanto::ui::missingCodePage(codePage.constData());
    QCOMPARE(problem.has_value(), missing);
    if (missing) {
        QVERIFY2(problem->contains(QStringLiteral("Zeichensatz %1 ").arg(QString::fromLatin1(codePage))),
                 qPrintable(*problem));
        QVERIFY(problem->contains(QStringLiteral("beendet")));
    }
}

// The characters where windows-1252 differs from Latin-1 come through both ways; one it cannot
// hold is refused by the strict conversion.
void TextCodecTest::windows1252RoundTrip()
{
    const std::string bytes("\x80\x84\x9f\xe4\xdf", 5);
    const QString text = kolvanto::ui::fromCp1252(bytes);
    QCOMPARE(text, QStringLiteral("\u20AC\u201E\u0178\u00E4\u00DF"));
    QCOMPARE(kolvanto::ui::toCp1252(text), std::optional<std::string>(bytes));
    QCOMPARE(kolvanto::ui::toCp1252(QStringLiteral("\u0100")), std::nullopt);
}

QTEST_MAIN(TextCodecTest)
#include "tst_TextCodec.moc"
