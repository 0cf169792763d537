// The text-mode look shared by every dialogue: the header line with title and clock, the
// status line on row 25, framed boxes in twelve styles, the cursor, sound signals and
// timed waits. Positions are 1-based (column, row) within the current text window.
#pragma once

#include <string>

#include "platform/services.h"
#include "platform/types.h"
#include "text/date_time_text.h"
#include "text/text_fields.h"

void HideCursor();
void ShowCursor();
void ResetTextWindow();
void DrawScreenHeader();
// The 13-character number form of FormatReal at the cursor.
void WriteReal(Extended x);
void ShowStatus(const std::string& text);
void ShowAlert(const std::string& text);
void SoundSignal(Byte kind);
void WaitKeyOrTimeout(LongInt milliseconds);
void DrawFrame(int left, int top, int right, int bottom, int style, const std::string& title);
// A menu's box: a frame of style 5 and, one column inside it on each side, a second one
// carrying the title, so that the sides are drawn double.
void DrawMenuFrame(int left, int top, int right, int bottom, const std::string& title);

// Writes text at a position of the current window in an attribute, leaving the attribute
// as it was.
void WriteAt(int column, int row, const std::string& text, Byte attr);
// Blanks the entry and status rows 24 and 25 in ColorNormal, as deleting row 24 twice does.
void ClearEntryRows();
// The main menu's failure pause: SoundSignal 2 and a one-second wait.
void AlertPause();
