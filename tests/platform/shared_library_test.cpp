// Libraries loaded when first used: found symbols are the library's own, a missing library
// or symbol is null, and the program itself does not depend on the libraries it loads so.
#include "platform/shared_library.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/test_files.h"

namespace {

TEST(LibrarySymbol, FindsALibrarysFunctionAndNothingWhereThereIsNone) {
  using Cosine = double (*)(double);
  const auto cosine = reinterpret_cast<Cosine>(LibrarySymbol("libm.so.6", "cos"));
  ASSERT_NE(cosine, nullptr);
  EXPECT_EQ(cosine(0.5), std::cos(0.5));
  EXPECT_EQ(LibrarySymbol("libm.so.6", "no_such_function_here"), nullptr);
  EXPECT_EQ(LibrarySymbol("libquorvix-none.so.9", "cos"), nullptr);
}

// A batch fit or a terminal run starts without SDL and cairo and the libraries they bring.
TEST(LibrarySymbol, TheProgramNeedsNeitherSdlNorCairoToStart) {
  const std::string binary = QUORVIX_BINARY;
  const std::string screens = binary.substr(0, binary.rfind('/')) + "/quorvix-screens";
  const std::string needed = CommandOutput("readelf -d '" + screens + "' 2>&1");
  ASSERT_NE(needed.find("(NEEDED)"), std::string::npos) << needed;
  EXPECT_EQ(needed.find("libSDL2"), std::string::npos) << needed;
  EXPECT_EQ(needed.find("libcairo"), std::string::npos) << needed;
}

}  // namespace
