#pragma once

// Published source levels in the program's convention. The literature gives
// a call's level as a sound pressure level in dB SPL (re 20 µPa) at some
// distance on the call's axis, usually 10 cm, sometimes 1 m; Trelvane wants
// the level re 1 µPa back-extrapolated to 1 cm. Typing the published figure
// as it stands puts the call 46 dB (at 10 cm) or 66 dB (at 1 m) too low, and
// the zone, and so every density, many times too small.

namespace trelvane {

// 20 log10(20 µPa / 1 µPa): how much higher a level reads re 1 µPa than in
// dB SPL (re 20 µPa). Rounded, the 26.02 dB of the help texts.
inline constexpr double SPL_TO_MICROPASCAL_DB = 26.020599913279624;

} // namespace trelvane

// The source amplitude, dB re 1 µPa at 1 cm, of a call published as `level`
// dB SPL (re 20 µPa) at `distance` on its axis:
//   level + 26.02 + 20 log10(distance / 0.01 m) + absorption * (distance - 0.01 m),
// the spreading and the absorption between 1 cm and the distance put back.
// level: dB SPL   distance: m, > 0   absorption: dB/m in the air of the
// measurement (or a stated standard air) at the call's frequency.
// No range check: the callers bound the arguments.
double PublishedLevelAmplitude(double level, double distance, double absorption);
