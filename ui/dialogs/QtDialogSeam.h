#pragma once

#include "ui/dialogs/DialogSeam.h"

class QWidget;

namespace kolvanto::ui {

// The seam's real side: Qt message boxes, file dialogs and the print dialog, each modal over the
// active window.
class QtDialogSeam : public DialogSeam {
public:
    std::optional<BoxButton> message(const BoxRequest& request) override;
    std::optional<QString> openFileName(const FileRequest& request) override;
    std::optional<FileChoice> openFile(const FileRequest& request) override;
    std::optional<QString> saveFileName(const FileRequest& request) override;
    bool printSetup(QPrinter& printer) override;
};

} // namespace kolvanto::ui
