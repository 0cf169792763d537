/*
 * Checks how choosing a function from the catalogue changes the shared State() and Params(). With
 * reset, the selection sets function, evaluator, title, row count, parameter file name and Ndf,
 * resets the table and then loads the function's file; without reset, evaluator and title change
 * while table, file name and Ndf stay. The tests register the catalogue first, because both the
 * selection and the expected values read it, and point QUORVIX_ROOT or QUORVIX_DATA at folders
 * whose files they control. The last test checks separately how long the function menu is.
 */
#include "model/function_selection.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "function_screens/select_function_menu.h"
#include "model/builtin_functions.h"
#include "model/param_table_text.h"
#include "model/param_test_support.h"
#include "model/selection_test_support.h"
#include "state/data_set.h"
#include "support/test_platform.h"
#include "text/text_fields.h"

namespace {

using namespace param_test;
using namespace selection_test;

constexpr int kGauss = 8;
const std::string kNow = "2026.12.22  9:05";  // the test clock's start

// A drive root with a Gauss parameter file of its own under \Quorvix\Par\.
class GaussRoot {
 public:
  // RegisterCatalogue must have run before this, since the file text takes the Gauss title from
  // the catalogue. root_ is initialised from folder_, so folder_ has to stay declared first.
  GaussRoot() : root_("QUORVIX_ROOT", folder_.Path("")) {
    std::filesystem::create_directories(folder_.Path("Quorvix/Par"));
    ParamTable t;
    ResetParamTable(t);
    t.Name[1] = "m";
    t.Name[2] = "sigma";
    t.Name[3] = "N";
    t.Value[1] = 5;
    t.Value[2] = 1.25L;
    t.Value[3] = 100;
    // A reset leaves the parameters free, so a fixed sigma afterwards can come only from this
    // file.
    t.Free[2] = false;
    t.Name[4] = kChiName;
    WriteFileText(
        folder_.Path("Quorvix/Par/Gauss.par"),
        JoinCrLf(ParamTableLines(t, "Peak work", Catalogue()[kGauss].FunctionTitle, 4, kNow)));
  }
  const ScratchFolder& Folder() const { return folder_; }

