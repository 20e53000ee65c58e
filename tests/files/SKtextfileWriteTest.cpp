/*
 * Checks the text file writer by the bytes it leaves on disk and by what its own reader makes of
 * them. Most tests follow one path: OpenWrite, fill the item list, WriteItems, Close, then compare
 * the file's content or reopen it with OpenRead and step through it with NextLine. One SKtextfile
 * object holds both the settings, such as m_Precision and m_Kind, and the current line's items, so
 * the kind and items are set anew before each WriteItems. Content is read after Close, because
 * lines are buffered until then. The later tests call FormatNumber, IsName, IsQuoted and Quote
 * directly, with no file open.
 */
#include "files/SKtextfile.h"
#include "platform/CNumeric.h"

#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <variant>
#include <vector>

namespace {

using Item = std::variant<double, std::string>;

// Fills the file's item list as a caller would, picking AddNumber or AddText by the type held in
// the variant. The order of the items is the order in which they go out on the line.
void AddItems(SKtextfile& file, int kind, const std::vector<Item>& items)
{
    // Reset comes before the kind is set, so items of an earlier line cannot mix with the new ones
    // and the kind given here is the one that holds.
    file.Reset();
    file.m_Kind = kind;
    for (const Item& item : items) {
        if (std::holds_alternative<double>(item))
            file.AddNumber(std::get<double>(item));
        else
            file.AddText(std::get<std::string>(item));
    }
}

// One row of the table: the settings and items that go in, and the return value and complete file
// content that must come out.
struct WriteCase {
    const char* m_Title;
    // Selects the number form: 0 gives six decimals, a positive value that many significant
    // digits, a negative value the engineering form. NumberForms below shows them side by side.
    int m_Precision;
    int m_Kind;
    std::vector<Item> m_Items;
    // What WriteItems returns. False means the items do not suit the kind; in those rows m_Bytes
    // is empty, since a refused line leaves nothing behind.
    bool m_Result;
    // The whole file, not just the item line, so a "data" line that the writer puts in front has
    // to be listed here too.
    std::string m_Bytes;
};

class WriteItems : public ::testing::TestWithParam<WriteCase> {};

// Runs one row against a fresh folder and a fresh object, so no state of one row, such as an
// opened data section, reaches the next.
TEST_P(WriteItems, WritesTheseBytes)
{
    const WriteCase& c = GetParam();
    TempFolder folder;
    SKtextfile file;
    file.m_Precision = c.m_Precision;
    ASSERT_TRUE(file.OpenWrite(folder.Folder() + "out.txt"));
    AddItems(file, c.m_Kind, c.m_Items);
    // EXPECT rather than ASSERT, so that after a wrong result the test still closes the file and
    // shows the bytes that were written.
    EXPECT_EQ(file.WriteItems(), c.m_Result) << c.m_Title;
    // After WriteItems the item list is empty and the separator is a tab again, for refused lines
    // as well as written ones. The row without items is left out of this check.
    if (!c.m_Items.empty()) {
        EXPECT_EQ(file.m_ItemCount, 0) << c.m_Title;
        EXPECT_EQ(file.m_Separator, '\t') << c.m_Title;
    }
    // Close succeeds even after a refused line: refusing items is not a write failure and leaves
    // the file open and usable.
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(folder.Read("out.txt"), c.m_Bytes) << c.m_Title;
}

// The engineering rows show two blanks after the equals sign: one belongs to " = ", the other to
// the number itself, which is padded to ten characters (" 40.0     "). In the same way 0.5 becomes
// "  500e-3  " after its tab. A data line without a number gets a "data" line in front, while one
// with a number stands alone. A comment takes its first item and drops the rest, but a command
// with a second item is refused.
const WriteCase WRITE_CASES[] = {
    {"assignment, fixed form",
     0,
     LINE_ASSIGNMENT,
     {"frequency", 40.0},
     true,
     "frequency = 40.000000\r\n"},
    {"assignment, engineering form",
     -3,
     LINE_ASSIGNMENT,
     {"frequency", 40.0},
     true,
     "frequency =  40.0     \r\n"},
    {"assignment of texts, quoted where they hold a separator",
     0,
     LINE_ASSIGNMENT,
     {"detector", "D1", "a b"},
     true,
     "detector = D1 \"a b\"\r\n"},
    {"assignment with an underscore name", 0, LINE_ASSIGNMENT, {"my_name", 1.0}, false, ""},
    {"assignment to a number", 0, LINE_ASSIGNMENT, {2.0, 1.0}, false, ""},
    {"data, engineering form",
     -3,
     LINE_DATA,
     {"10:30", "10:45", 3.0, 0.5},
     true,
     "10:30\t10:45\t 3.00     \t  500e-3  \r\n"},
    {"data, significant digits", 4, LINE_DATA, {3.14159, 1234567.0}, true, "3.142\t1.235e+06\r\n"},
    {"data of texts only opens a data section", 0, LINE_DATA, {"a", "b"}, true, "data\r\na\tb\r\n"},
    {"one field name is quoted", 0, LINE_FIELDNAMES, {"time"}, true, "\"time\"\r\n"},
    {"first field name is quoted",
     0,
     LINE_FIELDNAMES,
     {"time", "count"},
     true,
     "\"time\"\tcount\r\n"},
    {"first field name that is no name stays as it is",
     0,
     LINE_FIELDNAMES,
     {"10:30", "count"},
     true,
     "10:30\tcount\r\n"},
    {"field names with a number", 0, LINE_FIELDNAMES, {"time", 1.0}, false, ""},
    {"comment", 0, LINE_COMMENT, {"made by hand", "ignored"}, true, "; made by hand\r\n"},
    {"comment of a number", 0, LINE_COMMENT, {1.0}, false, ""},
    {"command", 0, LINE_COMMAND, {"direction"}, true, "direction\r\n"},
    {"command of two items", 0, LINE_COMMAND, {"a", "b"}, false, ""},
    {"command that is no name", 0, LINE_COMMAND, {"1a"}, false, ""},
    {"no items: nothing written", 0, LINE_DATA, {}, true, ""},
    {"unknown kind", 0, 9, {"x"}, false, ""},
};

// Makes a separate test of each row, numbered by its position in the table, so a row put in the
// middle renumbers those after it. The title in the failure message is the steadier way to find a
// row.
INSTANTIATE_TEST_SUITE_P(Kinds, WriteItems, ::testing::ValuesIn(WRITE_CASES));

// Writes lines of several kinds into one file and reads them back in order. It checks the kind as
// well as the items, since the reader has to tell the kind from the line's text alone.
TEST(SKtextfileWrite, WrittenLinesReadBackAsTheSameKindAndItems)
{
    struct Line {
        int m_Kind;
        std::vector<Item> m_Items;
        std::vector<Item> m_ReadBack; // after quoting is undone by the reader
    };
    // The numbers are exact in binary and short in decimal, so they can be compared with == after
    // the trip through text. The last entry has no number and so needs a data section; its "data"
    // line is not handed out by NextLine as a line of its own, which keeps both loops in step.
    const std::vector<Line> lines = {
        {LINE_ASSIGNMENT, {"amplitude", 87.5}, {"amplitude", 87.5}},
        {LINE_COMMAND, {"sensitivity"}, {"sensitivity"}},
        {LINE_FIELDNAMES, {"time"}, {"time"}},
        {LINE_FIELDNAMES, {"start", "end", "count"}, {"start", "end", "count"}},
        {LINE_DATA, {-12.25, 0.0, "10:30"}, {-12.25, 0.0, "10:30"}},
        {LINE_DATA, {"speed"}, {"speed"}},
    };
    TempFolder folder;
    const std::string path = folder.Folder() + "round.txt";
    SKtextfile file;
    ASSERT_TRUE(file.OpenWrite(path));
    for (const Line& line : lines) {
        AddItems(file, line.m_Kind, line.m_Items);
        ASSERT_TRUE(file.WriteItems());
    }
    ASSERT_TRUE(file.Close());

    // The same object goes from writing to reading. This works because Close came first; an object
    // with an open file refuses another OpenRead.
    ASSERT_TRUE(file.OpenRead(path));
    for (const Line& line : lines) {
        ASSERT_TRUE(file.NextLine());
        EXPECT_EQ(file.m_Kind, line.m_Kind) << file.m_Line;
        // A second object that is never opened serves as the model: AddItems fills its three lists
        // just as the reader should fill its own, including the slots that do not apply to an
        // item's type.
        SKtextfile expected;
        AddItems(expected, line.m_Kind, line.m_ReadBack);
        EXPECT_EQ(file.m_Types, expected.m_Types) << file.m_Line;
        EXPECT_EQ(file.m_Numbers, expected.m_Numbers) << file.m_Line;
        EXPECT_EQ(file.m_Texts, expected.m_Texts) << file.m_Line;
    }
    // No line is left over, so the writer put out nothing that the reader would take for a further
    // line.
    EXPECT_FALSE(file.NextLine());
}

// Every text goes out so that it reads back as it was, and a plain text
// is written as it stands, as before.
TEST(SKtextfileWrite, TextsAreQuotedWhereTheyWouldNotReadBack)
{
    struct Case {
        std::string text;
        const char* assignment; // the line "detector = <text> 8" as written
    };
    // Two reasons lead to quotes: a character that would split or end the text (blank, tab, comma,
    // semicolon, apostrophe, "//", "="), or a text that could be taken for a number ("12", "-3.5",
    // "+", "5."). A single slash, a colon, a leading digit as in "40kHz" and bytes beyond ASCII
    // need none.
    const Case cases[] = {
        {"SM4", "detector = SM4  8.00     "},
        {"SM4-left_2.b", "detector = SM4-left_2.b  8.00     "},
        {"40kHz", "detector = 40kHz  8.00     "},
        {"10:30", "detector = 10:30  8.00     "},
        {"2023/06/14", "detector = 2023/06/14  8.00     "},
        {"\xC3\xA9t\xC3\xA9", "detector = \xC3\xA9t\xC3\xA9  8.00     "},
        {"SM4 left", "detector = \"SM4 left\"  8.00     "},
        {"a\tb", "detector = \"a\tb\"  8.00     "},
        {"1,5", "detector = \"1,5\"  8.00     "},
        {"x;y", "detector = \"x;y\"  8.00     "},
        {"it's", "detector = \"it's\"  8.00     "},
        {"a//b", "detector = \"a//b\"  8.00     "},
        {"a=b", "detector = \"a=b\"  8.00     "},
        {"12", "detector = \"12\"  8.00     "},
        {"-3.5", "detector = \"-3.5\"  8.00     "},
        {"+", "detector = \"+\"  8.00     "},
        {"5.", "detector = \"5.\"  8.00     "},
        {"a/b", "detector = a/b  8.00     "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TempFolder folder;
        const std::string path = folder.Folder() + "out.txt";
        SKtextfile file;
        // The engineering form gives 8.0 as " 8.00     ", which is where the padding in the
        // expected lines comes from.
        file.m_Precision = -3;
        ASSERT_TRUE(file.OpenWrite(path));
        // The text is tried in four places: after a name, beside a number, as the lone field name
        // and as the lone item of a data line. The last two carry the most risk of being read as
        // another kind.
        AddItems(file, LINE_ASSIGNMENT, {"detector", c.text, 8.0});
        ASSERT_TRUE(file.WriteItems());
        AddItems(file, LINE_DATA, {c.text, 1.0});
        ASSERT_TRUE(file.WriteItems());
        AddItems(file, LINE_FIELDNAMES, {c.text});
        ASSERT_TRUE(file.WriteItems());
        AddItems(file, LINE_DATA, {c.text});
        ASSERT_TRUE(file.WriteItems());
        ASSERT_TRUE(file.Close());
        // Compares just the start of the file; the 2 is for CR LF. The three lines after the
        // assignment are judged by reading them back.
        EXPECT_EQ(folder.Read("out.txt").substr(0, std::string(c.assignment).size() + 2),
                  c.assignment + std::string("\r\n"));

        ASSERT_TRUE(file.OpenRead(path));
        struct Line {
            int kind;
            int items; // the text is the one item after the name
        };
        for (const Line line : {Line{LINE_ASSIGNMENT, 3}, Line{LINE_DATA, 2},
                                Line{LINE_FIELDNAMES, 1}, Line{LINE_DATA, 1}}) {
            ASSERT_TRUE(file.NextLine()) << file.m_Line;
            EXPECT_EQ(file.m_Kind, line.kind) << file.m_Line;
            ASSERT_EQ(file.m_ItemCount, line.items) << file.m_Line;
            // In the assignment the text follows the name "detector" and has index 1; in the other
            // three lines it is the first item.
            const std::size_t at = line.kind == LINE_ASSIGNMENT ? 1 : 0;
            // The type matters as much as the content: "12" written without its quotes would come
            // back as a number.
            EXPECT_EQ(file.m_Types[at], ITEM_TEXT) << file.m_Line;
            EXPECT_EQ(file.m_Texts[at], c.text) << file.m_Line;
        }
        EXPECT_FALSE(file.NextLine());
        // Reaching the end of the file makes NextLine return false without counting as a syntax
        // error.
        EXPECT_FALSE(file.m_SyntaxError);
    }
}

// A lone name in a data line of texts could close the data section, and a
// lone name among field names would read as a command.
TEST(SKtextfileWrite, LoneNamesKeepTheirKind)
{
    // Being refused by IsName does not settle the quoting: "a.b" is no name there, yet as a lone
    // field name it is quoted. "a-b" stays bare here, and "c d" is quoted for its blank.
    const WriteCase cases[] = {
        {"data: dataends", 0, LINE_DATA, {"DataEnds"}, true, "data\r\n\"DataEnds\"\r\n"},
        {"field names: a name with a full stop", 0, LINE_FIELDNAMES, {"a.b"}, true, "\"a.b\"\r\n"},
        {"field names: not a name", 0, LINE_FIELDNAMES, {"a-b", "c d"}, true, "a-b\t\"c d\"\r\n"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.m_Title);
        TempFolder folder;
        SKtextfile file;
        ASSERT_TRUE(file.OpenWrite(folder.Folder() + "out.txt"));
        AddItems(file, c.m_Kind, c.m_Items);
        EXPECT_EQ(file.WriteItems(), c.m_Result);
        ASSERT_TRUE(file.Close());
        EXPECT_EQ(folder.Read("out.txt"), c.m_Bytes);
        ASSERT_TRUE(file.OpenRead(folder.Folder() + "out.txt"));
        ASSERT_TRUE(file.NextLine());
        EXPECT_EQ(file.m_Kind, c.m_Kind);
        // The reader strips the quotes, so the text is compared with the item as it was given, not
        // as it stands in the file.
        EXPECT_EQ(file.m_Texts[0], std::get<std::string>(c.m_Items[0]));
    }
}

// The syntax has no escape: a text with a double quote or a line feed, or
// an empty one, cannot be written to read back, and nothing is written.
TEST(SKtextfileWrite, TextsNoLineCanCarryAreRefused)
{
    for (const std::string text : {"SM4 \"left\"", "a\"", "two\nlines", ""}) {
        SCOPED_TRACE(text);
        // These are the kinds that carry free texts. Each gets a new file, so the empty content
        // below belongs to that one attempt.
        for (const int kind : {LINE_ASSIGNMENT, LINE_DATA, LINE_FIELDNAMES}) {
            TempFolder folder;
            SKtextfile file;
            ASSERT_TRUE(file.OpenWrite(folder.Folder() + "out.txt"));
            // In an assignment the text goes second, because the first item must be a name and
            // would be refused for that reason instead. The other kinds take it first.
            AddItems(file, kind,
                     kind == LINE_ASSIGNMENT ? std::vector<Item>{"detector", text}
                                             : std::vector<Item>{text, "x"});
            EXPECT_FALSE(file.WriteItems());
            EXPECT_EQ(file.m_ItemCount, 0);
            ASSERT_TRUE(file.Close());
            // Not even a "data" line goes out: the items for LINE_DATA are both texts and would
            // need one, so they have to be checked before the first byte is written.
            EXPECT_EQ(folder.Read("out.txt"), "");
        }
    }
}

// WriteLine drops a line end that the text brings along, be it LF or CR LF, and adds its own. A
// line feed inside the text becomes CR LF, and an empty text gives an empty line.
TEST(SKtextfileWrite, EveryLineEndsWithCrLf)
{
    TempFolder folder;
    SKtextfile file;
    EXPECT_FALSE(file.WriteLine("not open"));
    ASSERT_TRUE(file.OpenWrite(folder.Folder() + "lines.txt"));
    EXPECT_TRUE(file.WriteLine("plain"));
    EXPECT_TRUE(file.WriteLine("own line feed\n"));
    EXPECT_TRUE(file.WriteLine("own CR LF\r\n"));
    EXPECT_TRUE(file.WriteLine("two\nlines"));
    EXPECT_TRUE(file.WriteLine(""));
    EXPECT_EQ(file.m_Line, "");
    // Opening for writing or reading while a file is open is refused and leaves the open file as
    // it was: Close still succeeds and the content below is complete.
    EXPECT_FALSE(file.OpenWrite(folder.Folder() + "other.txt")) << "one file at a time";
    EXPECT_FALSE(file.OpenRead(folder.Folder() + "lines.txt"));
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.WriteLine("closed"));
    // Five calls make six lines, because "two\nlines" counts as two and the empty text adds the
    // last bare CR LF.
    EXPECT_EQ(folder.Read("lines.txt"),
              "plain\r\nown line feed\r\nown CR LF\r\ntwo\r\nlines\r\n\r\n");
}

TEST(SKtextfileWrite, OpenWriteTruncatesAndFailsWhereNoFileCanBe)
{
    TempFolder folder;
    // The old content is longer than the new, so any part of it that survived would show after
    // "new".
    folder.Write("old.txt", "a much longer old content\r\n");
    SKtextfile file;
    ASSERT_TRUE(file.OpenWrite(folder.Folder() + "old.txt"));
    EXPECT_TRUE(file.WriteLine("new"));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(folder.Read("old.txt"), "new\r\n");
    EXPECT_FALSE(file.OpenWrite(folder.Folder() + "no-such-folder/x.txt"));
    EXPECT_FALSE(file.m_WriteOpen);
    // The length of 12 is needed to keep the NUL: seven characters, the NUL and four more. Without
    // it the string would end at "new.txt". OpenWrite has to refuse the path, not open the
    // shortened one.
    EXPECT_FALSE(file.OpenWrite(folder.Folder() + std::string("new.txt\0.bak", 12)));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "new.txt")) << "the path cut at the NUL";
}

