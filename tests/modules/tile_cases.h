#pragma once
// The tiles each tile type shows a vector figure in when the figure is
// clipped to its tiles, for expectTilesShown (module_rig.h).
#include <utility>
#include <vector>

namespace lumio {

struct TileCase {
    int tileType, cx, cy;
    std::vector<std::pair<int, int>> lit;  // the tiles that show the figure
    std::vector<std::pair<int, int>> same; // tiles that equal tile (0, 0) moved over
};

inline const std::vector<TileCase>& clippedTileCases() {
    static const std::vector<TileCase> cases = {
        {1, 2, 2, {{1, 0}, {0, 1}}, {}},
        {2, 2, 2, {{0, 0}, {1, 1}}, {}},
        {3, 3, 2, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}, {{1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}},
        {4, 2, 2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {{1, 0}}},
        {5, 2, 2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {{0, 1}}},
        {0, 2, 2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {}},
    };
    return cases;
}

} // namespace lumio
