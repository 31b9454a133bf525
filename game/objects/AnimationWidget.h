#pragma once

#include "engine/widgets/Widget.h"
#include "game/objects/SceneObject.h"
#include "game/objects/SceneObjectPlayerListener.h"
#include "game/objects/SceneServices.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Orvel {

class AnimationListener;
class XMLParser;
struct XmlParsedElement;

// The widget that plays an XML scene: it reads the file into its root node, loads the scene's
// resource group, plays and draws the node tree and tells one listener what the players
// report. Its owner drives it with whole updates (UpdateFraction(1.0) once per update); the
// widget tree's in-between updates do not move the scene, so it never runs at double speed.
class AnimationWidget : public Widget, public SceneObjectPlayerListener {
public:
    // Deeper scenes are refused.
    static constexpr std::int32_t kMaxSceneDepth = 256;

    // The application's resource and sound managers.
    AnimationWidget();
    explicit AnimationWidget(const SceneServices& services);
    ~AnimationWidget() override;

    // False when the file cannot be opened or read, or holds a timeline that can never end
    // (a key without a frame, a frame time of 0 or less): such a scene is emptied.
    bool LoadScene(const std::string& fileName);
    bool LoadResourceGroup();
    void BindSceneResources();

    void UpdateFraction(float fraction) override;
    void UpdateTreeFraction(WidgetFlagState& state, float fraction) override;
    void Draw(Graphics& graphics) override;
    // "dummy", "text", "polygon", "sound", "controller"; "sprite" and any other name a sprite.
    virtual std::unique_ptr<SceneObject> CreateSceneObject(std::string_view type);

    void OnPlayerEvent(SceneObjectPlayer& player, std::int32_t event) override;

    SceneObject& Root() { return mRoot; }
    const std::string& ResourceGroup() const { return mResourceGroup; }
    std::int32_t RunningPlayers() const { return mRunningPlayers; }

    AnimationListener* mListener = nullptr;
    // Milliseconds of one whole update.
    std::int32_t mFrameTime = 10;

private:
    bool ReadBody(XMLParser& parser, const XmlParsedElement& element);
    bool ReadObject(XMLParser& parser, const XmlParsedElement& element, SceneObject* parent);
    bool ReadObjectContent(XMLParser& parser, const XmlParsedElement& element, SceneObject* parent);
    void ReadChilds(XMLParser& parser, const XmlParsedElement& element, SceneObject& node);
    void ReadAnimation(XMLParser& parser, const XmlParsedElement& element, SceneObject& node);
    void ReadKey(const XmlParsedElement& element, SceneObject& node);
    // Reads elements up to the end tag of that name; each start tag goes to the handler.
    template <typename Handler>
    void ReadUntilEnd(XMLParser& parser, std::u16string_view endName, Handler handler);
    void Reject(std::string reason);
    void Send(std::int32_t code, SceneObject& node);

    SceneServices mServices;
    std::string mResourceGroup;
    SceneObject mRoot;
    std::int32_t mRunningPlayers = 0;
    std::int32_t mPausedPlayers = 0;
    bool mInTreeFraction = false;
    std::int32_t mDepth = 0; // objects being read, one inside the other
    std::string mRejection;  // why the file being read cannot be played; empty while it can
};

} // namespace Orvel
