// How the 320 x 200 surface is enlarged in a window: whole factors per axis.
#pragma once

#include <cmath>

#include "surface/surface.h"

namespace zafirek {

struct PixelScale {
    int x = 1;
    int y = 1;
};

// The largest whole factors that fit `widthPx` x `heightPx` with the pixel
// shape near the original monitor's (about 5 wide to 6 tall, a 4:3 picture);
// square pixels where no such pair fits. Never below 1.
inline PixelScale chooseScale(int widthPx, int heightPx) {
    constexpr double kTallness = 1.2;          // height / width of one original pixel
    const double kTolerance = std::log(1.15);  // how far the shape may stray
    const int maxX = widthPx / kSurfaceWidthPx, maxY = heightPx / kSurfaceHeightPx;
    for (int y = maxY; y >= 1; --y) {
        PixelScale best{0, y};
        double bestError = kTolerance;
        for (int x = 1; x <= maxX; ++x) {
            const double error = std::fabs(std::log(double(y) / x / kTallness));
            if (error <= bestError) best.x = x, bestError = error;
        }
        if (best.x > 0) return best;
    }
    const int square = maxX < maxY ? maxX : maxY;
    return square < 1 ? PixelScale{} : PixelScale{square, square};
}

}  // namespace zafirek
