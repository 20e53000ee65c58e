/*
 * Holds the help texts as fixed strings and writes them to the stream the caller chooses, so the
 * same text can serve an error on stderr or an answer on stdout. A command name is looked up in
 * one table, and the writers print the synopsis alone or the synopsis followed by the details. A
 * name the table does not hold, the empty one included, selects the text for the whole tool. The
 * only state is constant data, so the functions may be called in any order, and each writer
 * flushes its stream before it returns.
 */
#include "cli/Help.h"

#include "Version.h"

#include <cstdio>
#include <string>

namespace {

// One command's texts: the synopsis shown with a usage error, and the rest
// of its help. Each help ends with an example that runs as written from the
// top folder of the source tree (a test runs it there on a copy).
struct CommandHelp {
    // The word typed after trelvane-cli. FindCommand compares it whole and with case, so "Run"
    // does not find "run".
    const char* name;
    // Begins with "usage: " and ends with a newline, but has no blank line at either end, because
    // WriteUsage prints these texts directly one after another.
    const char* usage;
    // Begins with an empty line, which parts it from the usage that WriteHelp prints just before
    // it. It doesn't repeat the synopsis, so it is not meant to be printed alone. fputs adds no
    // newline, so the last line has to bring its own.
    const char* help;
};

// Printed by WriteHelp for the whole tool; WriteUsage doesn't use it and lists the synopsis of
// each command instead. The further lines are indented by seven spaces, the width of "usage: ", to
// keep the program names in one column.
const char* const TOOL_USAGE = "usage: trelvane-cli COMMAND [OPTION]... [ARGUMENT]...\n"
                               "       trelvane-cli help [COMMAND]\n"
                               "       trelvane-cli --help | --version\n";

// The conventions shared by the commands, printed between TOOL_USAGE and the help of each command.
// The text is typed by hand and not built from the code it describes: the exit statuses 0, 1 and 2
// repeat EXIT_DONE, EXIT_MESSAGE and EXIT_USAGE, and the number format repeats what ReadNumber
// accepts (".5" and "1e3" pass, "1,5" does not). A change in either place has to be made here too.
const char* const TOOL_HELP =
    "\n"
    "The detection volume of an ultrasonic bat detector, and the activity\n"
    "densities of bat surveys: the engine of the Trelvane window, for scripts.\n"
    "\n"
    "Commands:\n"
    "  run        activity densities of surveys, as the window's Run command\n"
    "  zone       one zone of reception, as the window's recalculation\n"
    "  newcall    a bat call's source amplitude from a measured Dmax\n"
    "  help       the help of one command\n"
    "\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "An option with a value may be written --option VALUE or --option=VALUE.\n"
    "Numbers are decimal with a full stop, an exponent allowed (40, -3.5, .5, 1e3).\n"
    "\n"
    "Messages of the engine go to standard error as \"trelvane: TEXT\", with\n"
    "\"FILE:LINE: \" before the text when it concerns a place in a file. A wrong\n"
    "command line prints \"trelvane-cli: PROBLEM\" and the usage there.\n"
    "Warnings, about input that is possible but more likely a slip, go there as\n"
    "\"trelvane: FILE:LINE: warning: TEXT\" and change no number.\n"
    "Exit status: 0 when no message was shown (warnings included), 1 when the\n"
    "work ended with a message, 2 for a wrong command line.\n";

// The order here is the order of the output for the whole tool, and an entry added here is found
// by name without further code. The texts go through fputs, so a percent sign stands single.
// Adjacent literals are joined as they are, so a line split in the source needs its space inside
// the quotes. Two worked figures: the default sigmas 3 and 2 give sqrt(13) = 3.61 dB, so the
// band's edges lie 1.645 * 3.61 = 5.93 dB either way; 26.02 is 20 log10(20), from 20 uPa to 1 uPa,
// and 10 cm adds 20 log10(0.1 / 0.01) = 20, hence 46.02.
const CommandHelp COMMANDS[] = {
    {"run",
     "usage: trelvane-cli run ACTIVITY_FILE|FOLDER... [--definitions DIR]\n"
     "                        [--shape auto|theory|detector] [--jobs N] [--csv]\n"
     "                        [--sigma-level DB] [--sigma-threshold DB]\n"
     "                        [--strict] [--quiet] [--verbose]\n",
     "\n"
     "Runs each survey on its own, as the window's Run command does: reads\n"
     "BASE_activity.txt and BASE_weather.txt and writes BASE_actdens.txt beside\n"
     "them. A FOLDER stands for every *_activity.txt in it, in name order. The\n"
     "messages of each survey are shown together, in the order of the surveys.\n"
     "A successful run prints nothing on standard output.\n"
     "\n"
     "  --definitions DIR   folder of the bat call and detector definitions the\n"
     "                      activity files name (default: the current folder)\n"
     "  --shape auto|theory|detector\n"
     "                      auto (the default) and detector: the zone from the\n"
     "                      detector's direction table where it has one at the\n"
     "                      call's frequency, from the microphone's theoretical\n"
     "                      directivity otherwise, as the window's default answer;\n"
     "                      theory: always the theoretical directivity. The\n"
     "                      results file says which was used (shape =)\n"
     "  --jobs N            run N surveys at once (default: the number of cores;\n"
     "                      1 to 1024)\n"
     "  --csv               also write BASE_actdens.csv beside each: a header row,\n"
     "                      then one row per period with the survey's settings,\n"
     "                      every number at full precision, the 90 % level band\n"
     "                      (density_low, density_high), the count's 90 % Poisson\n"
     "                      interval and the rates per hour\n"
     "  --sigma-level DB    uncertainty of the call's source level, dB (default 3;\n"
     "                      0 to 30)\n"
     "  --sigma-threshold DB\n"
     "                      uncertainty of the detector's threshold, dB (default\n"
     "                      2; 0 to 30); the band's edges are the densities with\n"
     "                      the level lowered and raised by 1.645 sigma, sigma =\n"
     "                      sqrt(level^2 + threshold^2); 0 and 0 turn it off\n"
     "  --strict            take warnings for errors: the survey stops at the\n"
     "                      first, as at a message, and the exit status is 1\n"
     "  --quiet             show no progress\n"
     "  --verbose           name each output file written, one per line, on\n"
     "                      standard output\n"
     "  --help              print this help and exit\n"
     "  --                  every argument after it is an activity file\n"
     "\n"
     "Every activity file and weather file is read and checked whole before its\n"
     "results file is touched. Runs of one survey wait for each other. A table\n"
     "BASE_actdens.csv already there is written again by every run, with or\n"
     "without --csv, so it always matches the results file beside it.\n"
     "\n"
     "Example: trelvane-cli run --definitions samples/definitions "
     "samples/survey/meadow_activity.txt\n"},
    {"zone",
     "usage: trelvane-cli zone [--temperature C] [--humidity PCT] [--elevation M | --pressure "
     "ATM]\n"
     "                         [--frequency KHZ] [--amplitude DB] [--threshold DB] [--diameter "
     "MM]\n"
     "                         [--call NAME] [--detector NAME --setting S] [--shape]\n"
     "                         [--definitions DIR] [--scale 0..7] [--points]\n",
     "\n"
     "One recalculation of the main window, from the values of its first start.\n"
     "Prints pressure, speedofsound, wavelength, absorption, excess, dmax, volume,\n"
     "plotscale, zone and the window's texts as assignments of the definition\n"
     "files, every number at full precision. Exit status 1 when the zone cannot be\n"
     "calculated.\n"
     "\n"
     "  --temperature C     air temperature, degrees C (default 20; -50 to 60)\n"
     "  --humidity PCT      relative humidity, % (default 50; 0 to 100)\n"
     "  --elevation M       height above sea level, m, giving the pressure\n"
     "                      (default 0; the pressure must come to 0.1 to 2 atm)\n"
     "  --pressure ATM      air pressure, atm, instead of the elevation (0.1 to 2)\n"
     "  --frequency KHZ     call frequency, kHz (default 1; 1 to 1000)\n"
     "  --amplitude DB      call source amplitude, dB re 1 uPa at 1 cm\n"
     "                      (default 100; 10 to 500)\n"
     "  --threshold DB      detector threshold, dB re 1 uPa (default 6; 0 to 400,\n"
     "                      and below the amplitude)\n"
     "  --diameter MM       microphone diameter, mm (default 34; above 0, up to 10000)\n"
     "  --call NAME         load NAME_batcall.txt: its frequency and amplitude\n"
     "                      replace the typed ones (default: none, the typed values);\n"
     "                      a preset of that name when the folder has none (see\n"
     "                      presets). The file used is printed as batcallfile\n"
     "  --detector NAME     load NAME_batdet.txt: its threshold and diameter replace\n"
     "                      the typed ones (default: none); needs --setting\n"
     "  --setting S         the detector's sensitivity setting (-10 or more, below 20)\n"
     "  --shape             the zone from the detector's direction table at the\n"
     "                      call's frequency, where it has one (default: theory)\n"
     "  --definitions DIR   folder of the definitions (default: the current folder)\n"
     "  --scale 0..7        plot side: 0 fitted to the zone (default), 1 to 7 fixed\n"
     "                      at 1 m, 3 m, 10 m, 30 m, 100 m, 300 m, 1 km\n"
     "  --points            add the outline: angle (degrees), distance, lateral and\n"
     "                      forward offset (m), one direction per line\n"
     "  --help              print this help and exit\n"
     "\n"
     "Example: trelvane-cli zone --definitions samples/definitions --call pip45 --detector alder12 "
     "--setting 8\n"},
    {"newcall",
     "usage: trelvane-cli newcall --dmax M | --level DB --distance M\n"
     "                            [--temperature C] [--humidity PCT]\n"
     "                            [--elevation M | --pressure ATM] [--frequency KHZ]\n"
     "                            [--threshold DB | --detector NAME [--setting S]]\n"
     "                            [--name NAME] [--definitions DIR] [--verbose]\n",
     "\n"
     "The window's New Bat Call: the source amplitude of a call that a detector\n"
     "hears up to the measured distance in the given weather, or of a call whose\n"
     "source level is published in dB SPL at a distance. Prints \"amplitude = A\"\n"
     "(dB re 1 uPa at 1 cm) and can save it as a bat call, with comments saying\n"
     "where the amplitude came from.\n"
     "Levels are in dB re 1 uPa, not dB SPL: a threshold in dB SPL plus 26.02 dB;\n"
     "a published level L (dB SPL re 20 uPa) at d metres on the call's axis is\n"
     "L + 26.02 + 20 log10(d / 0.01) + a (d - 0.01) dB re 1 uPa at 1 cm, with the\n"
     "absorption a (dB/m) at the frequency in the given weather: L + 46.02 + 0.09 a\n"
     "at 10 cm, L + 66.02 + 0.99 a at 1 m.\n"
     "\n"
     "  --dmax M            measured maximum detection distance, m (above 0)\n"
     "  --level DB          published source level, dB SPL re 20 uPa, instead of\n"
     "                      --dmax; needs --distance and --frequency\n"
     "  --distance M        distance from the bat on the call's axis at which the\n"
     "                      level was published, m (above 0; 0.1 for 10 cm)\n"
     "  --temperature C     air temperature, degrees C (default 20; -50 to 60)\n"
     "  --humidity PCT      relative humidity, % (default 50; 0 to 100)\n"
     "  --elevation M       height above sea level, m (default 0; the pressure must\n"
     "                      come to 0.1 to 2 atm)\n"
     "  --pressure ATM      air pressure, atm, instead of the elevation (0.1 to 2)\n"
     "  --frequency KHZ     call frequency, kHz (default 1; 1 to 1000, below 1000\n"
     "                      with --name); required with --name and --detector\n"
     "  --threshold DB      detector threshold, dB re 1 uPa (default 6; 0 to 400)\n"
     "  --detector NAME     the threshold of NAME_batdet.txt at the setting and the\n"
     "                      call's frequency, as the window's detector list gives\n"
     "                      it, instead of --threshold\n"
     "  --setting S         the detector's sensitivity setting (default 10, the\n"
     "                      most sensitive, with a warning; -10 or more, below 20)\n"
     "  --name NAME         save NAME_batcall.txt, replacing a file of that name;\n"
     "                      NAME is a file name without a folder\n"
     "  --definitions DIR   folder to save it in and to find the detector in\n"
     "                      (default: the current folder); needs --name or\n"
     "                      --detector\n"
     "  --verbose           name the file saved, on standard output after the\n"
     "                      amplitude\n"
     "  --help              print this help and exit\n"
     "\n"
     "Example: trelvane-cli newcall --dmax 20 --frequency 40 --detector alder12 --setting 8 "
     "--definitions samples/definitions --name pip40\n"},
    {"presets", "usage: trelvane-cli presets [--definitions DIR]\n",
     "\n"
     "Lists the bat call presets installed with the programs, one per line:\n"
     "name, frequency (kHz) and amplitude (dB re 1 uPa at 1 cm), separated by\n"
     "tabs. A bat call named to zone, or by an activity file, is a preset when\n"
     "the definitions folder holds no call of that name; a call of that name in\n"
     "the folder always wins. Each preset's comments give the species, the\n"
     "published level it comes from, its source and how far it can be trusted.\n"
     "\n"
     "  --definitions DIR   mark the presets that a call in DIR replaces with a\n"
     "                      fourth field, \"replaced\"\n"
     "  --help              print this help and exit\n"
     "\n"
     "Example: trelvane-cli presets --definitions samples/definitions\n"},
    {"help", "usage: trelvane-cli help [COMMAND]\n",
     "\n"
     "Prints the help of COMMAND (run, zone, newcall, presets or help), or of the\n"
     "whole tool.\n"
     "\n"
     "Example: trelvane-cli help run\n"},
};

// Searches the table from the top and returns a pointer into it. The table is static, so the
// pointer stays valid for the whole run and the caller must not free it.
const CommandHelp* FindCommand(const std::string& command)
{
    for (const CommandHelp& entry : COMMANDS)
        if (command == entry.name)
            return &entry;
    // An empty command ends here as well as a misspelt one, since no entry has an empty name. The
    // writers below can't tell the two apart and answer both with the text for the whole tool.
    return nullptr;
}

} // namespace

