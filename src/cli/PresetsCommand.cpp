/*
 * Lists the bat call presets on standard output, one tab-separated line each, and can mark those
 * that a definitions folder replaces. Options are checked first, so a usage error prints no list.
 * The names then drive the loop: each preset is loaded from the presets folder and compared with
 * the names still in force beside the given definitions.
 */
#include "cli/Commands.h"

#include "cli/CliOptions.h"
#include "files/BatCall.h"
#include "files/DefinitionList.h"
#include "files/Presets.h"
#include "platform/CNumeric.h"
#include "platform/Messages.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace trelvane;

namespace {

const char* const NO_PRESETS = "No bat call presets found";

} // namespace

int PresetsCommand(const std::vector<std::string>& args)
{
    std::string folder;
    // Kept apart from folder, so the choice below rests on the option being given, not on the
    // folder's text.
    bool definitionsGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help")
            return ShowUsage("presets");
        if (!IsOption(args[i]))
            return UsageError("presets", "unexpected argument '" + args[i] + "'");
        OptionArgument argument = SplitOption(args[i]);
        if (argument.name != "--definitions")
            return UsageError("presets", "unknown option '" + argument.name + "'");
        if (!TakeOptionValue(args, i, argument))
            return UsageError("presets", argument.name + " needs a value");
        folder = AsFolder(argument.value);
        definitionsGiven = true;
    }

    const std::vector<std::string> names = ListPresetNames();
    if (names.empty()) {
        // Where they were looked for, so a broken installation can be mended.
        MessageLocation where(PresetFolder());
        where.m_Reason = "looked for beside the program and in ../share/trelvane/presets";
        ShowMessage(NO_PRESETS, where);
        return EXIT_MESSAGE;
    }
    // With presets A and B, and only B returned by UnshadowedPresets, A gets the mark. Without
    // --definitions the list is names itself, so each name finds its match and none is marked.
    const std::vector<std::string> shown =
        definitionsGiven ? UnshadowedPresets(ListDefinitionNames(folder, BATCALL_SUFFIX)) : names;
    for (const std::string& name : names) {
        BatCall call;
        // Read from the presets folder itself, whatever the definitions hold.
        if (!call.Load(PresetFolder(), name))
            continue; // its message is shown; the others are still listed
        bool replaced = true;
        for (const std::string& each : shown)
            replaced = replaced && each != name;
        // The fourth column, with its leading tab, exists only on marked lines.
        std::fputs(FormatC("%s\t%.10g\t%.10g%s\n", EscapeControls(name).c_str(), call.m_Frequency,
                           call.m_Amplitude, replaced ? "\treplaced" : "")
                       .c_str(),
                   stdout);
    }
    std::fflush(stdout);
    return EXIT_DONE;
}
