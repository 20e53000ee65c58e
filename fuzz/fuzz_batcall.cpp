// A bat call definition file with arbitrary content: Load either makes it
// current with values in range, or reports and holds nothing.

#include "FuzzSupport.h"

#include "files/BatCall.h"
#include "platform/MessageRecorder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    fuzz::WriteFile("call_batcall.txt", fuzz::AsView(data, size));
    MessageRecorder messages;
    BatCall call;
    const bool loaded = call.Load(fuzz::Folder::Get(), "call");
    if (loaded) {
        fuzz::Check(messages.m_Shown.empty(), "no message on success");
        fuzz::Check(call.m_Frequency >= 1 && call.m_Frequency < 1000, "frequency in range");
        fuzz::Check(call.m_Amplitude >= -500 && call.m_Amplitude <= 500, "amplitude in range");
        fuzz::Check(call.m_Name == "call", "name held");
    } else {
        fuzz::Check(!messages.m_Shown.empty(), "a message on failure");
        fuzz::Check(call.m_Frequency == 0 && call.m_Amplitude == 0, "values cleared");
        fuzz::Check(call.m_Name.empty(), "nothing held");
    }
    fuzz::Check(!call.m_ReadOpen, "file closed");
    return 0;
}
