#include "CliTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "cli/Converter.h"

namespace kolvanto::test {

TempFolder::TempFolder()
{
    std::random_device random;
    m_path = std::filesystem::temp_directory_path() / ("kolvanto-cli-" + std::to_string(random()));
    std::filesystem::create_directories(m_path);
}

TempFolder::~TempFolder()
{
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
}

std::vector<std::string> fileNames(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void writeBytes(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

std::string readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string crlfLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

std::vector<std::string> exampleLog()
{
    return {
        "$GPGGA,123519,4807.0380,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,*47",
        "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48",
        "$GPGGA,124019,4808.1234,N,01133.5000,E,1,07,1.1,552.8,M,46.9,M,,*4E",
        "$GPVTG,091.3,T,088.1,M,026.4,N,048.9,K*41",
    };
}

std::string CliBench::logBytes(std::string_view name, std::string_view bytes) const
{
    const std::filesystem::path path = folder / name;
    writeBytes(path, bytes);
    return path.string();
}

std::string CliBench::log(std::string_view name, const std::vector<std::string>& lines) const
{
    return logBytes(name, crlfLines(lines));
}

CliResult CliBench::call(const std::vector<std::string>& args) const
{
    std::ostringstream out;
    std::ostringstream err;
    CliResult result;
    result.status = cli::run(args, out, err, cli::ConverterEnvironment{folder.path()});
    result.out = out.str();
    result.err = err.str();
    return result;
}

CliResult CliBench::callGerman(std::vector<std::string> args) const
{
    args.insert(args.begin(), {"--decimal-separator", ",", "--time-separator", ":"});
    return call(args);
}

} // namespace kolvanto::test
