// The title screen shown once at start-up: the program name, a version line and
// "press any key" in stroke fonts on the graphics screen. Waits for one key (an extended
// key is consumed whole), then returns to text mode.
#pragma once

void ShowTitleScreen();
