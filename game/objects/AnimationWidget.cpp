/*
 * Reads a scene from XML into a tree of nodes under mRoot, then updates and draws that tree and
 * passes its players' events to a listener. LoadScene drives nested readers, from body through
 * objects and their childs to animations and keys. A rejection during reading is recorded and
 * acted on at the end, when the whole tree is dropped. LoadScene does not load the resource group
 * it finds: LoadResourceGroup and BindSceneResources are separate calls. Two counters follow the
 * running and paused players.
 */
#include "game/objects/AnimationWidget.h"

#include "engine/app/OrvelAppBase.h"
#include "engine/files/XMLParser.h"
#include "engine/resources/ResourceManager.h"
#include "game/objects/AnimationListener.h"
#include "game/objects/SceneController.h"
#include "game/objects/ScenePolygon.h"
#include "game/objects/SceneSound.h"
#include "game/objects/SceneSprite.h"
#include "game/objects/SceneText.h"
#include "platform/Diagnostics.h"

namespace Orvel {
namespace {

SceneServices ApplicationSceneServices() {
    if (gAppBase == nullptr)
        return {};
    return {gAppBase->GetResourceManager(), gAppBase->GetSoundManager()};
}

// The parser reads the file as 8-bit text, one byte per unit.
std::string NarrowBytes(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char16_t c : text)
        out.push_back(static_cast<char>(c & 0xFF));
    return out;
}

bool IsStart(const XmlParsedElement& element, std::u16string_view name) {
    return element.type == XmlElementType::Start && element.value == name;
}

template <typename Target>
void ApplyAttributes(const XmlParsedElement& element, Target&& apply) {
    for (const auto& [name, value] : element.attributes)
        apply(NarrowBytes(name), NarrowBytes(value));
}

} // namespace

AnimationWidget::AnimationWidget() : AnimationWidget(ApplicationSceneServices()) {}

// Nodes are given the address of mServices rather than a copy, so the widget has to outlive them.
// Without an application mFrameTime keeps its initial value.
AnimationWidget::AnimationWidget(const SceneServices& services) : mServices(services), mRoot(&mServices) {
    if (gAppBase != nullptr)
        mFrameTime = gAppBase->mFrameTime;
}

AnimationWidget::~AnimationWidget() {
    // Nodes are dropped before the group they may draw from is unloaded.
    mRoot.Reset();
    // An empty name would unload every group of the application.
    if (!mResourceGroup.empty() && mServices.resources != nullptr)
        mServices.resources->UnloadGroup(mResourceGroup);
}

// An unknown or empty type becomes a sprite, so a misspelt type gives a sprite and no error.
std::unique_ptr<SceneObject> AnimationWidget::CreateSceneObject(std::string_view type) {
    if (type == "dummy")
        return std::make_unique<SceneObject>(&mServices);
    if (type == "text")
        return std::make_unique<SceneText>(&mServices);
    if (type == "polygon")
        return std::make_unique<ScenePolygon>(&mServices);
    if (type == "sound")
        return std::make_unique<SceneSound>(&mServices);
    if (type == "controller")
        return std::make_unique<SceneController>(&mServices);
    return std::make_unique<SceneSprite>(&mServices);
}

// Returns false when the file does not open, the scene is rejected or the parser fails. The
// previous scene is cleared first, so it is gone even if the open fails.
bool AnimationWidget::LoadScene(const std::string& fileName) {
    mResourceGroup.clear();
    mRoot.Reset();
    mRejection.clear();
    mDepth = 0;
    XMLParser parser;
    parser.SetEncoding(static_cast<int>(XmlEncoding::Ascii));
    if (!parser.OpenFile(fileName))
        return false;
    XmlParsedElement element;
    while (parser.ReadNextElement(element)) {
        if (element.type == XmlElementType::Start)
            ReadBody(parser, element);
    }
    if (!mRejection.empty()) {
        Platform::Diagnostics::Log("Scene \"" + fileName + "\" cannot be played: " + mRejection);
        mResourceGroup.clear();
        mRoot.Reset();
        return false;
    }
    // Players are reset and listened to once the tree is complete, so that nodes added during
    // reading are covered too.
    mRoot.ResetAll();
    mRoot.SetPlayerListenerAll(this);
    return !parser.HasFailed();
}

