#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace kolvanto::test {

// GPX documents checked by other programs: xmllint against the GPX 1.1 schema of tests/data and
// GPSBabel reading them back. Both come with scripts/setup; a machine without them is the one
// reason a test skips these checks, and it names the program.

inline bool hasProgram(const char* program)
{
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// The programs missing for the checks, by name; empty when both are there.
inline std::string missingGpxCheckers()
{
    std::string missing;
    for (const char* program : {"xmllint", "gpsbabel"}) {
        if (!hasProgram(program))
            missing += missing.empty() ? program : std::string(" and ") + program;
    }
    return missing;
}

inline std::filesystem::path gpxSchema()
{
    return std::filesystem::path(KOLVANTO_SCHEMA_DIR) / "gpx-1.1.xsd";
}

// xmllint's verdict on the file against the schema: empty when it validates, else its messages.
inline std::string schemaErrors(const std::filesystem::path& file)
{
    const std::filesystem::path messages = file.string() + ".xmllint";
    const int status = std::system(("xmllint --noout --schema '" + gpxSchema().string() + "' '" + file.string() +
                                    "' >/dev/null 2>'" + messages.string() + "'")
                                       .c_str());
    std::ifstream in(messages);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(messages);
    if (status == 0)
        return {};
    return text.empty() ? std::string("xmllint failed") : text;
}

// The waypoints, route points and track points GPSBabel reads from the file, or -1 when it
// refuses the file. unicsv takes one kind of data at a time and writes a header line before the
// points when there are any.
inline long gpsbabelPoints(const std::filesystem::path& file)
{
    long points = 0;
    for (const char* kind : {"-w", "-r", "-t"}) {
        const std::filesystem::path out = file.string() + ".csv";
        const int status = std::system(("gpsbabel " + std::string(kind) + " -i gpx -f '" + file.string() +
                                        "' -o unicsv -F '" + out.string() + "' 2>/dev/null")
                                           .c_str());
        if (status != 0) {
            std::filesystem::remove(out);
            return -1;
        }
        std::ifstream in(out);
        long rows = 0;
        for (std::string line; std::getline(in, line);)
            ++rows;
        points += rows == 0 ? 0 : rows - 1;
        std::filesystem::remove(out);
    }
    return points;
}

} // namespace kolvanto::test
