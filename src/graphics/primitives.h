// Drawing in user coordinates through the current world and window: pixels, lines, a
// line clipped to the world, a pixel line clipped to the plot area, data points with
// error bars, curves, the worlds that enclose data or a curve, and the plot title.
// Point arrays are indexed from 1 (element 0 unused). DrawErrorBars, DrawPolyline and
// DrawTitle set their colour and leave it set; the others draw in the current colour.
#pragma once

#include <span>
#include <string>

#include "platform/types.h"
#include "state/data_set.h"
#include "state/plot_point.h"

void PutPixelWorld(Single x, Single y, int color);
// Not clipped to the world.
void DrawLineWorld(Single x1, Single y1, Single x2, Single y2);
void MoveToWorld(Single x, Single y);
// The part of the segment inside the current world (a segment passing a corner outside
// the world is drawn with its ends moved onto the extended edges).
void DrawLineClipped(Single x1, Single y1, Single x2, Single y2);
// The part of the pixel segment inside the current window's plot area.
void ClipScreenLine(int x1, int y1, int x2, int y2);
// Each point as error bars, or a 5-pixel arm of a plus sign where a bar would be
// shorter than 5 pixels; in GraphColor2.
void DrawErrorBars(std::span<const RawPoint> points, int first, int last);
// The curve through points first..last, clipped to the world, in GraphColor3.
void DrawPolyline(std::span<const PlotPoint> points, int first, int last);
// Define world n as the smallest rectangle holding the error bars (or the points) and
// select it; the caller selects the window afterwards.
void WorldFromBars(int n, std::span<const RawPoint> points, int first, int last);
void WorldFromPoints(int n, std::span<const PlotPoint> points, int first, int last);
// The title centred at the top of the plot area in GraphColor5, in the current font;
// the stored window's plot area then starts below it.
void DrawTitle(const std::string& text);
