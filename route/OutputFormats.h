#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/RunOptions.h"
#include "route/ListingWriter.h"

namespace kolvanto::route {

// How a saved route file holds its text.
enum class FileEncoding {
    Windows1252, // the listing's bytes as the engine makes them
    Utf8,        // UTF-8 without a byte-order mark
    Binary,      // the writer's binary file; the listing only describes it
};

// What the window checks of an edited listing before it saves it.
enum class DocumentSyntax { None, Xml, Json };

using WriterFactory = std::unique_ptr<ListingWriter> (*)(const WriterSetup& setup);

// A row of the output format table: everything the program knows of one output format. Every part that names, offers,
// reads or writes a format takes it from here: the settings, the converter's -f, -d and --help, the window's format
// menu, its caption and its save dialog, and the run's writer.
struct FormatRow {
    int number = 0;                // [Navi] Sys
    std::string_view name;         // -f
    std::string_view extension;    // with its dot
    std::string_view captionLabel; // heads the listing's caption, with its trailing blank (Windows-1252)
    std::string_view helpName;     // the format in the converter's --help (UTF-8)
    std::string_view menuCaption;  // its item in Optionen > Ausgabeformat (UTF-8)
    std::string_view objectName;   // of that item
    std::string_view saveFilter;   // the save dialog's filter (UTF-8)
    std::string_view saveTitle;    // the save dialog's title (UTF-8)
    FileEncoding encoding = FileEncoding::Windows1252;
    // A document has a head and a tail around its point lines, made once every point is known;
    // a list of lines has none. The caption counts a document's points and a list's lines.
    bool document = false;
    DocumentSyntax syntax = DocumentSyntax::None;
    // In a document's listing, the texts that begin a point: the caption counts them.
    std::span<const std::string_view> pointMarkers{};
    // The most route points the devices that read the format take, where one is known; 0: none.
    int devicePointLimit = 0;
    WriterFactory makeWriter = nullptr;

    core::OutputFormat id() const { return static_cast<core::OutputFormat>(number); }
};

// Every output format, by number.
std::span<const FormatRow> outputFormats();

// The format stored as that number, or with that -f name; nothing when none is.
const FormatRow* formatNumbered(int number);
const FormatRow* formatNamed(std::string_view name);

// The format of the options; every format the options can hold is in the table.
const FormatRow& formatOf(core::OutputFormat id);

// The -f names joined for a message: "mn42, autoroute, csv oder gpx".
std::string formatNameList();

// The number of route points in a listing of the format: the count of its point markers for a
// document, its lines otherwise.
std::size_t pointCount(const FormatRow& format, const std::vector<std::string_view>& lines);

} // namespace kolvanto::route
