#pragma once

class QPrinter;

namespace kolvanto::ui {

class DialogSeam;
class MemoEdit;

// Prints a memo: a warning when it holds no text, the print dialog, then one job with every line
// behind a margin, in the memo's font and colour.
class MemoPrinter {
public:
    explicit MemoPrinter(DialogSeam& dialogs) : m_dialogs(dialogs) {}

    void print(const MemoEdit& memo);

private:
    void printJob(QPrinter& printer, const MemoEdit& memo);

    DialogSeam& m_dialogs;
};

} // namespace kolvanto::ui
