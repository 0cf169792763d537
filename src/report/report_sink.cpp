/*
 * Passes a report on line by line, in order; the file and printer targets drop the inks.
 */
#include "report/report_sink.h"

#include "platform/services.h"

void TextFileSink::WriteLine(const ReportLine& line) {
  file_.WriteLn(PlainLine(line));
  file_.Flush();
}

void PrinterSink::WriteLine(const ReportLine& line) { PrinterSend(PlainLine(line) + "\r\n"); }

void WriteReport(const ReportText& text, ReportSink& sink) {
  for (const ReportLine& line : text) sink.WriteLine(line);
}
