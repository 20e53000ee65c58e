#pragma once

#include "platform/Messages.h"

#include <deque>
#include <string>
#include <vector>

// Records every message, warning and question instead of showing it, for the
// tests and the fuzz harnesses, which assert on what was reported; the
// program itself installs none (MessageMute drops what is not wanted).
// Installs itself for its lifetime and puts the previous handler back
// afterwards.
class MessageRecorder final : public MessageHandler {
public:
    MessageRecorder() : m_Previous(SetMessageHandler(this)) {}
    ~MessageRecorder() override { SetMessageHandler(m_Previous); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    void Show(const std::string& text) override { ShowAt(text, MessageLocation()); }
    void ShowAt(const std::string& text, const MessageLocation& location) override
    {
        m_Shown.push_back(text);
        m_Locations.push_back(location);
    }

    // Warnings are kept apart from the messages: they change no number.
    bool WarnAt(const std::string& text, const MessageLocation& location) override
    {
        m_Warnings.push_back(text);
        m_WarningLocations.push_back(location);
        return !m_WarningsStop;
    }

    // Answers with the next queued answer, or No when none is queued.
    bool AskYesNo(const std::string& text) override
    {
        m_Asked.push_back(text);
        if (m_Answers.empty())
            return false;
        const bool answer = m_Answers.front();
        m_Answers.pop_front();
        return answer;
    }

    // Clears what was shown, texts and locations alike.
    void ClearShown()
    {
        m_Shown.clear();
        m_Locations.clear();
    }

    std::vector<std::string> m_Shown;
    std::vector<MessageLocation> m_Locations; // one per m_Shown entry; empty when none was given
    std::vector<std::string> m_Asked;
    std::deque<bool> m_Answers;
    std::vector<std::string> m_Warnings;
    std::vector<MessageLocation> m_WarningLocations; // one per m_Warnings entry
    bool m_WarningsStop = false; // answer each warning as a host that takes them for errors

private:
    MessageHandler* m_Previous;
};
