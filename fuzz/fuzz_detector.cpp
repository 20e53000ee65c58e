// A detector definition file with arbitrary content. The first line of the
// input holds the sensitivity setting and the call frequency (kHz) to load
// for; the rest is the file.

#include "FuzzSupport.h"

#include "files/Detector.h"
#include "platform/CNumeric.h"
#include "platform/MessageRecorder.h"

#include <string>

// Stores everything after the first line as det_batdet.txt, loads it under the name "det" and
// checks what the load leaves behind. A successful load must hold direction arrays that agree with
// the count and can be read entry by entry; a failed one must have shown a message and left the
// checked fields empty or zero. Either way the file must be closed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    std::string_view file;
    const std::string first(fuzz::FirstLine(fuzz::AsView(data, size), file));
    char* end = nullptr;
    const double setting = StrtodC(first.c_str(), &end);
    // Reading resumes where the first number stopped; end points into first, which must outlive
    // both calls.
    const double frequency = StrtodC(end, &end);
    fuzz::WriteFile("det_batdet.txt", file);

    MessageRecorder messages;
    Detector detector;
    const bool loaded = detector.Load(fuzz::Folder::Get(), "det", setting, frequency);
    if (loaded) {
        fuzz::Check(detector.m_Name == "det", "name held");
        fuzz::Check(detector.m_DirectionCount >= 0, "direction count");
        // The sign is checked before this cast, since -1 would become a huge size_t.
        const auto count = static_cast<std::size_t>(detector.m_DirectionCount);
        fuzz::Check(detector.m_DirectionAngles.size() == count &&
                        detector.m_DirectionValues.size() == count,
                    "direction arrays match the count");
        for (int i = 0; i < detector.m_DirectionCount; ++i) {
            double angle = 0;
            double value = 0;
            fuzz::Check(detector.GetDirection(i, angle, value), "entry readable");
        }
    } else {
        fuzz::Check(!messages.m_Shown.empty(), "a message on failure");
        fuzz::Check(detector.m_Name.empty() && detector.m_DirectionCount == 0 &&
                        detector.m_Diameter == 0 && detector.m_Threshold == 0,
                    "nothing held");
    }
    fuzz::Check(!detector.m_ReadOpen, "file closed");
    return 0;
}
