#include "settings/IniDocument.h"

#include "settings/SettingsValues.h"

#include <algorithm>

namespace kolvanto::settings {

namespace {

enum class LineKind { Section, Key, Other };

// What a line is to a reader: a section with its name, a key with its name and where its value
// stands, or nothing to read (blank, comment, anything else).
struct LineParts {
    LineKind kind = LineKind::Other;
    std::string_view name;
    std::size_t valueBegin = 0;
    std::size_t valueEnd = 0;
};

LineParts partsOf(std::string_view line)
{
    const std::size_t start = std::min(line.find_first_not_of(" \t"), line.size());
    if (start == line.size() || line[start] == ';' || line[start] == '#')
        return {};
    if (line[start] == '[') {
        const std::size_t close = line.find(']', start);
        if (close == std::string_view::npos)
            return {};
        return {LineKind::Section, trimmed(line.substr(start + 1, close - start - 1))};
    }
    const std::size_t equals = line.find('=', start);
    if (equals == std::string_view::npos)
        return {};
    const std::string_view name = trimmed(line.substr(start, equals - start));
    if (name.empty())
        return {};
    std::size_t valueBegin = equals + 1;
    std::size_t valueEnd = line.size();
    while (valueBegin < valueEnd && isBlank(line[valueBegin]))
        ++valueBegin;
    while (valueEnd > valueBegin && isBlank(line[valueEnd - 1]))
        --valueEnd;
    return {LineKind::Key, name, valueBegin, valueEnd};
}

std::string_view firstLine(std::string_view text)
{
    return text.substr(0, text.find_first_of("\r\n"));
}

} // namespace

IniDocument::IniDocument(std::string_view bytes)
{
    bool lineBreakSeen = false;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t stop = std::min(bytes.find_first_of("\r\n", start), bytes.size());
        std::size_t next = stop;
        if (next < bytes.size())
            next += bytes.compare(next, 2, "\r\n") == 0 ? 2 : 1;
        Line line{std::string(bytes.substr(start, stop - start)), std::string(bytes.substr(stop, next - stop))};
        if (!lineBreakSeen && !line.ending.empty()) {
            m_lineBreak = line.ending;
            lineBreakSeen = true;
        }
        m_lines.push_back(std::move(line));
        start = next;
    }
}

std::optional<std::string_view> IniDocument::value(std::string_view section, std::string_view key) const
{
    bool inSection = section.empty(); // keys before any section header belong to the nameless one
    for (const Line& line : m_lines) {
        const LineParts parts = partsOf(line.text);
        if (parts.kind == LineKind::Section)
            inSection = sameName(parts.name, section);
        else if (parts.kind == LineKind::Key && inSection && sameName(parts.name, key))
            return std::string_view(line.text).substr(parts.valueBegin, parts.valueEnd - parts.valueBegin);
    }
    return std::nullopt;
}

void IniDocument::setValue(std::string_view section, std::string_view key, std::string_view value)
{
    value = firstLine(value);
    bool inSection = section.empty(); // keys before any section header belong to the nameless one
    bool inFirstAppearance = inSection;
    std::optional<std::size_t> insertAt = inSection ? std::optional<std::size_t>(0) : std::nullopt;
    std::optional<std::size_t> lastEntry; // the file's last header or key
    for (std::size_t index = 0; index < m_lines.size(); ++index) {
        Line& line = m_lines[index];
        const LineParts parts = partsOf(line.text);
        if (parts.kind == LineKind::Other)
            continue;
        lastEntry = index;
        if (parts.kind == LineKind::Section) {
            inSection = sameName(parts.name, section);
            inFirstAppearance = inSection && !insertAt;
            if (inFirstAppearance)
                insertAt = index + 1;
            continue;
        }
        if (!inSection)
            continue;
        if (sameName(parts.name, key)) {
            line.text.replace(parts.valueBegin, parts.valueEnd - parts.valueBegin, value);
            return;
        }
        if (inFirstAppearance)
            insertAt = index + 1;
    }
    std::string keyLine = std::string(key) + "=" + std::string(value);
    if (insertAt) {
        insertLines(*insertAt, {std::move(keyLine)});
        return;
    }
    std::vector<std::string> lines;
    // A blank line sets a new section apart from what stands before it.
    const std::size_t at = lastEntry ? *lastEntry + 1 : m_lines.size();
    if (at > 0)
        lines.emplace_back();
    lines.push_back("[" + std::string(section) + "]");
    lines.push_back(std::move(keyLine));
    insertLines(at, std::move(lines));
}

void IniDocument::insertLines(std::size_t index, std::vector<std::string> texts)
{
    // The line before may have been the file's last, without a line break of its own.
    if (index > 0 && m_lines[index - 1].ending.empty())
        m_lines[index - 1].ending = m_lineBreak;
    std::vector<Line> lines;
    lines.reserve(texts.size());
    for (std::string& text : texts)
        lines.push_back({std::move(text), m_lineBreak});
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(index), std::make_move_iterator(lines.begin()),
                   std::make_move_iterator(lines.end()));
}

std::string IniDocument::bytes() const
{
    std::string bytes;
    for (const Line& line : m_lines)
        bytes.append(line.text).append(line.ending);
    return bytes;
}

} // namespace kolvanto::settings
