/*
 * Scans the file into a scratch PointRead, takes it over into Data(), then derives the rectangles
 * and the fit selection from the new points.
 */
#include "data/data_load.h"

#include "data/data_extent.h"
#include "data/fit_selection.h"
#include "state/program_state.h"

PointRead LoadDataPoints(TextReader& file, const std::string& name, int maxX,
                         const LineEcho& echo) {
  ProgramState& s = State();
  DataSet& data = Data();
  s.Options.DataFileName = Cut(name, 255);
  const PointRead read = ReadDataPoints(file, data, echo);
  s.DataLoaded = false;
  if (read.outcome == ReadOutcome::kTooMany) return read;
  TakeOverPoints(read, data);
  LogLine("Data loaded from file " + s.Options.DataFileName);
  LogLine();
  if (read.outcome == ReadOutcome::kNoPoints) return read;
  // PointBounds needs a point, hence the return above; SelectFitPoints reads FitRange, so it comes
  // after.
  s.DataExtent = s.DrawWindow = s.FitRange = RectWithMargin(PointBounds(data), maxX);
  SelectFitPoints();
  s.DataLoaded = true;
  return read;
}
