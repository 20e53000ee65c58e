// An activity file with arbitrary content: opened, then read period by
// period to the end, in no more calls than the file has lines.

#include "FuzzSupport.h"

#include "platform/MessageRecorder.h"
#include "survey/Activity.h"

#include <algorithm>

// Writes the input under the name Open is expected to derive from "site", then checks the messages
// and the open state after opening and again after the last record.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view input = fuzz::AsView(data, size);
    fuzz::WriteFile("site_activity.txt", input);

    MessageRecorder messages;
    Activity activity;
    if (!activity.Open(fuzz::Folder::Get(), "site")) {
        fuzz::Check(!messages.m_Shown.empty(), "a message when opening fails");
        fuzz::Check(!activity.m_ReadOpen, "closed after a failed open");
        return 0;
    }
    fuzz::Check(messages.m_Shown.empty(), "no message when opening succeeds");
    // The last line may lack a line feed, hence the one added: "a\nb" counts as 2, empty input as
    // 1.
    const std::size_t lines =
        static_cast<std::size_t>(std::count(input.begin(), input.end(), '\n')) + 1;
    std::size_t calls = 0;
    // Any value but RECORD_END would do; it only lets the loop start.
    int record = RECORD_DATA;
    while (record != RECORD_END) {
        // The extra call is the one that returns RECORD_END. Counting before Next makes a reader
        // that never ends abort here instead of hanging.
        fuzz::Check(++calls <= lines + 1, "one call per line at most");
        record = activity.Next();
        fuzz::Check(record == RECORD_END || record == RECORD_DATE || record == RECORD_DATA,
                    "a known record kind");
    }
    fuzz::Check(!activity.m_ReadOpen, "closed at the end");
    // Opening left the list empty, so this one message can only come from reading.
    fuzz::Check(messages.m_Shown.size() <= 1, "at most one message");
    return 0;
}
