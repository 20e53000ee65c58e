#include "files/BatCall.h"
#include "files/Detector.h"
#include "files/FindFile.h"

#include "platform/MessageRecorder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Messages = std::vector<std::string>;

#ifndef _WIN32
// Letter case is told apart only on these file systems; on Windows the file
// system itself finds every one of these names.
TEST(FindFile, ExactNameFirstThenAnyLetterCase)
{
    struct Case {
        const char* title;
        std::vector<const char*> files;
        const char* asked;
        const char* found; // name in the folder
    };
    const Case cases[] = {
        {"exact name", {"myPip_batcall.txt"}, "myPip_batcall.txt", "myPip_batcall.txt"},
        {"typed in lower case", {"myPip_batcall.txt"}, "mypip_batcall.txt", "myPip_batcall.txt"},
        {"suffix in other letters",
         {"MYPIP_BATCALL.TXT"},
         "mypip_batcall.txt",
         "MYPIP_BATCALL.TXT"},
        {"the exact name wins over a twin",
         {"MyPip_batcall.txt", "mypip_batcall.txt"},
         "mypip_batcall.txt",
         "mypip_batcall.txt"},
        {"of two twins, the first in byte order",
         {"myPip_batcall.txt", "MyPip_batcall.txt"},
         "MYPIP_batcall.txt",
         "MyPip_batcall.txt"},
        {"nothing matches: the name as asked",
         {"pip_batcall.txt"},
         "mypip_batcall.txt",
         "mypip_batcall.txt"},
        {"other bytes are not folded",
         {"\xC3\xA9t\xC3\xA9_batcall.txt"},
         "\xC3\x89T\xC3\x89_batcall.txt",
         "\xC3\x89T\xC3\x89_batcall.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TempFolder folder;
        for (const char* file : c.files)
            folder.Write(file, "x");
        EXPECT_EQ(FindFile(folder.Folder(), c.asked), folder.File(c.found));
    }
}
#endif

// A name in the activity file or the lists finds its definition whatever its
// letter case, and the messages name the file that was read.
TEST(FindFile, DefinitionsAreFoundByNameInAnyLetterCase)
{
    TempFolder folder;
    folder.Write("myPip_batcall.txt", "frequency = 45\namplitude = 118\n");
    folder.Write("Alder12_batdet.txt", "reference = 30\ndiameter = 12\n");
    MessageRecorder recorder;

    BatCall call;
    ASSERT_TRUE(call.Load(folder.Folder(), "mypip"));
    EXPECT_EQ(call.m_Frequency, 45.0);
    EXPECT_EQ(call.m_Amplitude, 118.0);
    EXPECT_EQ(call.m_Name, "mypip");

    Detector detector;
    ASSERT_TRUE(detector.Load(folder.Folder(), "ALDER12", 10, 45));
    EXPECT_EQ(detector.m_Threshold, 30.0);
    EXPECT_EQ(detector.m_Diameter, 12.0);
    EXPECT_EQ(recorder.m_Shown, Messages{});

    folder.Write("myPip_batcall.txt", "frequency = 45\namplitude = 118,5\n");
    folder.Write("Alder12_batdet.txt", "reference = 30\ndiameter = 12,7\n");
    EXPECT_FALSE(call.Load(folder.Folder(), "MYPIP"));
    EXPECT_FALSE(detector.Load(folder.Folder(), "alder12", 10, 45));
    EXPECT_EQ(recorder.m_Shown, (Messages{"Invalid amplitude value", "Invalid diameter value"}));
#ifndef _WIN32
    EXPECT_EQ(recorder.m_Locations, (std::vector<MessageLocation>{
                                        MessageLocation(folder.File("myPip_batcall.txt"), 2),
                                        MessageLocation(folder.File("Alder12_batdet.txt"), 2)}));
#endif
}

} // namespace

// While a run lasts, a folder is listed once: a file made since then is not
// among the names until the run ends, and an exact name is always found on
// the disk itself.
TEST(FindFile, OneListingPerFolderPerRun)
{
    TempFolder dir;
    dir.Write("Meadow_weather.txt", "");
    using Names = std::vector<std::string>;
    {
        const FolderListings run;
        EXPECT_EQ(NamesIgnoringCase(dir.Folder(), "meadow_weather.txt"),
                  Names{"Meadow_weather.txt"});
        dir.Write("hedge_weather.txt", "");
        {
            const FolderListings inner; // a survey's own run inside the command's
            EXPECT_EQ(NamesIgnoringCase(dir.Folder(), "Hedge_Weather.txt"), Names{});
        }
        EXPECT_EQ(NamesIgnoringCase(dir.Folder(), "Hedge_Weather.txt"), Names{});
        EXPECT_EQ(FindFile(dir.Folder(), "hedge_weather.txt"), dir.File("hedge_weather.txt"));
    }
    EXPECT_EQ(NamesIgnoringCase(dir.Folder(), "Hedge_Weather.txt"), Names{"hedge_weather.txt"});
    EXPECT_EQ(NamesIgnoringCase(dir.Folder(), "MEADOW_WEATHER.TXT"), Names{"Meadow_weather.txt"});
}
