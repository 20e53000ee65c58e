// The whole batch run on an arbitrary activity file and weather file, with
// the sample bat calls and detectors. The input is the activity file, then
// optionally a line "#weather" and the weather file (the sample weather file
// when the line is missing).

#include "FuzzSupport.h"

#include "platform/MessageRecorder.h"
#include "survey/BatchRun.h"

#include <fstream>
#include <iterator>
#include <string>

namespace {

const std::string DEFINITIONS = std::string(TRELVANE_SAMPLES) + "definitions/";
const char WEATHER_MARK[] = "\n#weather\n";

// Answers the question as told, shows nothing.
class Host final : public RunHost {
public:
    explicit Host(bool yes) : m_Yes(yes) {}
    bool UseDetectorTable(const std::string&) override { return m_Yes; }

private:
    bool m_Yes;
};

std::string SampleWeather()
{
    std::ifstream in(std::string(TRELVANE_SAMPLES) + "survey/meadow_weather.txt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const std::string sampleWeather = SampleWeather();

    const std::string_view input = fuzz::AsView(data, size);
    const std::size_t mark = input.find(WEATHER_MARK);
    if (mark == std::string_view::npos) {
        fuzz::WriteFile("site_activity.txt", input);
        fuzz::WriteFile("site_weather.txt", sampleWeather);
    } else {
        fuzz::WriteFile("site_activity.txt", input.substr(0, mark + 1));
        fuzz::WriteFile("site_weather.txt", input.substr(mark + sizeof WEATHER_MARK - 1));
    }
    fuzz::RemoveFile("site_actdens.txt");

    MessageRecorder messages;
    RunRequest request;
    request.activityFile = fuzz::Folder::Get() + "site_activity.txt";
    request.definitions = DEFINITIONS;
    Host host(size % 2 == 1);
    const RunReport report = RunSurvey(request, host);
    const bool placed = report.summary.GetOutcome() == RunSummary::COMPLETED ||
                        report.summary.GetOutcome() == RunSummary::STOPPED;
    fuzz::Check(placed == !report.written.empty(), "the report names what it put in place");
    fuzz::Check(placed == messages.m_Shown.empty() ||
                    report.summary.GetOutcome() == RunSummary::STOPPED,
                "a run that shows a message completes nothing");
    if (messages.m_Shown.size() > 3) {
        for (const std::string& text : messages.m_Shown)
            std::fprintf(stderr, "message: %s\n", text.c_str());
        fuzz::Check(false, "a bounded number of messages");
    }
    return 0;
}
