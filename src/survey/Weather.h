#pragma once

#include "files/SKtextfile.h"
#include "platform/Messages.h"
#include "time/SKT64.h"

#include <string>

// A survey's weather file: a time series of air temperature and relative
// humidity readings, one data line per reading,
//     YYYY/MM/DD  hh:mm[:ss]  temperature  humidity
// with time stamps increasing strictly. A heading line that names the two
// readings (temperature, temp, t or °C; humidity, rh or hum; in any letter
// case) sets the order they are read in, for the lines after it:
//     date time humidity temperature
// A heading with other names in their places is refused. Every other line
// is skipped.
//
// The file is read forward only, keeping the two newest records, so the batch
// run can ask for the mean weather of each recording period in time order and
// read the file once, however long it is. The file stays open between
// questions; the caller closes it when its run ends.
class Weather : public SKtextfile {
public:
    Weather() = default;
    ~Weather() override = default;

    // Opens folder + name + "_weather.txt", checks that the time stamps of
    // the whole file increase strictly (warning of implausible readings on
    // the way), and reads its first record into both
    // records of the pair. False after a message ("Cannot open Weather File",
    // "No data found", "Invalid data line", "Cannot parse data", "Syntax error
    // in Weather File at line <n>"), located at the file and the line; the
    // file is then closed.
    bool Open(const std::string& folder, const std::string& name);

    // Reads the next data line into the record pair. False at the end of the
    // file (no message) or at a bad line (a message); the file is closed in
    // both cases.
    bool NextRecord();

    // Makes the current data line the newest record, when its time stamp
    // reads and is later than the newest one's (any readable stamp, before
    // 1970 too, for the first record). False, changing nothing, otherwise.
    bool ParseRecord();

    // Time-weighted means over [start, end] of the piecewise-linear series
    // through the records: temperature in °C, humidity in %. Periods must be
    // asked for in time order; one may overlap the previous as long as it does
    // not start before the older record of the pair.
    // False after "Period starts too early" or "End before start" (file still
    // open), after "Incomplete - weather ends before activity" (closed, and
    // preceded by the message of a bad line that ended the reading), after
    // the message of a bad line before the period starts (closed), or without
    // a message when the file ends before the period starts.
    // Warns, once a period, when its weather is interpolated between readings
    // more than 6 hours apart; false, file closed, when that warning was taken
    // for an error.
    bool GetPeriodMeans(SKT64 start, SKT64 end, double& temperature, double& humidity);

    // "the weather file covers <first> to <last>", the stamps of its first
    // and last readings, for a period that found no weather; empty before
    // Open has read the file.
    std::string CoverageText() const;

    SKT64 m_Time;                 // time stamp of the newest record
    double m_Humidity = 0;        // %, newest record
    double m_Temperature = 0;     // °C, newest record
    SKT64 m_PrevTime;             // time stamp of the record before the newest
    double m_PrevHumidity = 0;    // %
    double m_PrevTemperature = 0; // °C
    std::string m_Folder;
    std::string m_Name;
    std::string m_Path;

private:
    // Skips to the next data line and makes it the newest record. False, with
    // the file closed, at the end of the file (showing endMessage unless it is
    // null) or after "Invalid data line" (also for a reading outside -100 to
    // 100 °C or 0 to 110 %, or not a number), "Cannot parse data" or the
    // syntax error of a line the reader rejected.
    bool ReadRecord(const char* endMessage);
    // Reads the whole file once: false after "Cannot parse data" at the
    // first stamp that does not read or is not later than the one before
    // (file closed); true with the file back at its start.
    bool CheckTimeOrder();
    MessageLocation LineLocation() const;
    // The current line, with the form a reading should have.
    MessageLocation BadLineLocation() const;
    // Warns of a humidity of 1 % or less and a temperature above 45 °C on the
    // current line; false when a warning was taken for an error.
    bool WarnAboutReading();
    // On a heading that names the readings, takes their order from it. False,
    // with the file closed, after "Invalid heading line" for a heading that
    // names other columns in their places; true on any other line.
    bool ReadHeading();
    // Both readings of the current data line lie within what a logger gives.
    bool HasReadings() const;
    double Reading(int item) const;
    int m_TemperatureItem = 2; // item of the temperature on a data line
    int m_HumidityItem = 3;
    SKT64 m_FirstTime;      // stamp of the first reading of the file
    SKT64 m_LastTime;       // stamp of the last
    bool m_HasSpan = false; // both are known
    MessageLocation PeriodLocation(SKT64 start, SKT64 end) const;

    bool m_HasReading = false; // a record has been read since Open
    // The current line's date and time items as one text, formed in a buffer
    // kept from line to line so that reading a record allocates nothing.
    const std::string& StampText();
    std::string m_StampText;
    bool HasRecordShape() const;
    // Value at `instant` on the line between the two records; the caller makes
    // sure the records differ in time.
    double Interpolate(SKT64 instant, double previous, double newest) const;
};
