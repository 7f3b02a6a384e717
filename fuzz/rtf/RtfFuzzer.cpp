// Arbitrary bytes as the manual: read as rich text (or as plain text when they are not RTF) and
// laid out, so that whatever the reader puts into the document must also survive the layout.

#include <QByteArrayView>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>

#include "ui/help/RtfReader.h"

// The system's font configuration keeps what it looked up without freeing it; that is not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    // Fonts and layout need an application; no display is at hand.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "kolvanto_rtf_fuzzer";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QTextDocument doc;
    kolvanto::ui::RtfReader::readRichOrPlain(QByteArrayView(data, static_cast<qsizetype>(size)), doc);
    doc.setTextWidth(600);
    (void)doc.size();
    (void)doc.toPlainText();
    return 0;
}
