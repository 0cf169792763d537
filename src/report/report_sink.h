// The targets of the reports (the screen's is fit_screens/screen_sink.h). The log and
// printer sinks write the plain text of each line followed by CR LF; the printer
// raises fault 160 when it is not ready, the log file fault 101 when a write fails.
#pragma once

#include "platform/files.h"
#include "report/report_text.h"

class ReportSink {
 public:
  virtual ~ReportSink() = default;
  virtual ReportForm Form() const { return ReportForm::File; }
  // Starts a report that needs a page of its own: the screen is cleared, files go on.
  virtual void StartPage() {}
  virtual void WriteLine(const ReportLine& line) = 0;
};

// A text file such as the log; each line is flushed so it survives a crash.
class TextFileSink final : public ReportSink {
 public:
  explicit TextFileSink(TextWriter& file) : file_(file) {}
  void WriteLine(const ReportLine& line) override;

 private:
  TextWriter& file_;
};

class PrinterSink final : public ReportSink {
 public:
  void WriteLine(const ReportLine& line) override;
};

void WriteReport(const ReportText& text, ReportSink& sink);
