/*
 * Applies the enabled effects in a fixed order (negative, grayscale, left-right mirror, top-bottom
 * mirror, then tint) to a work copy of a frame of three bytes per pixel with a row stride, then
 * copies the copy back.
 */
#pragma once

// A plain reference of the grabber's effects for the tests.

#include "capture/engine/PixelEffects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// The algorithm step by step, each effect over the whole picture with a work
// copy, exactly as written: the reference the fast kernels must match.
inline void ReferenceEffects(std::uint8_t *data, int width, int height, int stride, const TPixelEffects &fx)
{
    using U8 = std::uint8_t;
    // Covers stride times height, padding of the last row included, so the buffer must hold that
    // many bytes.
    const std::size_t size = std::size_t(stride) * std::size_t(height);
    std::vector<U8> work(data, data + size);
    const auto px = [&](std::vector<U8> &b, int x, int y) {
        return &b[std::size_t(y) * std::size_t(stride) + std::size_t(x) * 3];
    };
    if (fx.Invert)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c)
                    px(work, x, y)[c] = U8(255 - px(work, x, y)[c]);
    if (fx.Grayscale)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                U8 *p = px(work, x, y);
                // Byte 2 weighs 3/8, byte 1 weighs 4/8 and byte 0 weighs 1/8, truncated: bytes
                // (50, 100, 200) give (600 + 400 + 50) / 8 = 131.
                const int gray = (3 * p[2] + 4 * p[1] + p[0]) / 8;
                p[0] = p[1] = p[2] = U8(gray);
            }
    if (fx.FlipHorz) {
        // Writing into a second copy keeps the source pixels intact during the pass; padding bytes
        // carry over unchanged.
        std::vector<U8> flipped = work;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c)
                    px(flipped, width - 1 - x, y)[c] = px(work, x, y)[c];
        work = flipped;
    }
    if (fx.FlipVert) {
        std::vector<U8> flipped = work;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c)
                    px(flipped, x, height - 1 - y)[c] = px(work, x, y)[c];
        work = flipped;
    }
    // The rectangle is half-open and clamped to the frame; an empty or outside one runs no loop.
    if (fx.Tint)
        for (int y = std::max(fx.TintRect.Top, 0); y < std::min(fx.TintRect.Bottom, height); ++y)
            for (int x = std::max(fx.TintRect.Left, 0); x < std::min(fx.TintRect.Right, width); ++x) {
                U8 *p = px(work, x, y);
                // Only bytes 0 and 1 are scaled, e.g. 200 becomes 120 and 101 becomes 61; byte 2
                // keeps its value.
                p[0] = U8(std::lround(p[0] * 0.6));
                p[1] = U8(std::lround(p[1] * 0.6));
            }
    std::copy(work.begin(), work.end(), data);
}
