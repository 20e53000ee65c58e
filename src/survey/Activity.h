#pragma once

#include "files/SKtextfile.h"
#include "platform/Messages.h"
#include "time/SKT64.h"

#include <string>

// Results of Activity::Next.
inline constexpr int RECORD_END = 0;  // the file ended, or an error was reported; file closed
inline constexpr int RECORD_DATE = 1; // a date assignment set m_Date
inline constexpr int RECORD_DATA = 2; // a period was read into m_Start, m_End, m_Count

// A survey's activity file. Settings first, as assignments in any order:
//     elevation = 250          site elevation, m (-100 .. 12000); "250 m" too
//     detector = d1 8          detector name and sensitivity setting (-10 <= s < 20, default 10)
//     batcall = pip45          bat call name
//     date = 2012/06/01        date of the periods that follow
// then one data line per recording period, "start end count" with the times
// as times of day (21:30, 9:30 or a quoted "2130"; minutes and seconds of
// two digits) and a count from 0 to below 10^9, and further "date"
// assignments among them. Periods carry the current date; a start not later
// than the previous start, or an end not later than its own start, is taken
// to lie on the next day, so a night's recording may run past midnight. A
// start less than 12 hours before the previous one is refused as out of
// order, and so is a period of more than 18 hours, unless its end equals
// its start (a whole day).
class Activity : public SKtextfile {
public:
    static constexpr int RECORD_END = ::RECORD_END;
    static constexpr int RECORD_DATE = ::RECORD_DATE;
    static constexpr int RECORD_DATA = ::RECORD_DATA;

    Activity() = default;
    ~Activity() override = default;

    // Opens folder + name + "_activity.txt", reads the settings and loads the
    // first period. False after a message (located at the file, and at the
    // line it is about); the file is then closed, and the settings read so
    // far must not be used.
    bool Open(const std::string& folder, const std::string& name);

    // The file and the line read last: after Open or a RECORD_DATA from
    // Next, the line of the current period.
    MessageLocation LineLocation() const;

    // Reads on to the next period or date: RECORD_DATA, RECORD_DATE, or
    // RECORD_END at the end of the file or after a message (file closed).
    // A line the reader refuses is reported as "Invalid data line", not
    // taken for the end of the file; so is a line of texts that starts with
    // a time, not skipped as a heading.
    int Next();

    // Turns the current data line (start, end, count) into the period
    // m_Start .. m_End on the current date, moving the date on at midnight.
    // False when the line has fewer than three items, or after "Period out
    // of order: starts before the period on line <n>" or "Period of more
    // than 18 hours".
    bool ParseDataLine();

    // A time of day as "hh:mm" (or "hh:mm:ss"): "9:05" -> "09:05",
    // "2130" -> "21:30", "930" -> "09:30", "25" -> "00:25" (minutes); the
    // empty text for anything else ("9:5" among them), which Parse rejects.
    static std::string NormaliseTime(const std::string& text);

    double m_Elevation = -100000; // m; below -100 until the file sets it
    double m_Count = 0;           // activity counted in the current period
    SKT64 m_End;                  // end of the current period, date and time
    SKT64 m_Start;                // start of the current period, date and time
    SKT64 m_Date;                 // current date (00:00), moved on at midnight crossings
    double m_DetectorSetting = 0; // sensitivity setting; 10 when the file gives none
    std::string m_BatCallName;
    std::string m_DetectorName;
    long long m_DetectorLine = 0;  // the line that named the detector and its setting
    long long m_BatCallLine = 0;   // the line that named the bat call
    SKT64 m_PrevStart;             // time of day of the previous start, when there is one
    bool m_HasPrevStart = false;   // a period since the last date: 00:00 is a start too
    long long m_PrevStartLine = 0; // the line of that period
    std::string m_Folder;
    std::string m_Name;
    std::string m_Path;

private:
    // The message for a settings assignment, or nullptr when it was taken.
    const char* ReadSetting();
    // The current line, with the form expected there for the problems
    // that have one.
    MessageLocation ProblemLocation(const char* problem) const;
    // Warns of a detector named without its setting, once the settings are
    // read; false when the warning was taken for an error.
    bool WarnAboutSettings();
    long long m_NoSettingLine = 0; // line of a detector assignment without a setting; 0: none
    std::string m_UnknownKey;      // the key of the last unknown assignment
    // Start, end and count in their places: two texts that read as times of
    // day and a number.
    bool HasPeriodShape() const;
    // A time item that reads as a time of day after NormaliseTime.
    static bool ReadsAsTime(const std::string& text);
    // A line of texts only whose first item is a time of day: a period with
    // its count missing or not a number, not a heading.
    bool IsPeriodWithoutCount() const;
    bool ItemIs(int index, int type) const;
};
