#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The entries of the window's two definition lists. Each definition file
// "<name><suffix>" in the folder gives one entry: the file name up to its
// last underscore ("Big_brown_batcall.txt" gives "Big_brown"), or the whole
// file name when that underscore is its first character ("_batcall.txt").
// Only regular files count; the suffix matches exactly, so each entry names
// its file exactly (the loaders also find a name typed in another letter
// case, but the lists show what is on disk). The entries are sorted by name without
// regard to case, so the lists read the same on every platform and file
// system. folder ends with the path separator, or is empty for the current
// folder; a missing or unreadable folder gives no entries.
std::vector<std::string> ListDefinitionNames(const std::string& folder, const std::string& suffix);

// The first entry that begins with name, letters compared without regard to
// case; -1 when none does. The empty name matches the first entry.
int FindEntryByPrefix(const std::vector<std::string>& entries, const std::string& name);

namespace trelvane {

// Why no definition `name` was found, for a message's detail: the folder
// searched (the current folder is named as such, with its path, since the
// user may have forgotten to choose one) and the names it does hold, the
// closest in spelling to `name` first, at most MISSING_NAMES_SHOWN of them.
// "no pip46_batcall.txt in /data/defs/; closest names there: pip45, noctule22"
inline constexpr std::size_t MISSING_NAMES_SHOWN = 5;

} // namespace trelvane
// True when nothing at all stands at path (not even a folder or a FIFO):
// the case MissingDefinitionReason is for.
bool IsMissingFile(const std::string& path);
std::string MissingDefinitionReason(const std::string& folder, const std::string& name,
                                    const std::string& suffix);
