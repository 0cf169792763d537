/*
 * Drives the dialogues that save and load parameter files, and the reader that takes only the
 * values from one, with scripted keys on a test platform. A typical test makes the platform and a
 * scratch folder, chooses a function, sets State().ParFileName and types the keys before the call,
 * because the dialogue takes its input from that script. It then checks the shared Params() and
 * State(), the screen, the log and the tones. A dialogue that wants more keys than were typed
 * throws KeysExhausted, which some tests use to stop it at a known point.
 */
#include "function_screens/param_file_dialogs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "display/console.h"
#include "model/param_file_reader.h"
#include "model/param_table_text.h"
#include "model/param_test_support.h"
#include "platform/fault.h"
#include "support/test_files.h"
#include "support/test_platform.h"
#include "text/format.h"
#include "text/number_text.h"
#include "text/text_fields.h"

namespace {

using namespace param_test;

// Indexes into Catalogue(). The Gauss layout has four rows, three parameters and then chi-square;
// Polynomial has nine, with chi-square last.
constexpr int kGauss = 8, kPolynomial = 2, kLorentz = 11;
const std::string kNow = "2026.12.22  9:05";  // the test clock's start

// The value a number has after a trip through its 13-character text.
Extended ThroughText(Extended x) { return *ConvertReal(FormatReal(x)); }

// The speaker's record of SoundSignal(2): three pairs of tones, then silence.
const std::vector<unsigned> kErrorSignal = {1200, 1600, 1200, 1600, 1200, 1600, 0};

// Gives the code of the RunTimeFault that work raises, or 0 if it runs to its end. An exception of
// another type passes through to the test.
Word FaultOf(const std::function<void()>& work) {
  try {
    work();
  } catch (const RunTimeFault& f) {
    return f.code();
  }
  return 0;
}

// A Gauss table with every kind of number, a fixed slot and a renamed one.
void FillGaussTable() {
  ParamTable& t = Params();
  t.Name[1] = "m";
  t.Value[1] = 3.14159265L;
  t.StartStep[1] = 0.25L;
  t.Free[2] = false;
  t.Value[2] = -0.0005L;
  t.Accuracy[2] = 1E-7L;
  t.Name[3] = "height";
  t.Value[3] = 12345.678L;
  t.LowerBound[3] = 0;
  t.UpperBound[3] = 9.87654E30L;
  t.Accuracy[4] = 0.002L;
}

// Uses a table of its own, so the global one stays as it is. The second line of the text is
// functionTitle, which a load compares with the current title; the slots hold 1, 2 and 3, so a
// loaded value tells which row it came from.
std::string GaussFileText(const std::string& functionTitle) {
  ParamTable t;
  ResetParamTable(t);
  t.Value[1] = 1;
  t.Value[2] = 2;
  t.Value[3] = 3;
  t.Name[4] = kChiName;
  return JoinCrLf(ParamTableLines(t, "Gauss work", functionTitle, 4, kNow));
}

TEST(SaveParamFile, WritesTheTableInTheFileLayoutAndLogsIt) {
  TestPlatform p;
  ScratchFolder folder;
  ChooseFunctionForTest(kGauss);
  FillGaussTable();
  const std::string log = OpenLog(folder);
  State().ParFileName = folder.Path("peak.par");
  // Enter accepts the offered name, which is ParFileName. No such file exists yet, so no overwrite
  // question follows and one key is enough.
  p.keyboard.Type("<Enter>");
  SaveParamFile();
  const auto lines = ParamTableLines(Params(), "Quorvix", State().CurrentTitle, 4, kNow);
  EXPECT_EQ(FileText(folder.Path("peak.par")), JoinCrLf(lines));
  EXPECT_EQ(LogText(log), "Parameters saved to file " + folder.Path("peak.par") + "\r\n\r\n");
  EXPECT_EQ(
      ScreenRow(25),
      PadRight(" Parameters succesfully saved to file: `" + folder.Path("peak.par") + "'.", 80));
}

TEST(ParamFile, SaveAndLoadGiveBackTheTable) {
  const std::string titles[] = {
      "Peak fit", std::string(70, 'x'),        // cut to 62 characters on the way back
      "Widmo \x8E\x99 \xE3\xFD \xB0\xDB end",  // code page 437 bytes survive
  };
  for (const std::string& title : titles) {
    TestPlatform p;
    ScratchFolder folder;
    ChooseFunctionForTest(kGauss);
    FillGaussTable();
    State().Title = title;
    State().ParFileName = folder.Path("peak.par");
    p.keyboard.Type("<Enter>");
    SaveParamFile();
    const ParamTable saved = Params();

    ResetParamTable(Params());
    Params().LeftError[1] = 7;  // columns a load does not touch
    Params().Value[4] = 99;
    State().Title = "other";
    // Wipes the message of the save, so that a blank row 25 at the end shows that the load wrote
    // nothing there.
    Con().ClrScr();
    LoadParamFile(true);

    const ParamTable& t = Params();
    // The title is padded to 64 characters and 62 are taken back: "Peak fit" returns with 54
    // blanks behind it, the 70 x's return as 62.
    EXPECT_EQ(State().Title, PadRight(title, 64).substr(0, 62));
    for (int i = 1; i <= 3; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(t.Name[i], PadRight(saved.Name[i], 10));
      EXPECT_EQ(t.Free[i], saved.Free[i]);
      // The text holds only 13 characters of a number, so the loaded value is compared with the
      // saved one after the same conversion.
      EXPECT_EQ(t.Value[i], ThroughText(saved.Value[i]));
      EXPECT_EQ(t.StartStep[i], ThroughText(saved.StartStep[i]));
      EXPECT_EQ(t.Accuracy[i], ThroughText(saved.Accuracy[i]));
      EXPECT_EQ(t.LowerBound[i], ThroughText(saved.LowerBound[i]));
      EXPECT_EQ(t.UpperBound[i], ThroughText(saved.UpperBound[i]));
    }
    EXPECT_EQ(t.Name[4], PadRight(kChiName, 10));
    EXPECT_EQ(t.Accuracy[4], 0.002L);
    EXPECT_EQ(t.LeftError[1], 7);
    EXPECT_EQ(t.Value[4], 99);
    EXPECT_EQ(ScreenRow(25), std::string(80, ' '));  // quiet: no message
  }
}

TEST(LoadParamFile, ReadsNothingAfterTheChiSquareLineOfTheCurrentLayout) {
  TestPlatform p;
  ScratchFolder folder;
  // Were the added line read as a fifth row, "x" would stand where a number is due and the load
  // would raise kInvalidNumeric.
  WriteFileText(folder.Path("g.par"), GaussFileText("Gauss") + "D         free x y z\r\n");
  ChooseFunctionForTest(kGauss);
  State().ParFileName = folder.Path("g.par");
  LoadParamFile(true);
  EXPECT_EQ(Params().Value[3], 3);
  EXPECT_EQ(Params().Name[4], PadRight(kChiName, 10));
  EXPECT_EQ(Params().Name[5], "E");  // beyond the layout: untouched
}

TEST(LoadParamFile, ReadsNumbersInFreeFormat) {
  // A slot has a name of 10 characters, a status of 5 and five numbers, the first being the value
  // and the fifth the upper bound; the chi-square line has a name and its accuracy. Numbers may
  // run over line ends: in the first case 1.5 stands below the name line and 7 three lines further
  // down.
  struct Case {
    const char* what;
    std::string slotLines;  // lines 4 and after of a Gauss file
    // True only for the exact text "free "; "FREE" and the missing status of a name line cut short
    // both make the slot fixed.
    bool free;
    Extended value, upper, chiAccuracy;
  } cases[] = {
      {"numbers spread over lines, LF ends",
       "A         free \n   1.5\n\n -0.5 -1E-4 -1E6\n\t7\nB         free 0 0 0 0 0\n"
       "C         free 0 0 0 0 0\nchi       0.5\n",
       true, 1.5L, 7, 0.5L},
      {"a status other than \"free \" is fixed, case counts",
       "A         FREE 2 0 0 0 9 trailing words are skipped\r\nB         free 0 0 0 0 0\r\n"
       "C         free 0 0 0 0 0\r\nchi        .25",
       false, 2, 9, 0.25L},
      {"a short name line ends the fields; numbers follow on the next lines",
       "A\r\n3 0 0 0 4\r\nB         free 0 0 0 0 0\r\nC         free 0 0 0 0 0\r\nchi\r\n-2", false,
       3, 4, -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestPlatform p;
    ScratchFolder folder;
    WriteFileText(folder.Path("g.par"), "title\r\nGauss\r\nheading\r\n" + c.slotLines);
    ChooseFunctionForTest(kGauss);
    State().ParFileName = folder.Path("g.par");
    LoadParamFile(true);
    EXPECT_EQ(Params().Free[1], c.free);
    EXPECT_EQ(Params().Value[1], c.value);
    EXPECT_EQ(Params().UpperBound[1], c.upper);
    EXPECT_EQ(Params().Accuracy[4], c.chiAccuracy);
    EXPECT_EQ(State().Title, "title");
  }
}

TEST(LoadParamFile, ATitleThatFitsNeitherWayIsAlertedAndLoadedAllTheSame) {
  const std::string gaussTitle = "Gauss         y=N/\xFB(2\xE3)\xE5*Exp(-(x-m)\xFD/2\xE5\xFD)";
  struct Case {
    std::string stored;  // line 2 of the file
    // Set where neither title contains the other: "Gauss y=" has one blank where the current title
    // has nine, so the common first word does not help it.
    bool alert;
  } cases[] = {
      {gaussTitle, false},
      {"Gauss", false},  // contained in the current title
      {"", false},       // the empty title is contained in every title
      {gaussTitle + " and a longer text after the first 40 characters", false},
      {"Gauss y=", true},
      {"Lorentz       y=N/\xE3*b/(b\xFD+(x-m)\xFD)", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    TestPlatform p;
    ScratchFolder folder;
    WriteFileText(folder.Path("g.par"), GaussFileText(c.stored));
    ChooseFunctionForTest(kGauss);
    State().ParFileName = folder.Path("g.par");
    LoadParamFile(true);
    const std::string row25 =
        c.alert ? PadRight(" ERROR !!!  Parameters for " + c.stored.substr(0, 40), 80)
                : std::string(80, ' ');
    EXPECT_EQ(ScreenRow(25), row25);
    if (c.alert) {
      EXPECT_EQ(AttrAt(1, 25), 7 + 8 + 128);
    }
    EXPECT_EQ(Params().Value[2], 2);
  }
}

TEST(TitlesContainOneAnother, EitherWayAndTheEmptyTitle) {
  struct Case {
    const char *a, *b;
    bool fit;
  } cases[] = {
      {"Gauss", "Gauss         y=", true},
      {"Gauss         y=", "Gauss", true},
      {"", "Lorentz", true},
      {"Lorentz", "", true},
      {"Gauss1           ", "Gauss1 + Gauss2", false},
      {"gauss", "Gauss", false},
  };
  for (const auto& c : cases) EXPECT_EQ(TitlesContainOneAnother(c.a, c.b), c.fit) << c.a;
}

// A file that cannot be read to its end: the fault is raised and the table and the title
// stay as they were before the load.
TEST(LoadParamFile, AFailedReadLeavesTheTableAndTitleAsTheyWere) {
  const std::string gaussFile = GaussFileText("Gauss");
  ParamTable poly;
  ResetParamTable(poly);
  poly.Name[9] = kChiName;
  // The rows follow the Polynomial layout but the stored title is "Gauss", so a Gauss load finds a
  // fitting title and fails only at the rows.
  const std::string polyFile = JoinCrLf(ParamTableLines(poly, "p", "Gauss", 9, kNow));
  struct Case {
    const char* what;
    std::string text;
    int function;
    // Nine rows wanted from a file of four give kReadError at the end of the text, but
    // kInvalidNumeric where other text follows. "1,5" fails because a comma is no decimal sign.
    Word fault;
  } cases[] = {
      {"a Gauss file read for Polynomial ends too early", gaussFile, kPolynomial,
       fault::kReadError},
      {"a Gauss file read for Polynomial runs into text", gaussFile + "end of parameters\r\n",
       kPolynomial, fault::kInvalidNumeric},
      // Read by the Gauss layout, the line of D stands where the chi-square line should:
      // its status "free " is read as the chi-square accuracy.
      {"a Polynomial file read for Gauss", polyFile, kGauss, fault::kInvalidNumeric},
      {"a number with a decimal comma",
       "t\r\nGauss\r\nh\r\nA         free 1 2 3 4 5\r\nB         free 1,5 0 0 0 0\r\n", kGauss,
       fault::kInvalidNumeric},
      {"an empty file", "", kGauss, fault::kReadError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestPlatform p;
    ScratchFolder folder;
    const std::string log = OpenLog(folder);
    WriteFileText(folder.Path("bad.par"), c.text);
    ChooseFunctionForTest(c.function);
    State().CurrentTitle = "Gauss";
    // A mark unlike the reset value 0, so a load that wrote slot 1 before it failed would be
    // noticed.
    Params().Value[1] = 42;
    const ParamTable before = Params();
    State().ParFileName = folder.Path("bad.par");
    EXPECT_EQ(FaultOf([] { LoadParamFile(true); }), c.fault);
    for (int i = 1; i <= kParamSlots; ++i) {
      EXPECT_EQ(Params().Name[i], before.Name[i]);
      EXPECT_EQ(Params().Free[i], before.Free[i]);
      EXPECT_EQ(Params().Value[i], before.Value[i]);
      EXPECT_EQ(Params().Accuracy[i], before.Accuracy[i]);
      EXPECT_EQ(Params().UpperBound[i], before.UpperBound[i]);
    }
    EXPECT_EQ(State().Title, "Quorvix");
    EXPECT_EQ(LogText(log), "");  // the load is not noted
  }
}

TEST(LoadParamFile, AMissingQuietFileIsAlertedAndAskedFor) {
  TestPlatform p;
  ScratchFolder folder;
  WriteFileText(folder.Path("Gauss.par"), GaussFileText("Gauss"));
  ChooseFunctionForTest(kGauss);
  // The name lacks its last letter. In the entry that follows the alert, End goes behind the
  // offered text and r completes it to Gauss.par.
  State().ParFileName = folder.Path("Gauss.pa");
  p.keyboard.Type("<End>r<Enter>");
  // The load was asked for, so the editor opens after it and waits for keys.
  EXPECT_THROW(LoadParamFile(true), KeysExhausted);
  EXPECT_EQ(std::vector<unsigned>(p.speaker.tones.begin(), p.speaker.tones.begin() + 7),
            kErrorSignal);
  EXPECT_EQ(Params().Value[3], 3);
  EXPECT_EQ(State().ParFileName, folder.Path("Gauss.par"));
  EXPECT_EQ(Catalogue()[kGauss].ParFile, Cut(folder.Path("Gauss.par"), 50));
  EXPECT_EQ(ScreenRow(5), PadRight(kParamHeading, 80));  // the editor's screen
}

TEST(LoadParamFile, EscInTheNameEntryKeepsTheResetTable) {
  TestPlatform p;
  ScratchFolder folder;
  ChooseFunctionForTest(kGauss);
  State().ParFileName = folder.Path("missing.par");
  // The missing file leads to the name entry, and Esc leaves it without opening the editor;
  // otherwise the call would end in KeysExhausted.
  p.keyboard.Type("<Esc>");
  LoadParamFile(true);
  EXPECT_EQ(Params().Value[1], 0);
  EXPECT_EQ(Params().Name[1], "A");
  EXPECT_EQ(ScreenRow(24), std::string(80, ' '));
  EXPECT_EQ(ScreenRow(25), std::string(80, ' '));
  // A cancelled entry leaves the catalogue's path alone, so missing.par is not remembered.
  EXPECT_EQ(Catalogue()[kGauss].ParFile, "\\Quorvix\\Par\\Gauss.par");
}

TEST(LoadParamFile, TheMenuEntryAsksReportsAndOpensTheEditor) {
  TestPlatform p;
  ScratchFolder folder;
  const std::string log = OpenLog(folder);
  WriteFileText(folder.Path("g.par"), GaussFileText("Gauss"));
  ChooseFunctionForTest(kGauss);
  State().ParFileName = folder.Path("g.par");
  // With false the name is asked for even though the file exists. Enter accepts it, and the editor
  // then waits for a key that the script lacks.
  p.keyboard.Type("<Enter>");
  EXPECT_THROW(LoadParamFile(false), KeysExhausted);
  EXPECT_EQ(Params().Value[2], 2);
  EXPECT_EQ(State().Title, PadRight("Gauss work", 62));
  EXPECT_EQ(ScreenRow(1).substr(0, 10), "Gauss work");
  // The row of slot 2: after the 10 characters of the name come the 5 of "free " and the 13 of the
  // number, 18 in all.
  EXPECT_EQ(ScreenRow(8).substr(10, 18), "free      2.000000");
  EXPECT_EQ(LogText(log), "Parameters loaded from file " + folder.Path("g.par") + "\r\n\r\n");
}

TEST(SaveParamFile, AnsweringNoAsksAgainAndEscCancels) {
  TestPlatform p;
  ScratchFolder folder;
  WriteFileText(folder.Path("old.par"), "old contents\r\n");
  ChooseFunctionForTest(kGauss);
  State().ParFileName = folder.Path("old.par");
  p.keyboard.Type("<Enter>n<Esc>");
  SaveParamFile();
  EXPECT_EQ(FileText(folder.Path("old.par")), "old contents\r\n");
  EXPECT_EQ(ScreenRow(24), std::string(80, ' '));
  EXPECT_EQ(ScreenRow(25), std::string(80, ' '));
  // Enter takes old.par, n declines to overwrite it, and Esc leaves the entry that comes back. An
  // unread Esc would mean that the dialogue ended at n.
  EXPECT_EQ(p.keyboard.Left(), 0u);
}

TEST(SaveParamFile, AnsweringYesReplacesTheFile) {
  TestPlatform p;
  ScratchFolder folder;
  WriteFileText(folder.Path("old.par"), "old contents\r\n");
  ChooseFunctionForTest(kGauss);
  State().ParFileName = folder.Path("old.par");
  p.keyboard.Type("<Enter>Y");
  SaveParamFile();
  EXPECT_EQ(FileText(folder.Path("old.par")).substr(0, 7), "Quorvix");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path("")), {}), 1);
}

TEST(SaveParamFile, APathThatCannotBeCreatedIsAlertedAndAskedAgain) {
  TestPlatform p;
  ScratchFolder folder;
  ChooseFunctionForTest(kGauss);
  State().ParFileName = folder.Path("no-such-folder/x.par");
  p.keyboard.Type("<Enter>");
  // The file cannot be created in a missing folder, so the dialogue returns to the name entry,
  // where the script ends.
  EXPECT_THROW(SaveParamFile(), KeysExhausted);
  EXPECT_EQ(std::vector<unsigned>(p.speaker.tones.begin(), p.speaker.tones.begin() + 7),
            kErrorSignal);
  EXPECT_EQ(ScreenRow(25).substr(0, 37), " Enter file name to save parameters. ");
  EXPECT_FALSE(std::filesystem::exists(folder.Path("no-such-folder")));
}

TEST(SaveParamFile, AWriteThatFailsPartWayKeepsTheOldFile) {
  TestPlatform p;
  ScratchFolder folder;
  const std::string old = GaussFileText("Gauss");  // 500 bytes and more
  WriteFileText(folder.Path("peak.par"), old);
  ChooseFunctionForTest(kGauss);
  State().ParFileName = folder.Path("peak.par");
  p.keyboard.Type("<Enter>y");
  Word code;
  {
    // 100 bytes are far fewer than a Gauss file needs, so the write fails after it has begun. The
    // inner block ends the limit before the checks.
    FileSizeLimit limit(100);
    code = FaultOf([] { SaveParamFile(); });
  }
  EXPECT_EQ(code, fault::kWriteError);
  EXPECT_EQ(FileText(folder.Path("peak.par")), old);
  // A count of 1 means that no partly written file was left beside the old one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path("")), {}), 1);
}

TEST(ReadMoreFunctionParams, ReadsOnlyTheValuesOfAFittingFile) {
  TestPlatform p;
  ScratchFolder folder;
  ChooseFunctionForTest(kGauss);
  WriteFileText(folder.Path("g.par"), GaussFileText("Gauss"));
  ParamVector values{};
  // The count of 4 passed below includes the chi-square row, so slots 1 to 3 are filled and this
  // mark in slot 4 must survive.
  values[4] = 44;
  EXPECT_TRUE(ReadMoreFunctionParams(folder.Path("g.par"), 'H', State().CurrentTitle, 4, values));
  EXPECT_EQ(values[1], 1);
  EXPECT_EQ(values[3], 3);
  EXPECT_EQ(values[4], 44);
  EXPECT_EQ(Params().Value[1], 0);  // the table and the title are not touched
  EXPECT_EQ(State().Title, "Quorvix");
  EXPECT_EQ(ScreenRow(25), std::string(80, ' '));
}

TEST(ReadMoreFunctionParams, AMissingOrForeignFileIsAlertedAndNotRead) {
  struct Case {
    const char* name;
    std::string alert;
  } cases[] = {
      {"missing.par", " File @missing.par for \"K\" function do not exist !!! "},
      {"g.par", " ERROR !!!  Parameters for Gauss"},
  };
  for (const auto& c : cases) {
    TestPlatform p;
    ScratchFolder folder;
    // With Lorentz current the Gauss file is foreign. Here the mismatch stops the read, whereas
    // LoadParamFile gives the same alert and loads all the same.
    ChooseFunctionForTest(kLorentz);
    WriteFileText(folder.Path("g.par"), GaussFileText("Gauss"));
    ParamVector values{};
    values[1] = 5;
    const std::string name = folder.Path(c.name);
    EXPECT_FALSE(ReadMoreFunctionParams(name, 'K', State().CurrentTitle, 4, values));
    std::string alert = c.alert;
    // The @ stands for the scratch folder's path, which is known only once the folder exists.
    if (const auto at = alert.find('@'); at != std::string::npos)
      alert.replace(at, 1, folder.Path(""));
    EXPECT_EQ(ScreenRow(25), PadRight(alert, 80)) << c.name;
    EXPECT_EQ(values[1], 5);
  }
}

TEST(ReadMoreFunctionParams, AnUnreadableNumberIsAFaultAndLeavesTheValues) {
  TestPlatform p;
  ScratchFolder folder;
  // Row A is readable and would give 1; the x in row B faults after it. That values[1] is still 5
  // shows that nothing is handed over until the reading has succeeded.
  WriteFileText(folder.Path("g.par"),
                "t\r\nGauss\r\nh\r\nA         free 1 2 3 4 5\r\nB         free x 0 0 0 0\r\n");
  ParamVector values{};
  values[1] = 5;
  EXPECT_EQ(FaultOf([&] { ReadMoreFunctionParams(folder.Path("g.par"), 'H', "Gauss", 4, values); }),
            fault::kInvalidNumeric);
  EXPECT_EQ(values[1], 5);
}

}  // namespace
