// The reports on screen: each piece at the console's cursor in its colour (ColorNormal,
// ColorNormal + ColorBright, ColorHeading + ColorBright), lines ended as the console ends
// them, so an 80-character line leaves the row below it blank.
#pragma once

#include "report/report_sink.h"

class ScreenSink final : public ReportSink {
 public:
  ReportForm Form() const override { return ReportForm::Screen; }
  // Makes the whole screen the text window and clears it.
  void StartPage() override;
  void WriteLine(const ReportLine& line) override;
};
