/*
 * Computes picture sizes in pixels or cells and the cell where each starts, by arithmetic alone.
 * FitSixel and FitCells work independently, while FitTextCells first cuts the area down to the
 * pixel limit and then relies on FitCells. Start cells round down when the spare space is odd.
 */
#include "terminal/picture_fit.h"

#include <algorithm>
#include <cmath>

SixelFit FitSixel(int width, int height, int columns, int rows, int cellWidth, int cellHeight,
                  PixelSize limit) {
  SixelFit fit;
  if (width <= 0 || height <= 0 || columns <= 0 || rows <= 0) return fit;
  const int areaWidth = columns * cellWidth, areaHeight = rows * cellHeight;
  const int fitWidth = std::min(areaWidth, limit.width);
  const int fitHeight = std::min(areaHeight, limit.height);
  // Integer division gives 0 when a side doesn't fit, which selects shrinking: 640x480 in
  // 1400x1000 gives factor 2, in 320x400 it gives 0 and then scale 0.5, so 320x240.
  const int factor = std::min(fitWidth / width, fitHeight / height);
  if (factor >= 1) {
    fit.width = width * factor, fit.height = height * factor;
  } else {
    const double scale =
        std::min(static_cast<double>(fitWidth) / width, static_cast<double>(fitHeight) / height);
    fit.width = std::clamp(static_cast<int>(width * scale), 1, fitWidth);
    fit.height = std::clamp(static_cast<int>(height * scale), 1, fitHeight);
  }
  fit.column = (areaWidth - fit.width) / 2 / cellWidth;
  fit.row = (areaHeight - fit.height) / 2 / cellHeight;
  return fit;
}

CellBox FitCells(int width, int height, int columns, int rows, int cellWidth, int cellHeight,
                 int minColumns) {
  if (width <= 0 || height <= 0 || columns <= 0 || rows <= 0) return {0, 0, columns, rows};
  const double scale = std::min(static_cast<double>(columns) * cellWidth / width,
                                static_cast<double>(rows) * cellHeight / height);
  CellBox box;
  // The inner min keeps the lower bound from passing columns, as std::clamp requires.
  box.columns = std::clamp(static_cast<int>(std::lround(width * scale / cellWidth)),
                           std::min(std::max(minColumns, 1), columns), columns);
  box.rows = std::clamp(static_cast<int>(std::lround(height * scale / cellHeight)), 1, rows);
  box.column = (columns - box.columns) / 2;
  box.row = (rows - box.rows) / 2;
  return box;
}

CellBox FitTextCells(int width, int height, int columns, int rows, int cellWidth, int cellHeight,
                     int textColumns, PixelSize limit) {
  if (cellWidth <= 0 || cellHeight <= 0) return {};
  const int allowedColumns = std::min(columns, limit.width / cellWidth);
  const int allowedRows = std::min(rows, limit.height / cellHeight);
  if (allowedColumns < textColumns || allowedRows < 1) return {};
  CellBox box =
      FitCells(width, height, allowedColumns, allowedRows, cellWidth, cellHeight, textColumns);
  // FitCells centred the box within the allowed cells only, so half the cells cut off are added:
  // with 60 of 80 columns allowed, column 5 becomes 15.
  box.column += (columns - allowedColumns) / 2;
  box.row += (rows - allowedRows) / 2;
  return box;
}
