#include <QTest>

#include <optional>

#include "ui/text/TextCodec.h"

// The window's conversions to and from Windows-1252.
class TextCodecTest : public QObject {
    Q_OBJECT
private slots:
    void windows1252RoundTrip();
    void lossyConversionSubstitutesEachCharacter();
};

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

// A character the code page cannot hold becomes one SUB byte, a surrogate pair included; the
// five bytes the code page leaves undefined survive the round trip.
void TextCodecTest::lossyConversionSubstitutesEachCharacter()
{
    QCOMPARE(kolvanto::ui::toCp1252Lossy(QStringLiteral("a\u4E2Db\u20AC\U0001F600c")), std::string("a\x1A"
                                                                                                   "b\x80\x1A"
                                                                                                   "c"));
    const std::string undefined("\x81\x8D\x8F\x90\x9D", 5);
    QCOMPARE(kolvanto::ui::toCp1252Lossy(kolvanto::ui::fromCp1252(undefined)), undefined);
}

QTEST_MAIN(TextCodecTest)
#include "tst_TextCodec.moc"
