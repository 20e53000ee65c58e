#pragma once

#include "platform/Messages.h"

#include <string>

// A message handler that installs itself for the calling thread for its
// lifetime and passes every message, question and warning on to the handler
// it replaced. A handler that keeps or notes some of them derives from it,
// overrides what it keeps, and passes the rest on through Below.
class PassingHandler : public MessageHandler {
public:
    PassingHandler() : m_Previous(SetMessageHandler(this)) {}
    ~PassingHandler() override { SetMessageHandler(m_Previous); }
    PassingHandler(const PassingHandler&) = delete;
    PassingHandler& operator=(const PassingHandler&) = delete;

    void Show(const std::string& text) override { ShowAt(text, MessageLocation()); }
    void ShowAt(const std::string& text, const MessageLocation& location) override
    {
        const Below below(*this);
        ShowMessage(text, location);
    }
    bool AskYesNo(const std::string& text) override
    {
        const Below below(*this);
        return ::AskYesNo(text);
    }
    bool WarnAt(const std::string& text, const MessageLocation& location) override
    {
        const Below below(*this);
        return ShowWarning(text, location);
    }

protected:
    // The handler below this one is current while it lives, so that what is
    // shown through it reaches that handler rather than this one again.
    class Below {
    public:
        explicit Below(PassingHandler& handler) : m_Handler(handler)
        {
            SetMessageHandler(handler.m_Previous);
        }
        ~Below() { SetMessageHandler(&m_Handler); }
        Below(const Below&) = delete;
        Below& operator=(const Below&) = delete;

    private:
        PassingHandler& m_Handler;
    };

private:
    MessageHandler* m_Previous;
};
