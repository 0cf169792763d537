// Switching between the text screen and the graphics screen, and the status band along
// the bottom of the graphics screen. EnterGraphics starts the canvas on first use (the
// detected driver and mode go into ProgramState), resets window 1 and world 1 and, on a
// colour adapter, installs the plot colours. A driver or font that cannot be registered
// ends the program with exit code 0 after a message on standard output.
#pragma once

#include <string>

#include "platform/types.h"

// Hercules mode-control port.
constexpr Word kHerculesModePort = 0x3B8;

void RegisterDriversAndFonts();
void EnterGraphics();
// Back to text mode; every caller passes 130.
void LeaveGraphics(Byte modeByte);
// The key help on the status band (up to 255 characters), black on GraphColor4.
void ShowGraphStatus(const std::string& text);
void ClearGraphStatus();

// Entry 0..9 of GraphColorTable as the plots count them: sub-function curves use entry
// (k mod 6) + 3, contour level k entry (k + 1) mod 10.
Integer GraphTableColor(int entry);

// Drivers 5, 7, 8 and 10 drive monochrome screens.
bool IsMonochromeDriver(int driver);