 private:
  ScratchFolder folder_;
  EnvOverride root_;
};

void RegisterCatalogue() {
  RegisterBuiltInFunctions(Catalogue());
  RegisterHandEnteredFunction(Catalogue());
}

TEST(SelectFunction, WithResetMakesGaussCurrentAndLoadsItsFileQuietly) {
  TestPlatform p;
  RegisterCatalogue();
  GaussRoot root;
  const std::string log = OpenLog(root.Folder());
  // The fit count has to be set before the selection, which works out Ndf from it.
  Data().FitCount = 10;
  Params().LeftError[1] = 9;  // what an earlier fit left behind
  // Row 6 lies beyond the file's 4 rows, so a 0 there afterwards is the work of the reset, not of
  // the load.
  Params().Value[6] = 6;
  SelectFunction(kGauss, true);

  const ProgramState& s = State();
  EXPECT_EQ(s.CurrentFunction, kGauss);
  EXPECT_EQ(s.CurrentEvaluator, &GaussFunction);
  EXPECT_EQ(s.CurrentTitle, Catalogue()[kGauss].FunctionTitle);
  EXPECT_EQ(s.CurrentRowCount, 4);
  EXPECT_EQ(s.ParFileName, "\\Quorvix\\Par\\Gauss.par");
  // Sigma is fixed in the file but still counts here: Ndf is taken from the row count, 10 - (4 -
  // 1), whatever the Free flags say.
  EXPECT_EQ(s.Ndf, 7);  // 10 fit points less 3 parameters
  const ParamTable& t = Params();
  EXPECT_EQ(t.Name[1], PadRight("m", 10));
  EXPECT_EQ(t.Name[2], PadRight("sigma", 10));
  EXPECT_EQ(t.Name[4], PadRight(kChiName, 10));
  EXPECT_EQ(t.Value[2], 1.25L);
  EXPECT_FALSE(t.Free[2]);
  EXPECT_EQ(t.LeftError[1], 0);  // the table was reset before the load
  EXPECT_EQ(t.Value[6], 0);
  EXPECT_EQ(s.Title, PadRight("Peak work", 62));
  EXPECT_EQ(ScreenRow(25), std::string(80, ' '));  // no message
  EXPECT_EQ(LogText(log), "Parameters loaded from file \\Quorvix\\Par\\Gauss.par\r\n\r\n");
}

TEST(SelectFunction, WithResetSetsNdfToTheFitPointsLessTheParameters) {
  // The installed default files, found through the data folder.
  ScratchFolder emptyRoot;
  const EnvOverride root("QUORVIX_ROOT", emptyRoot.Path(""));
  const EnvOverride data("QUORVIX_DATA", SourceDataDir());
  struct Case {
    int entry;
    Integer fitCount, ndf;
  };
  // Parameters fixed in the default files count too: Polynomial has five of its eight fixed and
  // still gives 20 - 8 = 12. The last case shows that too few points give a negative Ndf, 2 - 3 =
  // -1, which is not raised to 0.
  const Case cases[] = {
      {2, 20, 12},   // Polynomial: 8 parameters
      {4, 20, 17},   // Any Power: 3
      {7, 20, 10},   // Poly*Exp: 10
      {17, 20, 14},  // Gauss1 + Gauss2: 6
      {kGauss, 2, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    TestPlatform p;
    RegisterCatalogue();
    Data().FitCount = c.fitCount;
    SelectFunction(c.entry, true);
    EXPECT_EQ(State().Ndf, c.ndf);
    EXPECT_EQ(State().CurrentRowCount, Catalogue()[c.entry].RowCount);
    EXPECT_EQ(Params().Name[Catalogue()[c.entry].RowCount], PadRight(kChiName, 10));
  }
}

TEST(SelectFunction, WithoutResetChangesOnlyTheEvaluatorAndTitle) {
  TestPlatform p;
  RegisterCatalogue();
  GaussRoot root;
  Data().FitCount = 10;
  SelectFunction(kGauss, true);
  // Values that neither the Gauss file nor the Ndf formula would give, so a reload or a
  // recalculation would show.
  Params().Value[1] = 42;
  State().Ndf = 3;
  MakeFunctionCurrent(16, false);  // Gauss2, as the fit plot draws one peak

  const ProgramState& s = State();
  EXPECT_EQ(s.CurrentFunction, 16);
  EXPECT_EQ(s.CurrentEvaluator, &Gauss2Function);
  EXPECT_EQ(s.CurrentTitle, "         Gauss2");
  EXPECT_EQ(s.CurrentRowCount, 4);
  EXPECT_EQ(s.ParFileName, "\\Quorvix\\Par\\Gauss.par");
  EXPECT_EQ(s.Ndf, 3);
  EXPECT_EQ(Params().Value[1], 42);
}

TEST(SelectFunction, AMissingFileIsReportedAndAskedForAndEscKeepsTheResetTable) {
  TestPlatform p;
  RegisterCatalogue();
  ScratchFolder folder;
  // The scratch folder is empty, so the load finds no file and asks for one; the Esc typed below
  // answers that question.
  Catalogue()[1].ParFile = folder.Path("HandEnt.par");
  Params().Value[1] = 5;
  p.keyboard.Type("<Esc>");
  SelectFunction(1, true);
  EXPECT_EQ(ScreenRow(24), std::string(80, ' '));
  EXPECT_EQ(Params().Value[1], 0);
  // The name as the reset writes it; a loaded table would hold it padded to 10.
  EXPECT_EQ(Params().Name[5], kChiName);
  EXPECT_EQ(State().CurrentRowCount, 5);
  // The alert and the load prompt came first: the error signal sounded.
  ASSERT_GE(p.speaker.tones.size(), 7u);
  EXPECT_EQ(p.speaker.tones[0], 1200u);
}

TEST(FunctionMenuLength, IsTheLastEntryWithMoreThanOneRow) {
  // Zero-initialised, so no entry has more than one row and the length is 0.
  FunctionCatalogue catalogue{};
  EXPECT_EQ(FunctionMenuLength(catalogue), 0);
  RegisterBuiltInFunctions(catalogue);
  RegisterHandEnteredFunction(catalogue);
  EXPECT_EQ(FunctionMenuLength(catalogue), 17);
  // One row is only the chi-square row, without parameters, so entry 17 drops out just as entry 16
  // does with none, and 15 becomes the last.
  catalogue[17].RowCount = 1;
  catalogue[16].RowCount = 0;
  EXPECT_EQ(FunctionMenuLength(catalogue), 15);
  catalogue[3].RowCount = 1;  // a gap inside the list does not shorten it
  EXPECT_EQ(FunctionMenuLength(catalogue), 15);
}

}  // namespace
