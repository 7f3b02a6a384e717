/*
 * Builds a dialog that shows the manual from the program folder in a read-only text view. The
 * constructor works out the path, puts a placeholder into the view and then loads the file, so a
 * load problem is known before the dialog is first shown. A failed open or read goes to the
 * reporter passed in, or to a message box if that is empty, and the placeholder stays.
 */
#include "ui/HilfeUnit.h"

#include "ui/ApplicationError.h"
#include "ui/RtfReader.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTextEdit>
#include <QVBoxLayout>

namespace kolvanto::ui {
namespace {

// A window of 696 x 480 pixels with a standard frame has this client area.
constexpr QSize kClientSize(688, 446);

// The application's error box for a page made without the main window's reporter.
void showApplicationError(QWidget* parent, const QString& message)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Kolvanto"), applicationErrorText(message), QMessageBox::Ok,
                    parent);
    box.exec();
}

} // namespace

THilfeSeite::THilfeSeite(const QString& programDir, ErrorMessageHandler report, QWidget* parent)
    : QDialog(parent), m_manualPath(QDir::cleanPath(QDir(programDir).absoluteFilePath(kManualFileName))),
      m_report(std::move(report))
{
    setObjectName(QStringLiteral("HilfeSeite"));
    setWindowTitle(QStringLiteral("Bedienungsanleitung  Kolvanto"));
    resize(kClientSize);

    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    RichEdit1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    RichEdit1->setPlainText(kPlaceholder);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(RichEdit1);

    // Comes last because loading writes into RichEdit1 and may call m_report.
    FormCreate();
}

void THilfeSeite::FormCreate()
{
    QFile file(m_manualPath);
    if (!file.open(QIODevice::ReadOnly)) {
        reportError(QStringLiteral("Datei %1 kann nicht geöffnet werden").arg(QDir::toNativeSeparators(m_manualPath)));
        return;
    }
    const QByteArray content = file.readAll();
    // A read that fails part-way keeps the placeholder rather than show half a manual.
    if (file.error() != QFileDevice::NoError) {
        reportError(QStringLiteral("Das Laden des Streams ist mißlungen"));
        return;
    }
    RtfReader::readRichOrPlain(content, *RichEdit1->document());
    // Start the reader at the top of the manual, wherever loading left the cursor.
    RichEdit1->moveCursor(QTextCursor::Start);
}

void THilfeSeite::reportError(const QString& message)
{
    if (m_report)
        m_report(message);
    else
        showApplicationError(parentWidget(), message);
}

void THilfeSeite::setVisible(bool visible)
{
    // Centred anew at each show, since the parent may have moved. With the parent at (116, 151)
    // sized 846 x 689, the centre is (538, 495) and a page of 688 x 446 goes to (195, 273).
    if (visible && parentWidget() != nullptr) {
        QRect frame = geometry();
        frame.moveCenter(parentWidget()->window()->geometry().center());
        move(frame.topLeft());
    }
    QDialog::setVisible(visible);
}

} // namespace kolvanto::ui