#if defined(TRELVANE_HAS_FILE_SIZE_LIMIT)
// Uses a file size limit to make writes fail and checks both moments at which this can show: in
// WriteLine and in Close. Either way the old file must keep its content.
TEST(SKtextfileWrite, AWriteFailureClosesTheFile)
{
    TempFolder folder;
    folder.Write("old.txt", "old\r\n");
    // Set after old.txt is written and in force until the test ends, so it covers both halves.
    const FileSizeLimit full(10000);
    SKtextfile file;
    ASSERT_TRUE(file.OpenWrite(folder.File("old.txt")));
    // Lines are buffered: the failure shows when a full buffer is written.
    bool written = true;
    // Each line takes 102 bytes with its CR LF, so 1000 lines far exceed the limit. The count also
    // ends the loop should no failure ever be reported.
    for (int i = 0; i < 1000 && written; ++i)
        written = file.WriteLine(std::string(100, 'x'));
    EXPECT_FALSE(written);
    EXPECT_FALSE(file.m_WriteOpen);
    EXPECT_FALSE(file.WriteLine("still no room"));
    // Close reports the failure again, so a caller that checks nothing but Close still learns that
    // the file was not written.
    EXPECT_FALSE(file.Close());
    EXPECT_EQ(folder.Read("old.txt"), "old\r\n") << "nothing torn takes the file's place";

    // Or only when the last bytes are written, at Close.
    ASSERT_TRUE(file.OpenWrite(folder.File("old.txt")));
    // Whether 20000 characters fail at once or wait in the buffer depends on the buffer, so both
    // are accepted. If WriteLine does fail, the file must be closed.
    EXPECT_TRUE(file.WriteLine(std::string(20000, 'x')) || !file.m_WriteOpen);
    EXPECT_FALSE(file.Close());
    EXPECT_EQ(folder.Read("old.txt"), "old\r\n");
    // Counts the folder's entries: old.txt must be the one left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file left";
}
#endif

