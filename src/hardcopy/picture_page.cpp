/*
 * Tests the driver at each call; no page number is stored.
 */
#include "hardcopy/picture_page.h"

#include "display/graph.h"
#include "state/program_state.h"

int PicturePage() { return State().GraphDriver == bgi::kHercMono ? 1 : 0; }
