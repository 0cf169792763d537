// The hard copy of a graphics page on a dot-matrix printer.
// DumpGraphics reads the pixels of `page` (any colour but 0 is ink), makes it the active
// page, and sends the picture band by band in the printer mode `printerType` (1 8-needle
// draft, 2 8-needle double strike, 3 24-needle draft, 4 24-needle high quality; any other
// value prints as 1) through PrinterSend; a printer that is not ready is fault 160.
#pragma once

#include "platform/types.h"

void DumpGraphics(Integer printerType, int page);
