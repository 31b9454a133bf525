#pragma once

#include "engine/graphics/FloatQuad.h"
#include "engine/graphics/TexturedVertex3D.h"
#include "game/objects/DescriptionData.h"
#include "game/objects/sObj.h"
#include "tests/game/objects/ObjectFixture.h"

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Orvel::Test {

inline FloatQuad Box(float x, float y, float w, float h) {
    return FloatQuad{{{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}}};
}

// "x,y" of a point, for comparisons with their values in the message.
inline std::string At(const FloatPoint& p) {
    std::ostringstream out;
    out << p.x << "," << p.y;
    return out.str();
}

// The cel a strip drew: its right texture edge times the columns.
inline std::int32_t StripCel(const std::vector<TexturedVertex3D>& strip, std::int32_t columns) {
    return static_cast<std::int32_t>(std::lround(strip[3].mU * static_cast<float>(columns)));
}

// A layout root with widgets under it, routed as a screen routes: moves (and drags) to every
// node, presses and releases to the root's focused child.
class LayoutFixture : public ObjectFixture {
protected:
    template <typename T>
    T& Add(const char* name, const FloatQuad& quad, std::vector<sProperty> properties) {
        auto node = std::make_unique<T>();
        node->mName = name;
        node->mParent = &root;
        node->mQuad = quad;
        node->mProperties = std::move(properties);
        node->Init();
        node->SetListener(&listener);
        T& made = *node;
        nodes.push_back(std::move(node));
        return made;
    }
    void TearDown() override {
        for (auto& node : nodes)
            node->ReleaseImages();
        nodes.clear();
        ObjectFixture::TearDown();
    }
    // "m x,y" move (with the drag a screen sends too), "d code" press and "u code" release at
    // the last point moved to,
    // "t n" n updates; the results of presses and releases are appended as "D1"/"D0"/"U1"/"U0".
    std::string Run(const std::string& script) {
        std::istringstream in(script);
        std::string op;
        std::string results;
        while (in >> op) {
            if (op == "m") {
                char comma = 0;
                in >> pointerX >> comma >> pointerY;
                SendMouseMoveAndDrag(nodes, pointerX, pointerY);
            } else if (op == "d" || op == "u") {
                int code = 0;
                in >> code;
                sObj* focused = root.mFocusedChild;
                const bool taken = focused != nullptr && (op == "d" ? focused->MouseDown(pointerX, pointerY, code)
                                                                    : focused->MouseUp(pointerX, pointerY, code));
                results += (op == "d" ? "D" : "U") + std::string(taken ? "1" : "0");
            } else if (op == "t") {
                int n = 0;
                in >> n;
                for (int i = 0; i < n; ++i)
                    UpdateObjects(nodes, i);
            }
        }
        return results;
    }
    std::string Calls() const {
        std::string out;
        for (const std::string& call : listener.calls)
            out += (out.empty() ? "" : "; ") + call;
        return out;
    }

    sObj root;
    int pointerX = -1000;
    int pointerY = -1000;
    sObjList nodes;
    ReportListener listener;
};

} // namespace Orvel::Test
