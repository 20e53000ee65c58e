#include "files/BatCall.h"

#include "files/DefinitionList.h"
#include "files/FindFile.h"
#include "files/LowerCase.h"
#include "files/Presets.h"
#include "files/ReaderMessages.h"
#include "platform/CNumeric.h"
#include "platform/Messages.h"

using namespace trelvane;

namespace {

const char* const MSG_CANNOT_OPEN = "Cannot open BatCall Definition File";
const char* const FILE_KIND = "BatCall Definition File"; // as messages name it
// Valid frequencies in kHz; the amplitude range is BatCall's.

} // namespace

BatCall::BatCall() = default;

BatCall::~BatCall() = default;

bool BatCall::Fail(const std::string& message, long long line, const std::string& expected)
{
    MessageLocation where(m_Path, line);
    where.m_Expected = expected;
    return FailAt(message, where);
}

bool BatCall::FailAt(const std::string& message, const MessageLocation& location)
{
    ShowMessage(message, location);
    m_Name.clear();
    m_Stamp = FileStamp();
    Close();
    m_Amplitude = 0.0;
    m_Frequency = 0.0;
    return false;
}

bool BatCall::Load(const std::string& folder, const std::string& name)
{
    // A name typed in another letter case finds its file as on Windows; a
    // name that is no plain file name is refused below, before any search.
    std::string path = IsPlainDefinitionName(name) ? FindFile(folder, name + BATCALL_SUFFIX)
                                                   : folder + name + BATCALL_SUFFIX;
    bool fromPreset = false;
    if (IsPlainDefinitionName(name) && !StampOf(path).m_Exists) {
        const std::string preset = FindPresetCall(name);
        fromPreset = !preset.empty();
        if (fromPreset)
            path = preset;
    }
    // The same name from the same, unchanged file is already held. An empty
    // m_Name means nothing is held, so an empty name is never a hit. The
    // path counts too: one name can move between a preset and the user's
    // own file (or its other letter case), which may share a size and a
    // modification time.
    if (!m_Name.empty() && name == m_Name && folder == m_Folder && path == m_Path &&
        m_Stamp.m_Exists && StampOf(path) == m_Stamp)
        return true;

    Close();
    m_HasFrequency = false;
    m_HasAmplitude = false;
    m_Amplitude = 0.0;
    m_Frequency = 0.0;
    m_Name = name;
    m_Folder = folder;
    m_Path = path;
    m_FromPreset = fromPreset;
    // Taken before reading: an edit made while the file is read shows as a
    // changed stamp at the next load.
    m_Stamp = StampOf(m_Path);

    m_AmplitudeLine = 0;
    m_FrequencyLine = 0;
    if (!IsPlainDefinitionName(name))
        return Fail(MSG_CANNOT_OPEN);
    if (!OpenRead(m_Path)) {
        // A misspelt name, or a forgotten definitions folder: say where the
        // file was looked for and what is there; otherwise the system's reason.
        if (!IsMissingFile(m_Path))
            return FailAt(MSG_CANNOT_OPEN, ReadFailureLocation(*this, m_Path));
        MessageLocation where(m_Path);
        where.m_Reason = MissingDefinitionReason(folder, name, BATCALL_SUFFIX);
        return FailAt(MSG_CANNOT_OPEN, where);
    }

    double amplitude = 0.0;
    double frequency = 0.0;
    while (NextLine()) {
        switch (m_Kind) {
        case LINE_ASSIGNMENT: {
            const std::string key = LowerCase(m_Texts[0]);
            // "amplitude =" alone has no item 1: treated as a missing number.
            const bool numeric = m_ItemCount > 1 && m_Types[1] == ITEM_NUMBER;
            const double value = numeric ? m_Numbers[1] : 0.0;
            // A decimal comma leaves a second number: refused with the
            // value's message, as a value out of range is.
            const bool lone = IsLoneNumber(1);
            if (key == "amplitude") {
                if (!numeric)
                    return Fail("Non-numeric value in amplitude assignment", m_LineNumber);
                if (!lone || !(value >= AMPLITUDE_MIN && value <= AMPLITUDE_MAX))
                    return Fail("Invalid amplitude value", m_LineNumber);
                amplitude = value;
                m_HasAmplitude = true;
                m_AmplitudeLine = m_LineNumber;
            } else if (key == "frequency") {
                if (!numeric)
                    return Fail(MSG_NON_NUMERIC_FREQUENCY, m_LineNumber);
                if (!lone || !(value >= FREQUENCY_MIN && value < FREQUENCY_END))
                    return Fail(MSG_INVALID_FREQUENCY, m_LineNumber);
                frequency = value;
                m_HasFrequency = true;
                m_FrequencyLine = m_LineNumber;
            } else {
                return Fail(MSG_ILLEGAL_ASSIGNMENT, m_LineNumber,
                            "unknown key " + m_Texts[0] +
                                "; a bat call file accepts frequency and amplitude");
            }
            break;
        }
        case LINE_COMMAND:
            return Fail(MSG_ILLEGAL_COMMAND, m_LineNumber);
        case LINE_FIELDNAMES:
            return Fail(MSG_ILLEGAL_FIELD_NAMES, m_LineNumber);
        case LINE_DATA:
            return Fail(MSG_ILLEGAL_DATA, m_LineNumber);
        default:
            break; // a line of separators only
        }
    }
    if (m_ReadFailed)
        return FailAt(MSG_CANNOT_OPEN, ReadFailureLocation(*this, m_Path));
    if (m_SyntaxError)
        return Fail(SyntaxErrorMessage(FILE_KIND, m_LineNumber), m_LineNumber);
    if (!m_HasAmplitude)
        return Fail("BatCall error - no Amplitude");
    if (!m_HasFrequency)
        return Fail("BatCall error - no Frequency");
    Close();
    m_Amplitude = amplitude;
    m_Frequency = frequency;
    return true;
}

bool BatCall::Save(const std::string& folder, const std::string& name, double frequency,
                   double amplitude, const std::vector<std::string>& comments)
{
    Close();
    m_Name = name;
    m_Folder = folder;
    m_Path = folder + name + BATCALL_SUFFIX;
    m_FromPreset = false;
    m_Amplitude = amplitude;
    m_Frequency = frequency;
    m_Stamp = FileStamp();

    // Until the new file has taken the target's place nothing is current, so
    // a failed save leaves the next Load to read what is on disk.
    const std::string saved = m_Name;
    m_Name.clear();
    if (!IsPlainDefinitionName(name))
        return false;

    // Written beside the target and put in its place whole (see
    // ReplacingFile), so a load at the same moment reads either definition,
    // never an empty or mixed one.
    if (!OpenWrite(m_Path))
        return false;
    for (const std::string& comment : comments) {
        Reset();
        m_Kind = LINE_COMMENT;
        AddText(comment);
        if (!WriteItems()) {
            Discard();
            return false;
        }
    }
    if (!WriteLine(FormatC("frequency = %lf", frequency)) ||
        !WriteLine(FormatC("amplitude = %lf", amplitude))) {
        Discard();
        return false;
    }
    if (!Close())
        return false;
    m_Name = saved;
    m_Stamp = StampOf(m_Path);
    return true;
}
