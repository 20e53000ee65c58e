#pragma once

#include <string>
#include <vector>

// The bat call presets: definitions of common species' calls shipped with
// the programs (one "<name>_batcall.txt" each, read as any other call), so
// that a user picks a species instead of converting a published level by
// hand. They sit in a folder of their own, never in the user's definitions
// folder: a call of the same name there always wins (BatCall::Load).

// Where the presets are looked for, for a program in programFolder (the
// folder of its executable): "presets" beside it (a build folder, and the
// Windows package, which keeps everything beside the executable), then
// "../share/trelvane/presets" (an installation under a prefix, as
// bin/trelvane and share/trelvane/presets). Each ends with the path
// separator.
std::vector<std::string> PresetFolderCandidates(const std::string& programFolder);

// Makes the first candidate that is a folder the presets folder of this
// process, or none when there is none (the programs then offer no presets).
// Called once at start-up, before anything is loaded.
void FindPresetFolder(const std::string& programFolder);

// The presets folder (ending with the path separator); empty when there is
// none. SetPresetFolder replaces it, for tests and start-up.
const std::string& PresetFolder();
void SetPresetFolder(const std::string& folder);

// The names of the presets, as the definition lists give names.
std::vector<std::string> ListPresetNames();

// The presets that a folder's own calls (ownNames, as ListDefinitionNames
// gives them) do not shadow: a preset is hidden by an own call of the same
// name in any letter case, since that is the call a load of the name finds.
std::vector<std::string> UnshadowedPresets(const std::vector<std::string>& ownNames);

// The path of the preset call of that name (letter case as FindFile finds
// it); empty when there is no such preset.
std::string FindPresetCall(const std::string& name);

namespace trelvane {

// What the window's bat call list shows after a preset's name.
inline constexpr const char* PRESET_MARK = " (preset)";

} // namespace trelvane
