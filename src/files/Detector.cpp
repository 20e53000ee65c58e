#include "files/Detector.h"

#include "files/DefinitionList.h"
#include "files/FindFile.h"
#include "files/LowerCase.h"
#include "files/ReaderMessages.h"
#include "platform/CNumeric.h"
#include "platform/Messages.h"

#include <algorithm>

using namespace trelvane;

namespace {

const char* const MSG_CANNOT_OPEN = "Cannot open Detector Definition File";
const char* const FILE_KIND = "Detector Definition File"; // as messages name it

// Valid ranges of the assignments.
constexpr double REFERENCE_LIMIT = 1000.0; // |reference| <= this, dB
constexpr double DIAMETER_MAX = 10000.0;   // 0 < diameter <= this, mm
constexpr double FREQUENCY_MIN = 1.0;      // inclusive, kHz
constexpr double FREQUENCY_LIMIT = 1000.0; // exclusive, kHz

// A first column value that stands for "no previous row" in a table search:
// rows at or below it are only ever matched exactly.
constexpr double NO_PREVIOUS_ROW = -1000.0;

// The direction arrays grow in blocks of this many entries: a table in whole
// degrees from -180 to 180 plus one fits in the first block.
constexpr std::size_t DIRECTION_BLOCK = 362;

// The messages of one table of rows "key value".
struct TableMessages {
    const char* m_Incomplete;
    const char* m_WrongCount;
    const char* m_WrongType;
};

const TableMessages SENSITIVITY_TABLE = {"Sensitivity data table incomplete",
                                         "Wrong number of fields in Sensitivity table",
                                         "Wrong data type in Sensitivity table"};
const TableMessages FREQUENCY_TABLE = {"Frequency data table incomplete",
                                       "Wrong number of fields in Frequency table",
                                       "Wrong data type in Frequency table"};

// Beyond the first block the room doubles (still whole blocks): adding one
// block at a time would copy the table over and over, and a hand-edited file
// of a million rows would take minutes to load instead of a moment.
void Append(std::vector<double>& values, double value)
{
    if (values.size() == values.capacity())
        values.reserve(values.capacity() + std::max(DIRECTION_BLOCK, values.capacity()));
    values.push_back(value);
}

// Searches the table of rows "key value" (increasing keys) that follows in
// the file for key: an exact row, or the straight line between the two rows
// around it. Null when found, else the message to show (a rejected line is
// shown as a syntax error instead). tableEnded: the file ended before the row.
// The keys of a table's rows read so far, for a message that says what the
// table covers.
struct KeySpan {
    bool m_Any = false;
    double m_Low = 0.0;
    double m_High = 0.0;
    void Add(double key)
    {
        m_Low = m_Any ? std::min(m_Low, key) : key;
        m_High = m_Any ? std::max(m_High, key) : key;
        m_Any = true;
    }
};

const char* LookUp(SKtextfile& file, double key, double& result, const TableMessages& messages,
                   bool& tableEnded, KeySpan& span)
{
    double x0 = NO_PREVIOUS_ROW;
    double y0 = 0.0;
    for (;;) {
        if (!file.NextLine()) {
            tableEnded = !file.m_SyntaxError;
            return messages.m_Incomplete;
        }
        if (file.m_Kind != SKtextfile::LINE_DATA)
            return messages.m_Incomplete;
        if (file.m_ItemCount != 2)
            return messages.m_WrongCount;
        if (file.m_Types[0] != SKtextfile::ITEM_NUMBER ||
            file.m_Types[1] != SKtextfile::ITEM_NUMBER)
            return messages.m_WrongType;
        const double x = file.m_Numbers[0];
        const double y = file.m_Numbers[1];
        span.Add(x);
        if (x == key) {
            result = y;
            return nullptr;
        }
        if (x0 < key && key < x && x0 > NO_PREVIOUS_ROW && x > NO_PREVIOUS_ROW) {
            result = (key - x0) / (x - x0) * (y - y0) + y0;
            return nullptr;
        }
        x0 = x;
        y0 = y;
    }
}

} // namespace

Detector::Detector() = default;

Detector::~Detector() = default;

