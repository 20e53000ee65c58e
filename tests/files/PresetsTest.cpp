// The shipped bat call presets, one per species, and how a preset is found.
//
// The files in samples/presets are generated from the table below: each
// file's amplitude is the program's own conversion of the published level.
// After changing the table, or the conversion, write them again with
//   TRELVANE_WRITE_PRESETS=samples/presets build/tests/test_files --gtest_filter='Species/*'
// (from the top of the source tree) and review the difference.

#include "calc/LevelConversion.h"
#include "calc/SKcalc.h"
#include "files/BatCall.h"
#include "files/DefinitionList.h"
#include "files/Presets.h"
#include "platform/CNumeric.h"
#include "platform/MessageRecorder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

using namespace trelvane;

namespace {

// The standard air for the absorption term: the published measurements
// rarely state their weather.
constexpr double STANDARD_T = 20;  // °C
constexpr double STANDARD_RH = 50; // %
constexpr double STANDARD_P = 1;   // atm

struct Species {
    const char* name;        // the preset's call name
    const char* title;       // species and common name
    double frequency;        // kHz
    const char* frequencies; // the range, or a note on the call
    double level;            // dB SPL (re 20 µPa), published
    double distance;         // m, at which the level is published
    const char* convention;  // peak-equivalent, rms, ...
    const char* range;       // of the level, at that distance
    std::vector<const char*> source;
    const char* confidence;
};

const std::vector<Species>& Table()
{
    static const std::vector<Species> table = {
        {"Pipistrellus_pipistrellus",
         "Pipistrellus pipistrellus, common pipistrelle",
         45,
         "42 to 48 kHz",
         120,
         0.1,
         "peak-equivalent",
         "115 to 128 dB SPL at 0.1 m",
         {"maximum 128 peSPL: Holderied & von Helversen 2003, Proc R Soc B 270:2293",
          "(quoted in Holderied et al. 2005, J Exp Biol 208:1321)"},
         "maximum medium, typical level low"},
        {"Pipistrellus_pygmaeus",
         "Pipistrellus pygmaeus, soprano pipistrelle",
         55,
         "51 to 58 kHz",
         120,
         0.1,
         "peak-equivalent",
         "115 to 128 dB SPL at 0.1 m",
         {"about 55.5 kHz: Vaughan et al. 1997; 51 to 53 kHz in southern Moravia:",
          "Lynx 34:13-28 (2003); level similar to P. pipistrellus: Holderied 2001"},
         "low to medium"},
        {"Pipistrellus_nathusii",
         "Pipistrellus nathusii, Nathusius' pipistrelle",
         40,
         "38 to 42 kHz",
         120,
         0.1,
         "peak-equivalent",
         "115 to 128 dB SPL at 0.1 m",
         {"frequency: Lynx 34:13-28 (2003); level from the genus"},
         "low"},
        {"Pipistrellus_kuhlii",
         "Pipistrellus kuhlii, Kuhl's pipistrelle",
         40,
         "38 to 42 kHz",
         120,
         0.1,
         "peak-equivalent",
         "115 to 128 dB SPL at 0.1 m",
         {"frequency: Lynx 34:13-28 (2003); level from the genus"},
         "low"},
        {"Nyctalus_noctula",
         "Nyctalus noctula, noctule",
         21,
         "18 to 25 kHz",
         130,
         0.1,
         "peak-equivalent",
         "125 to 135 dB SPL at 0.1 m",
         {"tonal 22.5 to 25 kHz in open flight: Vogler & Neuweiler 1983, J Comp Physiol A",
          "152:421; open-space foragers 122 to 134 dB SPL: Surlykke & Kalko 2008,",
          "PLoS ONE 3:e2036"},
         "frequency medium, level low"},
        {"Nyctalus_leisleri",
         "Nyctalus leisleri, Leisler's bat",
         25,
         "23 to 28 kHz",
         125,
         0.1,
         "peak-equivalent",
         "120 to 133 dB SPL at 0.1 m",
         {"up to 133 peSPL across 11 species: Holderied & von Helversen 2003"},
         "low"},
        {"Eptesicus_serotinus",
         "Eptesicus serotinus, serotine",
         27,
         "25 to 32 kHz",
         123,
         0.1,
         "peak-equivalent",
         "121 to 125 dB SPL at 0.1 m",
         {"Jensen & Miller 1999, Behav Ecol Sociobiol 47:60"},
         "level high, frequency medium"},
        {"Myotis_daubentonii",
         "Myotis daubentonii, Daubenton's bat",
         47,
         "37 to 50 kHz",
         115,
         0.1,
         "field estimate",
         "105 to 120 dB SPL at 0.1 m",
         {"frequencies: Van De Sijpe 2011, Lutra 54; lab 80 to 90 peSPL at 1 m:",
          "Waters & Jones 1995, J Exp Biol 198:475; louder in the field:",
          "Surlykke et al. 2009, Proc R Soc B 276:853"},
         "low"},
        {"Plecotus_auritus",
         "Plecotus auritus, brown long-eared bat",
         40,
         "35 to 45 kHz",
         90,
         0.1,
         "peak-equivalent, a lab floor",
         "88 to 97 dB SPL at 0.1 m",
         {"68 to 77 peSPL at 1 m: Waters & Jones 1995"},
         "medium as a floor"},
        // Published at 1 m: converted from there, absorption over the 99 cm
        // included.
        {"Barbastella_barbastellus",
         "Barbastella barbastellus, barbastelle",
         33,
         "type 1 call; type 2 is near 43 kHz",
         81.5,
         1,
         "rms",
         "81 to 82 dB SPL at 1 m (94 to 102 at 0.1 m)",
         {"81 to 82 dB SPL rms at 1 m: Seibert et al. 2015, PLoS ONE 10:e0135590"},
         "high"},
        {"Rhinolophus_ferrumequinum",
         "Rhinolophus ferrumequinum, greater horseshoe bat",
         82,
         "80 to 84 kHz",
         110,
         0.1,
         "convention not stated",
         "100 to 118 dB SPL at 0.1 m",
         {"Schuchmann & Siemers 2010, PLoS ONE 5:e12842 (levels not read)"},
         "low"},
        {"Rhinolophus_hipposideros",
         "Rhinolophus hipposideros, lesser horseshoe bat",
         110,
         "105 to 115 kHz",
         105,
         0.1,
         "peak-equivalent, lab",
         "100 to 112 dB SPL at 0.1 m",
         {"80 to 90 dB at 1 m for the group: Waters & Jones 1995"},
         "low to medium"},
        {"Eptesicus_fuscus",
         "Eptesicus fuscus, big brown bat (North America)",
         28,
         "22 to 35 kHz",
         130,
         0.1,
         "rms",
         "125 to 138 dB SPL at 0.1 m",
         {"maximum 138 dB rms at 10 cm: J Exp Biol 219:334 (2016); frequencies:",
          "Surlykke & Moss 2000, JASA 108:2419"},
         "medium"},
        {"Lasiurus_borealis",
         "Lasiurus borealis, eastern red bat (North America)",
         35,
         "no range stated",
         125,
         0.1,
         "convention not stated",
         "120 to 130 dB SPL at 0.1 m",
         {"frequency: Obrist & Wenstrup 1998, J Exp Biol 201:143; level from open and",
          "edge foragers (Surlykke & Kalko 2008)"},
         "low"},
        {"Myotis_septentrionalis",
         "Myotis septentrionalis, northern long-eared bat (North America)",
         60,
         "a sweep from 117 down to 49 kHz",
         102,
         0.1,
         "peak-equivalent, a mean",
         "no range stated",
         {"Bioacoustics 5:67-87 (1993)"},
         "medium"},
    };
    return table;
}

double Absorption(double kHz)
{
    return SKcalc().AtmosphericAbsorption(STANDARD_P, STANDARD_T, STANDARD_RH, kHz * 1000);
}

double Amplitude(const Species& s)
{
    return PublishedLevelAmplitude(s.level, s.distance, Absorption(s.frequency));
}

// The whole file, as the program writes lines: CR LF after each.
std::string PresetText(const Species& s)
{
    std::vector<std::string> lines = {
        std::string(s.title) + ": a bat call preset of Trelvane.",
        FormatC("Published level: %g dB SPL (re 20 uPa), %s, at %g m on the call's axis;", s.level,
                s.convention, s.distance),
        std::string("range ") + s.range + ".",
        FormatC("Frequency: %g kHz (%s).", s.frequency, s.frequencies),
    };
    for (size_t i = 0; i < s.source.size(); ++i)
        lines.push_back((i == 0 ? "Source: " : "  ") + std::string(s.source[i]));
    lines.push_back(std::string("Confidence: ") + s.confidence + ".");
    lines.push_back("Amplitude, dB re 1 uPa at 1 cm, by Trelvane's conversion");
    lines.push_back("L + 26.02 + 20 log10(d / 0.01 m) + a (d - 0.01 m), with the absorption");
    lines.push_back(FormatC("a = %.4g dB/m at %g kHz in the standard air %g C, %g %% RH, %g atm.",
                            Absorption(s.frequency), s.frequency, STANDARD_T, STANDARD_RH,
                            STANDARD_P));
    lines.push_back("Field levels vary by 10 dB and more with flight and clutter: a preset is a");
    lines.push_back("starting point. A call of this name in the definitions folder replaces it.");
    std::string text;
    for (const std::string& line : lines)
        text += "; " + line + "\r\n";
    text += FormatC("frequency = %lf\r\n", s.frequency);
    text += FormatC("amplitude = %lf\r\n", Amplitude(s));
    return text;
}

std::string ShippedFolder()
{
    return std::string(TRELVANE_SAMPLES) + "presets" +
           static_cast<char>(std::filesystem::path::preferred_separator);
}

// The presets folder of the process for one test, put back after it.
class PresetFolderFor {
public:
    explicit PresetFolderFor(const std::string& folder) : m_Previous(PresetFolder())
    {
        SetPresetFolder(folder);
    }
    ~PresetFolderFor() { SetPresetFolder(m_Previous); }

private:
    std::string m_Previous;
};

// Named in test output by the preset's name alone.
void PrintTo(const Species& s, std::ostream* os)
{
    *os << s.name;
}

class Species_ : public ::testing::TestWithParam<Species> {};

} // namespace

