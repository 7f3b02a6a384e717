#include "settings/ProgramFiles.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "settings/SettingsError.h"

namespace kolvanto::settings {
namespace fs = std::filesystem;

namespace {

std::string environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

bool isFile(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool isFolder(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

// The file in the folder beside the program when it is there, else in the installed data folder
// when that is there, else beside the program (where a missing file is then reported).
fs::path dataFile(const fs::path& programDir, const char* name)
{
    const fs::path beside = programDir / name;
    const fs::path installed = (programDir / ".." / "share" / "kolvanto").lexically_normal();
    if (isFile(beside) || !isFolder(installed))
        return beside;
    return installed / name;
}

// The XDG config folder: an absolute $XDG_CONFIG_HOME (a relative one is to be ignored), else
// $HOME/.config for an absolute $HOME; empty without either.
fs::path configHome(const UserFolders& user)
{
    if (!user.configHome.empty() && fs::path(user.configHome).is_absolute())
        return user.configHome;
    if (!user.home.empty() && fs::path(user.home).is_absolute())
        return fs::path(user.home) / ".config";
    return {};
}

} // namespace

UserFolders userFoldersFromEnvironment()
{
    return {environmentValue("XDG_CONFIG_HOME"), environmentValue("HOME")};
}

bool canWriteFile(const fs::path& path)
{
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return false;
    return !fs::exists(path) || ::access(path.c_str(), W_OK) == 0;
}

ProgramFiles besideProgram(const fs::path& programDir)
{
    return {programDir, programDir / kManualFileName, programDir / kSampleLogName, programDir / kSettingsFileName, {},
            true};
}

ProgramFiles findProgramFiles(const fs::path& programDir, const UserFolders& user,
                              const std::function<bool(const fs::path&)>& canWrite)
{
    ProgramFiles files = besideProgram(programDir);
    files.manual = dataFile(programDir, kManualFileName);
    files.sampleLog = dataFile(programDir, kSampleLogName);
    const fs::path home = configHome(user);
    const bool besideExists = !programDir.empty() && isFile(files.settingsFile);
    if (besideExists && canWrite(files.settingsFile))
        return files;
    // Nowhere else to go: the settings are read from beside the program, if there is one, and
    // not written at all.
    if (home.empty()) {
        if (programDir.empty())
            files.settingsFile.clear();
        files.writable = false;
        return files;
    }
    if (besideExists)
        files.presetSettings = files.settingsFile;
    files.settingsFile = home / "Kolvanto" / kSettingsFileName;
    files.portable = false;
    return files;
}

fs::path settingsToRead(const ProgramFiles& files)
{
    if (files.presetSettings.empty() || isFile(files.settingsFile))
        return files.settingsFile;
    return files.presetSettings;
}

void prepareSettingsFolder(const ProgramFiles& files)
{
    if (!files.writable)
        throw SettingsError("Die Einstellungen k\xF6nnen nirgends gespeichert werden: es gibt keinen Benutzerordner "
                            "(HOME und XDG_CONFIG_HOME fehlen oder sind keine absoluten Pfade)");
    if (files.portable)
        return;
    std::error_code error;
    fs::create_directories(files.settingsFile.parent_path(), error);
}

} // namespace kolvanto::settings
