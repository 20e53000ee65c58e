#pragma once

// The settings store keeps each real value of the window as a signed 32-bit
// integer: the value times a scale (1e6, or 1e3 for millimetres and metres).
// Qt-free, so the conversion can be tested and fuzzed without a store.

// The integer stored for value × scale: rounded to the nearest integer and
// held to the signed 32-bit range, so a value far outside every range the
// window accepts comes back as the nearest value the store can hold, never
// with its sign or size wrapped. A value that is not a number stores
// fallback.
int ScaledToStored(double value, double scale, int fallback);

// The value a stored integer stands for. A value loaded and saved unchanged
// stores the same integer again: ScaledToStored(StoredToScaled(s, k), k, f)
// is s for every s and both scales.
double StoredToScaled(int stored, double scale);