// Hands child start tags to the handler and stops at the first matching end tag. There is no depth
// count, so a handler must consume a nested element of the same name itself, as ReadObject does;
// otherwise the inner end tag would close the outer loop.
template <typename Handler>
void AnimationWidget::ReadUntilEnd(XMLParser& parser, std::u16string_view endName, Handler handler) {
    XmlParsedElement element;
    while (parser.ReadNextElement(element)) {
        if (element.type == XmlElementType::End && element.value == endName)
            return;
        if (element.type == XmlElementType::Start)
            handler(element);
    }
}

bool AnimationWidget::ReadBody(XMLParser& parser, const XmlParsedElement& element) {
    if (parser.HasFailed() || !IsStart(element, u"body"))
        return false;
    // Without the attribute the group name is empty, and the destructor then unloads nothing.
    const auto group = element.attributes.find(u"resource_group_id");
    mResourceGroup = group == element.attributes.end() ? std::string() : NarrowBytes(group->second);
    // The null parent makes objects directly under body describe mRoot instead of creating a node.
    ReadUntilEnd(parser, u"body", [&](const XmlParsedElement& child) { ReadObject(parser, child, nullptr); });
    return !parser.HasFailed();
}

bool AnimationWidget::ReadObject(XMLParser& parser, const XmlParsedElement& element, SceneObject* parent) {
    if (parser.HasFailed() || !IsStart(element, u"object"))
        return false;
    // Every level reads, updates, draws and deletes by recursion: a bounded tree keeps the stack safe.
    if (mDepth >= kMaxSceneDepth) {
        // The rejected element is left unread, so later end tags may match the wrong level; that
        // does not matter because LoadScene drops the tree.
        Reject("objects nested deeper than " + std::to_string(kMaxSceneDepth));
        return false;
    }
    ++mDepth;
    const bool read = ReadObjectContent(parser, element, parent);
    --mDepth;
    return read;
}

// Makes the node, applies its attributes, attaches it and then reads its content. Attributes go
// first because the id among them decides whether the parent accepts the node.
bool AnimationWidget::ReadObjectContent(XMLParser& parser, const XmlParsedElement& element, SceneObject* parent) {
    const auto type = element.attributes.find(u"type");
    std::unique_ptr<SceneObject> made;
    if (parent != nullptr)
        made = CreateSceneObject(type == element.attributes.end() ? std::string() : NarrowBytes(type->second));
    SceneObject* node = parent != nullptr ? made.get() : &mRoot;
    if (type == element.attributes.end())
        node->SetAttribute("type", "");
    ApplyAttributes(element,
                    [&](const std::string& name, const std::string& value) { node->SetAttribute(name, value); });
    // A node refused for a sibling's id is still read, into itself, and then dropped.
    if (parent != nullptr && parent->FindChildById(node->GetId()) == nullptr)
        parent->AddChild(std::move(made));
    // Both readers see the child and act on their own tag, so at most one of them consumes it.
    ReadUntilEnd(parser, u"object", [&](const XmlParsedElement& child) {
        ReadChilds(parser, child, *node);
        ReadAnimation(parser, child, *node);
    });
    return !parser.HasFailed();
}

void AnimationWidget::ReadChilds(XMLParser& parser, const XmlParsedElement& element, SceneObject& node) {
    if (!IsStart(element, u"childs"))
        return;
    ReadUntilEnd(parser, u"childs", [&](const XmlParsedElement& child) { ReadObject(parser, child, &node); });
}

void AnimationWidget::ReadAnimation(XMLParser& parser, const XmlParsedElement& element, SceneObject& node) {
    if (!IsStart(element, u"animation"))
        return;
    // An animation without attributes contributes no keys, but its element is still read to the
    // end so that the parser stays in step.
    const bool kept = !element.attributes.empty();
    if (kept) {
        ApplyAttributes(element, [&](const std::string& name, const std::string& value) {
            node.mTimeline.SetAttribute(name, value);
        });
    }
    ReadUntilEnd(parser, u"animation", [&](const XmlParsedElement& child) {
        if (kept)
            ReadKey(child, node);
    });
}

