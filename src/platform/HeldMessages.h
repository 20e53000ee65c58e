#pragma once

#include "platform/PassingHandler.h"

#include <string>
#include <vector>

// A message or warning kept back rather than shown when it was raised.
struct HeldMessage {
    std::string m_Text;
    MessageLocation m_Location;
    bool m_Warning = false;
};

// Keeps the messages and warnings of a piece of work that the user did not
// start as a command, such as the recalculation after each keystroke, so
// that the host says them in a quieter place (the window's status line)
// instead of a box that would take the keyboard from the user in the middle
// of a number. Questions pass on at once. Installs itself for the calling
// thread for its lifetime; what it kept is in `held`. With passOn, every
// message and warning is shown as well, and only a copy is kept.
class HeldMessages final : public PassingHandler {
public:
    explicit HeldMessages(std::vector<HeldMessage>& held, bool passOn = false)
        : m_Held(held), m_PassOn(passOn)
    {
    }

    void ShowAt(const std::string& text, const MessageLocation& location) override
    {
        m_Held.push_back({text, location, false});
        if (m_PassOn)
            PassingHandler::ShowAt(text, location);
    }
    bool WarnAt(const std::string& text, const MessageLocation& location) override
    {
        m_Held.push_back({text, location, true});
        return !m_PassOn || PassingHandler::WarnAt(text, location);
    }

private:
    std::vector<HeldMessage>& m_Held;
    bool m_PassOn;
};

// One line for a status line: the text, then in brackets why and where
// ("Frequency data table incomplete (reason; alder12.det, line 14)"), the
// file by its name alone.
std::string HeldMessageLine(const HeldMessage& message);