bool Detector::Load(const std::string& folder, const std::string& name, double setting,
                    double frequency)
{
    // A name typed in another letter case finds its file as on Windows; a
    // name that is no plain file name is refused below, before any search.
    const std::string path = IsPlainDefinitionName(name) ? FindFile(folder, name + DETECTOR_SUFFIX)
                                                         : folder + name + DETECTOR_SUFFIX;
    // An empty m_Name means nothing is held, so an empty name is never a hit.
    // The path counts too: the name may now find a file of another letter
    // case, which may share a size and a modification time.
    if (!m_Name.empty() && name == m_Name && folder == m_Folder && path == m_Path &&
        setting == m_Setting && frequency == m_Frequency && m_Stamp.m_Exists &&
        StampOf(path) == m_Stamp)
        return true;

    Close();
    m_DirectionCount = 0;
    m_DirectionAngles.clear();
    m_DirectionValues.clear();
    m_Threshold = 0.0;
    m_Diameter = 0.0;
    m_Setting = setting;
    m_Frequency = frequency;
    m_Name = name;
    m_Folder = folder;
    m_Path = path;
    // Taken before reading: an edit made while the file is read shows as a
    // changed stamp at the next load.
    m_Stamp = StampOf(m_Path);

    LoadState state;
    // Long-standing behaviour that existing definitions may rely on: a file
    // without a diameter assignment takes the setting as its diameter.
    state.m_Diameter = setting;

    m_ReferenceLine = 0;
    m_DiameterLine = 0;
    m_SensitivityLine = 0;
    m_TableFrequencies.clear();
    if (!IsPlainDefinitionName(name))
        return Fail(MSG_CANNOT_OPEN, 0);
    if (!OpenRead(m_Path)) {
        // A misspelt name, or a forgotten definitions folder: say where the
        // file was looked for and what is there; otherwise the system's reason.
        if (!IsMissingFile(m_Path))
            return FailRead();
        MessageLocation where(m_Path);
        where.m_Reason = MissingDefinitionReason(folder, name, DETECTOR_SUFFIX);
        return Fail(MSG_CANNOT_OPEN, where);
    }

    bool haveLine = NextLine();
    while (haveLine) {
        if (m_Kind == LINE_ASSIGNMENT || m_Kind == LINE_COMMAND || m_Kind == LINE_FIELDNAMES)
            state.m_SkipRows = false;

        bool lineAhead = false;
        if (m_Kind == LINE_ASSIGNMENT) {
            if (!ReadAssignment(state))
                return false;
        } else if (m_Kind == LINE_COMMAND) {
            if (!ReadCommand(state, lineAhead, haveLine))
                return false;
        } else if (m_Kind == LINE_FIELDNAMES) {
            return Fail(MSG_ILLEGAL_FIELD_NAMES, m_LineNumber);
        } else if (m_Kind == LINE_DATA) {
            if (!state.m_SkipRows)
                return Fail(MSG_ILLEGAL_DATA, m_LineNumber);
        }
        if (!lineAhead)
            haveLine = NextLine();
    }
    if (m_ReadFailed)
        return FailRead();
    if (m_SyntaxError)
        return Fail(SyntaxErrorMessage(FILE_KIND, m_LineNumber), m_LineNumber);

    Close();
    m_Diameter = state.m_Diameter;
    m_Threshold = (state.m_Sensitivity + state.m_Reference) + state.m_Response;
    return true;
}

bool Detector::ReadAssignment(LoadState& state)
{
    const std::string key = LowerCase(m_Texts[0]);
    // "diameter =" alone has no item 1: treated as a missing number.
    const bool numeric = m_ItemCount > 1 && m_Types[1] == ITEM_NUMBER;
    const double value = numeric ? m_Numbers[1] : 0.0;
    // A decimal comma leaves a second number: refused with the value's
    // message, as a value out of range is.
    const bool lone = IsLoneNumber(1);
    if (key == "reference") {
        if (!numeric)
            return Fail("Non-numeric value in reference assignment", m_LineNumber);
        if (!lone || !(value >= -REFERENCE_LIMIT && value <= REFERENCE_LIMIT))
            return Fail("Invalid reference value", m_LineNumber);
        state.m_Reference = value;
        m_ReferenceLine = m_LineNumber;
    } else if (key == "diameter") {
        if (!numeric)
            return Fail("Non-numeric value in diameter assignment", m_LineNumber);
        if (!lone || !(value > 0.0 && value <= DIAMETER_MAX))
            return Fail("Invalid diameter value", m_LineNumber);
        state.m_Diameter = value;
        m_DiameterLine = m_LineNumber;
    } else if (key == "frequency") {
        if (!numeric)
            return Fail(MSG_NON_NUMERIC_FREQUENCY, m_LineNumber);
        if (!lone || !(value >= FREQUENCY_MIN && value < FREQUENCY_LIMIT))
            return Fail(MSG_INVALID_FREQUENCY, m_LineNumber);
        state.m_TableFrequency = value;
        state.m_HasTableFrequency = true;
    } else {
        return Fail(MSG_ILLEGAL_ASSIGNMENT, m_LineNumber,
                    "unknown key " + m_Texts[0] +
                        "; a detector file accepts reference, diameter and frequency");
    }
    return true;
}

bool Detector::ReadCommand(LoadState& state, bool& lineAhead, bool& haveLine)
{
    const std::string key = LowerCase(m_Texts[0]);
    if (key == "sensitivity" || key == "frequency") {
        if (!ReadLookUpTable(state, key == "sensitivity"))
            return false;
        state.m_SkipRows = true; // the rest of the table
        return true;
    }
    if (key == "direction") {
        if (state.m_HasTableFrequency &&
            std::find(m_TableFrequencies.begin(), m_TableFrequencies.end(),
                      state.m_TableFrequency) == m_TableFrequencies.end())
            m_TableFrequencies.push_back(state.m_TableFrequency);
        if (state.m_HasTableFrequency && state.m_TableFrequency == m_Frequency) {
            lineAhead = true;
            return ReadDirections(haveLine);
        }
        state.m_SkipRows = true; // measured at another frequency
        return true;
    }
    return Fail(MSG_ILLEGAL_COMMAND, m_LineNumber);
}

