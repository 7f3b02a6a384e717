#include "cli/ConsoleHost.h"

#include "core/Cp1252.h"

namespace kolvanto::cli {

ConsoleHost::ConsoleHost(std::ostream& err, core::BoxAnswer answer) : m_err(err), m_answer(answer) {}

core::BoxAnswer ConsoleHost::askAbortOrIgnore(const std::string& text)
{
    m_err << core::cp1252ToUtf8(text) << '\n';
    return m_answer;
}

void ConsoleHost::showProgress(const std::string& /*caption*/, const std::vector<std::string>& /*listing*/) {}

} // namespace kolvanto::cli
