// The default parameter files installed for the built-in functions and the typed formula.
// The table below is their source: running this test with QUORVIX_WRITE_PAR_FILES=1
// writes them into share/quorvix/ of the source tree (Quorvix/Par/ for the built-in
// functions, HandEnt.par beside it); otherwise it checks that the installed files match
// the table byte for byte and that every function loads its file quietly.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "function_screens/param_file_dialogs.h"
#include "model/param_table_text.h"
#include "model/param_test_support.h"
#include "support/test_files.h"
#include "support/test_platform.h"
#include "text/format.h"
#include "text/number_text.h"
#include "text/text_fields.h"

namespace {

using namespace param_test;

constexpr Extended kStep = -0.5L, kAccuracy = -0.0001L, kLow = -1E6L, kHigh = 1E6L;
constexpr Extended kTiny = 1E-6L;  // lower bound of widths and rates that must stay > 0
const std::string kFileDate = "2026.01.01  0:00";

struct SlotDefaults {
  const char* name;
  bool free;
  Extended value;
  Extended low = kLow, high = kHigh;
};

struct FileDefaults {
  int entry;                  // the first catalogue entry that uses the file
  const char* functionTitle;  // line 2; empty: the entry's title
  std::vector<SlotDefaults> slots;
  bool anyTitle = false;  // line 2 empty: the file fits whatever formula is typed
};

// Start values from which a fit of data of ordinary size can start: a unit peak at 0, the
// low orders of series free and the high orders fixed at 0, rates and widths kept > 0.
const std::vector<FileDefaults> kFiles = {
    // The typed formula's A to D as the reset table has them.
    {1, "", {{"A", true, 0}, {"B", true, 0}, {"C", true, 0}, {"D", true, 0}}, true},
    {2,
     "",
     {{"a0", true, 1},
      {"a1", true, 1},
      {"a2", true, 0},
      {"a3", false, 0},
      {"a4", false, 0},
      {"a5", false, 0},
      {"a6", false, 0},
      {"a7", false, 0}}},
    {3,
     "",
     {{"a0", true, 1},
      {"a1", true, 1},
      {"a2", false, 0},
      {"a3", false, 0},
      {"a4", false, 0},
      {"a5", false, 0},
      {"m", false, 0},
      {"b", false, 1, kTiny}}},
    {4, "", {{"m", true, 0}, {"a", true, 1}, {"p", true, 1, -100, 100}}},
    {5, "", {{"b1", true, 1, 0}, {"N1", true, 1}, {"b2", true, 0.1L, 0}, {"N2", true, 1}}},
    {6,
     "",
     {{"a0", true, 1},
      {"a1", false, 0},
      {"a2", false, 0},
      {"a3", false, 0},
      {"a4", false, 0},
      {"a5", false, 0},
      {"m", true, 0},
      {"b", true, 1, 0},
      {"p", false, 2, kTiny, 100}}},
    {7,
     "",
     {{"a0", true, 1},
      {"a1", false, 0},
      {"a2", false, 0},
      {"a3", false, 0},
      {"a4", false, 0},
      {"b0", false, 0},
      {"b1", true, 0},
      {"b2", true, -1},
      {"b3", false, 0},
      {"b4", false, 0}}},
    // Near the peak of the bundled example.dat, so every method starts well there.
    {8, "", {{"m", true, 5}, {"sigma", true, 1, kTiny}, {"N", true, 50, 0}}},
    {9, "", {{"a", true, 1}, {"b", true, 1}, {"c", true, 0.5L}}},
    {10, "", {{"m", true, 0}, {"sigma", true, 1, kTiny}, {"a", true, 0}, {"N", true, 1}}},
    {11, "", {{"m", true, 0}, {"b", true, 1, kTiny}, {"N", true, 1}}},
    {12, "", {{"A", true, 1}, {"B", true, 0}, {"C", true, 0}}},
    {13, "", {{"m", false, 0}, {"b", false, 1}, {"c", true, 1, kTiny}, {"N", true, 1}}},
    {14, "", {{"b", true, 1, kTiny}, {"p", true, 2, kTiny, 100}, {"N", true, 1}}},
    // Shared by Gauss1, Gauss2 and their sum: "Gauss" lies in all three titles.
    {15,
     "Gauss",
     {{"m1", true, -1},
      {"sigma1", true, 1, kTiny},
      {"N1", true, 1, 0},
      {"m2", true, 1},
      {"sigma2", true, 1, kTiny},
      {"N2", true, 1, 0}}},
};

void RegisterCatalogue() {
  RegisterBuiltInFunctions(Catalogue());
  RegisterHandEnteredFunction(Catalogue());
}

std::filesystem::path SourceDataDir() {
  return std::filesystem::path(QUORVIX_SOURCE_DIR) / "share" / "quorvix";
}

// "\Quorvix\Par\Gauss.par" is installed as Quorvix/Par/Gauss.par of the data folder,
// "HandEnt.par", a name without a folder, at its top.
std::filesystem::path InstalledFile(const std::string& parFile) {
  std::string relative = parFile[0] == '\\' ? parFile.substr(1) : parFile;
  for (char& c : relative) {
    if (c == '\\') c = '/';
  }
  return SourceDataDir() / relative;
}

ParamTable TableOf(const FileDefaults& file) {
  ParamTable t;
  ResetParamTable(t);
  int i = 1;
  for (const SlotDefaults& slot : file.slots) {
    t.Name[i] = slot.name;
    t.Free[i] = slot.free;
    t.Value[i] = slot.value;
    t.StartStep[i] = kStep;
    t.Accuracy[i] = kAccuracy;
    t.LowerBound[i] = slot.low;
    t.UpperBound[i] = slot.high;
    ++i;
  }
  t.Name[i] = kChiName;
  t.Accuracy[i] = kAccuracy;
  return t;
}

std::string FileTextOf(const FileDefaults& file) {
  const CatalogueEntry& e = Catalogue()[file.entry];
  const std::string title =
      file.anyTitle ? "" : (*file.functionTitle ? file.functionTitle : e.FunctionTitle);
  return JoinCrLf(ParamTableLines(TableOf(file), "Quorvix", title, e.RowCount, kFileDate));
}

const FileDefaults& DefaultsOfEntry(int k) {
  const std::string& parFile = Catalogue()[k].ParFile;
  for (const FileDefaults& file : kFiles) {
    if (Catalogue()[file.entry].ParFile == parFile) return file;
  }
  throw std::logic_error("no default file for entry " + std::to_string(k));
}

TEST(DefaultParamFiles, MatchTheirTable) {
  RegisterCatalogue();
  const bool write = std::getenv("QUORVIX_WRITE_PAR_FILES") != nullptr;
  for (const FileDefaults& file : kFiles) {
    const CatalogueEntry& e = Catalogue()[file.entry];
    SCOPED_TRACE(e.ParFile);
    ASSERT_EQ(static_cast<int>(file.slots.size()), e.RowCount - 1);
    const std::filesystem::path path = InstalledFile(e.ParFile);
    if (write) {
      std::filesystem::create_directories(path.parent_path());
      WriteFileText(path.string(), FileTextOf(file));
    }
    EXPECT_EQ(FileText(path.string()), FileTextOf(file))
        << "rerun with QUORVIX_WRITE_PAR_FILES=1 to write the files";
  }
}

TEST(DefaultParamFiles, EveryBuiltInFunctionLoadsItsFileWithoutAMessage) {
  ScratchFolder emptyRoot;  // no user copies: the installed files are found
  const EnvOverride root("QUORVIX_ROOT", emptyRoot.Path(""));
  const EnvOverride data("QUORVIX_DATA", SourceDataDir().string());
  for (int k = 2; k <= kCatalogueSize; ++k) {
    SCOPED_TRACE(k);
    TestPlatform p;
    ScratchFolder folder;
    const std::string log = OpenLog(folder);
    ChooseFunctionForTest(k);
    LoadParamFile(true);  // a message or a question would wait for keys and throw
    EXPECT_EQ(ScreenRow(25), std::string(80, ' '));
    EXPECT_EQ(LogText(log), "Parameters loaded from file " + Catalogue()[k].ParFile + "\r\n\r\n");
    EXPECT_EQ(State().Title, PadRight("Quorvix", 62));

    const ParamTable expected = TableOf(DefaultsOfEntry(k));
    const ParamTable& t = Params();
    const int n = State().CurrentRowCount;
    for (int i = 1; i < n; ++i) {
      EXPECT_EQ(t.Name[i], PadRight(expected.Name[i], 10)) << i;
      EXPECT_EQ(t.Free[i], expected.Free[i]) << i;
      EXPECT_EQ(t.Value[i], *ConvertReal(FormatReal(expected.Value[i]))) << i;
      EXPECT_LE(t.LowerBound[i], t.Value[i]) << i;
      EXPECT_LE(t.Value[i], t.UpperBound[i]) << i;
    }
    EXPECT_EQ(t.Name[n], PadRight(kChiName, 10));
    // The start values can be evaluated over positive x.
    for (Extended x : {0.5L, 1.5L, 2.5L, 3.5L}) {
      EXPECT_NO_THROW(State().CurrentEvaluator(x, t.Value)) << x;
    }
  }
}

// A formula typed for entry A finds the installed HandEnt.par: no message, no question,
// the parameters A to D free at 0 as after a reset, whatever the formula.
TEST(DefaultParamFiles, ATypedFormulaLoadsTheHandEnteredFileWithoutAMessage) {
  ScratchFolder emptyRoot;
  const EnvOverride root("QUORVIX_ROOT", emptyRoot.Path(""));
  const EnvOverride data("QUORVIX_DATA", SourceDataDir().string());
  for (const char* formula : {"A+B*X", "SQR(X-A)*C+D*EXP(-B*X)"}) {
    SCOPED_TRACE(formula);
    TestPlatform p;
    ScratchFolder folder;  // the current folder holds no HandEnt.par of the user's
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(folder.Dir());
    const std::string log = OpenLog(folder);
    ChooseFunctionForTest(kHandEnteredEntry);
    State().CurrentTitle = formula;
    LoadParamFile(true);
    std::filesystem::current_path(old);
    EXPECT_EQ(ScreenRow(25), std::string(80, ' '));
    EXPECT_EQ(LogText(log), "Parameters loaded from file HandEnt.par\r\n\r\n");
    ParamTable reset;
    ResetParamTable(reset);
    const ParamTable& t = Params();
    for (int i = 1; i <= 4; ++i) {
      EXPECT_EQ(t.Name[i], PadRight(reset.Name[i], 10)) << i;
      EXPECT_TRUE(t.Free[i]) << i;
      EXPECT_EQ(t.Value[i], 0) << i;
      EXPECT_EQ(t.StartStep[i], reset.StartStep[i]) << i;
      EXPECT_EQ(t.Accuracy[i], reset.Accuracy[i]) << i;
      EXPECT_EQ(t.LowerBound[i], reset.LowerBound[i]) << i;
      EXPECT_EQ(t.UpperBound[i], reset.UpperBound[i]) << i;
    }
    EXPECT_EQ(t.Name[5], PadRight(kChiName, 10));
    EXPECT_EQ(t.Accuracy[5], reset.Accuracy[5]);
  }
}

}  // namespace
