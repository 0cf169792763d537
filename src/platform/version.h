// The program's version, as the build names it ("0.1.0").
#pragma once

const char* ProgramVersion();
