#include "files/Detector.h"

#include "files/FindFile.h"
#include "files/LowerCase.h"
#include "files/ReaderMessages.h"
#include "platform/Messages.h"

#include <algorithm>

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
    if (!m_Name.empty() && name == m_Name && folder == m_Folder && setting == m_Setting &&
        frequency == m_Frequency && m_Stamp.m_Exists && StampOf(path) == m_Stamp)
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

    double reference = 0.0;   // dB
    double sensitivity = 0.0; // dB, the sensitivity table at m_Setting
    double response = 0.0;    // dB, the frequency table at m_Frequency
    // Long-standing behaviour that existing definitions may rely on: a file
    // without a diameter assignment takes the setting as its diameter.
    double diameter = setting;
    bool hasTableFrequency = false;
    double tableFrequency = 0.0; // kHz, of the direction table that follows
    bool skipRows = false;       // rows of a table not needed here

    auto failAt = [this](const std::string& message, const MessageLocation& location) {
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
    };
    // line: of the location, 0 for the file as a whole.
    // expected: what the line should have been, shown after the message.
    auto fail = [this, &failAt](const std::string& message, long long line,
                                const std::string& expected = "") {
        MessageLocation where(m_Path, line);
        where.m_Expected = expected;
        return failAt(message, where);
    };

    // Searches a table of rows "key value" (increasing keys) for key: an
    // exact row, or the straight line between the two rows around it. Null
    // when found, else the message to show (a rejected line is shown as a
    // syntax error instead).
    // A table cut short by the end of the file is located at the file alone.
    bool tableEnded = false;
    auto lookUp = [this, &tableEnded](double key, double& result,
                                      const TableMessages& messages) -> const char* {
        double x0 = NO_PREVIOUS_ROW;
        double y0 = 0.0;
        for (;;) {
            if (!NextLine()) {
                tableEnded = !m_SyntaxError;
                return messages.m_Incomplete;
            }
            if (m_Kind != LINE_DATA)
                return messages.m_Incomplete;
            if (m_ItemCount != 2)
                return messages.m_WrongCount;
            if (m_Types[0] != ITEM_NUMBER || m_Types[1] != ITEM_NUMBER)
                return messages.m_WrongType;
            const double x = m_Numbers[0];
            const double y = m_Numbers[1];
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
    };

    if (!IsPlainDefinitionName(name) || !OpenRead(m_Path))
        return fail(MSG_CANNOT_OPEN, 0);
    // A table cut short by a disk fault would give another threshold or
    // zone without a word: the file could not be read, whatever was read.
    auto failRead = [this, &failAt] {
        return failAt(MSG_CANNOT_OPEN, ReadFailureLocation(*this, m_Path));
    };

    bool haveLine = NextLine();
    while (haveLine) {
        if (m_Kind == LINE_ASSIGNMENT || m_Kind == LINE_COMMAND || m_Kind == LINE_FIELDNAMES)
            skipRows = false;

        if (m_Kind == LINE_ASSIGNMENT) {
            const std::string key = LowerCase(m_Texts[0]);
            // "diameter =" alone has no item 1: treated as a missing number.
            const bool numeric = m_ItemCount > 1 && m_Types[1] == ITEM_NUMBER;
            const double value = numeric ? m_Numbers[1] : 0.0;
            // A decimal comma leaves a second number: refused with the
            // value's message, as a value out of range is.
            const bool lone = IsLoneNumber(1);
            if (key == "reference") {
                if (!numeric)
                    return fail("Non-numeric value in reference assignment", m_LineNumber);
                if (!lone || !(value >= -REFERENCE_LIMIT && value <= REFERENCE_LIMIT))
                    return fail("Invalid reference value", m_LineNumber);
                reference = value;
            } else if (key == "diameter") {
                if (!numeric)
                    return fail("Non-numeric value in diameter assignment", m_LineNumber);
                if (!lone || !(value > 0.0 && value <= DIAMETER_MAX))
                    return fail("Invalid diameter value", m_LineNumber);
                diameter = value;
            } else if (key == "frequency") {
                if (!numeric)
                    return fail(MSG_NON_NUMERIC_FREQUENCY, m_LineNumber);
                if (!lone || !(value >= FREQUENCY_MIN && value < FREQUENCY_LIMIT))
                    return fail(MSG_INVALID_FREQUENCY, m_LineNumber);
                tableFrequency = value;
                hasTableFrequency = true;
            } else {
                return fail(MSG_ILLEGAL_ASSIGNMENT, m_LineNumber,
                            "unknown key " + m_Texts[0] +
                                "; a detector file accepts reference, diameter and frequency");
            }
        } else if (m_Kind == LINE_COMMAND) {
            const std::string key = LowerCase(m_Texts[0]);
            if (key == "sensitivity" || key == "frequency") {
                const bool isSensitivity = key == "sensitivity";
                const char* error =
                    isSensitivity ? lookUp(m_Setting, sensitivity, SENSITIVITY_TABLE)
                                  : lookUp(m_Frequency, response, FREQUENCY_TABLE);
                if (error != nullptr && m_ReadFailed)
                    return failRead();
                if (error != nullptr)
                    return fail(m_SyntaxError ? SyntaxErrorMessage(FILE_KIND, m_LineNumber) : error,
                                tableEnded ? 0 : m_LineNumber);
                skipRows = true; // the rest of the table
            } else if (key == "direction") {
                if (hasTableFrequency && tableFrequency == m_Frequency) {
                    // Rows until the first line that is not data; that line
                    // goes on to the loop as it is.
                    for (;;) {
                        if (!NextLine()) {
                            haveLine = false; // a rejected line fails below
                            break;
                        }
                        if (m_Kind != LINE_DATA) {
                            haveLine = true;
                            break;
                        }
                        if (m_ItemCount != 2)
                            return fail("Wrong number of fields in Direction table", m_LineNumber);
                        if (m_Types[0] != ITEM_NUMBER || m_Types[1] != ITEM_NUMBER)
                            return fail("Wrong data type in Direction table", m_LineNumber);
                        Append(m_DirectionAngles, m_Numbers[0]);
                        Append(m_DirectionValues, m_Numbers[1]);
                        ++m_DirectionCount;
                    }
                    continue;
                }
                skipRows = true; // measured at another frequency
            } else {
                return fail(MSG_ILLEGAL_COMMAND, m_LineNumber);
            }
        } else if (m_Kind == LINE_FIELDNAMES) {
            return fail(MSG_ILLEGAL_FIELD_NAMES, m_LineNumber);
        } else if (m_Kind == LINE_DATA) {
            if (!skipRows)
                return fail(MSG_ILLEGAL_DATA, m_LineNumber);
        }
        haveLine = NextLine();
    }
    if (m_ReadFailed)
        return failRead();
    if (m_SyntaxError)
        return fail(SyntaxErrorMessage(FILE_KIND, m_LineNumber), m_LineNumber);

    Close();
    m_Diameter = diameter;
    m_Threshold = (sensitivity + reference) + response;
    return true;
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
