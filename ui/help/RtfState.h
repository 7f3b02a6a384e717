#pragma once

#include <QFont>
#include <QString>
#include <Qt>

namespace kolvanto::ui::rtf {

// The font size until a group sets one: 12 points.
constexpr int kDefaultHalfPoints = 24;

struct CharState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    int halfPoints = kDefaultHalfPoints;
    int font = -1;      // number in the font table; -1 is the document's default font
    int foreground = 0; // index into the colour table; 0 and unknown indices are the default
    int background = 0;
    bool operator==(const CharState&) const = default;
};

struct ParaState {
    Qt::Alignment alignment = Qt::AlignLeft;
    int leftTwips = 0;
    int rightTwips = 0;
    int firstLineTwips = 0;
    int beforeTwips = 0;
    int afterTwips = 0;
};

// Where the text of a group goes.
enum class Destination { Text, FontTable, ColourTable, Picture, Skip };

struct FontEntry {
    QString family;
    QFont::StyleHint hint = QFont::AnyStyle;
};

// What a group inherits from the group around it and gives up when it closes.
struct GroupState {
    CharState chars;
    ParaState para;
    Destination destination = Destination::Text;
    int fallbackLength = 1; // \ucN: characters that follow each \uN for readers without Unicode
};

} // namespace kolvanto::ui::rtf
