/*
 * Plays a round of picking ingredients by mouse. The constructor deals shuffled pieces into two
 * columns, mouse moves keep mHovered on the piece under the pointer, and a press sends that piece
 * flying. UpdateGame drives the timers in steps of 10; when a flight ends, CheckFruit sorts the
 * piece into accepted or rejected. Once mAdded reaches the formula's length, mOutcome is set and
 * mState steps through mixing and the drink until results may show. Drawing changes no game state
 * and works from the pieces' motion and timers.
 */
#include "game/minigames/CDialogBlender.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "game/level/cTutorial.h"
#include "game/minigames/HoverMark.h"
#include "game/minigames/MiniDrawing.h"
#include "game/minigames/MiniGameSounds.h"
#include "game/minigames/cBlenderProto.h"
#include "game/objects/GameRandom.h"
#include "game/world/cGameData.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Orvel {

// The offset is minus half the picture size, so the box lies centred on position: an 80 by 60
// picture gives an offset of -40, -30.
bool cBlenderPiece::HitTest(std::int32_t x, std::int32_t y) const {
    return BoxHit(position, offset, width, height, x, y);
}

// The variant picks the data by name, so 2 looks up "mini_blender2". The cast leaves mProto null
// if the entry found is of another type.
CDialogBlender::CDialogBlender(std::string_view layoutName, std::int32_t dialogId, cGuest* customerA, cGuest* customerB,
                               Widget* parentWidget, std::int32_t variant)
    : CDialogMini(layoutName, dialogId, customerA, customerB, parentWidget, 0),
      mProto(dynamic_cast<const cBlenderProto*>(FindProto("mini_blender" + std::to_string(variant)))) {
    // SetupPieces reads mProto without a check, so it runs only behind this test. Otherwise the
    // dialog simply has no pieces.
    if (IsPlayable())
        SetupPieces();
}

bool CDialogBlender::IsPlayable() const {
    return mProto != nullptr && mProto->IsValid();
}

// Lays one piece for each formula entry plus wrong ones up to elementCount, so the recipe can be
// completed from what is on the table.
void CDialogBlender::SetupPieces() {
    std::vector<std::int32_t> list = mProto->formula;
    // Bone, cheese and fish in turn from a random start fill the table up.
    const std::int32_t first = RandomBelow(3);
    // A formula of 4 with an elementCount of 10 gives 6 extra pieces. With a count no larger than
    // the formula this is zero or less and the loop adds none.
    const std::int32_t extra = mProto->elementCount - static_cast<std::int32_t>(mProto->formula.size());
    for (std::int32_t i = 0; i < extra; ++i)
        list.push_back((first + i) % 3 + cBlenderProto::kFirstWrong);
    // Draws without putting back: each entry is erased once placed, so it gets exactly one slot,
    // and the loop ends when the list is empty. The slot number a runs in order while the entry is
    // random, which does the shuffling.
    for (std::int32_t a = 0; !list.empty(); ++a) {
        const auto c = static_cast<std::size_t>(RandomBelow(static_cast<std::int32_t>(list.size())));
        // The left column fills first. With a columnCount of 5, slot 6 goes to the right column at
        // rightY plus one step.
        const FloatPoint at =
            a < mProto->columnCount
                ? FloatPoint{mProto->leftX, mProto->leftY + static_cast<float>(a) * mProto->step}
                : FloatPoint{mProto->rightX,
                             mProto->rightY + static_cast<float>(a - mProto->columnCount) * mProto->step};
        AddPiece(list[c], at);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(c));
    }
}

// The fruit number indexes the prototype's fruits, so it must be in range there. Pieces are held
// by unique_ptr so that their addresses, which mHovered keeps, survive changes to the vector.
void CDialogBlender::AddPiece(std::int32_t fruit, FloatPoint position) {
    auto piece = std::make_unique<cBlenderPiece>();
    piece->fruit = fruit;
    piece->position = position;
    piece->start = position;
    const Image* image = mProto->fruits[static_cast<std::size_t>(fruit)].image;
    piece->width = static_cast<float>(CelWidthOf(image));
    piece->height = static_cast<float>(CelHeightOf(image));
    piece->offset = {-piece->width / 2.0f, -piece->height / 2.0f};
    mPieces.push_back(std::move(piece));
}

// The argument is the position of the data path in kFiles. The match is exact, so another spelling
// of the path gives -1, as does a missing prototype.
std::int32_t CDialogBlender::TutorialArgument() const {
    static constexpr std::array<std::string_view, 4> kFiles{"data\\mini\\blender0.ini", "data\\mini\\blender1.ini",
                                                            "data\\mini\\blender2.ini", "data\\mini\\blender3.ini"};
    if (mProto == nullptr)
        return -1;
    const auto found = std::find(kFiles.begin(), kFiles.end(), mProto->path);
    return found == kFiles.end() ? -1 : static_cast<std::int32_t>(found - kFiles.begin());
}

void CDialogBlender::OnShown() {
    const std::int32_t argument = TutorialArgument();
    if (argument >= 0)
        ReportShown(kTutorialEvent, argument);
}

