/*
 * Feeds small files, byte for byte, to a line reader and checks what each NextLine call makes of
 * them: a kind, and a list of number and text items. Describe turns one result into a short string
 * and ReadResults collects a run of them, so most syntax rules are rows of a table. The remaining
 * tests look at the state that lives across calls, such as the line number, the data section flag
 * and the error flag, which opening, rewinding and Reset put back. NextLine returns false both at
 * the end of the file and for a rejected line; m_SyntaxError tells the two apart, and reading may
 * go on after an error.
 */
#include "files/SKtextfile.h"

#include "platform/CNumeric.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace {

// One NextLine result as text: "-" for false, else the kind letter
// (C comment, A assignment, K command, F field names, D data) and the items,
// numbers as N<value>, texts in brackets.
std::string Describe(SKtextfile& file)
{
    // The same "-" stands for the end of the file and for a rejected line, so a "-" in the middle
    // of an expected list means an error after which reading went on.
    if (!file.NextLine())
        return "-";
    // The kind is used directly as an index, so the letters have to stay in the order of the kind
    // constants, with LINE_COMMENT as 0.
    static const char kinds[] = "CAKFD";
    std::string out(1, kinds[file.m_Kind]);
    // Types, numbers and texts are parallel lists with one entry for each item. The type says
    // which list holds the value; the other list has 0.0 or an empty string at that place, which
    // keeps the indexes in step.
    EXPECT_EQ(file.m_ItemCount, static_cast<int>(file.m_Types.size()));
    EXPECT_EQ(file.m_Numbers.size(), file.m_Types.size());
    EXPECT_EQ(file.m_Texts.size(), file.m_Types.size());
    EXPECT_EQ(file.m_ItemCount, file.m_NumberCount + file.m_TextCount);
    for (int i = 0; i < file.m_ItemCount; ++i) {
        if (file.m_Types[i] == ITEM_NUMBER) {
            EXPECT_EQ(file.m_Texts[i], "");
            // %g shows six significant digits, so 87.5 gives N87.5 and 40 gives N40, but a
            // difference further back would not show.
            out += FormatC(" N%g", file.m_Numbers[i]);
        } else {
            EXPECT_EQ(file.m_Types[i], ITEM_TEXT);
            EXPECT_EQ(file.m_Numbers[i], 0.0);
            out += " [" + file.m_Texts[i] + "]";
        }
    }
    return out;
}

// The results of as many NextLine calls as expected.
std::vector<std::string> ReadResults(const std::string& bytes, std::size_t calls)
{
    // Declared before the reader, so it is destroyed after it and the file is closed before its
    // folder goes.
    TempFolder folder;
    const std::string path = folder.Write("lines.txt", bytes);
    SKtextfile file;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_TRUE(file.OpenRead(path));
    std::vector<std::string> results;
    for (std::size_t i = 0; i < calls; ++i)
        results.push_back(Describe(file));
    return results;
}

// The length of m_Expected also sets how many calls are made. A list that ends in "-" therefore
// checks that nothing follows the last line.
struct ReadCase {
    const char* m_Title;
    std::string m_Bytes;
    std::vector<std::string> m_Expected;
};

class ReadLines : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadLines, GiveTheseKindsAndItems)
{
    const ReadCase& c = GetParam();
    EXPECT_EQ(ReadResults(c.m_Bytes, c.m_Expected.size()), c.m_Expected) << c.m_Title;
}

using namespace std::string_literals;

