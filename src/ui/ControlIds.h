#pragma once

namespace trelvane {

// Identifiers of the main window's controls; each control's object name is
// made from one of them ("edit1000", "list1033", ...).
inline constexpr int CTL_T = 1000;               // edit: air temperature
inline constexpr int CTL_RH = 1001;              // edit: relative humidity
inline constexpr int CTL_P = 1002;               // edit: air pressure
inline constexpr int CTL_F = 1003;               // edit: call frequency
inline constexpr int CTL_SENS_SETTING = 1004;    // edit: detector sensitivity setting
inline constexpr int CTL_ABAT = 1012;            // edit: call source amplitude
inline constexpr int CTL_SE = 1013;              // edit: excess level
inline constexpr int CTL_TDET = 1014;            // edit: detector threshold
inline constexpr int CTL_AA = 1015;              // edit: atmospheric absorption
inline constexpr int CTL_VS = 1018;              // edit: speed of sound
inline constexpr int CTL_DIAM = 1022;            // edit: microphone diameter
inline constexpr int CTL_ELEV = 1024;            // edit: elevation
inline constexpr int CTL_W = 1025;               // edit: wavelength
inline constexpr int CTL_RADIO_ELEVATION = 1027; // radio: pressure from the elevation
inline constexpr int CTL_RADIO_PRESSURE = 1028;  // radio: pressure typed
inline constexpr int CTL_DMAX_TEXT = 1030;       // label: Dmax result
inline constexpr int CTL_VOL_TEXT = 1031;        // label: volume result
inline constexpr int CTL_ZONE_TEXT = 1032;       // label: where the zone came from
inline constexpr int CTL_CALL_LIST = 1033;       // drop-down list: bat calls
inline constexpr int CTL_SENS_LABEL = 1034;      // label: "Sens Setting"
inline constexpr int CTL_DETECTOR_LIST = 1035;   // drop-down list: detectors
inline constexpr int CTL_SHAPE = 1037;           // check box: "Shape"
inline constexpr int CTL_HEIGHT_TEXT = 1041;     // label: side of the plotted square

} // namespace trelvane
