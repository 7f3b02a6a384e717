#include "cli/ConsoleHost.h"

#include "core/Cp1252.h"

namespace kolvanto::cli {

namespace {

// The most characters of a log line a report shows.
constexpr std::size_t kShownLineLength = 1000;

} // namespace

ConsoleHost::ConsoleHost(std::ostream& err, core::BoxAnswer answer) : m_err(err), m_answer(answer) {}

core::BoxAnswer ConsoleHost::askAbortOrIgnore(const std::string& text)
{
    // A report's line follows its first CR; a long one is shown by its start and "…".
    const std::size_t lineStart = text.find('\r');
    if (lineStart != std::string::npos && text.size() - lineStart - 1 > kShownLineLength) {
        m_err << core::cp1252ToUtf8(std::string_view(text).substr(0, lineStart + 1 + kShownLineLength)) << "…\n";
        return m_answer;
    }
    m_err << core::cp1252ToUtf8(text) << '\n';
    return m_answer;
}

void ConsoleHost::showProgress(const std::string& /*caption*/, const std::vector<std::string>& /*listing*/) {}

} // namespace kolvanto::cli