// In the number row, a number starts with a digit or a sign: -.5 gives -0.5 and 007 gives 7, while
// .5, 1e-3 and 40kHz stay texts, and a bare sign gives 0. In the data row, the keyword lines are
// not reported in any letter case, and the single word speed is data inside the section but a
// command after it. Literals with a NUL inside need the s suffix to keep their full length. Some
// are split in two, because a letter such as a or b would be read as part of the hex escape before
// it.
const ReadCase READ_CASES[] = {
    {"empty and comment-only lines are not reported; separators only are",
     "\n; note\n// note\n' note\n \t,\n  ; note\n",
     {"C", "-"}},
    {"assignment spellings",
     "frequency=40\nfrequency = 40\nFREQUENCY ,= 40\n",
     {"A [frequency] N40", "A [frequency] N40", "A [FREQUENCY] N40", "-"}},
    {"comment after items",
     "amplitude = 87 ; loud\nx = 1 // why\ny = 2 'note\n",
     {"A [amplitude] N87", "A [x] N1", "A [y] N2", "-"}},
    {"name count before the equals sign; reading goes on after an error",
     "a b = 1\na b c = 1\n_x = 1\na-b = 1\n\"x\" = 1\nz = 3\n",
     {"-", "A [a] [b] [c] N1", "-", "-", "-", "A [z] N3", "-"}},
    {"commands and field names",
     "sensitivity\n\"sensitivity\"\nSensitivity\nangle loss\n.5\n",
     {"K [sensitivity]", "F [sensitivity]", "K [Sensitivity]", "F [angle] [loss]", "K [.5]", "-"}},
    {"data section",
     "DATA\nspeed\nx = 1\ny z\n3 4\ndata\nDataEnds\nspeed\ndataends\nw = 2\n",
     {"D [speed]", "-", "D [y] [z]", "D N3 N4", "D [data]", "K [speed]", "A [w] N2", "-"}},
    {"a data section ends only by its keyword, and blank lines stay comments",
     "data\n \nx y\n",
     {"C", "D [x] [y]", "-"}},
    {"name marks begin names like letters; other bytes end a name",
     "@home = 1\n#\n$a%b&\n5@ = 1\n\xE9 = 1\na\xE9 = 1\n",
     {"A [@home] N1", "K [#]", "K [$a%b&]", "-", "-", "-", "-"}},
    {"single slash, colon, underscore are ordinary",
     "10:30 2010/05/20 7 my_name\n",
     {"D [10:30] [2010/05/20] N7 [my_name]", "-"}},
    {"numbers and number-like texts",
     "- 1e-3 .5 -.5 5. +2.5 1.2.3 1-2 40kHz +. 007\n",
     {"D N0 [1e-3] [.5] N-0.5 N5 N2.5 [1.2.3] [1-2] [40kHz] N0 N7", "-"}},
    {"quotes",
     "\"a b; c\"\nab\"c d\"e\n\"\"\n\"abc\nx = \"a = b\" 'c\n",
     {"F [a b; c]", "F [abc d] [e]", "-", "F [abc]", "A [x] [a = b]", "-"}},
    {"a quoted tail after a number candidate gives both items",
     "12\"34\"\n0\"x1A\"\n",
     {"D N1234 [1234]", "D N0 [0x1A]", "-"}},
    {"CR LF and LF line ends, last line without one",
     "a = 1\r\nb = 2\nc = 3",
     {"A [a] N1", "A [b] N2", "A [c] N3", "-"}},
    {"byte-order mark skipped at the start only",
     "\xEF\xBB\xBF"
     "a = 1\r\n\xEF\xBB\xBF"
     "b\r\n",
     {"A [a] N1",
      "F [\xEF\xBB\xBF"
      "b]",
      "-"}},
    {"NUL and 0x1A are ordinary characters",
     "a\0b 1\n\x1A\x1A\nc = 2\n"s,
     {"D [a\0b] N1"s, "F [\x1A\x1A]", "A [c] N2", "-"}},
};

// Each row becomes a test of its own, named by its index, so inserting a row in the middle
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Syntax, ReadLines, ::testing::ValuesIn(READ_CASES));

// UTF-16 code units as bytes, little or big endian.
std::string Utf16(const std::u16string& units, bool little)
{
    std::string bytes;
    for (const char16_t unit : units) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        // Bytes are put in order by hand, so the result does not depend on the machine. U+20AC
        // becomes AC 20 in little endian and 20 AC in big endian.
        bytes += little ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
}

// A file saved as "Unicode" by a Windows editor reads as the same text in
// UTF-8; a code unit that forms no character reads as U+FFFD.
TEST(SKtextfileRead, Utf16WithAByteOrderMarkReadsAsItsText)
{
    struct Case {
        const char* title;
        std::u16string units; // after the byte-order mark
        std::vector<std::string> expected;
    };
    // U+1F987 is the pair D83E DD87 and has to come out as one character of four bytes. In the
    // unpaired row, D83E is followed by a space: it becomes U+FFFD and the space is kept, so a bad
    // unit does not swallow its neighbour. The final D83E has no unit after it at all and is still
    // reported.
    const Case cases[] = {
        {"definition with CR LF",
         u"frequency = 40\r\namplitude = 87.5\r\n",
         {"A [frequency] N40", "A [amplitude] N87.5", "-"}},
        {"letters beyond ASCII, in UTF-8",
         u"; 20 \u00B0C\nx = \"\u00E9t\u00E9 \u20AC\"\n",
         {"A [x] [\xC3\xA9t\xC3\xA9 \xE2\x82\xAC]", "-"}},
        {"a surrogate pair", u"\"\U0001F987\"", {"F [\xF0\x9F\xA6\x87]", "-"}},
        {"unpaired surrogates",
         u"\"\xD83E a\xDD87\"\n\"b\xD83E",
         {"F [\xEF\xBF\xBD a\xEF\xBF\xBD]", "F [b\xEF\xBF\xBD]", "-"}},
        {"a second mark is a character", u"\xFEFFx\n", {"F [\xEF\xBB\xBFx]", "-"}},
        {"the mark alone is an empty file", u"", {"-"}},
    };
    for (const bool little : {true, false}) {
        const std::string mark = little ? "\xFF\xFE" : "\xFE\xFF";
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.title) + (little ? ", little endian" : ", big endian"));
            EXPECT_EQ(ReadResults(mark + Utf16(c.units, little), c.expected.size()), c.expected);
        }
        SCOPED_TRACE(little ? "odd last byte, little endian" : "odd last byte, big endian");
        // Two bytes for the letter and one more leave half a code unit at the end. It reads as
        // U+FFFD instead of being dropped silently.
        EXPECT_EQ(ReadResults(mark + Utf16(u"a", little) + "b", 2),
                  (std::vector<std::string>{"F [a\xEF\xBF\xBD]", "-"}));
    }
}

