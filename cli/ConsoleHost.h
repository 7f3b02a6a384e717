#pragma once

#include <ostream>
#include <string>

#include "route/RouteRun.h"

namespace kolvanto::cli {

// What the window shows in message boxes, written to standard error instead: each report as the
// box's text in UTF-8 (its carriage return kept) and a line feed, answered by --on-error; of the
// log line a report carries, at most its first 1,000 characters and "…". No caption or listing is
// shown while the run goes on.
class ConsoleHost : public route::RouteHost {
public:
    ConsoleHost(std::ostream& err, core::BoxAnswer answer);

    core::BoxAnswer askAbortOrIgnore(const std::string& text) override;
    void showProgress(const std::string& caption, const std::vector<std::string>& listing) override;

private:
    std::ostream& m_err;
    core::BoxAnswer m_answer;
};

} // namespace kolvanto::cli