// Checks FormatNumber for the three families of m_Precision. In the engineering form the exponent
// is a multiple of three: 0.0123 has exponent -3 and mantissa 12.3, giving " 12.3" and "e-3  ".
// The results are ten characters wide except zero, which takes nine and loses its sign.
TEST(SKtextfileWrite, NumberForms)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        int m_Precision;
        double m_Number;
        const char* m_Text;
    };
    const Case cases[] = {
        {0, 40.0, "40.000000"},
        {0, -0.0000004, "-0.000000"},
        {3, 1234.5, "1.23e+03"},
        {15, 0.1, "0.1"},
        {-3, 40.0, " 40.0     "},
        {-3, 0.0123, " 12.3e-3  "},
        {-3, -2.5e3, "-2.50e3   "},
        {-3, 1000.0, " 1.00e3   "},
        {-3, 1.23e6, " 1.23e6   "},
        {-3, 0.5, "  500e-3  "},
        {-3, -400.0, " -400     "},
        {-1, 3.0, " 3.00     "},
        {-3, 0.0, "    0    "},
        {-3, -0.0, "    0    "},
        {-3, 9.999, "10.00     "}, // chosen by the unrounded mantissa
        {-3, 999.9999, " 1000     "},
        // Below the smallest normal number 1e-310 is held as 99.99999...e-312.
        {-3, 1e-310, "100.0e-312"},
        {-3, 1.7e308, "  170e306 "},
        {-3, inf, "  inf     "},
        {-3, -inf, " -inf     "},
        {-3, nan, "  nan     "},
    };
    SKtextfile file;
    // One object serves all cases, since FormatNumber needs no open file and goes by the
    // m_Precision in force at the call.
    for (const Case& c : cases) {
        file.m_Precision = c.m_Precision;
        EXPECT_EQ(file.FormatNumber(c.m_Number), c.m_Text)
            << "precision " << c.m_Precision << ", number " << c.m_Number;
    }
}

