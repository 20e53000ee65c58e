#include "platform/Messages.h"

#include <cstdio>

namespace {

class StderrHandler final : public MessageHandler {
public:
    void Show(const std::string& text) override { WriteMessageLine(text); }
    // Nobody is there to answer, so the cautious answer is given.
    bool AskYesNo(const std::string& text) override
    {
        Show(text);
        return false;
    }
};

StderrHandler g_default;
MessageHandler* g_handler = &g_default;

} // namespace

void ShowMessage(const std::string& text) { g_handler->Show(text); }

bool AskYesNo(const std::string& text) { return g_handler->AskYesNo(text); }

MessageHandler* SetMessageHandler(MessageHandler* handler)
{
    MessageHandler* previous = g_handler;
    g_handler = handler ? handler : &g_default;
    return previous == &g_default ? nullptr : previous;
}

void WriteMessageLine(const std::string& text)
{
    std::fprintf(stderr, "trelvane: %s\n", text.c_str());
    std::fflush(stderr);
}
