#pragma once

#include "platform/Messages.h"

// Drops every message and warning and answers every question No, on the
// calling thread for its lifetime, then puts the previous handler back. For
// work whose failures are its caller's to say, in its own words: re-reading
// a survey's activity and weather files to show beside its results, where a
// file that cannot be read only means that the counts and weather are not
// shown.
class MessageMute final : public MessageHandler {
public:
    MessageMute() : m_Previous(SetMessageHandler(this)) {}
    ~MessageMute() override { SetMessageHandler(m_Previous); }
    MessageMute(const MessageMute&) = delete;
    MessageMute& operator=(const MessageMute&) = delete;

    void Show(const std::string&) override {}
    void ShowAt(const std::string&, const MessageLocation&) override {}
    bool WarnAt(const std::string&, const MessageLocation&) override { return true; }
    bool AskYesNo(const std::string&) override { return false; }

private:
    MessageHandler* m_Previous;
};
