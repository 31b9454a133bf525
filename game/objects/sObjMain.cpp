/*
 * Copies recognised keys from the node's property list into typed fields in one pass. If a key is
 * repeated, the last value stays; a key that is absent leaves its field untouched, so the code
 * page keeps 1251.
 */
#include "game/objects/sObjMain.h"

#include "game/objects/TextNumbers.h"

void sObjMain::Init() {
    for (const sProperty& property : mProperties) {
        const std::string& value = property.value;
        if (property.key == "_sNameGame")
            mGameName = value;
        else if (property.key == "_sCompany")
            mCompany = value;
        else if (property.key == "_sVersion")
            mVersion = value;
        else if (property.key == "_sPathData")
            mDataPath = value;
        else if (property.key == "_iXRes")
            mScreenWidth = Orvel::TextToInt(value);
        else if (property.key == "_iYRes")
            mScreenHeight = Orvel::TextToInt(value);
        else if (property.key == "_iCodePage")
            mCodePage = Orvel::TextToInt(value);
    }
}
