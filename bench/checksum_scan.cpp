// The yardstick for the converter's speed: one pass over a log that reads the file in blocks, splits
// it into lines and checks every NMEA checksum, and nothing else.
//
//     checksum_scan LOGFILE
//
// Prints the number of lines and how many of them carry a correct checksum.

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// "$<body>*HH": the exclusive or of the body's bytes written as two upper-case hex digits.
bool checksumMatches(std::string_view line)
{
    if (line.size() < 4 || line.front() != '$' || line[line.size() - 3] != '*') {
        return false;
    }
    unsigned sum = 0;
    for (std::size_t i = 1; i + 3 < line.size(); ++i) {
        sum ^= static_cast<unsigned char>(line[i]);
    }
    const int high = hexDigit(line[line.size() - 2]);
    const int low = hexDigit(line[line.size() - 1]);
    return high >= 0 && low >= 0 && static_cast<unsigned>(high * 16 + low) == sum;
}

// Counts the lines of one block that end in it; the unfinished last line stays in `carry`.
void scanBlock(std::string_view block, std::string& carry, std::size_t& lines, std::size_t& valid)
{
    std::size_t start = 0;
    while (start < block.size()) {
        const void* found = std::memchr(block.data() + start, '\n', block.size() - start);
        if (found == nullptr) {
            carry.append(block.substr(start));
            return;
        }
        const auto stop = static_cast<std::size_t>(static_cast<const char*>(found) - block.data());
        std::string_view line = block.substr(start, stop - start);
        if (!carry.empty()) {
            carry.append(line);
            line = carry;
        }
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        ++lines;
        valid += checksumMatches(line) ? 1 : 0;
        carry.clear();
        start = stop + 1;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: checksum_scan LOGDATEI\n");
        return 64;
    }
    std::FILE* file = std::fopen(argv[1], "rb");
    if (file == nullptr) {
        std::fprintf(stderr,
                     "Datei %s kann nicht ge\xC3\xB6"
                     "ffnet werden\n",
                     argv[1]);
        return 66;
    }
    static char block[1 << 20];
    std::string carry;
    std::size_t lines = 0;
    std::size_t valid = 0;
    std::size_t count = 0;
    while ((count = std::fread(block, 1, sizeof block, file)) > 0) {
        scanBlock(std::string_view(block, count), carry, lines, valid);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        std::fprintf(stderr, "Datei %s kann nicht gelesen werden\n", argv[1]);
        return 66;
    }
    if (!carry.empty()) {
        std::string_view line = carry;
        if (line.back() == '\r') {
            line.remove_suffix(1);
        }
        ++lines;
        valid += checksumMatches(line) ? 1 : 0;
    }
    std::printf("%zu Zeilen, %zu mit g\xC3\xBCltiger Pr\xC3\xBC"
                "fsumme\n",
                lines, valid);
    return 0;
}
