/*
 * Drives a catching game in which pieces fall down a band taken from the data and a hook follows
 * the mouse. UpdateGame spawns pieces on a timer, tests them against the hook, then moves them and
 * erases those that are gone. Catch pays the host at once and either hangs the piece on the hook
 * or marks it for removal. The game ends through the spawn count and mFalling, so a piece must
 * leave mFalling exactly once, whether it is hung, discarded or missed. RenderGame draws the
 * pieces between the back and front pictures of the hook.
 */
#include "game/minigames/CDialogMoney.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "game/level/cTutorial.h"
#include "game/minigames/MiniGameHost.h"
#include "game/minigames/cMoneyProto.h"
#include "game/objects/GameRandom.h"
#include "game/objects/ParticleTemplates.h"
#include "game/objects/cEmitShape.h"
#include "game/objects/cParticleSystem.h"
#include "game/objects/sObj.h"
#include "game/services/GameHelpers.h"
#include "game/services/ResourceId.h"
#include "game/world/Profiles.h"
#include "game/world/cAnimClip.h"
#include "game/world/cGameData.h"

#include <algorithm>
#include <cmath>

namespace Orvel {

namespace {

constexpr std::int32_t kParticles = 500;
constexpr std::int32_t kEmitters = 10;

void StartEmitter(cParticleSystem& particles, std::int32_t duration, float rate, const cParticleTemplate* kind,
                  const cEmitShape& positions, const cEmitShape& velocities, std::int32_t life,
                  std::int32_t lifeSpread) {
    // A null template means no effect; the catch that asked for it still counts and pays.
    if (kind == nullptr)
        return;
    particles.FindFreeEmitter()->Start(duration, rate, kind, positions, velocities, life, lifeSpread, 0);
}

} // namespace

CDialogMoney::CDialogMoney(std::string_view layoutName, std::int32_t dialogId, cGuest* customerA, cGuest* customerB,
                           Widget* parentWidget)
    : CDialogMini(layoutName, dialogId, customerA, customerB, parentWidget, 0),
      mProto(dynamic_cast<const cMoneyProto*>(FindProto("mini_money"))),
      mParticles(std::make_unique<cParticleSystem>()) {
    // Without the prototype the band stays at zero and IsPlayable answers false.
    if (mProto != nullptr) {
        mX0 = mProto->x0;
        mY0 = mProto->y0;
        mX1 = mProto->x1;
        mY1 = mProto->y1;
    }
    // Until the first mouse move the hook waits in the middle of the band, 50 above its bottom.
    mHookX = (mX0 + mX1) * 0.5f;
    mHookY = mY1 - 50.0f;
    mParticles->Init(kParticles, kEmitters);
    FindHookArea();
}

// The hook must not leave the play picture for the title or the guests' portraits: its point
// is kept where both of its pictures lie on the play picture.
void CDialogMoney::FindHookArea() {
    const sObj* play = Find("sprPlay");
    if (play == nullptr || mProto == nullptr || mProto->hookBack == nullptr || mProto->hookFront == nullptr)
        return;
    const FloatPoint& topLeft = play->mQuad.corners[0];
    const FloatPoint& bottomRight = play->mQuad.corners[2];
    const Image& back = *mProto->hookBack;
    const Image& front = *mProto->hookFront;
    // The smaller offset belongs to the picture that reaches furthest left or up. With offsets -40
    // and -30 and a play edge at 100, the least x is 140, which puts the outer picture exactly on
    // the edge.
    mHookMin = {topLeft.x - std::min(mProto->hookBackX, mProto->hookFrontX),
                topLeft.y - std::min(mProto->hookBackY, mProto->hookFrontY)};
    // Here the far edge of each picture counts, offset plus size: -40 + 80 and -30 + 60 give 40,
    // so a right edge at 700 allows x up to 660.
    mHookMax = {bottomRight.x - std::max(mProto->hookBackX + static_cast<float>(back.GetWidth()),
                                         mProto->hookFrontX + static_cast<float>(front.GetWidth())),
                bottomRight.y - std::max(mProto->hookBackY + static_cast<float>(back.GetHeight()),
                                         mProto->hookFrontY + static_cast<float>(front.GetHeight()))};
    // A play picture smaller than the hook would give a minimum above the maximum, which
    // std::clamp does not allow, so the area is then left unused.
    mHasHookArea = mHookMin.x <= mHookMax.x && mHookMin.y <= mHookMax.y;
}

// Defined here because the header only forward-declares cParticleSystem, and unique_ptr needs the
// complete type to delete it.
CDialogMoney::~CDialogMoney() = default;

std::int32_t CDialogMoney::Episode() {
    const sProfile* profile = CurrentProfile();
    // The upper bound matters to Spawn, which subtracts the episode from an unsigned 4.
    return profile != nullptr ? std::clamp(profile->mEpisode, 0, 3) : 0;
}

void CDialogMoney::SetCustomerSprites(const cCustomerProto* kindA, const cCustomerProto* kindB) {
    mShownKinds = {kindA, kindB};
    BindPortraits(kindB != nullptr);
}

void CDialogMoney::OnShown() {
    ReportShown(kTutorialEvent, 0);
}

void CDialogMoney::OnMouseMove(std::int32_t x, std::int32_t y) {
    mHookX = static_cast<float>(x);
    mHookY = static_cast<float>(y);
    if (mHasHookArea) {
        mHookX = std::clamp(mHookX, mHookMin.x, mHookMax.x);
        mHookY = std::clamp(mHookY, mHookMin.y, mHookMax.y);
    }
    // The base gets the raw mouse position, not the clamped hook.
    CDialogMini::OnMouseMove(x, y);
}

void CDialogMoney::UpdateGame() {
    CDialogMini::UpdateGame();
    // The order matters: a new piece can be caught in its first tick, and a piece that CatchPieces
    // marks as gone is erased by MovePieces in the same tick.
    Spawn();
    mParticles->Update();
    CatchPieces();
    MovePieces();
}

void CDialogMoney::Spawn() {
    // A tick counts as 10 ms. A timer of 220 takes 22 ticks to reach 0, and the next tick spawns.
    if (mSpawnTimer > 0) {
        mSpawnTimer -= 10;
        return;
    }
    // 0..349 ms of chance plus 200, 150, 100 or 50 ms by the episode.
    const auto chance = static_cast<std::uint32_t>(RandomBelow(350));
    const auto episode = static_cast<std::uint32_t>(Episode());
    mSpawnTimer = static_cast<std::int32_t>(chance + (((4u - episode) * 200u) >> 2));
    if (mSpawned >= mLimit)
        return;
    ++mSpawned;
    // Given back by Catch when the piece is hung, otherwise by MovePieces when it is erased.
    ++mFalling;
    StartPiece();
}

void CDialogMoney::StartPiece() {
    cMoneyPiece piece;
    piece.kind = RandomBelow(2);
    piece.x = mX0 + RandomFloatBelow(mX1 - mX0);
    piece.y = mY0;
    piece.vx = 0.0f;
    piece.vy = 0.1f;
    const cAnimClip* clip = gGameData != nullptr ? gGameData->GetMoneyClip(piece.kind) : nullptr;
    piece.animation.SetClip(clip, 0, true);
    piece.animation.Play({.loop = true}, 0);
    // Without a clip image the box keeps zero width, so the strict test in CatchPieces cannot
    // succeed and the piece just falls through.
    if (clip != nullptr && clip->image != nullptr) {
        piece.boxWidth = static_cast<float>(clip->image->GetCelWidth());
        piece.boxHeight = static_cast<float>(clip->image->GetCelHeight());
    }
    piece.boxX = -piece.boxWidth / 2.0f;
    piece.boxY = -piece.boxHeight / 2.0f;
    mPieces.push_back(std::move(piece));
}

void CDialogMoney::CatchPieces() {
    for (cMoneyPiece& piece : mPieces) {
        if (piece.state > 0) {
            // Hung pieces follow the hook; their own small offsets are added only when drawn.
            piece.x = mHookX;
            piece.y = mHookY;
            continue;
        }
        if (piece.state != 0)
            continue;
        const float left = piece.x + piece.boxX;
        // A piece 40 wide at (300, 200) is caught with the hook's x between 280 and 320, ends
        // excluded, and its y from 195 to 215, ends included.
        if (left < mHookX && mHookX < left + piece.boxWidth && piece.y - 5.0f <= mHookY && mHookY <= piece.y + 15.0f)
            Catch(piece);
    }
}

void CDialogMoney::Catch(cMoneyPiece& piece) {
    std::int32_t& caught = mCaught[static_cast<std::size_t>(piece.kind)];
    ++caught;
    if (caught >= kHangLimit) {
        // The hook is full of this kind: the piece still pays, then goes.
        piece.state = -1;
    } else {
        // The limit is tested after counting, so hung pieces get states 1 to 9 and the tenth catch
        // of a kind is the first to be discarded.
        piece.state = caught;
        piece.hookX = GameRandomFloat(10.0f);
        piece.hookY = GameRandomFloat(10.0f);
        // MovePieces does not erase hung pieces, so without this the game could not end.
        --mFalling;
    }
    if (MiniGameHost* host = GetHost()) {
        // In episode 2 a piece of kind 1 pays 100 * 3 = 300. Without a host neither the payment
        // nor the total changes.
        const std::int32_t amount = (piece.kind == 1 ? 100 : 50) * (Episode() + 1);
        mTotal += amount;
        mTotalText = MakeWideString(std::to_string(mTotal));
        host->AddMiniGameMoney(amount);
    }
    StartEmitter(*mParticles, 0, 1.0f, gFxGlowSpot, cEmitShape::Point(piece.x, piece.y), cEmitShape::Point(0, 0), 200,
                 0);
    for (const cParticleTemplate* spark : {gFxFireworkSpark, gFxBombSpark})
        StartEmitter(*mParticles, 100, 50.0f, spark, cEmitShape::Ring(piece.x, piece.y, 24.0f, 0.0f),
                     cEmitShape::Ring(0.0f, 0.0f, 1.5f, 0.0f), 500, 200);
}

void CDialogMoney::MovePieces() {
    for (auto it = mPieces.begin(); it != mPieces.end();) {
        cMoneyPiece& piece = *it;
        if (piece.state != -1) {
            (void)piece.animation.Step();
            if (piece.state == 0) {
                // The speed is applied before it grows, so the first ticks move the piece by 0.1,
                // 0.15 and 0.2.
                piece.x += piece.vx;
                piece.y += piece.vy;
                piece.vy += 0.05f;
                if (mY1 < piece.y)
                    piece.state = -1;
            }
        }
        if (piece.state == -1) {
            // Covers both missed pieces and those Catch discarded, which were still counted as
            // falling.
            --mFalling;
            it = mPieces.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- Drawing --------------------------------------------------------------------------------

void CDialogMoney::RenderGame(Graphics& g) {
    CDialogMini::RenderGame(g);
    for (std::int32_t i = 0; i < kCustomers; ++i)
        if (HasPortrait(i))
            DrawPortraitOf(g, mShownKinds[static_cast<std::size_t>(i)], i, 3);
    const std::int32_t alpha = FadeAlpha();
    g.SetColorizeImages(true);
    g.SetDrawMode(kDrawNormal);
    g.SetColor(Color(255, 255, 255, alpha));
    // The hook is hidden while the tutorial shows a step; the pieces and the total are still
    // drawn.
    const bool hookShown = gTutorial.ShownStep() == nullptr;
    if (hookShown && mProto != nullptr && mProto->hookBack != nullptr)
        g.DrawImageF(mProto->hookBack, mHookX + mProto->hookBackX, mHookY + mProto->hookBackY);
    for (const cMoneyPiece& piece : mPieces)
        DrawPiece(g, piece, alpha);
    // DrawPiece leaves its own faded colour behind, which the front picture would otherwise take
    // over.
    g.SetColorizeImages(true);
    g.SetDrawMode(kDrawNormal);
    g.SetColor(Color(255, 255, 255, alpha));
    if (hookShown && mProto != nullptr && mProto->hookFront != nullptr)
        g.DrawImageF(mProto->hookFront, mHookX + mProto->hookFrontX, mHookY + mProto->hookFrontY);
    g.SetFont(FONT_NUMBERS);
    g.WriteString(mTotalText, static_cast<std::int32_t>(mHookX) + 150, static_cast<std::int32_t>(mHookY), -1, -1);
    DrawResults(g, alpha);
    mParticles->Draw(g);
    g.SetColorizeImages(false);
}

void CDialogMoney::DrawPiece(Graphics& g, const cMoneyPiece& piece, std::int32_t alpha) const {
    const cAnimClip* clip = piece.animation.GetClip();
    Image* image = clip != nullptr ? clip->image : nullptr;
    if (image == nullptr)
        return;
    const auto x = static_cast<std::int32_t>(std::lround(piece.x)) - image->GetCelWidth() / 2;
    const auto y = static_cast<std::int32_t>(std::lround(piece.y)) - image->GetCelHeight() / 2;
    const std::int32_t frame = piece.animation.GetFrame();
    // Hung pieces skip the fade at the ends of the band, since the hook may be held there.
    if (piece.state > 0) {
        g.SetColor(Color(255, 255, 255, alpha));
        g.DrawImageCelRC(image, static_cast<std::int32_t>(static_cast<float>(x) + piece.hookX),
                         static_cast<std::int32_t>(static_cast<float>(y) + piece.hookY), 0, frame);
        return;
    }
    if (piece.y > mY1)
        return;
    // Fades in below the top of the band and out above its bottom.
    float f = 1.0f;
    // With the top at 100, a piece at 120 gets 20 / 50 = 0.4, so an alpha of 255 becomes 102. In a
    // band shorter than 100 the bottom's fade replaces this one where they overlap.
    if (piece.y - 50.0f < mY0)
        f = (piece.y - mY0) / 50.0f;
    if (piece.y + 50.0f > mY1)
        f = (mY1 - piece.y) / 50.0f;
    const auto faded = static_cast<std::int32_t>(std::lround(static_cast<float>(alpha) * std::clamp(f, 0.0f, 1.0f)));
    g.SetColor(Color(255, 255, 255, faded));
    g.DrawImageCelRC(image, x, y, 0, frame);
}

} // namespace Orvel
