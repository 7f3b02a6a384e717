#include "ui/dialogs/QtDialogSeam.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMap>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>

namespace kolvanto::ui {

namespace {

QMessageBox::Icon iconOf(BoxKind kind)
{
    switch (kind) {
    case BoxKind::Warning:
        return QMessageBox::Warning;
    case BoxKind::Error:
        return QMessageBox::Critical;
    case BoxKind::Information:
        return QMessageBox::Information;
    case BoxKind::Confirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// The engine breaks a box's text with a lone carriage return; a label breaks at a line feed.
QString displayText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // A NUL from a damaged log would end the text there: it shows as its control picture.
    text.replace(QChar(u'\0'), QChar(u'\u2400'));
    return text;
}

// A message box that puts the keyboard focus on a chosen button once it is shown, without
// making that button the default one, and that can open centred on the screen instead of over
// its parent.
class FocusingMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    QPushButton* focusButton = nullptr;
    bool centreOnScreen = false;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        if (centreOnScreen)
            moveToScreenCentre();
        if (focusButton)
            focusButton->setFocus(Qt::OtherFocusReason);
    }

private:
    void moveToScreenCentre()
    {
        const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
};

// The print dialog without a page range: the whole memo always prints. The options alone do not
// hide Qt's own page range group on Linux (it shows it again whenever the dialog is shown), so it
// is hidden once the dialog is up.
class WholeDocumentPrintDialog : public QPrintDialog {
public:
    WholeDocumentPrintDialog(QPrinter* printer, QWidget* parent) : QPrintDialog(printer, parent)
    {
        setOption(QAbstractPrintDialog::PrintToFile, true);
        setOption(QAbstractPrintDialog::PrintPageRange, false);
        setOption(QAbstractPrintDialog::PrintSelection, false);
        setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        printer->setPrintRange(QPrinter::AllPages);
    }

    void setVisible(bool visible) override
    {
        QPrintDialog::setVisible(visible);
        if (QWidget* range = findChild<QWidget*>(QStringLiteral("gbPrintRange")); visible && range)
            range->hide();
    }
};

QWidget* dialogParent()
{
    return QApplication::activeWindow();
}

std::optional<QString> runFileDialog(QFileDialog& dialog, const FileRequest& request)
{
    dialog.setWindowTitle(request.title);
    dialog.setNameFilter(request.filter);
    if (!request.selectedFilter.isEmpty())
        dialog.selectNameFilter(request.selectedFilter);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.folder.isEmpty())
        dialog.setDirectory(request.folder);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace

std::optional<BoxButton> QtDialogSeam::message(const BoxRequest& request)
{
    FocusingMessageBox box(iconOf(request.kind), request.title, displayText(request.text), QMessageBox::NoButton,
                           dialogParent());
    box.setTextFormat(Qt::PlainText);
    // Action roles keep the buttons in the order given; other roles are reordered by desktop.
    QMap<QAbstractButton*, BoxButton> answers;
    for (BoxButton button : request.buttons) {
        QPushButton* pushButton = box.addButton(boxButtonCaption(button), QMessageBox::ActionRole);
        answers.insert(pushButton, button);
        if (request.defaultButton == button)
            box.setDefaultButton(pushButton);
        if (request.escape == button)
            box.setEscapeButton(pushButton);
        if (request.focus == button)
            box.focusButton = pushButton;
    }
    box.centreOnScreen = request.placement == BoxPlacement::ScreenCentre;
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (!clicked || !answers.contains(clicked))
        return std::nullopt;
    return answers.value(clicked);
}

std::optional<QString> QtDialogSeam::openFileName(const FileRequest& request)
{
    QFileDialog dialog(dialogParent());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return runFileDialog(dialog, request);
}

std::optional<FileChoice> QtDialogSeam::openFile(const FileRequest& request)
{
    QFileDialog dialog(dialogParent());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!runFileDialog(dialog, request) || dialog.selectedUrls().isEmpty())
        return std::nullopt;
    // The URL keeps the bytes of a name that is not UTF-8 where the path as text cannot.
    return FileChoice{localFilePath(dialog.selectedUrls().constFirst()), dialog.selectedNameFilter()};
}

std::optional<QString> QtDialogSeam::saveFileName(const FileRequest& request)
{
    QFileDialog dialog(dialogParent());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    return runFileDialog(dialog, request);
}

bool QtDialogSeam::printSetup(QPrinter& printer)
{
    WholeDocumentPrintDialog dialog(&printer, dialogParent());
    return dialog.exec() == QDialog::Accepted;
}

} // namespace kolvanto::ui
