#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kolvanto::settings {

// An INI file kept as the lines it has, so that writing it back changes nothing but the values
// set: comments, lines without '=', repeated sections and keys, blanks, blank lines, NUL bytes
// and each line's own line break (CR LF, LF or CR) come back byte for byte.
//
// Reading follows the rules the file has always been read by: "[name]" starts a section (blanks
// inside the brackets and anything after ']' do not count), "key=value" is a key, blanks around
// names and values are not part of them, a line starting with ';' or '#' is a comment, and any
// other line is passed over. Names match without regard to ASCII case. A key that stands twice,
// also in a repeated section, reads as its first value.
class IniDocument {
public:
    // A new file: its lines will end in CR LF, as the Windows program wrote them.
    IniDocument() = default;
    explicit IniDocument(std::string_view bytes);

    // The key's first value, as it stands between the blanks around it; nothing for a missing key.
    std::optional<std::string_view> value(std::string_view section, std::string_view key) const;

    // Replaces the text of the key's first value, the blanks around it left as they were; later
    // values of the key stay, unread. A missing key is added after the last key of its section's
    // first appearance, a missing section after the file's last section or key (comments and
    // blank lines after it stay at the end). Added lines end in the file's own line break. The
    // value is cut at a line break: it cannot add lines.
    void setValue(std::string_view section, std::string_view key, std::string_view value);

    // The whole file.
    std::string bytes() const;

private:
    struct Line {
        std::string text;
        std::string ending; // "\r\n", "\n", "\r", or empty for a last line without one
    };

    void insertLines(std::size_t index, std::vector<std::string> texts);

    std::vector<Line> m_lines;
    std::string m_lineBreak = "\r\n";
};

} // namespace kolvanto::settings