// The engineering form's digits are printf's, as the form always wrote them:
// over every power of ten, at the mantissa's rounding edges and its exact
// halves (even rounding), and at random.
TEST(SKtextfileWrite, EngineeringFormWritesPrintfsDigits)
{
    // A plain model of the engineering form. For -2500 the exponent is 3 and the mantissa 2.5, so
    // the result is "-2.50" followed by "e3   ". It takes a logarithm, so zero, infinity and NaN
    // must not reach it.
    const auto printfForm = [](double number) {
        const double magnitude = std::fabs(number);
        const double exponent = 3.0 * std::floor(std::log10(magnitude) / 3.0);
        // Below -300 the division is done in two steps: a power such as 1e-312 is subnormal and
        // has lost digits, while 1e-156 taken twice keeps full precision.
        const double half = std::floor(exponent / 2.0);
        const double mantissa =
            exponent >= -300.0 ? magnitude / std::pow(10.0, exponent)
                               : magnitude / std::pow(10.0, half) / std::pow(10.0, exponent - half);
        const double signedMantissa = number < 0 ? -mantissa : mantissa;
        // The mantissa before rounding picks the decimals: two below 10, one below 100, none
        // above. So 9.999 still gets two and becomes "10.00".
        const std::string text = FormatC(mantissa < 10.0    ? "%5.2lf"
                                         : mantissa < 100.0 ? "%5.1lf"
                                                            : "%5.0lf",
                                         signedMantissa);
        const std::string power =
            exponent != 0.0 ? FormatC("e%d", static_cast<int>(exponent)) : std::string();
        return FormatC("%5s%-5s", text.c_str(), power.c_str());
    };
    std::vector<double> numbers;
    // The factors sit at the edges where rounding adds a digit or hits a half: 1.125 lies exactly
    // between 1.12 and 1.13. Some products overflow, such as 2.375e308, and are skipped below.
    for (int power = -320; power <= 308; ++power)
        for (double m : {1.0, 1.005, 1.125, 2.375, 9.995, 9.999, 12.25, 12.75, 99.95, 99.99, 100.5,
                         101.5, 999.5, 999.9})
            numbers.push_back(m * std::pow(10.0, power));
    // Steps of 0.5 add up without error, so 100.5 and its like are true halves: even rounding
    // gives 100 there and 102 for 101.5.
    for (double m = 0.5; m < 1000; m += 0.5) // exact halves of the last digit of %.0f
        numbers.push_back(m);
    // The fixed seed makes a failure repeatable with the same standard library; the distributions
    // may give other numbers in another one.
    std::mt19937_64 random(20240601);
    std::uniform_real_distribution<double> digits(1, 10);
    // The top power is 307 because the factor stays below 10, which keeps the products finite.
    std::uniform_int_distribution<int> powers(-310, 307);
    for (int i = 0; i < 200000; ++i)
        numbers.push_back(digits(random) * std::pow(10.0, powers(random)));
    SKtextfile file;
    file.m_Precision = -3;
    int differing = 0;
    for (double number : numbers) {
        for (double signed_ : {number, -number}) {
            // Zero has a form of its own and no logarithm, and overflowed products are not finite;
            // NumberForms covers these values.
            if (!std::isfinite(signed_) || signed_ == 0)
                continue;
            const std::string expected = printfForm(signed_);
            // Counts each mismatch but prints the first five, so a general error does not flood
            // the output.
            if (file.FormatNumber(signed_) != expected && ++differing <= 5)
                ADD_FAILURE() << FormatC("%.17g", signed_) << ": " << file.FormatNumber(signed_)
                              << " against " << expected;
        }
    }
    EXPECT_EQ(differing, 0);
}

