#pragma once

// Definition files written into a private temporary folder, for the zone and
// recalculation tests that need a real detector or bat call.

#include "platform/CNumeric.h"
#include "support/TempFolder.h"

#include <string>
#include <utility>
#include <vector>

class DefinitionFolder : public TempFolder {
public:
    // A detector of the given diameter (mm) whose direction table, measured
    // at `frequency` kHz, holds the (angle, loss) rows in this order; the
    // threshold is `reference` dB at every setting.
    void WriteDetector(const std::string& name, double diameter, double frequency,
                       const std::vector<std::pair<double, double>>& directions,
                       double reference = 0) const
    {
        std::string text = "reference = " + Number(reference) + "\r\n" +
                           "diameter = " + Number(diameter) + "\r\n" +
                           "frequency = " + Number(frequency) + "\r\n" + "direction\r\n";
        for (const auto& [angle, loss] : directions)
            text += Number(angle) + " " + Number(loss) + "\r\n";
        Write(name + "_batdet.txt", text);
    }

    void WriteBatCall(const std::string& name, double frequency, double amplitude) const
    {
        Write(name + "_batcall.txt",
              "frequency = " + Number(frequency) + "\r\namplitude = " + Number(amplitude) + "\r\n");
    }

private:
    // Plain decimal text the definition reader takes as a number (it has no
    // exponent form); the values used here are short.
    static std::string Number(double value) { return FormatC("%.6f", value); }
};
