// A results file with arbitrary content, read back as the results window
// reads it: its header, periods and stop line, grouped by night and summed
// up in one line. Whatever the file holds, the reader gives a result (the
// file is a regular one), keeps no more than its few reasons for doubt and
// a count of the rest, and finds no more periods than the file has lines.

#include "FuzzSupport.h"

#include "platform/MessageRecorder.h"
#include "survey/SurveyNights.h"
#include "survey/SurveyResults.h"

#include <algorithm>
#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view input = fuzz::AsView(data, size);
    fuzz::WriteFile("site_actdens.txt", input);

    const MessageRecorder messages;
    SurveyResults results;
    if (!ReadSurveyResults(fuzz::Folder::Get() + "site_actdens.txt", results)) {
        // Only a line too long to read stops the reader.
        fuzz::Check(messages.m_Shown == std::vector<std::string>{"Cannot read results file"},
                    "the one message when the file cannot be read");
        fuzz::Check(!messages.m_Locations[0].m_Reason.empty(), "the reason it cannot be read");
        return 0;
    }
    fuzz::Check(messages.m_Shown.empty(), "no message for a file that was read");
    fuzz::Check(results.m_Doubts.size() <= SurveyResults::MAX_DOUBTS, "a bounded list of doubts");
    fuzz::Check(results.m_MoreDoubts == 0 || results.m_Doubts.size() == SurveyResults::MAX_DOUBTS,
                "only doubts past the listed ones counted");
    const std::size_t lines =
        static_cast<std::size_t>(std::count(input.begin(), input.end(), '\n')) + 1;
    // The period a stopped run names may come on top of the file's lines.
    fuzz::Check(results.m_Periods.size() <= lines + 1, "no more periods than lines");
    for (const ResultsPeriod& p : results.m_Periods)
        fuzz::Check(!p.m_Calculated || (p.m_Volume > 0 && std::isfinite(p.m_Density)),
                    "a calculated period has a volume and a density");

    AddSurveyInputs(results); // no activity file beside it: only a note
    fuzz::Check(results.m_Periods.empty() || !results.m_InputsNote.empty(),
                "a note on the missing counts");
    const std::vector<SurveyNight> nights = GroupByNight(results);
    std::size_t points = 0;
    for (const SurveyNight& night : nights)
        points += night.m_Points.size();
    fuzz::Check(points == results.m_Periods.size(), "every period in one night");
    static_cast<void>(SurveySummary(results, nights));
    return 0;
}
