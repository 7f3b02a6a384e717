#include "ui/help/HelpWindow.h"

#include "ui/dialogs/ApplicationError.h"
#include "ui/help/RtfReader.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWindow>

namespace kolvanto::ui {
namespace {

// The application's error box for a window made without the main window's reporter.
void showApplicationError(QWidget* parent, const QString& message)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Kolvanto"), applicationErrorText(message), QMessageBox::Ok,
                    parent);
    box.exec();
}

} // namespace

HelpWindow::HelpWindow(const QString& programDir, ErrorMessageHandler report, QWidget* parent)
    : QDialog(parent), m_manualPath(QDir::cleanPath(QDir(programDir).absoluteFilePath(kManualFileName))),
      m_report(std::move(report))
{
    setObjectName(QStringLiteral("HilfeSeite"));
    setWindowTitle(QStringLiteral("Bedienungsanleitung  Kolvanto"));
    // Until the window has a frame, its frame counts as nothing; placeOverParent() corrects that.
    resize(kOuterSize);

    m_textView = new QTextEdit(this);
    m_textView->setObjectName(QStringLiteral("RichEdit1"));
    m_textView->setReadOnly(true);
    m_textView->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_textView->setPlainText(kPlaceholder);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_textView);
}

void HelpWindow::readManual()
{
    if (m_manualRead)
        return;
    m_manualRead = true;
    readManualNow();
}

void HelpWindow::readManualNow()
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
    RtfReader::readRichOrPlain(content, *m_textView->document());
    m_textView->moveCursor(QTextCursor::Start);
}

void HelpWindow::reportError(const QString& message)
{
    if (m_report)
        m_report(message);
    else
        showApplicationError(parentWidget(), message);
}

// The outer size, frame included, centred on the main window's frame.
void HelpWindow::placeOverParent()
{
    const QRect inner = geometry();
    const QRect frame = frameGeometry();
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                           frame.bottom() - inner.bottom());
    QRect outer(QPoint(), kOuterSize);
    if (parentWidget() != nullptr)
        outer.moveCenter(parentWidget()->window()->frameGeometry().center());
    else
        outer.moveTopLeft(frame.topLeft());
    setGeometry(outer.marginsRemoved(margins));
}

void HelpWindow::setVisible(bool visible)
{
    if (visible) {
        readManual();
        placeOverParent();
        // A window manager frames the window only once it is on the screen; it is placed again
        // then, with the frame it got.
        create();
        if (QWindow* handle = windowHandle())
            handle->installEventFilter(this);
    }
    QDialog::setVisible(visible);
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event)
{
    QWindow* handle = windowHandle();
    if (watched == handle && event->type() == QEvent::Expose && handle->isExposed()) {
        handle->removeEventFilter(this);
        placeOverParent();
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kolvanto::ui
