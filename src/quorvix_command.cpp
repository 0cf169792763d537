// The quorvix command. `quorvix fit ...` runs here: a program of the engine alone, linked
// statically where the build allows it, so a fit that takes a millisecond is not
// outweighed by loading libraries. Anything else belongs to the full-screen program,
// quorvix-screens beside this one: this process becomes it, keeping its process id, its
// terminal and its open files.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "batch/batch_fit.h"
#include "platform/files.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "fit") == 0)
    return RunBatchFit(std::vector<std::string>(argv + 2, argv + argc), stdout, stderr);
  const std::string program = ProgramFolder() + "/quorvix-screens";
  ::execv(program.c_str(), argv);
  std::fprintf(stderr, "quorvix: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
  return 2;
}
