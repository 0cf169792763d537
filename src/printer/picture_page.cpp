/*
 * Chooses page 1 or 0 by the current graphics driver.
 */
#include "printer/picture_page.h"

#include "platform/graph.h"
#include "state/program_state.h"

int PicturePage() { return State().GraphDriver == bgi::kHercMono ? 1 : 0; }
