// The yardstick for the converter's speed: the fastest plain one-pass scan of a log. It maps the
// file, finds every line end with memchr and checks the NMEA checksum of every line, and does
// nothing else.
//
//     checksum_scan LOGFILE
//
// Prints the number of lines and how many of them carry a correct checksum.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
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

// The exclusive or of the bytes, eight at a time.
unsigned exclusiveOr(const char* bytes, std::size_t size)
{
    std::uint64_t wide = 0;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + i, 8);
        wide ^= word;
    }
    for (; i < size; ++i) {
        wide ^= static_cast<unsigned char>(bytes[i]);
    }
    wide ^= wide >> 32;
    wide ^= wide >> 16;
    wide ^= wide >> 8;
    return static_cast<unsigned>(wide & 0xFF);
}

// "$<body>*HH": the exclusive or of the body's bytes written as two upper-case hex digits.
bool checksumMatches(std::string_view line)
{
    if (line.size() < 4 || line.front() != '$' || line[line.size() - 3] != '*') {
        return false;
    }
    const int high = hexDigit(line[line.size() - 2]);
    const int low = hexDigit(line[line.size() - 1]);
    return high >= 0 && low >= 0 &&
           static_cast<unsigned>(high * 16 + low) == exclusiveOr(line.data() + 1, line.size() - 4);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: checksum_scan LOGDATEI\n");
        return 64;
    }
    const int file = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (file < 0 || ::fstat(file, &status) != 0) {
        std::fprintf(stderr,
                     "Datei %s kann nicht ge\xC3\xB6"
                     "ffnet werden\n",
                     argv[1]);
        return 66;
    }
    const auto size = static_cast<std::size_t>(status.st_size);
    std::size_t lines = 0;
    std::size_t valid = 0;
    if (size > 0) {
        void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file, 0);
        if (mapped == MAP_FAILED) {
            std::fprintf(stderr, "Datei %s kann nicht gelesen werden\n", argv[1]);
            return 66;
        }
        ::madvise(mapped, size, MADV_SEQUENTIAL);
        const char* text = static_cast<const char*>(mapped);
        std::size_t start = 0;
        while (start < size) {
            const void* found = std::memchr(text + start, '\n', size - start);
            const std::size_t stop = found ? static_cast<std::size_t>(static_cast<const char*>(found) - text) : size;
            std::string_view line(text + start, stop - start);
            if (!line.empty() && line.back() == '\r') {
                line.remove_suffix(1);
            }
            ++lines;
            valid += checksumMatches(line) ? 1 : 0;
            start = stop + 1;
        }
        ::munmap(mapped, size);
    }
    ::close(file);
    std::printf("%zu Zeilen, %zu mit g\xC3\xBCltiger Pr\xC3\xBC"
                "fsumme\n",
                lines, valid);
    return 0;
}