TEST(SKtextfileRead, OtherEncodingsStayBytes)
{
    // Without a mark nothing is converted: E9 stays one byte and does not become C3 A9.
    EXPECT_EQ(ReadResults("x = \"\xE9t\xE9\"\n", 2),
              (std::vector<std::string>{"A [x] [\xE9t\xE9]", "-"}))
        << "Latin-1";
    // The UTF-32 mark FF FE 00 00 begins with the UTF-16 mark FF FE, so the first two bytes alone
    // do not settle the encoding. The eight bytes come back as one text.
    EXPECT_EQ(ReadResults("\xFF\xFE\0\0a\0\0\0"s, 2),
              (std::vector<std::string>{"F [\xFF\xFE\0\0a\0\0\0]"s, "-"}))
        << "UTF-32 keeps its bytes";
    EXPECT_EQ(ReadResults("a\n\xFF\xFE"
                          "b\n",
                          3),
              (std::vector<std::string>{"K [a]",
                                        "F [\xFF\xFE"
                                        "b]",
                                        "-"}))
        << "a mark only counts at the start";
}

// Lines, line numbers and characters cut by the end of a read chunk come out
// whole, and a rewound file reads the same again.
TEST(SKtextfileRead, LongUtf16FileAcrossReadChunks)
{
    // The padding line ends one code unit before the first chunk does, so
    // the high surrogate of the pair after the quote is its last unit.
    const std::size_t chunkUnits = 65536 / 2 - 1; // after the mark
    // The first chunk holds 32767 units after the mark. This line takes 2 + 32761 + 2 = 32765 of
    // them, so the quote has index 32765, the high surrogate 32766, and the low surrogate opens
    // the next chunk.
    std::u16string units = u"; " + std::u16string(chunkUnits - 2 - 4, u'a') + u"\r\n";
    units += u"\"\U0001F987\"\r\n";
    // Each line is 7 units or 14 bytes, 280000 bytes in all, so the reading passes several more
    // chunk borders.
    for (int i = 0; i < 20000; ++i)
        units += u"x = 1\r\n";
    // Guards the sums above. If the padding were changed, the pair would no longer be cut and the
    // test would pass without testing it.
    ASSERT_EQ(units.find(u'\"'), chunkUnits - 1 - 1);
    TempFolder folder;
    const std::string path = folder.Write("long.txt", "\xFF\xFE" + Utf16(units, true));
    SKtextfile file;
    ASSERT_TRUE(file.OpenRead(path));
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "first reading" : "after Rewind");
        EXPECT_EQ(Describe(file), "F [\xF0\x9F\xA6\x87]");
        // The padding line is a comment and is not reported, but it is counted.
        EXPECT_EQ(file.m_LineNumber, 2);
        int lines = 0;
        while (file.NextLine())
            ++lines;
        // The loop also ends on a rejected line, so this makes sure that it was the end of the
        // file.
        EXPECT_FALSE(file.m_SyntaxError);
        EXPECT_EQ(lines, 20000);
        // One comment line, one quoted line and 20000 assignments.
        EXPECT_EQ(file.m_LineNumber, 20002);
        EXPECT_EQ(file.ShareRead(), 1.0);
        // Has to reset the line count and the decoding as well as the position; the second pass
        // would show it if either were left over.
        ASSERT_TRUE(file.Rewind());
        EXPECT_EQ(file.ShareRead(), 0.0);
    }
}

