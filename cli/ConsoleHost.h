#pragma once

#include <ostream>
#include <string>

#include "route/RouteRun.h"

namespace kolvanto::cli {

// What the window shows in message boxes, written to standard error instead: each report as the
// box's text in UTF-8 (its carriage return kept) and a line feed, answered by --on-error; the
// one-button boxes of a run that cannot start as a message naming the log. No caption is kept.
class ConsoleHost : public route::RouteHost {
public:
    ConsoleHost(std::ostream& err, core::BoxAnswer answer, std::string logName);

    core::BoxAnswer askAbortOrIgnore(const std::string& text) override;
    void showAbortBox(const std::string& text) override;
    void setCaption(const std::string& caption) override;

private:
    std::ostream& m_err;
    core::BoxAnswer m_answer;
    std::string m_logName;
};

} // namespace kolvanto::cli
