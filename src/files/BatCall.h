#pragma once

#include "files/FileStamp.h"
#include "files/SKtextfile.h"
#include "platform/Messages.h"

#include <string>
#include <vector>

namespace trelvane {

// What follows a call's name in its file name.
inline constexpr const char* BATCALL_SUFFIX = "_batcall.txt";

} // namespace trelvane

// A bat call definition: "<name>_batcall.txt" in the definitions folder, two
// assignments "frequency" (kHz, 1 <= f < 1000) and "amplitude" (dB re 1 µPa
// at 1 cm, -500 <= a <= 500), in any case and order.
class BatCall : public SKtextfile {
public:
    BatCall();
    ~BatCall() override;

    // Makes the definition of that name current. A repeated load of the same
    // name from the same folder reads nothing while the file is unchanged.
    // On failure the message has been shown, both values are 0 and nothing
    // is current. folder ends with the path separator. A name in another
    // letter case finds its file, the exact name first (FindFile). A name
    // the folder holds no call of is looked for among the presets
    // (files/Presets.h): the folder's own call always wins. m_Path then names
    // the preset's file and m_FromPreset is set; a name found nowhere fails
    // on the folder's path.
    bool Load(const std::string& folder, const std::string& name);

    // Writes "<folder><name>_batcall.txt" and makes it current: each of
    // comments as a comment line ("; text"), then the two assignments.
    // An existing file of that name is replaced only once the new one is
    // complete; a failure leaves it untouched. No message is shown.
    bool Save(const std::string& folder, const std::string& name, double frequency,
              double amplitude, const std::vector<std::string>& comments = {});

    // The amplitudes Load accepts, dB re 1 µPa at 1 cm (both included): a
    // call derived outside them could be saved but never loaded again.
    static constexpr double AMPLITUDE_MIN = -500.0;
    static constexpr double AMPLITUDE_MAX = 500.0;
    // The call frequencies Load accepts, kHz: from FREQUENCY_MIN, below
    // FREQUENCY_END.
    static constexpr double FREQUENCY_MIN = 1.0;
    static constexpr double FREQUENCY_END = 1000.0;

    double m_Amplitude = 0.0; // dB re 1 µPa at 1 cm
    double m_Frequency = 0.0; // kHz
    std::string m_Folder;
    std::string m_Path;
    std::string m_Name;        // name of the definition held; empty when none
    bool m_FromPreset = false; // the definition held is a preset, not the folder's own
    bool m_HasFrequency = false;
    bool m_HasAmplitude = false;
    // Lines of the assignments that gave the values, for a warning about
    // them; 0 when they were not read from the file (a saved call).
    long long m_AmplitudeLine = 0;
    long long m_FrequencyLine = 0;

private:
    // Shows the message, located at m_Path and line (0: the file as a
    // whole), and forgets the definition.
    // expected: what the line should have been, shown after the message.
    bool Fail(const std::string& message, long long line = 0, const std::string& expected = "");
    bool FailAt(const std::string& message, const MessageLocation& location);

    FileStamp m_Stamp; // of m_Path when m_Name became current
};
