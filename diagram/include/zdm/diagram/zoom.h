// The zoom of the diagram window: a whole percentage between 5 and 400, the steps that
// Ctrl+plus and Ctrl+minus take, the zoom that fits a part of the diagram into the window,
// and the one mapping between canvas coordinates (where the model keeps its positions) and
// the pixels of the zoomed view. The mapping rounds to the nearest pixel; a view pixel maps
// back to the canvas pixel under it, so canvas -> view -> canvas gives the point back.
#pragma once

namespace zdm::zoom {

constexpr int kMinPercent = 5;
constexpr int kMaxPercent = 400;
constexpr int kActualSize = 100;

// Keeps a percentage within 5 ... 400.
int clampPercent(int percent);
// The next step up (or down) from percent: 5, 10, 15, 25, 33, 50, 67, 75, 100, 125, 150, 200, 300,
// 400; a percentage between two steps goes to the nearer step in that direction.
int stepIn(int percent);
int stepOut(int percent);
// The largest percentage (within the limits) at which an area of width x height canvas pixels
// fits into a view of viewWidth x viewHeight pixels; 100 for an empty area.
int fitting(int width, int height, int viewWidth, int viewHeight);

// Canvas coordinate -> view pixel, and back (the canvas pixel the view pixel shows).
int toView(int canvas, int percent);
int toCanvas(int view, int percent);

} // namespace zdm::zoom