void AnimationWidget::ReadKey(const XmlParsedElement& element, SceneObject& node) {
    if (!IsStart(element, u"key") || element.attributes.empty())
        return;
    // A key without a frame would sort after every other and hold its node for ever: that key
    // alone is left out.
    if (!element.attributes.contains(u"frame")) {
        Platform::Diagnostics::Log("Scene node \"" + node.GetId() + "\": a key without a frame is left out");
        return;
    }
    std::shared_ptr<SceneObjectKey> key = node.CreateKey();
    ApplyAttributes(element,
                    [&](const std::string& name, const std::string& value) { key->SetAttribute(name, value); });
    if (SceneObjectKey* existing = node.mTimeline.FindKey(key->mFrame)) {
        // The last key of a frame wins.
        existing->CopyFrom(key.get());
        return;
    }
    node.mTimeline.InsertKey(std::move(key));
}

void AnimationWidget::Reject(std::string reason) {
    if (mRejection.empty())
        mRejection = std::move(reason);
}

bool AnimationWidget::LoadResourceGroup() {
    return mServices.resources != nullptr && mServices.resources->LoadGroup(mResourceGroup);
}

void AnimationWidget::BindSceneResources() {
    mRoot.BindResources();
}

// The flag makes UpdateFraction return at once if the base class calls it during the tree pass, so
// the scene advances through calls made outside that pass.
void AnimationWidget::UpdateTreeFraction(WidgetFlagState& state, float fraction) {
    mInTreeFraction = true;
    Widget::UpdateTreeFraction(state, fraction);
    mInTreeFraction = false;
}

void AnimationWidget::UpdateFraction(float fraction) {
    if (mInTreeFraction)
        return;
    // With mFrameTime 10 and fraction 0.5 the tree advances by 0.005, milliseconds having become
    // seconds.
    mRoot.UpdateAll(static_cast<float>(mFrameTime) * fraction / 1000.0f);
}

void AnimationWidget::Draw(Graphics& graphics) {
    mRoot.DrawAll(graphics);
}

void AnimationWidget::Send(std::int32_t code, SceneObject& node) {
    if (mListener != nullptr)
        mListener->OnSceneEvent(code, *this, node);
}

// Translates player events into scene events and keeps the running and paused counts. The counts
// are updated even without a listener, as Send alone tests for one.
void AnimationWidget::OnPlayerEvent(SceneObjectPlayer& player, std::int32_t event) {
    SceneObject* const owner = player.GetOwner();
    if (owner == nullptr)
        return;
    SceneObject& node = *owner;
    switch (event) {
        case kScenePlayerStarted:
            // Tested before the increment, so zero means that no other player runs; two
            // overlapping starts send kSceneFirstStarted once.
            if (mRunningPlayers == 0)
                Send(kSceneFirstStarted, node);
            Send(kScenePlayerStartedEvent, node);
            ++mRunningPlayers;
            break;
        case kScenePlayerStopped:
            --mRunningPlayers;
            // A player stopped while paused must leave the paused count as well: running 1 and
            // paused 1 become 0 and 0.
            if (player.Timer().IsPaused())
                --mPausedPlayers;
            if (mRunningPlayers == 0)
                Send(kSceneLastStopped, node);
            Send(kScenePlayerStoppedEvent, node);
            break;
        case kScenePlayerPassBegun:
            Send(kScenePassBegun, node);
            break;
        case kScenePlayerPassEnded:
            Send(kScenePassEnded, node);
            break;
        case kScenePlayerKeyReached:
            Send(kSceneKeyReached, node);
            Invalidate();
            break;
        case kScenePlayerTick:
            Send(kSceneTick, node);
            Invalidate();
            break;
        case kScenePlayerPaused:
            ++mPausedPlayers;
            Send(kScenePaused, node);
            Invalidate();
            break;
        case kScenePlayerResumed:
            --mPausedPlayers;
            Send(kSceneResumed, node);
            Invalidate();
            break;
        default:
            break;
    }
}

} // namespace Orvel
