// The window frontend (quorvix --window): an SDL2 window showing the text mode in the 8x16
// VGA font or the graphics page pixel for pixel (frontend/window_picture.h), scaled by the
// largest whole factor that fits the window, its aspect kept and the rest black. Keys come
// in PC form (frontend/window_keys.h); closing the window types Alt+F4, which the main
// menu takes as its Quit entry, so the program asks its own question. The clock is real,
// the speaker sounds through SDL audio when a device opens, and the command shell runs in
// the terminal the program was started from.
#pragma once

#include <string>

// Opens the window and installs keyboard, clock, speaker, shell and restoreScreen into
// Sys(). False with SDL's message when no window can be opened; nothing is changed then.
bool StartWindow(std::string& error);

// Closes the window and removes the services StartWindow installed.
void StopWindow();

// Draws what changed in the program's picture now (the program's waits for keys and time
// do it by themselves; benchmarks call it to time a frame).
void PresentWindow();
