// The whole batch run on an arbitrary activity file and weather file, with
// the sample bat calls and detectors. The input is the activity file, then
// optionally a line "#weather" and the weather file (the sample weather file
// when the line is missing). The run object lives across inputs, as the
// window's does, so a file left open by one run would show in the next.

#include "FuzzSupport.h"

#include "platform/FileDialog.h"
#include "platform/MessageRecorder.h"
#include "survey/BatchRun.h"

#include <fstream>
#include <iterator>
#include <string>

namespace {

const std::string DEFINITIONS = std::string(TRELVANE_SAMPLES) + "definitions/";
const char WEATHER_MARK[] = "\n#weather\n";

// The open-file dialog: always picks the survey's activity file.
class PickActivity final : public FileDialogHandler {
public:
    bool ChooseOpenFile(const std::string&, const std::string&, std::string& path,
                        std::string& name) override
    {
        name = "site_activity.txt";
        path = fuzz::Folder::Get() + name;
        return true;
    }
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
    static PickActivity dialog;
    static bool installed = (SetFileDialogHandler(&dialog), true);
    static BatchRun run;
    (void)installed;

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
    messages.m_Answers.push_back(size % 2 == 1);
    std::string runFilePath;
    run.OnRun(DEFINITIONS, fuzz::Folder::Get(), runFilePath);
    fuzz::Check(!run.m_Activity.m_ReadOpen && !run.m_Weather.m_ReadOpen &&
                    !run.m_ActDensity.m_WriteOpen,
                "every survey file closed after the run");
    if (messages.m_Shown.size() > 3) {
        for (const std::string& text : messages.m_Shown)
            std::fprintf(stderr, "message: %s\n", text.c_str());
        fuzz::Check(false, "a bounded number of messages");
    }
    return 0;
}
