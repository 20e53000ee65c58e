#include "files/SKtextfile.h"

// What every use of a text file shares: its end, and the items of the
// current line. Physical lines are read in SKtextfileLines.cpp, split into
// items in SKtextfileTokens.cpp and classified in SKtextfileRead.cpp; lines
// are written in SKtextfileWrite.cpp.

SKtextfile::SKtextfile() = default;

SKtextfile::~SKtextfile()
{
    // A file still open for writing was never finished: it must not take
    // its target's place.
    Discard();
}

bool SKtextfile::Close()
{
    if (!m_ReadOpen && !m_WriteOpen)
        return false;
    bool closed = true;
    if (m_WriteOpen)
        closed = m_Output.Commit();
    else
        std::fclose(m_File);
    m_File = nullptr;
    m_ReadOpen = false;
    m_WriteOpen = false;
    m_Buffer.clear();
    m_Buffer.shrink_to_fit();
    m_BufferPos = 0;
    m_BufferEnd = 0;
    return closed;
}

bool SKtextfile::CloseTogether(SKtextfile& main, SKtextfile* companion, SKtextfile*& failed)
{
    failed = nullptr;
    if (!main.m_WriteOpen)
        return false;
    const ReplacingFile* failedFile = nullptr;
    const bool placed = ReplacingFile::CommitTogether(
        main.m_Output, companion ? &companion->m_Output : nullptr, failedFile);
    main.m_WriteOpen = false;
    if (companion)
        companion->m_WriteOpen = false;
    if (!placed)
        failed = failedFile == &main.m_Output ? &main : companion;
    return placed;
}

void SKtextfile::Discard()
{
    if (m_WriteOpen) {
        m_Output.Discard();
        m_WriteOpen = false;
        return;
    }
    Close();
}

void SKtextfile::ClearItems()
{
    m_NumberCount = 0;
    m_TextCount = 0;
    m_ItemCount = 0;
    m_Numbers.clear();
    m_Types.clear();
    m_Texts.clear();
    m_Kind = LINE_COMMENT;
}

void SKtextfile::Reset()
{
    m_Separator = '\t';
    ClearItems();
    m_InData = false;
}

void SKtextfile::AddNumber(double number)
{
    m_Types.push_back(ITEM_NUMBER);
    m_Numbers.push_back(number);
    m_Texts.emplace_back();
    ++m_NumberCount;
    ++m_ItemCount;
}

void SKtextfile::AddText(const std::string& text)
{
    m_Types.push_back(ITEM_TEXT);
    m_Numbers.push_back(0.0);
    m_Texts.push_back(text);
    ++m_TextCount;
    ++m_ItemCount;
}

bool SKtextfile::IsLoneNumber(int index) const
{
    const auto at = [this](int i) { return static_cast<std::size_t>(i); };
    if (index < 0 || index >= m_ItemCount || m_Types[at(index)] != ITEM_NUMBER)
        return false;
    return index + 1 >= m_ItemCount || m_Types[at(index + 1)] != ITEM_NUMBER;
}
