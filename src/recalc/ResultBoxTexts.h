#pragma once

#include <string>

// The derived quantities as the window's result boxes show them, to the
// precision their captions and units imply: the speed of sound in m/s and the
// excess level in dB to a tenth, the wavelength in mm and the absorption in
// dB per m to three significant figures, in plain (not exponent) notation. A
// value that is not finite shows as the C library writes it ("inf"). The
// full value is the window's tooltip and what it copies.
enum class ResultBox {
    SPEED_OF_SOUND, // Vs, m/s
    WAVELENGTH,     // W, mm
    ABSORPTION,     // AA, dB per m
    EXCESS_LEVEL,   // Se, dB
};

std::string ResultBoxText(ResultBox box, double value);

// Every digit of a value, as the boxes the user types in show it.
std::string FullValueText(double value);