// Pieces that have left the table are skipped. Where resting pieces overlap, the earliest in
// mPieces wins. With none found, null is passed on and no piece is hovered.
void CDialogBlender::OnGameMouseMove(std::int32_t x, std::int32_t y) {
    cBlenderPiece* found = nullptr;
    for (const std::unique_ptr<cBlenderPiece>& piece : mPieces)
        if (piece->motion == cBlenderPiece::kResting && piece->HitTest(x, y)) {
            found = piece.get();
            break;
        }
    MoveHoverMark(mHovered, found, &cBlenderPiece::hovered);
}

// Goes by mHovered from the last mouse move and ignores the press coordinates.
void CDialogBlender::OnGameMouseDown(std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t /*clickCode*/) {
    // Only a resting piece takes a press: a second click on a piece already in the air or in the
    // blender would send it again and count it twice.
    if (IsFinished() || mHovered == nullptr || mHovered->motion != cBlenderPiece::kResting)
        return;
    cBlenderPiece& piece = *mHovered;
    piece.motion = cBlenderPiece::kFlying;
    piece.moveTimer = 0;
    piece.start = piece.position;
    const auto formulaLength = static_cast<float>(mProto->formula.size());
    // Spreads the landing points upwards around blenderY. With 4 entries and a smallStep of 20,
    // the first piece aims at blenderY + 40, and one sent after three were accepted at blenderY -
    // 20.
    piece.target = {mProto->blenderX, mProto->blenderY + mProto->smallStep * formulaLength / 2.0f -
                                          mProto->smallStep * static_cast<float>(mAdded)};
    PlayMiniGameSound(kSoundAction);
    // Dropping the hover here ends the enlarged drawing and stops the portraits reacting to a
    // piece that is already on its way.
    piece.hovered = false;
    mHovered = nullptr;
}

// Moves one piece on by one step. Resting pieces and those settled in the blender need no timing
// and fall to the default.
void CDialogBlender::UpdatePiece(cBlenderPiece& piece) {
    switch (piece.motion) {
        case cBlenderPiece::kFlying: {
            piece.moveTimer += 10;
            // Reached on the 15th step. The piece is put exactly on its target and the timer
            // cleared before CheckFruit, because the accepted and rejected phases count from zero
            // on the same timer.
            if (piece.moveTimer >= cBlenderPiece::kFlightMs) {
                piece.position = piece.target;
                piece.moveTimer = 0;
                CheckFruit(piece);
                return;
            }
            const float t = static_cast<float>(piece.moveTimer) / static_cast<float>(cBlenderPiece::kFlightMs);
            // Squaring makes the flight start slowly and speed up: at 60 of 150, t is 0.4 but only
            // 0.16 of the way is covered.
            const float p = t * t;
            piece.position = {piece.start.x + p * (piece.target.x - piece.start.x),
                              piece.start.y + p * (piece.target.y - piece.start.y)};
            return;
        }
        case cBlenderPiece::kAccepted:
            piece.moveTimer += 10;
            if (piece.moveTimer > cBlenderPiece::kShrinkMs - 1)
                piece.motion = cBlenderPiece::kInBlender;
            return;
        case cBlenderPiece::kRejected:
            piece.moveTimer += 10;
            // The piece is only marked here. UpdateGame erases it after this call returns, while
            // it holds the iterator.
            if (piece.moveTimer > cBlenderPiece::kRejectMs - 1)
                piece.alive = false;
            return;
        default:
            return;
    }
}

// Asks only whether the fruit occurs in the formula, not how often. Repeats work out because
// SetupPieces lays a piece for each repeated entry.
void CDialogBlender::CheckFruit(cBlenderPiece& piece) {
    const std::vector<std::int32_t>& formula = mProto->formula;
    if (std::find(formula.begin(), formula.end(), piece.fruit) == formula.end()) {
        ++mMisses;
        PlayMiniGameSound(kSoundFail);
        piece.motion = cBlenderPiece::kRejected;
        return;
    }
    ++mAdded;
    piece.motion = cBlenderPiece::kAccepted;
    // mAdded counts accepted pieces only, so misses never bring the end closer. The last one
    // starts the mixing and fixes the outcome, which makes IsGameOver true.
    if (mAdded < static_cast<std::int32_t>(formula.size()))
        return;
    mState = kMixing;
    mStateTimer = 0;
    mOutcome = FinishByMisses(mMisses);
    // The completion sound is kept for a round without a single miss.
    if (mMisses == 0)
        PlayMiniGameSound(kSoundComplete);
}

void CDialogBlender::UpdateGame() {
    CDialogMini::UpdateGame();
    // Both timed states last 21 updates, as the timer must pass 200. The increment relies on the
    // order of the State values; kDrinkAndResults is outside the test and therefore final.
    if (mState == kMixing || mState == kDrink) {
        mStateTimer += 10;
        if (mStateTimer > kStateMs) {
            ++mState;
            mStateTimer = 0;
        }
    }
    for (auto it = mPieces.begin(); it != mPieces.end();) {
        UpdatePiece(**it);
        if ((*it)->alive) {
            ++it;
            continue;
        }
        // Erasing destroys the piece, so a hover pointer to it has to be cleared first or it would
        // dangle.
        if (mHovered == it->get())
            mHovered = nullptr;
        it = mPieces.erase(it);
    }
    // Stops once there is an outcome, so hovering can't overwrite the final result.
    if (mOutcome == 0 && mHovered != nullptr) {
        // The portraits react to the piece under the pointer.
        const std::int32_t mood = mHovered->fruit < cBlenderProto::kFirstWrong ? 3 : 1;
        SetResult(0, mood);
        SetResult(1, mood);
    }
}

