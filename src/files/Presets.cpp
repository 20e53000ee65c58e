/*
 * Holds one presets folder for the whole process and answers the preset look-ups from it. Until
 * FindPresetFolder or SetPresetFolder gives it a value it is empty, and the look-ups then find
 * nothing. File names are appended to the text directly, so it must end with a separator.
 */
#include "files/Presets.h"

#include "files/BatCall.h"
#include "files/DefinitionList.h"
#include "files/FileStamp.h"
#include "files/FindFile.h"
#include "files/LowerCase.h"

#include <filesystem>
#include <system_error>

using namespace trelvane;

namespace {

std::string& Folder()
{
    static std::string folder;
    return folder;
}

std::string AsFolderText(const std::filesystem::path& path)
{
    // The ".." is resolved in the text alone: program folder "/usr/bin" gives
    // "/usr/share/trelvane/presets/".
    return path.lexically_normal().string() +
           static_cast<char>(std::filesystem::path::preferred_separator);
}

} // namespace

std::vector<std::string> PresetFolderCandidates(const std::string& programFolder)
{
    namespace fs = std::filesystem;
    const fs::path program = programFolder.empty() ? fs::path(".") : fs::path(programFolder);
    return {AsFolderText(program / "presets"),
            AsFolderText(program / ".." / "share" / "trelvane" / "presets")};
}

void FindPresetFolder(const std::string& programFolder)
{
    for (const std::string& candidate : PresetFolderCandidates(programFolder)) {
        std::error_code ec;
        if (std::filesystem::is_directory(std::filesystem::path(candidate), ec)) {
            SetPresetFolder(candidate);
            return;
        }
    }
    // Also drops a folder set earlier.
    SetPresetFolder("");
}

const std::string& PresetFolder()
{
    return Folder();
}

void SetPresetFolder(const std::string& folder)
{
    Folder() = folder;
}

std::vector<std::string> ListPresetNames()
{
    if (PresetFolder().empty())
        return {};
    return ListDefinitionNames(PresetFolder(), BATCALL_SUFFIX);
}

std::vector<std::string> UnshadowedPresets(const std::vector<std::string>& ownNames)
{
    std::vector<std::string> shown;
    for (const std::string& preset : ListPresetNames()) {
        bool shadowed = false;
        for (const std::string& own : ownNames)
            shadowed = shadowed || LowerCase(own) == LowerCase(preset);
        if (!shadowed)
            shown.push_back(preset);
    }
    return shown;
}

std::string FindPresetCall(const std::string& name)
{
    // FindFile takes an empty folder for the current one, so without this test a call lying there
    // would pass for a preset.
    if (PresetFolder().empty() || !IsPlainDefinitionName(name))
        return "";
    const std::string path = FindFile(PresetFolder(), name + BATCALL_SUFFIX);
    // FindFile returns a path even when nothing matches, so the stamp decides whether the preset
    // exists.
    return StampOf(path).m_Exists ? path : "";
}
