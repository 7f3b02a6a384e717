#pragma once

#include <QObject>
#include <QString>

#include <string>

class QFrame;
class QLabel;
class QSplitter;

namespace kolvanto::ui {

class DialogSeam;
class MemoEdit;

// The two memos side by side under their captions: the log on the left, the route listing on the
// right. Keeps the log's Windows-1252 bytes as loaded until the log memo changes, and finds the
// listing's selected text in the log.
class MemoArea : public QObject {
    Q_OBJECT

public:
    // Creates the memo panel inside the window's vertical splitter.
    MemoArea(QSplitter& parent, DialogSeam& dialogs);

    QFrame* panel() const { return m_panel; }
    QSplitter* splitter() const { return m_splitter; }
    QFrame* logFrame() const { return m_logFrame; }
    QFrame* listingFrame() const { return m_listingFrame; }
    QLabel* logCaption() const { return m_logCaption; }
    QLabel* listingCaption() const { return m_listingCaption; }
    MemoEdit* logMemo() const { return m_logMemo; }
    MemoEdit* listingMemo() const { return m_listingMemo; }

    // The log memo's text as Windows-1252 bytes, taken once and kept until the memo changes: a
    // loaded log is kept as it was read.
    const std::string& logBytes();
    // Keeps the bytes a log was loaded from; call after the log memo has its text.
    void keepLogBytes(std::string bytes);
    // The bytes kept, handed over (empty when none are kept), so that the caller decides where
    // their memory is given back.
    std::string takeLogBytes();

    // The file name (UTF-8, without folder) of the log last loaded; empty when none was.
    const std::string& logName() const { return m_logName; }
    void setLogName(std::string name) { m_logName = std::move(name); }

    // Selects in the log the first occurrence of the listing's selected text and scrolls it into
    // view. Without a match nothing happens and the focus stays where it was.
    void findSelectionInLog();

signals:
    // A log of four lines or more can be turned into a route.
    void routeAvailable(bool available);
    // A listing that passes the content test can be saved.
    void saveAvailable(bool available);

private:
    void logChanged();
    void listingChanged();

    DialogSeam& m_dialogs;
    QFrame* m_panel = nullptr;
    QSplitter* m_splitter = nullptr;
    QFrame* m_logFrame = nullptr;
    QFrame* m_listingFrame = nullptr;
    QLabel* m_logCaption = nullptr;
    QLabel* m_listingCaption = nullptr;
    MemoEdit* m_logMemo = nullptr;
    MemoEdit* m_listingMemo = nullptr;

    std::string m_logBytes;
    std::string m_logName;
    bool m_logBytesValid = false;
};

} // namespace kolvanto::ui