TEST_P(Species_, PresetIsTheConversionOfItsPublishedLevel)
{
    const Species& s = GetParam();
    const std::string file = std::string(s.name) + BATCALL_SUFFIX;
    if (const char* write = std::getenv("TRELVANE_WRITE_PRESETS")) {
        std::ofstream out(std::filesystem::path(write) / file, std::ios::binary);
        out << PresetText(s);
    }
    EXPECT_EQ(TempFolder::ReadBytes(ShippedFolder() + file), PresetText(s));

    // Read as any call is: from a definitions folder without it.
    PresetFolderFor presets(ShippedFolder());
    TempFolder defs;
    MessageRecorder messages;
    BatCall call;
    ASSERT_TRUE(call.Load(defs.Folder(), s.name));
    EXPECT_TRUE(call.m_FromPreset);
    EXPECT_EQ(call.m_Path, ShippedFolder() + file);
    EXPECT_EQ(call.m_Frequency, s.frequency);
    // The file holds six decimals.
    EXPECT_NEAR(call.m_Amplitude, Amplitude(s), 5e-7);
    EXPECT_TRUE(messages.m_Shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Species, Species_, ::testing::ValuesIn(Table()),
                         [](const ::testing::TestParamInfo<Species>& info) {
                             return std::string(info.param.name);
                         });

TEST(Presets, TheShippedFolderHoldsTheTableAndNothingElse)
{
    std::vector<std::string> expected;
    for (const Species& s : Table())
        expected.push_back(s.name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ListDefinitionNames(ShippedFolder(), BATCALL_SUFFIX), expected);
    EXPECT_GE(expected.size(), 15u);
}

TEST(Presets, TheUsersCallOfTheSameNameWins)
{
    TempFolder presets;
    presets.Write("Pip_batcall.txt", "frequency = 45\r\namplitude = 166\r\n");
    presets.Write("Noctule_batcall.txt", "frequency = 21\r\namplitude = 176\r\n");
    PresetFolderFor use(presets.Folder());
    TempFolder defs;
    // In another letter case, as a load of "Pip" finds it.
    defs.Write("pip_batcall.txt", "frequency = 50\r\namplitude = 150\r\n");
    MessageRecorder messages;

    BatCall call;
    ASSERT_TRUE(call.Load(defs.Folder(), "Pip"));
    EXPECT_FALSE(call.m_FromPreset);
    EXPECT_EQ(call.m_Path, defs.File("pip_batcall.txt"));
    EXPECT_EQ(call.m_Amplitude, 150);
    ASSERT_TRUE(call.Load(defs.Folder(), "Noctule"));
    EXPECT_TRUE(call.m_FromPreset);
    EXPECT_EQ(call.m_Amplitude, 176);

    // The lists show the user's call once, and the presets it leaves.
    EXPECT_EQ(UnshadowedPresets(ListDefinitionNames(defs.Folder(), BATCALL_SUFFIX)),
              std::vector<std::string>{"Noctule"});

    // The user's own call gone, the same name finds the preset.
    std::filesystem::remove(defs.File("pip_batcall.txt"));
    ASSERT_TRUE(call.Load(defs.Folder(), "Pip"));
    EXPECT_TRUE(call.m_FromPreset);
    EXPECT_EQ(call.m_Amplitude, 166);
    // ... and a new one of that name wins again at once, even with the
    // preset file's size and modification time.
    defs.Write("Pip_batcall.txt", "frequency = 50\r\namplitude = 151\r\n");
    std::filesystem::last_write_time(
        defs.File("Pip_batcall.txt"),
        std::filesystem::last_write_time(presets.File("Pip_batcall.txt")));
    ASSERT_TRUE(call.Load(defs.Folder(), "Pip"));
    EXPECT_FALSE(call.m_FromPreset);
    EXPECT_EQ(call.m_Amplitude, 151);
    EXPECT_TRUE(messages.m_Shown.empty());

    // A name found nowhere fails on the user's folder, where it was asked for.
    EXPECT_FALSE(call.Load(defs.Folder(), "Missing"));
    ASSERT_EQ(messages.m_Locations.size(), 1u);
    EXPECT_EQ(messages.m_Locations[0].m_File, defs.File("Missing_batcall.txt"));
}

TEST(Presets, FoundBesideTheProgramThenUnderShare)
{
    namespace fs = std::filesystem;
    TempFolder root;
    const std::string sep(1, static_cast<char>(fs::path::preferred_separator));
    const fs::path bin = root.Path() / "bin";
    fs::create_directories(bin);
    PresetFolderFor keep("");

    FindPresetFolder(bin.string());
    EXPECT_EQ(PresetFolder(), "");
    EXPECT_TRUE(ListPresetNames().empty());

    fs::create_directories(root.Path() / "share" / "trelvane" / "presets");
    FindPresetFolder(bin.string());
    EXPECT_EQ(PresetFolder(), (root.Path() / "share" / "trelvane" / "presets").string() + sep);

    // Beside the program (a build folder, the Windows package) comes first.
    fs::create_directories(bin / "presets");
    FindPresetFolder(bin.string());
    EXPECT_EQ(PresetFolder(), (bin / "presets").string() + sep);
}
