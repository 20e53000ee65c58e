// The path utilities in both forms of path, whatever the machine.

#include "platform/PathUtil.h"

#include <gtest/gtest.h>

namespace {

struct PathCase {
    PathForm form;
    const char* path;
    const char* expected;
};

std::string FormName(PathForm form)
{
    return form == PathForm::WINDOWS ? "windows" : "posix";
}

TEST(PathUtilTest, AddTrailingBackslashAppendsTheFormsSeparatorOnce)
{
    const PathCase cases[] = {
        {PathForm::WINDOWS, "", ""},
        {PathForm::WINDOWS, "C:\\Data", "C:\\Data\\"},
        {PathForm::WINDOWS, "C:\\", "C:\\"},
        {PathForm::WINDOWS, "Site B", "Site B\\"},
        {PathForm::POSIX, "", ""},
        {PathForm::POSIX, "/home/ann/Data", "/home/ann/Data/"},
        {PathForm::POSIX, "/", "/"},
        // A backslash is an ordinary character in a POSIX name.
        {PathForm::POSIX, "odd\\", "odd\\/"},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(AddTrailingBackslash(c.path, c.form), c.expected)
            << FormName(c.form) << " " << c.path;
}

TEST(PathUtilTest, GetPathRootGivesTheDriveTheShareOrNothing)
{
    const PathCase cases[] = {
        {PathForm::WINDOWS, "C:\\Data\\Bats", "C:"},
        {PathForm::WINDOWS, "c:", "c:"},
        {PathForm::WINDOWS, "z:\\", "z:"},
        {PathForm::WINDOWS, "\\\\server\\share\\dir", "\\\\server\\share"},
        {PathForm::WINDOWS, "\\\\server\\share", "\\\\server\\share"},
        {PathForm::WINDOWS, "\\\\server\\", "\\\\server"},
        {PathForm::WINDOWS, "\\\\server", "\\\\server"},
        {PathForm::WINDOWS, "\\\\", "\\\\"},
        {PathForm::WINDOWS, "\\dir", ""},
        {PathForm::WINDOWS, "dir\\x", ""},
        {PathForm::WINDOWS, "C:dir", ""},
        {PathForm::WINDOWS, "1:\\dir", ""},
        {PathForm::WINDOWS, "C", ""},
        {PathForm::WINDOWS, "", ""},
        {PathForm::POSIX, "/home/ann", "/"},
        {PathForm::POSIX, "/", "/"},
        {PathForm::POSIX, "home/ann", ""},
        {PathForm::POSIX, "C:\\Data", ""},
        {PathForm::POSIX, "", ""},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(GetPathRoot(c.path, c.form), c.expected) << FormName(c.form) << " " << c.path;
}

struct AbbreviateCase {
    PathForm form;
    std::size_t limit;
    std::string path;
    std::string expected;
};

TEST(PathUtilTest, AbbreviatePathFitsTheLimitKeepingFirstAndLastNames)
{
    const std::string name58 = "A folder name of fifty-eight characters, made for a label.";
    const std::string name61 = "Bat surveys of the northern meadows and hedgerows 2016 site A";
    ASSERT_EQ(name58.size(), 58u);
    ASSERT_EQ(name61.size(), 61u);
    const AbbreviateCase cases[] = {
        // Fits: unchanged.
        {PathForm::WINDOWS, 50, "C:\\Users\\someone\\Documents\\",
         "C:\\Users\\someone\\Documents\\"},
        {PathForm::WINDOWS, 50, "C:\\Users\\someone\\Documents\\Bat surveys 2016\\Site A\\",
         "C:\\Users\\..\\Documents\\Bat surveys 2016\\Site A\\"},
        {PathForm::WINDOWS, 50, "C:\\Program Files (x86)\\Some Vendor\\Some Product\\Definitions\\",
         "C:\\Program Files (x86)\\..\\..\\Definitions\\"},
        {PathForm::WINDOWS, 50, "C:\\Surveys\\2016\\" + name58, name58.substr(0, 50)},
        {PathForm::WINDOWS, 50, name61, name61.substr(0, 50)},
        // Short names grow into "..", then pairs give way to "....".
        {PathForm::WINDOWS, 10, "C:\\A\\B\\C\\D\\E", "C:\\....\\E"},
        {PathForm::WINDOWS, 10, "C:\\Data\\Bats\\", "C:\\....\\"},
        // In a share the name kept is the empty one between the two leading
        // backslashes, so the server's name gives way too.
        {PathForm::WINDOWS, 20, "\\\\server\\share\\surveys\\2016\\x", "\\\\..\\..\\..\\2016\\x"},
        {PathForm::POSIX, 50, "/home/someone1234/Documents/Bat surveys 2016/Site A/",
         "/home/../Documents/Bat surveys 2016/Site A/"},
        {PathForm::POSIX, 50, "/srv/Surveys/2016/" + name58, name58.substr(0, 50)},
        {PathForm::POSIX, 50, "/" + name61, name61.substr(0, 50)},
        {PathForm::POSIX, 50, name61, name61.substr(0, 50)},
        {PathForm::POSIX, 10, "/a/b/c/d/e/f", "/..../../f"},
        // A Windows path means nothing special in the POSIX form.
        {PathForm::POSIX, 10, "C:\\A\\B\\C\\D\\E", "C:\\A\\B\\C\\D"},
    };
    for (const AbbreviateCase& c : cases) {
        const std::string shown = AbbreviatePath(c.path, c.limit, c.form);
        EXPECT_EQ(shown, c.expected) << FormName(c.form) << " " << c.path;
        EXPECT_LE(shown.size(), c.limit) << c.path;
    }
}

// The one rule for where a file name starts, which every part that splits
// a path into its folder and name uses.
TEST(PathUtilTest, FileNameAndFolderSplitAtTheLastSeparator)
{
    struct SplitCase {
        PathForm form;
        const char* path;
        const char* folder;
        const char* name;
    };
    const SplitCase cases[] = {
        {PathForm::POSIX, "/s/meadow_activity.txt", "/s/", "meadow_activity.txt"},
        {PathForm::POSIX, "./meadow_activity.txt", "./", "meadow_activity.txt"},
        {PathForm::POSIX, "meadow_activity.txt", "", "meadow_activity.txt"},
        {PathForm::POSIX, "/s/", "/s/", ""},
        // A backslash is part of a POSIX name.
        {PathForm::POSIX, "/s/a\\b_activity.txt", "/s/", "a\\b_activity.txt"},
        {PathForm::WINDOWS, "C:\\s\\meadow_activity.txt", "C:\\s\\", "meadow_activity.txt"},
        // Some dialogs hand back forward slashes.
        {PathForm::WINDOWS, "C:/s/meadow_activity.txt", "C:/s/", "meadow_activity.txt"},
        {PathForm::WINDOWS, "C:\\s/x\\y.txt", "C:\\s/x\\", "y.txt"},
        // A name in drive C's current folder.
        {PathForm::WINDOWS, "C:meadow_activity.txt", "C:", "meadow_activity.txt"},
        {PathForm::WINDOWS, "meadow_activity.txt", "", "meadow_activity.txt"},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(FormName(c.form) + " " + c.path);
        EXPECT_EQ(FolderOf(c.path, c.form), c.folder);
        EXPECT_EQ(FileNameOf(c.path, c.form), c.name);
        EXPECT_EQ(FileNameStart(c.path, c.form), std::string(c.folder).size());
    }
}

} // namespace
