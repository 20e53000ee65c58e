// A file read by its loader while the disk fails on a chosen read: the load
// either gives exactly what it gives without the fault, or fails with the
// loader's open message and the reason; never a part of the file taken for
// the whole.
//
// Input: a first line "KIND READ PAD", then the file. KIND is a (activity),
// b (bat call), d (detector) or w (weather); READ the read that fails, 1 to
// 9; PAD the kilobytes of comment lines put before the file, 0 to 255, so
// that its lines lie in later reads of the reader.

#include "FuzzSupport.h"

#include "files/BatCall.h"
#include "files/Detector.h"
#include "files/SKtextfile.h"
#include "platform/MessageRecorder.h"
#include "survey/Activity.h"
#include "survey/Weather.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Outcome {
    bool m_Loaded = false;
    std::vector<std::string> m_Messages;
    std::vector<std::string> m_Values; // what the load gave, as text
    bool operator==(const Outcome&) const = default;
};

std::string Number(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

Outcome Load(char kind, long long failingRead)
{
    const std::string folder = fuzz::Folder::Get();
    Outcome outcome;
    MessageRecorder messages;
    FailNthRead(failingRead);
    if (kind == 'a') {
        Activity activity;
        outcome.m_Loaded = activity.Open(folder, "f");
        if (outcome.m_Loaded) {
            int record = RECORD_DATA;
            for (int i = 0; record != RECORD_END && i < 10000; ++i, record = activity.Next()) {
                outcome.m_Values.push_back(std::to_string(record) + " " +
                                           activity.m_Start.Format("YYYY/MM/DD hh:mm") + " " +
                                           Number(activity.m_Count));
            }
        }
    } else if (kind == 'b') {
        BatCall call;
        outcome.m_Loaded = call.Load(folder, "f");
        outcome.m_Values = {Number(call.m_Frequency), Number(call.m_Amplitude)};
    } else if (kind == 'd') {
        Detector detector;
        outcome.m_Loaded = detector.Load(folder, "f", 8, 45);
        outcome.m_Values = {Number(detector.m_Threshold), Number(detector.m_Diameter),
                            std::to_string(detector.m_DirectionCount)};
    } else {
        Weather weather;
        outcome.m_Loaded = weather.Open(folder, "f");
        outcome.m_Values = {Number(weather.m_Temperature), Number(weather.m_Humidity)};
    }
    FailNthRead(0);
    outcome.m_Messages = messages.m_Shown;
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    std::string_view rest = fuzz::AsView(data, size);
    const std::string_view head = fuzz::FirstLine(rest, rest);
    if (head.size() < 5 || head[1] != ' ' || head[3] != ' ' || head[2] < '1' || head[2] > '9')
        return 0;
    const char kind = head[0];
    const char* names[] = {"f_activity.txt", "f_batcall.txt", "f_batdet.txt", "f_weather.txt"};
    const char* openMessages[] = {
        "Cannot open Activity File", "Cannot open BatCall Definition File",
        "Cannot open Detector Definition File", "Cannot open Weather File"};
    const std::string kinds = "abdw";
    const std::size_t which = kinds.find(kind);
    if (which == std::string::npos)
        return 0;
    const long long failingRead = head[2] - '0';
    const int pad = static_cast<unsigned char>(head[4]);

    std::string file;
    const std::string comment = "; " + std::string(1021, 'p') + "\r\n";
    for (int i = 0; i < pad; ++i)
        file += comment;
    file.append(rest.data(), rest.size());
    fuzz::WriteFile(names[which], file);

    const Outcome whole = Load(kind, 0);
    const Outcome faulty = Load(kind, failingRead);
    fuzz::RemoveFile(names[which]);
    if (faulty == whole)
        return 0;
    // The fault was met: the load says the file could not be read.
    fuzz::Check(!faulty.m_Loaded || kind == 'a', "a load met by a fault fails");
    bool named = false;
    for (const std::string& message : faulty.m_Messages)
        named = named || message == openMessages[which];
    fuzz::Check(named, "a load met by a fault shows the loader's open message");
    return 0;
}
