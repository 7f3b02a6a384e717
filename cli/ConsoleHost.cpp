#include "cli/ConsoleHost.h"

#include <utility>

#include "core/Cp1252.h"

namespace kolvanto::cli {

ConsoleHost::ConsoleHost(std::ostream& err, core::BoxAnswer answer, std::string logName)
    : m_err(err), m_answer(answer), m_logName(std::move(logName))
{
}

core::BoxAnswer ConsoleHost::askAbortOrIgnore(const std::string& text)
{
    m_err << core::cp1252ToUtf8(text) << '\n';
    return m_answer;
}

void ConsoleHost::showAbortBox(const std::string& text)
{
    m_err << m_logName << ": " << core::cp1252ToUtf8(text) << '\n';
}

void ConsoleHost::setCaption(const std::string& /*caption*/) {}

} // namespace kolvanto::cli
