#pragma once

#include "game/objects/sObj.h"

#include <cstdint>
#include <string>

// The settings root of the layout "Main" (type code 0). It reads its settings and nothing
// else: no animations, and its centre and saved quad are not computed.
class sObjMain : public sObj {
public:
    void Init() override;

    std::string mGameName;          // "_sNameGame"
    std::string mCompany;           // "_sCompany"
    std::string mVersion;           // "_sVersion"
    std::string mDataPath;          // "_sPathData"
    std::int32_t mScreenWidth = 0;  // "_iXRes"
    std::int32_t mScreenHeight = 0; // "_iYRes"
    std::int32_t mCodePage = 1251;  // "_iCodePage"
};