// ---- Drawing --------------------------------------------------------------------------------

void CDialogBlender::RenderGame(Graphics& g) {
    DrawCustomers(g);
    const std::int32_t alpha = FadeAlpha();
    g.SetColorizeImages(true);
    g.SetDrawMode(kDrawNormal);
    if (mProto != nullptr) {
        const FloatPoint drink{static_cast<float>(mProto->finalX), static_cast<float>(mProto->finalY)};
        if (mState == kDrink || mState == kDrinkAndResults) {
            DrawCentred(mProto->finalImage, drink, 1.0f, Color(255, 255, 255, alpha), kDrawNormal);
        } else {
            // While mixing, the blender and pieces fade out: with alpha 255 and the timer at 50, b
            // is 150 * 255 / 200 = 191. It can't go negative, since UpdateGame resets the timer in
            // the same call that takes it past 200.
            const std::int32_t b = mState == kMixing ? (kStateMs - mStateTimer) * alpha / kStateMs : alpha;
            const Color shaded(255, 255, 255, b);
            DrawAt(mProto->back, {static_cast<float>(mProto->backX), static_cast<float>(mProto->backY)}, shaded);
            for (const std::unique_ptr<cBlenderPiece>& piece : mPieces)
                DrawPiece(*piece, b);
            // Drawn after the pieces so that the front picture covers those lying in the blender.
            DrawAt(mProto->front, {static_cast<float>(mProto->frontX), static_cast<float>(mProto->frontY)}, shaded);
            if (mState == kMixing) {
                // One fraction drives both size and opacity of the drink: at 100 of 200 it is half
                // size with an opacity of 128.
                const float f = static_cast<float>(mStateTimer) / static_cast<float>(kStateMs);
                DrawCentred(mProto->finalImage, drink, f,
                            Color(255, 255, 255, static_cast<std::int32_t>(std::lround(f * 255.0f))), kDrawNormal);
            }
        }
    }
    DrawResults(g, alpha);
    g.SetColorizeImages(false);
}

// Takes b as the opacity for the current moment and indexes fruits by piece.fruit, so it needs a
// prototype.
void CDialogBlender::DrawPiece(const cBlenderPiece& piece, std::int32_t b) const {
    const cBlenderFruit& fruit = mProto->fruits[static_cast<std::size_t>(piece.fruit)];
    const float t = static_cast<float>(piece.moveTimer);
    switch (piece.motion) {
        case cBlenderPiece::kResting:
        case cBlenderPiece::kFlying: {
            const bool lifted = piece.hovered && piece.motion == cBlenderPiece::kResting;
            DrawCentred(fruit.image, piece.position, lifted ? 1.1f : 1.0f, Color(255, 255, 255, b), kDrawNormal);
            if (lifted)
                DrawCentred(fruit.image, piece.position, 1.1f, Color(32, 32, 32, b), kDrawHighlight);
            return;
        }
        case cBlenderPiece::kAccepted: {
            // The piece fades into its small picture.
            const float f = std::min(t / static_cast<float>(cBlenderPiece::kShrinkMs), 1.0f);
            // Halfway through, at 100 of 200, the large picture is at scale 0.65 and both pictures
            // have half of b.
            DrawCentred(fruit.image, piece.position, 1.0f - 0.7f * f,
                        Color(255, 255, 255, static_cast<std::int32_t>((1.0f - f) * static_cast<float>(b))),
                        kDrawNormal);
            DrawCentred(fruit.small, piece.position, 1.0f,
                        Color(255, 255, 255, static_cast<std::int32_t>(f * static_cast<float>(b))), kDrawNormal);
            return;
        }
        case cBlenderPiece::kInBlender:
            DrawCentred(fruit.small, piece.position, 1.0f, Color(255, 255, 255, 255), kDrawNormal);
            return;
        case cBlenderPiece::kRejected: {
            const float jx = GameRandomFloat(2.0f);
            const float jy = GameRandomFloat(2.0f);
            // Full opacity up to 300, then a fade over the last 100 of the rejection: at 350 it is
            // 0.5. The jitter is drawn anew each frame and never stored in position.
            const float fade = t > 300.0f ? std::max(1.0f - (t - 300.0f) / 100.0f, 0.0f) : 1.0f;
            DrawCentred(mProto->wrong, {piece.position.x + jx, piece.position.y + jy}, 2.0f,
                        Color(255, 255, 255, static_cast<std::int32_t>(static_cast<float>(b) * fade)), kDrawNormal);
            return;
        }
        default:
            return;
    }
}

} // namespace Orvel