// Infinity and NaN go out as words that the reader takes for texts, stripped of their padding. The
// 1.0 beside them stays a number: its text slot is empty and its value is in m_Numbers.
TEST(SKtextfileWrite, NumbersWithoutValueReadBackAsText)
{
    TempFolder folder;
    const std::string path = folder.Folder() + "odd.txt";
    SKtextfile file;
    file.m_Precision = -3;
    ASSERT_TRUE(file.OpenWrite(path));
    AddItems(file, LINE_DATA,
             {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
              std::numeric_limits<double>::quiet_NaN(), 1.0});
    ASSERT_TRUE(file.WriteItems());
    ASSERT_TRUE(file.Close());
    ASSERT_TRUE(file.OpenRead(path));
    ASSERT_TRUE(file.NextLine());
    EXPECT_EQ(file.m_Texts, (std::vector<std::string>{"inf", "-inf", "nan", ""}));
    EXPECT_EQ(file.m_Numbers.back(), 1.0);
}

// Covers the static helpers. An empty text passes IsName, so a caller that needs a real name must
// check for that itself. Digits are fine after the first character; the underscore, hyphen and
// full stop are not accepted.
TEST(SKtextfileWrite, NamesAndQuotes)
{
    const std::pair<const char*, bool> names[] = {
        {"", true},     {"frequency", true}, {"a1", true},   {"@#$%&x", true},
        {"1a", false},  {"a.b", false},      {".a", false},  {"my_name", false},
        {"a-b", false}, {"a b", false},      {"a\"", false}, {"10:30", false},
    };
    for (const auto& [text, isName] : names)
        EXPECT_EQ(SKtextfile::IsName(text), isName) << "'" << text << "'";

    // IsQuoted looks at the first and last character, so a lone double quote passes, being both.
    // Code that strips the quotes has to allow for a length of one.
    const std::pair<const char*, bool> quoted[] = {
        {"\"a\"", true}, {"\"\"", true}, {"\"", true}, {"\"a", false}, {"a\"", false}, {"", false},
    };
    for (const auto& [text, isQuoted] : quoted)
        EXPECT_EQ(SKtextfile::IsQuoted(text), isQuoted) << text;

    std::string text = "time";
    SKtextfile::Quote(text);
    EXPECT_EQ(text, "\"time\"");
    // A second Quote changes nothing, so quoting a text that already has its quotes does not
    // double them.
    SKtextfile::Quote(text);
    EXPECT_EQ(text, "\"time\"");
    std::string empty;
    SKtextfile::Quote(empty);
    EXPECT_EQ(empty, "\"\"");
}

} // namespace
