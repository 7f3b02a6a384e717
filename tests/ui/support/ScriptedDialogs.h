#pragma once

#include <QFile>
#include <QList>
#include <QPrinter>
#include <QString>

#include <functional>
#include <optional>

#include "ui/dialogs/DialogSeam.h"

namespace kolvanto::test {

// The seam's test side: answers from a script and records every box and dialog it was asked for.
// A box without a scripted answer is answered by its escape button (or closed without one); a
// file dialog without one is cancelled.
class ScriptedDialogs : public ui::DialogSeam {
public:
    QList<ui::BoxRequest> boxes;
    QList<std::optional<ui::BoxButton>> boxAnswers;
    QList<ui::FileRequest> openRequests;
    QList<std::optional<QString>> openAnswers;
    // When given, the open dialog's next answers as the file system's bytes (taking the place of
    // openAnswers), and the filters the user "chose"; without one the filter shown first stays.
    QList<QByteArray> openLocalAnswers;
    QList<QString> openFilterAnswers;
    QList<ui::FileRequest> saveRequests;
    QList<std::optional<QString>> saveAnswers;
    int printRequests = 0;
    bool printAnswer = false;
    // When set and the print dialog is "accepted", the job goes to this PDF file.
    QString printFile;

    // Called while a box is "open", to look at the window at that moment.
    std::function<void(const ui::BoxRequest&)> whileBoxOpen;

    std::optional<ui::BoxButton> message(const ui::BoxRequest& request) override
    {
        boxes << request;
        if (whileBoxOpen)
            whileBoxOpen(request);
        if (!boxAnswers.isEmpty())
            return boxAnswers.takeFirst();
        return request.escape;
    }

    std::optional<QString> openFileName(const ui::FileRequest& request) override
    {
        openRequests << request;
        return openAnswers.isEmpty() ? std::nullopt : openAnswers.takeFirst();
    }

    std::optional<ui::FileChoice> openFile(const ui::FileRequest& request) override
    {
        const QString filter = openFilterAnswers.isEmpty() ? request.selectedFilter : openFilterAnswers.takeFirst();
        if (!openLocalAnswers.isEmpty()) {
            openRequests << request;
            return ui::FileChoice{openLocalAnswers.takeFirst(), filter};
        }
        const std::optional<QString> path = openFileName(request);
        if (!path)
            return std::nullopt;
        return ui::FileChoice{QFile::encodeName(*path), filter};
    }

    std::optional<QString> saveFileName(const ui::FileRequest& request) override
    {
        saveRequests << request;
        return saveAnswers.isEmpty() ? std::nullopt : saveAnswers.takeFirst();
    }

    bool printSetup(QPrinter& printer) override
    {
        ++printRequests;
        if (printAnswer && !printFile.isEmpty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printFile);
        }
        return printAnswer;
    }

    QStringList boxTexts() const
    {
        QStringList texts;
        for (const ui::BoxRequest& box : boxes)
            texts << box.text;
        return texts;
    }
};

} // namespace kolvanto::test
