#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kolvanto::test {

// A reader of FIT files for the tests, written from the protocol's description: the file header
// (its size, versions, data size, ".FIT" and its CRC), normal record headers with definition and
// data messages (local types 0 to 15, either byte order), and the file's CRC at the end. It keeps
// each data message's fields as raw bytes by field number and knows nothing of the writer.

// The protocol's CRC-16, computed bit by bit (polynomial 0xA001, the reflected 0x8005, from 0):
// a second way to the same sum as the writer's table, so the two check each other.
inline std::uint16_t fitCrc16(std::string_view bytes)
{
    std::uint16_t crc = 0;
    for (const char c : bytes) {
        crc ^= static_cast<std::uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}

struct FitField {
    std::uint8_t baseType = 0;
    std::string bytes; // as stored, in the message's byte order
    bool bigEndian = false;

    std::uint64_t unsignedValue() const
    {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const std::size_t at = bigEndian ? i : bytes.size() - 1 - i;
            value = (value << 8) | static_cast<std::uint8_t>(bytes[at]);
        }
        return value;
    }
    std::int64_t signedValue() const
    {
        const std::uint64_t value = unsignedValue();
        const int bits = static_cast<int>(bytes.size()) * 8;
        if (bits < 64 && (value >> (bits - 1)) & 1)
            return static_cast<std::int64_t>(value) - (std::int64_t{1} << bits);
        return static_cast<std::int64_t>(value);
    }
    // A string field up to its first zero byte.
    std::string text() const { return bytes.substr(0, bytes.find('\0')); }
};

struct FitMessage {
    std::uint16_t global = 0;
    std::map<std::uint8_t, FitField> fields;

    bool has(std::uint8_t number) const { return fields.count(number) > 0; }
    const FitField& field(std::uint8_t number) const { return fields.at(number); }
    std::uint64_t u(std::uint8_t number) const { return field(number).unsignedValue(); }
    std::int64_t s(std::uint8_t number) const { return field(number).signedValue(); }
};

struct FitFile {
    std::string error; // empty when the file reads as FIT
    std::uint8_t headerSize = 0;
    std::uint8_t protocolVersion = 0;
    std::uint16_t profileVersion = 0;
    std::uint32_t dataSize = 0;
    bool headerCrcRight = false;
    bool fileCrcRight = false;
    std::vector<FitMessage> messages;

    std::vector<const FitMessage*> all(std::uint16_t global) const
    {
        std::vector<const FitMessage*> found;
        for (const FitMessage& message : messages)
            if (message.global == global)
                found.push_back(&message);
        return found;
    }
};

// The sizes the base types have; 0 for an unknown one.
inline std::size_t fitBaseTypeSize(std::uint8_t baseType)
{
    switch (baseType) {
    case 0x00:
    case 0x01:
    case 0x02:
    case 0x07:
    case 0x0A:
    case 0x0D:
        return 1;
    case 0x83:
    case 0x84:
    case 0x8B:
        return 2;
    case 0x85:
    case 0x86:
    case 0x88:
    case 0x8C:
        return 4;
    case 0x89:
    case 0x8E:
    case 0x8F:
    case 0x90:
        return 8;
    default:
        return 0;
    }
}

inline FitFile readFit(std::string_view bytes)
{
    FitFile file;
    auto fail = [&file](std::string why) {
        file.error = std::move(why);
        return file;
    };
    if (bytes.size() < 12)
        return fail("shorter than a header");
    auto byte = [&bytes](std::size_t at) { return static_cast<std::uint8_t>(bytes[at]); };
    file.headerSize = byte(0);
    if (file.headerSize != 12 && file.headerSize != 14)
        return fail("header size " + std::to_string(file.headerSize));
    file.protocolVersion = byte(1);
    file.profileVersion = static_cast<std::uint16_t>(byte(2) | byte(3) << 8);
    file.dataSize =
        static_cast<std::uint32_t>(byte(4) | byte(5) << 8 | byte(6) << 16) | static_cast<std::uint32_t>(byte(7)) << 24;
    if (bytes.substr(8, 4) != ".FIT")
        return fail("no .FIT in the header");
    if (file.headerSize == 14) {
        const std::uint16_t stored = static_cast<std::uint16_t>(byte(12) | byte(13) << 8);
        file.headerCrcRight = stored == fitCrc16(bytes.substr(0, 12));
    }
    if (bytes.size() != file.headerSize + std::size_t{file.dataSize} + 2)
        return fail("file of " + std::to_string(bytes.size()) + " bytes for " + std::to_string(file.dataSize) +
                    " bytes of data");
    const std::size_t end = file.headerSize + file.dataSize;
    const std::uint16_t storedCrc = static_cast<std::uint16_t>(byte(end) | byte(end + 1) << 8);
    file.fileCrcRight = storedCrc == fitCrc16(bytes.substr(0, end));

    struct Definition {
        bool defined = false;
        bool bigEndian = false;
        std::uint16_t global = 0;
        std::vector<std::pair<std::uint8_t, std::pair<std::uint8_t, std::uint8_t>>> fields; // number, size, type
    };
    Definition local[16];
    std::size_t at = file.headerSize;
    while (at < end) {
        const std::uint8_t header = byte(at++);
        if (header & 0x80)
            return fail("compressed timestamp header");
        if (header & 0x20)
            return fail("developer data");
        Definition& definition = local[header & 0x0F];
        if (header & 0x40) {
            if (at + 5 > end)
                return fail("definition cut off");
            definition.defined = true;
            definition.bigEndian = byte(at + 1) == 1;
            definition.global = definition.bigEndian ? static_cast<std::uint16_t>(byte(at + 2) << 8 | byte(at + 3))
                                                     : static_cast<std::uint16_t>(byte(at + 2) | byte(at + 3) << 8);
            const std::uint8_t count = byte(at + 4);
            at += 5;
            definition.fields.clear();
            for (int i = 0; i < count; ++i, at += 3) {
                if (at + 3 > end)
                    return fail("field definition cut off");
                const std::uint8_t size = byte(at + 1);
                const std::uint8_t type = byte(at + 2);
                const std::size_t typeSize = fitBaseTypeSize(type);
                if (typeSize == 0 || size == 0 || size % typeSize != 0)
                    return fail("field " + std::to_string(byte(at)) + " of size " + std::to_string(size) +
                                " and type " + std::to_string(type));
                definition.fields.push_back({byte(at), {size, type}});
            }
            continue;
        }
        if (!definition.defined)
            return fail("data message of an undefined local type");
        FitMessage message;
        message.global = definition.global;
        for (const auto& [number, sizeType] : definition.fields) {
            if (at + sizeType.first > end)
                return fail("data message cut off");
            message.fields[number] =
                FitField{sizeType.second, std::string(bytes.substr(at, sizeType.first)), definition.bigEndian};
            at += sizeType.first;
        }
        file.messages.push_back(std::move(message));
    }
    return file;
}

// FIT's message numbers and the course point types the tests look for.
namespace fitmsg {
inline constexpr std::uint16_t kFileId = 0;
inline constexpr std::uint16_t kLap = 19;
inline constexpr std::uint16_t kRecord = 20;
inline constexpr std::uint16_t kEvent = 21;
inline constexpr std::uint16_t kCourse = 31;
inline constexpr std::uint16_t kCoursePoint = 32;
} // namespace fitmsg

// Degrees of a position in semicircles.
inline double fitDegrees(std::int64_t semicircles)
{
    return static_cast<double>(semicircles) * 180.0 / 2147483648.0;
}

} // namespace kolvanto::test