TEST(SKtextfileRead, LongLinesReadAcrossChunks)
{
    // 60 000 bytes a line, under the line limit: the second line starts in
    // the first read chunk and ends in the next.
    const int count = 30000;
    std::string line = "x =";
    std::string data;
    for (int i = 0; i < count; ++i)
        data += " " + std::to_string(i % 10);
    TempFolder folder;
    // The first line takes 60005 bytes with its line end, so byte 65536 falls inside the second.
    // Dropping the leading blank makes that second line pure numbers, which is a data line without
    // any data keyword.
    const std::string path = folder.Write("long.txt", line + data + "\r\n" + data.substr(1) + "\n");
    SKtextfile file;
    ASSERT_TRUE(file.OpenRead(path));
    ASSERT_TRUE(file.NextLine());
    EXPECT_EQ(file.m_Kind, LINE_ASSIGNMENT);
    // The name x is item 0 and the numbers are items 1 to 30000. The last was made from 29999 %
    // 10, which is 9.
    ASSERT_EQ(file.m_ItemCount, count + 1);
    EXPECT_EQ(file.m_Numbers[count], 9.0);
    ASSERT_TRUE(file.NextLine());
    EXPECT_EQ(file.m_Kind, LINE_DATA);
    EXPECT_EQ(file.m_NumberCount, count);
    EXPECT_FALSE(file.NextLine());
}

TEST(SKtextfileRead, OpenAndCloseRules)
{
    TempFolder folder;
    const std::string first = folder.Write("first.txt", "data\n");
    const std::string second = folder.Write("second.txt", "x = 1\n");
    SKtextfile file;

    EXPECT_FALSE(file.NextLine()); // nothing open
    EXPECT_FALSE(file.Close());
    EXPECT_FALSE(file.OpenRead(folder.Folder() + "missing.txt"));
    EXPECT_FALSE(file.OpenRead(folder.Folder())) << "a folder is not a text file";
    // The string is first.txt, a NUL and .txt. System calls end a path at the NUL and would open
    // the existing file under a name the caller did not give.
    EXPECT_FALSE(file.OpenRead(first + std::string("\0.txt", 5))) << "would open first.txt";
#if !defined(_WIN32)
    // Neither hangs waiting for a writer nor reads without end.
    ASSERT_EQ(mkfifo(folder.File("fifo.txt").c_str(), 0600), 0);
    EXPECT_FALSE(file.OpenRead(folder.File("fifo.txt"))) << "a FIFO is not a text file";
    EXPECT_FALSE(file.OpenRead("/dev/zero")) << "a device is not a text file";
    std::filesystem::create_symlink("/dev/zero", folder.Path() / "zero.txt");
    EXPECT_FALSE(file.OpenRead(folder.File("zero.txt"))) << "nor is one behind a link";
#endif
    EXPECT_FALSE(file.m_ReadOpen);

    ASSERT_TRUE(file.OpenRead(first));
    // The data keyword is not reported as a line, so this call runs on to the end of the file, yet
    // it has switched the data section on.
    EXPECT_FALSE(file.NextLine());
    EXPECT_TRUE(file.m_InData);
    EXPECT_FALSE(file.OpenRead(second)) << "one file at a time";
    EXPECT_FALSE(file.OpenWrite(folder.Folder() + "out.txt"));
    // Succeeds because the two refused calls above left the first file open.
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.m_ReadOpen);

    // Opening starts afresh: no data section left over from the last file.
    file.m_Separator = ' ';
    ASSERT_TRUE(file.OpenRead(second));
    EXPECT_FALSE(file.m_InData);
    // Opening put the tab back in place of the blank set just before.
    EXPECT_EQ(file.m_Separator, '\t');
    EXPECT_EQ(Describe(file), "A [x] N1");
    EXPECT_EQ(file.m_LineNumber, 1) << "lines are counted afresh";
}

