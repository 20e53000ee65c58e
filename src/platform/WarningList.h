#pragma once

#include "platform/PassingHandler.h"
#include "platform/PathUtil.h"

#include <string>
#include <vector>

// Keeps the warnings of a piece of work, such as a batch run, to show them
// once at its end in one message, rather than one box each in the middle of
// it; messages and questions pass on at once. Installs itself for the
// calling thread for its lifetime.
class WarningList final : public PassingHandler {
public:
    bool WarnAt(const std::string& text, const MessageLocation& location) override
    {
        MessageLocation where = location;
        // One line each: the folder is the survey's, named once by the user.
        where.m_File = FileNameOf(where.m_File);
        m_Lines.push_back(LocatedText(text, where));
        return true;
    }

    int Count() const { return static_cast<int>(m_Lines.size()); }

    // The one message for all warnings; empty when there were none.
    std::string Text() const
    {
        if (m_Lines.empty())
            return std::string();
        std::string text =
            m_Lines.size() == 1
                ? std::string("The run gave a warning; the numbers stand as computed:\n")
                : "The run gave " + std::to_string(m_Lines.size()) +
                      " warnings; the numbers stand as computed:\n";
        for (const std::string& line : m_Lines)
            text += "\n" + line;
        return text;
    }

    // Shows Text through the handler below this one, when there is any.
    void ShowOnce()
    {
        if (m_Lines.empty())
            return;
        const Below below(*this);
        ShowMessage(Text());
        m_Lines.clear();
    }

private:
    std::vector<std::string> m_Lines;
};