bool Detector::ReadLookUpTable(LoadState& state, bool isSensitivity)
{
    const long long tableLine = m_LineNumber; // the command's own line
    if (isSensitivity)
        m_SensitivityLine = tableLine;
    bool tableEnded = false;
    KeySpan span;
    const char* error =
        isSensitivity
            ? LookUp(*this, m_Setting, state.m_Sensitivity, SENSITIVITY_TABLE, tableEnded, span)
            : LookUp(*this, m_Frequency, state.m_Response, FREQUENCY_TABLE, tableEnded, span);
    if (error != nullptr && m_ReadFailed)
        return FailRead();
    if (error != nullptr && m_SyntaxError)
        return Fail(SyntaxErrorMessage(FILE_KIND, m_LineNumber), m_LineNumber);
    if (error != nullptr &&
        error == (isSensitivity ? SENSITIVITY_TABLE.m_Incomplete : FREQUENCY_TABLE.m_Incomplete)) {
        // The value asked for and what the table covers, at the table.
        MessageLocation where(m_Path, tableLine);
        const double key = isSensitivity ? m_Setting : m_Frequency;
        const char* what = isSensitivity ? "setting" : "call frequency";
        const char* unit = isSensitivity ? "" : " kHz";
        if (!span.m_Any)
            where.m_Reason = FormatC("%s %g%s: the table has no rows", what, key, unit);
        else if (key < span.m_Low || key > span.m_High)
            where.m_Reason = FormatC("%s %g%s is outside the %g to %g%s the table covers", what,
                                     key, unit, span.m_Low, span.m_High, unit);
        else
            where.m_Reason = FormatC("%s %g%s is not found: the table's rows must be in "
                                     "increasing order",
                                     what, key, unit);
        return Fail(error, where);
    }
    if (error != nullptr)
        return Fail(error, tableEnded ? 0 : m_LineNumber);
    return true;
}

bool Detector::ReadDirections(bool& haveLine)
{
    // Rows until the first line that is not data; that line goes back to
    // Load as it is.
    for (;;) {
        if (!NextLine()) {
            haveLine = false; // a rejected line fails in Load
            return true;
        }
        if (m_Kind != LINE_DATA) {
            haveLine = true;
            return true;
        }
        if (m_ItemCount != 2)
            return Fail("Wrong number of fields in Direction table", m_LineNumber);
        if (m_Types[0] != ITEM_NUMBER || m_Types[1] != ITEM_NUMBER)
            return Fail("Wrong data type in Direction table", m_LineNumber);
        Append(m_DirectionAngles, m_Numbers[0]);
        Append(m_DirectionValues, m_Numbers[1]);
        ++m_DirectionCount;
    }
}

bool Detector::Fail(const std::string& message, const MessageLocation& location)
{
    ShowMessage(message, location);
    Close();
    m_Name.clear();
    m_Path.clear();
    m_Folder.clear();
    m_Setting = 0.0;
    m_Frequency = 0.0;
    m_DirectionCount = 0;
    m_DirectionAngles.clear();
    m_DirectionValues.clear();
    m_Stamp = FileStamp();
    return false;
}

bool Detector::Fail(const std::string& message, long long line, const std::string& expected)
{
    MessageLocation where(m_Path, line);
    where.m_Expected = expected;
    return Fail(message, where);
}

bool Detector::FailRead()
{
    return Fail(MSG_CANNOT_OPEN, ReadFailureLocation(*this, m_Path));
}

bool Detector::GetDirection(int index, double& angle, double& value) const
{
    if (index < 0 || index >= m_DirectionCount) {
        ShowMessage("Bad entry request to direction table");
        return false;
    }
    angle = m_DirectionAngles[static_cast<std::size_t>(index)];
    value = m_DirectionValues[static_cast<std::size_t>(index)];
    return true;
}

bool Detector::SettingSpan(const std::string& folder, const std::string& name, double& low,
                           double& high)
{
    if (!IsPlainDefinitionName(name))
        return false;
    SKtextfile file;
    if (!file.OpenRead(FindFile(folder, name + DETECTOR_SUFFIX)))
        return false;
    bool inTable = false;
    bool any = false;
    while (file.NextLine()) {
        if (file.m_Kind == LINE_COMMAND) {
            if (any)
                break;
            inTable = LowerCase(file.m_Texts[0]) == "sensitivity";
        } else if (file.m_Kind == LINE_DATA && inTable) {
            if (file.m_ItemCount < 1 || file.m_Types[0] != ITEM_NUMBER)
                continue;
            const double setting = file.m_Numbers[0];
            low = any ? std::min(low, setting) : setting;
            high = any ? std::max(high, setting) : setting;
            any = true;
        } else if (file.m_Kind != LINE_COMMENT && file.m_Kind != LINE_DATA) {
            if (any)
                break;
            inTable = false;
        }
    }
    file.Close();
    return any;
}
