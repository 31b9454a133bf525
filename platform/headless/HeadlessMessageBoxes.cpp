/*
 * Picks an answer, records the box with it and writes it to the stream if one is set, all under
 * one lock, so concurrent boxes are recorded in the order they took their answers.
 */
#include "platform/headless/HeadlessMessageBoxes.h"

#include "platform/TextConversion.h"

namespace Orvel::Platform {

int HeadlessMessageBoxes::Show(const std::u16string& text, const std::u16string& title, std::uint32_t type) {
    const std::lock_guard lock(mMutex);
    // The first button is only the default; a scripted answer replaces it as given, without a
    // check against the box's buttons.
    int answer = ButtonsFor(type).front().id;
    if (!mAnswers.empty()) {
        answer = mAnswers.front();
        mAnswers.pop_front();
    }
    mShown.push_back({text, title, type, answer});
    if (mLog != nullptr) {
        *mLog << "message box [" << TextConversion::Utf16ToUtf8(title) << "] " << TextConversion::Utf16ToUtf8(text)
              << " -> " << answer << '\n';
    }
    return answer;
}

void HeadlessMessageBoxes::ScriptAnswer(int answer) {
    const std::lock_guard lock(mMutex);
    mAnswers.push_back(answer);
}

std::vector<HeadlessMessageBoxes::Shown> HeadlessMessageBoxes::Log() const {
    const std::lock_guard lock(mMutex);
    return mShown;
}

} // namespace Orvel::Platform
