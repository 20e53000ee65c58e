#pragma once

#include <string>

// What the host shows to the user. The core reports every failure through
// ShowMessage (an OK box in the desktop program) and asks its one question
// through AskYesNo; the part that finds a failure is the one that shows it.
// The desktop program installs a message-box handler, the command-line tool
// one that writes to stderr and counts the messages, tests a MessageRecorder.
class MessageHandler {
public:
    virtual ~MessageHandler() = default;
    virtual void Show(const std::string& text) = 0;
    virtual bool AskYesNo(const std::string& text) = 0;
};

void ShowMessage(const std::string& text);
bool AskYesNo(const std::string& text);

// Installs handler (nullptr: the default) and returns the one it replaces.
// The default writes each text with WriteMessageLine and answers No.
MessageHandler* SetMessageHandler(MessageHandler* handler);

// Writes "trelvane: <text>" and a line end to stderr at once, as every
// handler without a window shows a message.
void WriteMessageLine(const std::string& text);
