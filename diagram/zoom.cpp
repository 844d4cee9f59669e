#include "zdm/diagram/zoom.h"

#include <algorithm>
#include <iterator>

namespace zdm::zoom {

namespace {

constexpr int kSteps[] = {5, 10, 15, 25, 33, 50, 67, 75, 100, 125, 150, 200, 300, 400};

// Division rounding towards minus infinity (view pixels left of the area are negative).
int floorDiv(long long a, long long b) {
    const long long q = a / b;
    return int((a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q);
}

} // namespace

int clampPercent(int percent) {
    return std::clamp(percent, kMinPercent, kMaxPercent);
}

int stepIn(int percent) {
    const int* next = std::upper_bound(std::begin(kSteps), std::end(kSteps), percent);
    return next == std::end(kSteps) ? kMaxPercent : *next;
}

int stepOut(int percent) {
    const int* at = std::lower_bound(std::begin(kSteps), std::end(kSteps), percent);
    return at == std::begin(kSteps) ? kMinPercent : *(at - 1);
}

int fitting(int width, int height, int viewWidth, int viewHeight) {
    if (width <= 0 || height <= 0) return kActualSize;
    const long long across = 100LL * std::max(1, viewWidth) / width;
    const long long down = 100LL * std::max(1, viewHeight) / height;
    return clampPercent(int(std::min({across, down, 1000LL})));
}

int toView(int canvas, int percent) {
    // Nearest pixel, halves upwards: floor((canvas * percent + 50) / 100).
    return floorDiv(static_cast<long long>(canvas) * percent + 50, 100);
}

int toCanvas(int view, int percent) {
    // The canvas pixel whose view interval [toView(c), toView(c + 1)) holds the view pixel.
    int c = floorDiv(static_cast<long long>(view) * 100, percent);
    while (toView(c + 1, percent) <= view)
        ++c;
    while (toView(c, percent) > view)
        --c;
    return c;
}

} // namespace zdm::zoom