// False for the empty command too, although the writers accept it. A caller that wants to report
// an unknown command has to ask here first, because WriteUsage and WriteHelp give no sign that a
// name was not found.
bool IsCommandName(const std::string& command)
{
    return FindCommand(command) != nullptr;
}

// Writes the synopsis only. The problem itself is not part of this text, so a caller that reports
// one has to print it separately.
void WriteUsage(const std::string& command, std::FILE* stream)
{
    if (const CommandHelp* entry = FindCommand(command)) {
        std::fputs(entry->usage, stream);
    } else {
        // No single command fits, so each synopsis is printed in table order. Each brings its own
        // "usage: " and newline, and nothing is put between them.
        for (const CommandHelp& each : COMMANDS)
            std::fputs(each.usage, stream);
    }
    // A stream to a file or pipe is usually buffered. Flushing here puts the text out before
    // anything the program later writes to another stream, so the two keep their order when both
    // go to one place.
    std::fflush(stream);
}

// For one command the result is its usage and help, the same two strings that appear for it in the
// help of the whole tool. A text is therefore changed in the table only, and both outputs follow.
void WriteHelp(const std::string& command, std::FILE* stream)
{
    if (const CommandHelp* entry = FindCommand(command)) {
        // The usage has to come first: help opens with the empty line that separates the two, and
        // refers to options the synopsis has introduced.
        std::fputs(entry->usage, stream);
        std::fputs(entry->help, stream);
    } else {
        // The general part precedes the commands because it explains what their texts rely on,
        // such as the two ways to write an option's value and the meaning of the exit status.
        std::fputs(TOOL_USAGE, stream);
        std::fputs(TOOL_HELP, stream);
        for (const CommandHelp& each : COMMANDS) {
            // Neither TOOL_HELP nor a help text ends with an empty line, so one is written before
            // each command to set its synopsis off from the text above.
            std::fputs("\n", stream);
            std::fputs(each.usage, stream);
            std::fputs(each.help, stream);
        }
    }
    // One flush after the last string serves both branches, for the same reason as in WriteUsage.
    // Write errors are not reported to the caller, as the function returns nothing.
    std::fflush(stream);
}

// The version is on the first line whether or not a commit follows, so a script can read that line
// alone.
void WriteVersion(std::FILE* stream)
{
    std::fprintf(stream, "trelvane-cli %s\n", TRELVANE_VERSION);
    // TRELVANE_COMMIT has to be defined as a string even when the build knows no commit, because
    // its first character is read here. An empty string leaves out the whole second line, so no
    // bare "commit" is printed.
    if (TRELVANE_COMMIT[0] != '\0')
        std::fprintf(stream, "commit %s\n", TRELVANE_COMMIT);
    std::fflush(stream);
}
