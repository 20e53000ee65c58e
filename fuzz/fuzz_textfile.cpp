// The line reader over an arbitrary file: every line is classified and
// tokenized, the reader reaches the end in at most one call per line, and
// every line read can be written back out through the writer.

#include "FuzzSupport.h"

#include "files/SKtextfile.h"

#include <algorithm>

namespace {

void CheckItems(const SKtextfile& file)
{
    using fuzz::Check;
    Check(file.m_Kind >= LINE_COMMENT && file.m_Kind <= LINE_DATA, "kind in range");
    Check(file.m_ItemCount == file.m_NumberCount + file.m_TextCount, "item counts add up");
    const auto count = static_cast<std::size_t>(file.m_ItemCount);
    Check(file.m_Types.size() == count && file.m_Numbers.size() == count &&
              file.m_Texts.size() == count,
          "parallel item arrays");
    for (std::size_t i = 0; i < count; ++i) {
        if (file.m_Types[i] == ITEM_NUMBER)
            Check(file.m_Texts[i].empty(), "number item has no text");
        else
            Check(file.m_Types[i] == ITEM_TEXT && file.m_Numbers[i] == 0.0,
                  "text item has number 0");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view input = fuzz::AsView(data, size);
    fuzz::WriteFile("in.txt", input);
    const std::string folder = fuzz::Folder::Get();

    SKtextfile reader;
    fuzz::Check(reader.OpenRead(folder + "in.txt"), "open for reading");
    SKtextfile writer;
    fuzz::Check(writer.OpenWrite(folder + "out.txt"), "open for writing");
    const int precisions[] = {0, 6, -1};
    writer.m_Precision = precisions[size % 3];

    // Each call uses up at least one line, so after one call per line (plus
    // one for a last line without a line feed) the reader is at the end.
    const std::size_t lines =
        static_cast<std::size_t>(std::count(input.begin(), input.end(), '\n')) + 1;
    for (std::size_t call = 0; call <= lines; ++call) {
        if (!reader.NextLine())
            continue;
        CheckItems(reader);
        for (int i = 0; i < reader.m_ItemCount; ++i) {
            if (reader.m_Types[i] == ITEM_NUMBER)
                writer.AddNumber(reader.m_Numbers[i]);
            else
                writer.AddText(reader.m_Texts[i]);
        }
        writer.m_Kind = reader.m_Kind;
        writer.WriteItems();
    }
    fuzz::Check(!reader.NextLine(), "reader at the end");
    fuzz::Check(reader.Close(), "close after reading");
    fuzz::Check(writer.Close(), "close after writing");
    return 0;
}
