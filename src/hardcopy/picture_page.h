// The graphics page that holds the picture of a plot screen, for DumpGraphics: page 1 on
// the Hercules adapter (graphics mode draws on page 2, which its two pages take as the
// last one, 1), page 0 on every other adapter.
#pragma once

int PicturePage();
