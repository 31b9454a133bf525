#pragma once

#include "engine/graphics/FloatPoint.h"
#include "game/world/cTileMap.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Orvel::Test {

// A walk grid drawn as text: '#' blocked, 'S' start, 'G' goal, anything else walkable. Cells are
// 10 x 10 world units with the origin at (0, 0), so cell (c, r) has its centre at (10c + 5, 10r + 5).
struct DrawnGrid {
    std::vector<std::string> rows;

    std::int32_t Columns() const { return static_cast<std::int32_t>(rows.front().size()); }
    std::int32_t Rows() const { return static_cast<std::int32_t>(rows.size()); }

    void Build(cTileMap& map) const {
        map.Init(Columns() * 10, Rows() * 10, 10, 10, 0.0f, 0.0f);
        for (std::int32_t r = 0; r < Rows(); ++r)
            for (std::int32_t c = 0; c < Columns(); ++c)
                if (rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] == '#')
                    map.CellAt(c, r)->blocked = 1;
    }

    bool Contains(char mark) const {
        for (const std::string& row : rows)
            if (row.find(mark) != std::string::npos)
                return true;
        return false;
    }

    FloatPoint Find(char mark) const {
        for (std::int32_t r = 0; r < Rows(); ++r)
            for (std::int32_t c = 0; c < Columns(); ++c)
                if (rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] == mark)
                    return Centre(c, r);
        return {-1000.0f, -1000.0f};
    }

    static FloatPoint Centre(std::int32_t column, std::int32_t row) {
        return {static_cast<float>(column * 10 + 5), static_cast<float>(row * 10 + 5)};
    }
};

} // namespace Orvel::Test
