#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace kolvanto::settings {

// Where the program's own files are: the manual, the sample log and the settings file. Both the
// window and the converter find them through findProgramFiles, so that they agree.
struct ProgramFiles {
    std::filesystem::path programDir;   // the folder of the program file
    std::filesystem::path manual;       // KVHelp.rtf
    std::filesystem::path sampleLog;    // Beispielfahrt.txt
    std::filesystem::path settingsFile; // Kolvanto.Ini as it is written
    // A Kolvanto.Ini beside a program whose folder cannot be written: its values are read while
    // settingsFile does not exist yet, so that the first write carries them over. Empty otherwise.
    std::filesystem::path presetSettings;
    // True when the settings file lies beside the program (the portable habit).
    bool portable = true;
    // False when there is nowhere to write the settings: no user folder, and no settings file
    // beside the program that may be written. A new file beside the program would from then on
    // override the user's settings of every later start that has a user folder.
    bool writable = true;

    bool operator==(const ProgramFiles&) const = default;
};

// The user's folders as the environment names them; empty when not set.
struct UserFolders {
    std::string configHome; // $XDG_CONFIG_HOME
    std::string home;       // $HOME
};

// The folders of this process's environment.
UserFolders userFoldersFromEnvironment();

// Whether a file can be written at path: the file (when it exists) and its folder. The settings are
// saved through a temporary file beside them, so both must allow it.
bool canWriteFile(const std::filesystem::path& path);

inline constexpr const char* kSettingsFileName = "Kolvanto.Ini";
inline constexpr const char* kManualFileName = "KVHelp.rtf";
inline constexpr const char* kSampleLogName = "Beispielfahrt.txt";

// Everything beside the program, as in a portable folder (and where nothing else is known).
ProgramFiles besideProgram(const std::filesystem::path& programDir);

// The manual and the sample log beside the program when they are there (the build folder, a
// portable folder), else in the installed data folder <programDir>/../share/kolvanto when that
// exists, else beside the program. The settings: a Kolvanto.Ini beside the program when one is
// there and can be written; otherwise $XDG_CONFIG_HOME/Kolvanto/Kolvanto.Ini (an absolute
// $XDG_CONFIG_HOME, else $HOME/.config), with a Kolvanto.Ini beside a program that cannot be
// written as its preset. A $HOME that is not absolute counts as none. Without either folder the
// settings are read from beside the program, and may be written only where a file there may be
// written (writable). An empty programDir has nothing beside it; then settingsFile is empty when
// there is no config folder.
ProgramFiles findProgramFiles(const std::filesystem::path& programDir, const UserFolders& user,
                              const std::function<bool(const std::filesystem::path&)>& canWrite = canWriteFile);

// The file to read the settings from: settingsFile when it exists, else the preset when there is one.
std::filesystem::path settingsToRead(const ProgramFiles& files);

// Makes the folder of a settings file outside the program folder, as the first write needs it. A
// folder that cannot be made is left to the write, which then reports the file. Where there is
// nowhere to write (not writable), throws SettingsError with a Windows-1252 message that says so.
void prepareSettingsFolder(const ProgramFiles& files);

} // namespace kolvanto::settings
