// ProgramState: the one global record of everything loaded or set during a run, with
// its defaults, and OptionSet, the user's standing options. Subsystems keep their own
// records (data set, parameter table, catalogue, fit result, worlds) next to it.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/files.h"
#include "platform/types.h"
#include "state/data_set.h"
#include "state/evaluator.h"

struct OptionSet {
  bool ErrorsCalculation = true;
  bool AutomaticLogging = true;
  bool Jingle = true;
  Integer PrinterType = 1;
  bool OutputToScreen = true;                   // true = direct
  bool ViewForFit = false;                      // true = graphic
  std::string HomeDirectory = "C:\\Quorvix\\";  // max 80
  std::string DataFileName = "example.dat";     // max 255
  bool XErrorsUsing = false;
  Integer MaxIterCxRand = 10;
  Integer MaxIterCxSimp = 20;
  Integer MaxIterCxGrad = 100;
  Integer MaxIterRand = 100;
  Integer MaxIterSimp = 1000;
  Integer MaxIterGrad = 1000;
};

// The number of additional functions the data-and-fit plot draws.
constexpr int kMoreFunctions = 3;

// A rectangle in user units, in the order XLow, YLow, XHigh, YHigh.
struct Rect4 {
  Extended XLow = 0, YLow = 0, XHigh = 0, YHigh = 0;
};

struct ProgramState {
  std::string Title = "Quorvix";                      // max 80
  std::string ParFileName = "Quorvix.par";            // max 80
  std::string LogFileName = "Quorvix.log";            // max 80
  std::string OptionsFileName = "Quorvix.opt";        // max 80
  std::string FunctionArrayFileName = "Quorvix.fun";  // max 255
  bool DataLoaded = false;
  bool FunctionSelected = false;
  bool QuitRequested = false;
  bool FitDone = false;
  bool LogOpen = false;
  std::unique_ptr<TextWriter> LogFile;
  std::function<void()> LogFailed;  // tells the user that logging stopped
  OptionSet Options;
  Byte SavedCursorStart = 6, SavedCursorEnd = 7;

  Byte ColorNormal = 7;
  Byte ColorStatus = 112;
  Byte ColorHeading = 1;
  Byte ColorBright = 8;
  Byte ColorBlink = 128;
  Integer GraphColor1 = 1, GraphColor2 = 1, GraphColor3 = 1, GraphColor4 = 1, GraphColor5 = 1,
          GraphColor6 = 1, GraphColor7 = 1;
  std::array<Integer, 11> GraphColorTable{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};  // from 1

  // The current function (catalogue letter index 1..17; unset until one is chosen).
  Integer CurrentFunction = 2;
  Evaluator CurrentEvaluator = nullptr;
  std::string CurrentTitle;  // max 50
  Integer CurrentRowCount = 1;

  Rect4 DataExtent, DrawWindow, FitRange;
  Integer Ndf = 1;

  Integer MethodCode = 0;
  bool FitRunning = false;
  bool StopRequested = false;

  Integer GraphDriver = 0;
  Integer GraphMode = 0;

  // Plot preparation: the X' and Y' scale formulas and the points of every curve (the
  // plots keep what they compute from them, plots/plot_data.h).
  std::string XScaleText = "X", YScaleText = "Y";  // max 255
  Integer CurvePoints = 60;

  // The data-and-fit plot's extra curves: catalogue letters drawn with the current
  // values, and up to three letters drawn with the values of their own parameter files
  // (slots 1..3).
  std::string SubFunctionLetters;                                 // max 63
  std::string MoreFunctionLetters;                                // max 3
  std::array<std::string, kMoreFunctions + 1> MoreFunctionFiles;  // max 63 each
  std::array<ParamVector, kMoreFunctions + 1> MoreFunctionParams{};

  // The contour plot: the parameter slots on its axes and its cells per axis.
  Byte ContourXParam = 1, ContourYParam = 2;
  Integer ContourPoints = 16;

  // The minimised-function plot: the slot on the x axis, linear or ln scale, curve points.
  Byte PlotParameter = 1;
  bool PlotLinearScale = true;
  Integer PlotPointCount = 60;
};

ProgramState& State();

// Runs a write to the log when it is open. A write that fails stops logging for the rest
// of the run (LogOpen false, automatic logging off as without a log, the file closed) and
// calls LogFailed; the fault goes no further, so the user's work and screens never depend
// on the log.
void WriteToLog(const std::function<void(TextWriter&)>& write);

// Writes one line to the log when it is open, and hands it to the system.
void LogLine(const std::string& text = {});

// Closes the log at the end of the run, everything written handed to the system.
void CloseLog();
