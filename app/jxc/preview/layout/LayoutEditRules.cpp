/*
 * Computes window lists for the layout editor from cell rectangles alone, without changing its
 * input. Merge and Split sort each list they return by row and then column, the order in which
 * Units creates one, so a window's index follows its position.
 */
#include "preview/layout/LayoutEditRules.h"

#include <algorithm>

namespace LayoutEditRules {
namespace {
bool Inside(const PanelGridRect& inner, const PanelGridRect& outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// Strict comparisons leave out windows that merely touch: {0, 0, 2, 1} and {2, 0, 1, 1} share an
// edge at x = 2 but do not overlap.
bool Overlap(const PanelGridRect& a, const PanelGridRect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

void Order(Windows& windows)
{
    std::sort(windows.begin(), windows.end(), [](const PanelGridRect& a, const PanelGridRect& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
}
} // namespace

int ClampSize(int cells)
{
    return std::clamp(cells, kMinCells, kMaxCells);
}

Windows Units(int columns, int rows)
{
    Windows windows;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            windows.push_back({x, y, 1, 1});
    return windows;
}

PanelGridRect Span(int x1, int y1, int x2, int y2)
{
    // Both end cells count, hence the + 1: cells (3, 2) and (1, 2) give {1, 2, 3, 1}.
    return {std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1};
}

std::optional<Windows> Merge(const Windows& windows, const PanelGridRect& selection)
{
    Windows kept;
    int inside = 0;
    for (const PanelGridRect& window : windows) {
        if (Inside(window, selection)) {
            ++inside;
        } else if (Overlap(window, selection)) {
            return std::nullopt;
        } else {
            kept.push_back(window);
        }
    }
    // A selection holding one window or none would change nothing, so it is refused like one that
    // cuts through a window.
    if (inside < 2)
        return std::nullopt;
    kept.push_back(selection);
    Order(kept);
    return kept;
}

Windows Split(const Windows& windows, const PanelGridRect& selection)
{
    Windows result;
    for (const PanelGridRect& window : windows) {
        // Touching part of a merged window is enough to split all of it; single cells pass through
        // unchanged.
        if ((window.width > 1 || window.height > 1) && Overlap(window, selection)) {
            for (int y = window.y; y < window.y + window.height; ++y)
                for (int x = window.x; x < window.x + window.width; ++x)
                    result.push_back({x, y, 1, 1});
        } else {
            result.push_back(window);
        }
    }
    Order(result);
    return result;
}

int WindowAt(const Windows& windows, int x, int y)
{
    for (size_t i = 0; i < windows.size(); ++i) {
        if (Inside({x, y, 1, 1}, windows[i]))
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace LayoutEditRules