TEST(SKtextfileRead, ASyntaxErrorClearsTheLineAndKeepsTheFileOpen)
{
    struct Case {
        const char* m_Title;
        const char* m_Bytes; // a good line, the rejected line, a good line
        const char* m_Before;
        const char* m_After;
        bool m_InData;
        int m_RejectedLine; // its number in the file, for the loaders' messages
    };
    const Case cases[] = {
        {"names before the equals sign", "x = 1\na b = 1\ny = 2\n", "A [x] N1", "A [y] N2", false,
         2},
        {"empty quotes after items", "x = 1\nab 12\"\" c\ny = 2\n", "A [x] N1", "A [y] N2", false,
         2},
        {"assignment in a data section", "data\n1 2\nx = 1\n3 4\n", "D N1 N2", "D N3 N4", true, 3},
        {"blank and comment lines count", "; note\r\n\r\nx = 1\r\na-b = 1\r\ny = 2\r\n", "A [x] N1",
         "A [y] N2", false, 4},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        SKtextfile file;
        ASSERT_TRUE(file.OpenRead(folder.Write("lines.txt", c.m_Bytes)));
        EXPECT_EQ(Describe(file), c.m_Before) << c.m_Title;
        EXPECT_FALSE(file.m_SyntaxError) << c.m_Title;
        EXPECT_FALSE(file.NextLine()) << c.m_Title;
        EXPECT_TRUE(file.m_SyntaxError) << c.m_Title << ": not the end of the file";
        EXPECT_EQ(file.m_LineNumber, c.m_RejectedLine) << c.m_Title;
        // A rejected line leaves no half-read items behind: kind, counts and lists are as they are
        // after Reset. The data section flag is not part of this and keeps its value, so the next
        // line is still read by the right rules.
        EXPECT_EQ(file.m_Kind, LINE_COMMENT) << c.m_Title;
        EXPECT_EQ(file.m_ItemCount + file.m_NumberCount + file.m_TextCount, 0) << c.m_Title;
        EXPECT_TRUE(file.m_Types.empty() && file.m_Numbers.empty() && file.m_Texts.empty())
            << c.m_Title;
        EXPECT_TRUE(file.m_ReadOpen) << c.m_Title;
        EXPECT_EQ(file.m_InData, c.m_InData) << c.m_Title;
        EXPECT_EQ(Describe(file), c.m_After) << c.m_Title;
        EXPECT_FALSE(file.m_SyntaxError) << c.m_Title;
        // The very next line is read, with nothing skipped to recover, and the error flag is
        // cleared by that call.
        EXPECT_EQ(file.m_LineNumber, c.m_RejectedLine + 1) << c.m_Title;

        // The end of the file leaves the last line's kind and items alone.
        EXPECT_FALSE(file.NextLine());
        EXPECT_FALSE(file.m_SyntaxError) << c.m_Title << ": the end of the file";
        EXPECT_NE(file.m_Kind, LINE_COMMENT) << c.m_Title;
        // The last good line of each row has two items, a name and a number or two numbers. They
        // are still there after the end was reached, unlike after an error.
        EXPECT_EQ(file.m_ItemCount, 2) << c.m_Title;
    }
}

TEST(SKtextfileRead, RawLinesKeepEverythingButTheLineEnd)
{
    TempFolder folder;
    // Blanks, quotes and the comment mark are kept. A CR is dropped only as part of the line end;
    // the one before x stays in the line.
    const std::string path = folder.Write("raw.txt", "  a ; b\r\n\r\n\"q\"\rx\n");
    SKtextfile file;
    std::string line = "stale";
    EXPECT_FALSE(file.ReadRawLine(line));
    ASSERT_TRUE(file.OpenRead(path));
    std::vector<std::string> lines;
    // The result of the call marks the end, not an empty string, since the blank second line is a
    // line too.
    while (file.ReadRawLine(line))
        lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"  a ; b", "", "\"q\"\rx"}));
}

TEST(SKtextfileRead, ItemsAreAddedInOrder)
{
    SKtextfile file;
    // Items can be added with no file open; the lists and counts do not depend on reading.
    file.AddText("t");
    file.AddNumber(2.5);
    EXPECT_EQ(file.m_Types, (std::vector<int>{ITEM_TEXT, ITEM_NUMBER}));
    EXPECT_EQ(file.m_Numbers, (std::vector<double>{0.0, 2.5}));
    EXPECT_EQ(file.m_Texts, (std::vector<std::string>{"t", ""}));
    EXPECT_EQ(file.m_ItemCount, 2);
    file.m_Kind = LINE_DATA;
    file.m_InData = true;
    file.m_Separator = ' ';
    // Kind, data flag and separator were moved off their starting values first, so the checks
    // below show that Reset puts them back.
    file.Reset();
    EXPECT_EQ(file.m_ItemCount + file.m_NumberCount + file.m_TextCount, 0);
    EXPECT_TRUE(file.m_Types.empty() && file.m_Numbers.empty() && file.m_Texts.empty());
    EXPECT_EQ(file.m_Kind, LINE_COMMENT);
    EXPECT_FALSE(file.m_InData);
    EXPECT_EQ(file.m_Separator, '\t');
    // The constant can be named with or without the class, and both spellings have to mean the
    // same value.
    EXPECT_EQ(SKtextfile::LINE_DATA, LINE_DATA);
}

} // namespace
