// Shows a layout of the description data as the game's screens do: its object tree built,
// updated 100 times a second and drawn through the quad operations on the Direct3D road.
//
//   layoutshow [--layout NAME] [--frames N] [--screenshot file.png] [--headless] [engine options]
//
// The layout comes from "data\data.dtm" of the data folder (the working folder's, else the
// build's; -changedir=FOLDER names it).
// Without description data, or with --layout demo, a built-in layout of animated sprites,
// texts and a button is shown, made of the same properties a layout file carries. Fonts are the
// resource manifest's ("data/data.xml", its group "Loading"), bound to their resource-id names
// (FONT_GENERAL, FONT_TEXT, ...) as the game binds them; only without a manifest do system
// faces stand in. The screen is the layout's listener, as the game's screens are: buttons pick
// their cels by their image's columns, follow the pointer, and clicks are printed
// ("click NAME" on stdout).

#include "engine/app/OrvelAppBase.h"
#include "engine/common/Matrix4x4.h"
#include "engine/display/DDInterface.h"
#include "engine/files/ImageFiles.h"
#include "engine/fonts/SysFont.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/resources/ResourceManager.h"
#include "engine/swtri/SpanRoutineTable.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetManager.h"
#include "game/drivers/ProgramSupport.h"
#include "game/objects/DescriptionData.h"
#include "game/objects/ObjectServices.h"
#include "game/objects/ResourceTable.h"
#include "game/objects/TextTable.h"
#include "game/objects/sListener.h"
#include "game/services/CBaseMenu.h"
#include "game/services/ResourceId.h"
#include "platform/ParentDeath.h"
#include "platform/PlatformServices.h"
#include "platform/VirtualKey.h"
#include "tools/common/ArgumentReader.h"
#include "tools/common/ToolHelp.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

namespace {

using namespace Orvel;

constexpr std::string_view kHelp =
    "layoutshow: shows a layout of the game's description data as the game's screens draw it,\n"
    "on the Direct3D road in the resource list's fonts; its buttons follow the pointer and each\n"
    "click is printed (\"click NAME\"). Without description data, or with --layout demo, a\n"
    "built-in layout of animated sprites, texts and a button.\n"
    "\n"
    "usage: layoutshow [--layout NAME] [--frames N] [--screenshot file.png] [--headless]\n"
    "                  [engine options]\n"
    "\n"
    "  --layout NAME          the layout to show (default Main; demo: the built-in one)\n"
    "  --frames N             ends after N frames\n"
    "  --screenshot FILE.png  saves the window at the end\n"
    "  --headless             runs without a window\n"
    "  -changedir=FOLDER      the folder that holds the game's data (default: the working folder,\n"
    "                         else the build's, found from the program's own folder)\n"
    "  --help                 this text\n";

struct Options {
    // Empty when not given; InitializeApplication then takes "Main", and main treats it as a
    // layout that needs the game's data.
    std::string layout;
    // 0 sets no limit: the program runs until it is closed.
    long frames = 0;
    std::string screenshot;
    bool headless = false;
    // Starts with the program's name, as argv does, followed by the arguments this tool does not
    // know itself.
    std::vector<std::string> engineArguments;
};

// Splits the command line between this tool and the engine. An unknown argument that starts with
// two dashes gives nullopt, which main answers with the usage text; one with a single dash, such
// as -changedir=FOLDER, or with none goes on to the engine.
std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    Orvel::Tools::ArgumentReader args(argc, argv);
    options.engineArguments.emplace_back(args.Program("layoutshow"));
    while (args.Next()) {
        if (args.Value("--layout", options.layout) || args.Value("--frames", options.frames) ||
            args.Value("--screenshot", options.screenshot))
            continue;
        if (args.Is("--headless"))
            options.headless = true;
        else if (args.Current().starts_with("--"))
            return std::nullopt;
        else
            options.engineArguments.emplace_back(args.Current());
    }
    return options;
}

// ---- The built-in layout's pictures, drawn pixel by pixel ----------------------------------

std::uint32_t Argb(float a, float r, float g, float b) {
    // Clamps first, then adds 0.5 so that the cast rounds to the nearest step: 0.5 becomes 128,
    // and 1.2 stays at 255 instead of spilling into the next channel.
    const auto byte = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

// Coverage of a disc with a soft one-pixel edge.
float Disc(float x, float y, float cx, float cy, float radius) {
    // With a radius of 8 the result is 1 up to a distance of 7.5, 0.5 at 8 and 0 from 8.5 on.
    return std::clamp(radius - std::hypot(x - cx, y - cy) + 0.5f, 0.0f, 1.0f);
}

// A cream floor with warm tiles.
std::vector<std::uint32_t> BackPixels(int width, int height) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool tile = ((x / 16) + (y / 16)) % 2 == 0;
            // The floor darkens downwards, from 0.92 in the top row to almost 0.67 in the last;
            // the factors below are each applied to this shade.
            const float shade = 0.92f - 0.25f * static_cast<float>(y) / static_cast<float>(height);
            pixels.push_back(tile ? Argb(1, shade, shade * 0.86f, shade * 0.7f)
                                  : Argb(1, shade * 0.9f, shade * 0.72f, shade * 0.55f));
        }
    }
    return pixels;
}

// Eight cels of 64 x 64 (4 columns, 2 rows): a cup whose steam rises a little more each cel.
std::vector<std::uint32_t> CupPixels() {
    constexpr int kCel = 64;
    // Starts fully transparent, and pixels without coverage are skipped below, so the space around
    // the cup stays 0. The sheet is 256 x 128, which must agree with the size in DemoImage and the
    // 4 by 2 cels given to AddResource.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kCel * 4 * kCel * 2), 0);
    for (int cel = 0; cel < 8; ++cel) {
        // The cel's top left corner in the sheet: cel 5 is column 1 of row 1, so it starts at 64,
        // 64.
        const int ox = (cel % 4) * kCel;
        const int oy = (cel / 4) * kCel;
        for (int y = 0; y < kCel; ++y) {
            for (int x = 0; x < kCel; ++x) {
                const float fx = static_cast<float>(x) + 0.5f;
                const float fy = static_cast<float>(y) + 0.5f;
                float alpha = 0;
                std::uint32_t colour = 0;
                // The half width shrinks by 0.2 per row, from 18 at the rim to about 12.8 at the
                // foot, which gives the cup its taper.
                const bool body = fy > 30 && fy < 56 && std::fabs(fx - 28) < 18 - (fy - 30) * 0.2f;
                // A ring: the disc of radius 8 with the one of radius 4.5 taken out of it. Both
                // edges stay soft because coverages are multiplied.
                const float handle = Disc(fx, fy, 48, 42, 8) * (1.0f - Disc(fx, fy, 48, 42, 4.5f));
                const float plate = (fy > 54 && fy < 60 && std::fabs(fx - 30) < 26) ? 1.0f : 0.0f;
                // The lower puff's middle climbs from 28 in cel 0 to 10.5 in cel 7. The upper puff
                // sits 9 higher, at 1.5 in the end, so its top is cut off there; the loops cover
                // just this cel, so it cannot spill into the row above.
                const float steamY = 28 - static_cast<float>(cel) * 2.5f;
                // The sine of the cel number sways the two puffs in opposite directions by up to 4
                // pixels.
                const float steam = 0.6f * Disc(fx, fy, 24 + std::sin(static_cast<float>(cel)) * 4, steamY, 5) +
                                    0.5f * Disc(fx, fy, 32 - std::sin(static_cast<float>(cel)) * 4, steamY - 9, 4);
                // The order of the tests is the stacking order: the plate hides the cup's foot
                // where they overlap between 54 and 56, the body hides the handle's inner side,
                // and steam shows just where nothing else is.
                if (plate > 0) {
                    alpha = 1;
                    colour = Argb(1, 0.95f, 0.93f, 0.88f);
                } else if (body) {
                    alpha = 1;
                    // The top four rows of the body are brown, as the drink in the cup.
                    colour = fy < 34 ? Argb(1, 0.45f, 0.27f, 0.15f) : Argb(1, 0.86f, 0.36f, 0.28f);
                } else if (handle > 0) {
                    alpha = handle;
                    colour = Argb(1, 0.86f, 0.36f, 0.28f);
                } else if (steam > 0) {
                    alpha = std::min(steam, 0.8f);
                    colour = Argb(1, 1, 1, 1);
                }
                // Coverage goes into the alpha byte alone and the colour keeps its full strength,
                // so soft edges are not darkened. The index adds the cel's corner to the pixel's
                // place, in rows of 256.
                if (alpha > 0)
                    pixels[static_cast<std::size_t>((oy + y) * kCel * 4 + ox + x)] =
                        (static_cast<std::uint32_t>(alpha * 255) << 24) | (colour & 0xFFFFFFu);
            }
        }
    }
    return pixels;
}

// A five-pointed star with a soft glow, for the additive sparkle.
std::vector<std::uint32_t> StarPixels(int size) {
    std::vector<std::uint32_t> pixels;
    const float c = static_cast<float>(size) / 2;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - c;
            const float dy = static_cast<float>(y) + 0.5f - c;
            const float angle = std::atan2(dy, dx);
            // The absolute cosine of 2.5 times the angle peaks every 72 degrees, hence five
            // points. For a size of 64 the outline runs from 17.6 in the notches to 32 at the
            // tips. At the seam of atan2, plus and minus pi, the cosine is 0 on both sides, so no
            // step shows there.
            const float reach = c * (0.55f + 0.45f * std::pow(std::fabs(std::cos(2.5f * angle)), 3.0f));
            // The distance left to the outline, cut to 0 to 1, makes an edge that fades over about
            // a pixel.
            const float inside = std::clamp(reach - std::hypot(dx, dy), 0.0f, 1.0f);
            // The glow is half strength in the middle and reaches 0 at a distance of c. Taking the
            // larger of the two below lets it show just outside the star's solid part.
            const float glow = std::clamp(1.0f - std::hypot(dx, dy) / c, 0.0f, 1.0f) * 0.5f;
            pixels.push_back(Argb(std::max(inside, glow), 1.0f, 0.85f, 0.3f));
        }
    }
    return pixels;
}

// Four cels of 160 x 48 in a row, a button's (disabled, normal, hover, pressed): grey, then
// green, amber and red plates, each with a darker rim.
constexpr std::array<std::uint32_t, 4> kButtonCelColours{0xFF808080u, 0xFF30A050u, 0xFFE0A020u, 0xFFC03030u};

// The sheet is four cels wide, in the order of kButtonCelColours; x / celWidth picks the plate, so
// the loop's 4 and the table's size must agree.
std::vector<std::uint32_t> ButtonPixels(int celWidth, int height) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < celWidth * 4; ++x) {
            const std::uint32_t plate = kButtonCelColours[static_cast<std::size_t>(x / celWidth)];
            const int cx = x % celWidth;
            const bool rim = cx < 3 || cx >= celWidth - 3 || y < 3 || y >= height - 3;
            // The shift halves the three channels at once, and the mask drops the bit that each
            // receives from its higher neighbour. 0xFF30A050 gives 0x185028 for the rim; without
            // the mask the red byte would be 0x98. Alpha is put back from the plate.
            pixels.push_back(rim ? (plate & 0xFF000000u) | ((plate >> 1) & 0x7F7F7Fu) : plate);
        }
    }
    return pixels;
}

// Paints a built-in picture on request; the loadImage service sends the names that start with
// "demo\" here. The names compared have no extension, unlike those BuildDemoLayout registers. An
// unknown name gives null.
std::unique_ptr<MemoryImage> DemoImage(const std::string& path) {
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    if (path == "demo\\back") {
        width = 256;
        height = 192;
        pixels = BackPixels(width, height);
    } else if (path == "demo\\cup") {
        width = 256;
        height = 128;
        pixels = CupPixels();
    } else if (path == "demo\\star") {
        width = height = 64;
        pixels = StarPixels(width);
    } else if (path == "demo\\button") {
        width = 640;
        height = 48;
        // The sheet's width is divided by its four cels, 640 / 4 = 160, the width of the button's
        // box in DemoNodes.
        pixels = ButtonPixels(width / 4, height);
    } else {
        return nullptr;
    }
    MemoryImage made;
    // The local image just carries the pixels; the caller owns the duplicate that the application
    // makes of it. gAppBase must therefore exist by the time a picture is asked for.
    made.SetPixels(pixels.data(), width, height, true);
    return gAppBase->DuplicateImage(made);
}

// ---- The built-in layout, as the properties of its nodes ---------------------------------

struct DemoNode {
    const char* name;
    // The code handed to CreateObjectByType; in this layout 3 is used for the pictures, 4 for the
    // button and 5 for the texts.
    std::int32_t type;
    FloatQuad quad;
    std::vector<sProperty> properties;
};

FloatQuad Box(float x, float y, float w, float h) {
    // Corners run from the top left to the top right, bottom right and bottom left.
    return FloatQuad{{{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}}};
}

// Describes the demo as data, in the form a layout file would give it. The order matters:
// BuildDemoLayout keeps it and LayoutScreen::Draw draws in it, so the background comes first and a
// node added at the end lies on top.
std::vector<DemoNode> DemoNodes() {
    std::vector<DemoNode> nodes;
    nodes.push_back({"sprBack", 3, Box(0, 0, 1024, 768), {{"_keyImg", "back"}}});
    for (int i = 0; i < 5; ++i) {
        // The cups start at x = 120, 290, 460, 630 and 800, so the last one ends at 928, inside
        // the 1024 wide window.
        const float x = 120.0f + static_cast<float>(i) * 170.0f;
        const std::string rate = std::to_string(6 + i * 3);
        // Both rates grow with i, 6 to 18 for the cels and 20 to 36 for the bobbing, and the cel
        // order alternates, so the five cups do not move in step. The animation's name is the tail
        // of its property names and the value of "_sAnimYet"; renaming it means changing them
        // together.
        nodes.push_back({"sprCup",
                         3,
                         Box(x, 330, 128, 128),
                         {{"_keyImg", "cup"},
                          {"_iPlayRenderAniYet", "1"},
                          {"_sTypeRenderAni", i % 2 == 0 ? "RENDER_CIRCLE" : "RENDER_PING_PONG"},
                          {"_fRateRenderAni", rate},
                          {"_iAniKey_bob", "20"},
                          {"_iAniRate_bob", std::to_string(20 + i * 4)},
                          {"_sAnimType_bob", "PING_PONG"},
                          {"_sAniKey_bob_1", "t(0,0)icos(1)"},
                          {"_sAniKey_bob_20", "t(0,-40)s(1.1,0.9)"},
                          {"_sAnimYet", "bob"}}});
    }
    // The last key's turn of -360 looks the same as the first key's 0, so the star does not jump
    // back when the circle starts again.
    nodes.push_back({"sprStar",
                     3,
                     Box(820, 80, 96, 96),
                     {{"_keyImg", "star"},
                      {"_sModeDraw", "ADD"},
                      {"_iAniKey_spin", "60"},
                      {"_iAniRate_spin", "30"},
                      {"_sAnimType_spin", "CIRCLE"},
                      {"_sAniKey_spin_1", "r(0)c(255)"},
                      {"_sAniKey_spin_30", "r(-180)s(1.4,1.4)c(160)"},
                      {"_sAniKey_spin_60", "r(-360)c(255)"},
                      {"_sAnimYet", "spin"}}});
    // The numbers of in(...) are x, y pairs; the fifth, 850, 0, is also the move of key 100.
    // Colours are properties in text form, so the hexadecimal value is turned into its decimal
    // digits, here 4235519.
    nodes.push_back({"sprTraveller",
                     3,
                     Box(60, 560, 64, 64),
                     {{"_keyImg", "star"},
                      {"_colObj", std::to_string(0x40A0FF)},
                      {"_iAniKey_walk", "100"},
                      {"_iAniRate_walk", "25"},
                      {"_sAnimType_walk", "PING_PONG"},
                      {"_fTimeWait_walk", "0.5"},
                      {"_sAniKey_walk_1", "in(-100,0,0,0,300,-60,600,60,850,0,950,0)"},
                      {"_sAniKey_walk_100", "t(850,0)"},
                      {"_sAnimYet", "walk"}}});
    nodes.push_back({"txtTitle",
                     5,
                     Box(112, 40, 800, 60),
                     {{"_keyText", "txtTitle"},
                      {"_sFont", "FONT_GENERAL"},
                      {"_iAlign", "0"},
                      {"_colObj", std::to_string(0x2A3C8C)},
                      {"_iAniKey_in", "40"},
                      {"_iAniRate_in", "40"},
                      {"_sAniKey_in_1", "s(0.2,0.2)c(0,140,60,42)"},
                      {"_sAniKey_in_40", "s(1,1)c(255,140,60,42)"},
                      {"_sAnimYet", "in"}}});
    // The alignment values in use are -1 here, 0 for the title and 1 for the right-aligned line.
    // The colour 2105376 is 0x202020, a dark grey.
    nodes.push_back({"txtBody",
                     5,
                     Box(112, 130, 560, 160),
                     {{"_keyText", "txtBody"}, {"_sFont", "FONT_TEXT"}, {"_iAlign", "-1"}, {"_colObj", "2105376"}}});
    nodes.push_back({"txtRight",
                     5,
                     Box(112, 660, 800, 40),
                     {{"_keyText", "txtRight"},
                      {"_sFont", "FONT_TEXT"},
                      {"_iAlign", "1"},
                      {"_iAniKey_glow", "50"},
                      {"_iAniRate_glow", "25"},
                      {"_sAnimType_glow", "PING_PONG"},
                      {"_sAniKey_glow_1", "c(255,40,40,120)"},
                      {"_sAniKey_glow_50", "c(255,200,60,40)"},
                      {"_sAnimYet", "glow"}}});
    nodes.push_back({"btnDemo",
                     4,
                     Box(700, 200, 160, 48),
                     {{"_keyImg", "button"},
                      {"_keyText", "txtButton"},
                      {"_sFont", "FONT_TEXT"},
                      {"_colObj", std::to_string(0xFFFFFF)}}});
    return nodes;
}

// Fills the resource and text tables first, then builds the objects, since the nodes refer to both
// by key: each "_keyImg" and "_keyText" in DemoNodes needs its entry here.
void BuildDemoLayout(sObjList& list) {
    // The last two numbers are the columns and rows of cels: 4 by 2 for the cup, 4 by 1 for the
    // button. They must match how the pictures are painted.
    AddResource("back", "demo\\back.png", true, 1, 1);
    AddResource("cup", "demo\\cup.png", false, 4, 2);
    AddResource("star", "demo\\star.png", false, 1, 1);
    AddResource("button", "demo\\button.png", false, 4, 1);
    // Replaces the whole table, so texts loaded before a failed attempt at the game's layout do
    // not remain.
    gTextTable = {{"txtTitle", u"Cafe Orvel: the object layer"},
                  {"txtBody", u"Sprites step through their cels and play keyframe animations: moves, "
                              u"scales, turns and colours, eased or along a spline path. Texts wrap in "
                              u"their boxes in the game's fonts.\nEvery quad is drawn on the Direct3D road."},
                  {"txtRight", u"Right-aligned, colour animated"},
                  {"txtButton", u"A button"}};
    for (const DemoNode& spec : DemoNodes()) {
        NodeHeader header;
        header.typeCode = spec.type;
        // The result is used at once, so a type code added to DemoNodes must be one that
        // CreateObjectByType can make.
        std::unique_ptr<sObj> node = CreateObjectByType(header);
        node->mName = spec.name;
        node->mTypeCode = spec.type;
        node->mQuad = spec.quad;
        node->mProperties = spec.properties;
        // Name, type, quad and properties are all set before Init, and OnLoaded follows it; the
        // object enters the list when both are done.
        node->Init();
        node->OnLoaded();
        list.push_back(std::move(node));
    }
}

// ---- The screen ------------------------------------------------------------------------

// The layout's owner, as the game's screens are: the objects' listener, fed the pointer.
class LayoutScreen final : public Widget, public sListener {
public:
    // Takes the list over; the objects live as long as this screen, whose destructor destroys
    // them.
    explicit LayoutScreen(sObjList list) : mList(std::move(list)) {}
    ~LayoutScreen() override { DestroyObjects(mList); }

    void OnAttached(WidgetManager* manager) override {
        Widget::OnAttached(manager);
        // The objects are tied to their listener here rather than in the constructor, once the
        // screen itself belongs to a manager. Their clicks then arrive in OnButtonClick.
        AttachObjects(mList, *this);
    }

    void Update() override {
        Widget::Update();
        // Counted before the loop, so the first update passes 1, and all the objects of one update
        // get the same tick.
        ++mTicks;
        for (const auto& object : mList)
            object->Update(mTicks);
        // Asks for a redraw after each update, because animations may have changed the picture
        // without any input.
        Invalidate();
    }

    void Draw(Graphics& g) override {
        // Black goes down first, so places that no object covers do not keep the frame before.
        g.SetColor(Color(0, 0, 0, 255));
        g.FillRect(0, 0, mWidth, mHeight);
        ::Matrix4x4 identity;
        identity.SetIdentity();
        ::Matrix4x4 projection = identity;
        // An orthographic projection of the widget's own size, with identity for the other two
        // transforms, lets the objects' quads be given in pixels.
        projection.SetOrtho(static_cast<float>(mWidth), static_cast<float>(mHeight), 0.0f, 1.0f);
        g.Set3DTransforms(&identity, &projection, &identity);
        // Lets the colour set by an object tint its pictures. This and the transforms are put back
        // after the loop, so that whatever draws next with the same Graphics is not affected.
        g.SetColorizeImages(true);
        for (const auto& object : mList)
            object->Draw(g);
        g.SetColorizeImages(false);
        g.Restore3DTransforms();
    }

    void OnKeyDown(std::int32_t key) override {
        if (key == Platform::VK_ESCAPE && gAppBase != nullptr)
            gAppBase->ShutDownApplication();
    }

    // Moves with and without a button held take the same way, so the objects keep following the
    // pointer during a press.
    void OnMouseMove(std::int32_t x, std::int32_t y) override { SendMouseMoveAndDrag(mList, x, y); }
    void OnMouseDrag(std::int32_t x, std::int32_t y) override { SendMouseMoveAndDrag(mList, x, y); }
    void OnMouseDownCode(std::int32_t x, std::int32_t y, std::int32_t clickCode) override {
        // No position is tested here: the press goes to whichever object holds the focus, and is
        // dropped when there is none.
        if (sObj* focused = FocusedChild())
            (void)focused->MouseDown(x, y, clickCode);
    }
    void OnMouseUpCode(std::int32_t x, std::int32_t y, std::int32_t clickCode) override {
        if (sObj* focused = FocusedChild())
            (void)focused->MouseUp(x, y, clickCode);
    }

    void OnButtonClick(std::string name) override {
        std::printf("click %s\n", name.c_str());
        // Flushed at once, because stdout is usually buffered when it goes to a pipe or file, and
        // a reader there would get the click late.
        std::fflush(stdout);
    }

private:
    // The list's first object keeps the focus for the whole list, so an empty list has to be
    // caught before front() is called.
    sObj* FocusedChild() const { return mList.empty() ? nullptr : mList.front()->mFocusedChild; }

    sObjList mList;
    std::int32_t mTicks = 0;
};

class LayoutApp final : public OrvelAppBase {
public:
    LayoutApp(AppEnvironment environment, const Options& options)
        : OrvelAppBase(std::move(environment)), mOptions(options) {
        mProductName = "Orvel";
        mRegistry.SetKeyName("OrvelLayoutShow");
        mWindowTitle = u"Orvel layout";
        // The size the demo's boxes are laid out for; sprBack covers exactly 1024 x 768.
        mWidth = 1024;
        mHeight = 768;
        mLoadingThreadWanted = false;
    }
    // Takes things down from user to used. The screen leaves the manager, which knows it by a
    // plain pointer, before it is destroyed; its objects go with it, and after them the
    // description data, resources and images. The services are emptied too, since the findFont
    // lambda holds this application's pointer.
    ~LayoutApp() override {
        if (mScreen)
            GetWidgetManager().RemoveChild(mScreen.get());
        mScreen.reset();
        FreeDescriptionData();
        if (ResourceManager* resources = GetResourceManager())
            resources->UnloadGroup("");
        UnbindResourceIds();
        FreeResourceImages();
        GetObjectServices() = {};
    }

    void OnBeforeDisplayInit() override {
        // The 3D wish has to be set in this hook, as the display is initialized right after it.
        mWant3D = true;
        m3DTestPending = true;
        Set3DFlag(true);
    }

    // Builds the screen in a fixed order: base application, services, objects, links between them,
    // then the widget. Object creation relies on the services for its pictures and fonts.
    void InitializeApplication() override {
        OrvelAppBase::InitializeApplication();
        // Buttons and texts resolve their fonts when they are built: the fonts come first.
        InstallServices(BindManifestFonts());
        sObjList list;
        const std::string layout = mOptions.layout.empty() ? "Main" : mOptions.layout;
        // Each step runs only if the one before succeeded, and the name "demo" skips them all. Any
        // failure leads to the built-in layout instead of ending the program.
        const bool fromData =
            layout != "demo" && LoadDataDescription() && LoadTextTable() && CreateObjectTree(layout, list);
        if (!fromData) {
            // A failed CreateObjectTree may leave objects in the list; they are removed so that
            // they do not mix with the demo's.
            DestroyObjects(list);
            BuildDemoLayout(list);
        }
        // Runs for both sources, once the list is complete, so that an object can be linked to one
        // that comes after it.
        LinkAnimationObjects(list);
        // Printed before the list is moved into the screen below, while its size still counts the
        // objects.
        std::fprintf(stderr, "layoutshow: %s, %zu objects, on the %s road\n",
                     fromData ? layout.c_str() : "the built-in layout", list.size(),
                     Is3DModeOn() ? "Direct3D" : "DirectDraw");
        mScreen = std::make_unique<LayoutScreen>(std::move(list));
        mScreen->SetBounds(0, 0, mWidth, mHeight);
        GetWidgetManager().AddChild(mScreen.get());
        // Without the focus, Escape would not reach the screen's OnKeyDown.
        GetWidgetManager().SetKeyboardFocus(mScreen.get());
    }

    bool DrawFrame() override {
        const bool presented = OrvelAppBase::DrawFrame();
        // Checked only after a frame was presented, so an update without a picture does not end
        // the run. With --frames 10 the shutdown is asked for once the draw count reaches 10.
        if (presented && mOptions.frames > 0 && GetDrawCount() >= mOptions.frames)
            ShutDownApplication();
        return presented;
    }

private:
    // The manifest's "Loading" fonts bound to their ids, as the game's first load binds them.
    bool BindManifestFonts() {
        // A missing manager or manifest returns false without a message; fonts that fail to load
        // are reported. Either way InstallServices falls back to system faces.
        ResourceManager* resources = GetResourceManager();
        if (resources == nullptr || !resources->LoadManifestFile("data/data.xml"))
            return false;
        if (resources->LoadGroup("Loading") && BindLoadingFonts(*resources)) {
            std::fprintf(stderr, "layoutshow: the fonts of the resource manifest\n");
            return true;
        }
        std::fprintf(stderr, "layoutshow: the manifest's fonts do not load; system faces stand in\n");
        return false;
    }

    // Fills in the functions through which the objects reach pictures and fonts. The picture
    // loader serves both kinds of layout; the font lookup depends on whether the manifest's fonts
    // were bound.
    void InstallServices(bool manifestFonts) {
        ObjectServices& services = GetObjectServices();
        services.loadImage = [](const std::string& path) -> std::unique_ptr<MemoryImage> {
            if (path.starts_with("demo\\"))
                return DemoImage(path);
            return gAppBase->LoadImageFile(path, true);
        };
        if (manifestFonts) {
            services.findFont = FindLayoutFont;
            return;
        }
        // Makes a system font at the first request for a name and hands out the same one
        // afterwards. Names without the FONT_ prefix are refused and leave font untouched.
        // FONT_GENERAL gets size 28, every other name 14.
        services.findFont = [this](const std::string& name, Font*& font) {
            if (!name.starts_with("FONT_"))
                return false;
            auto found = mFonts.find(name);
            if (found == mFonts.end()) {
                const bool title = name == "FONT_GENERAL";
                found =
                    mFonts.emplace(name, std::make_unique<SysFont>("DejaVu Sans", title ? 28 : 14, title, false, false))
                        .first;
            }
            font = found->second.get();
            return true;
        };
    }

    Options mOptions;
    std::map<std::string, std::unique_ptr<SysFont>> mFonts;
    std::unique_ptr<LayoutScreen> mScreen;
};

} // namespace

int main(int argc, char** argv) {
    // Help is looked for before parsing, as ParseOptions would reject --help as an unknown option.
    if (Tools::HelpAsked(argc, argv))
        return Tools::PrintHelp(kHelp);
    std::optional<Options> options = ParseOptions(argc, argv);
    if (!options)
        return Tools::UsageError(kHelp);
    // The built-in layout needs no data.
    if (options->layout != "demo" && !PointAtGameData(options->engineArguments, argv[0], "layoutshow", false))
        return 1;
    InitSpanRoutineTable();
    // A headless run has no window that someone could close, so it is tied to the life of the
    // program that started it.
    if (options->headless)
        Platform::ParentDeath::EndWithParent();
    const std::unique_ptr<Platform::PlatformServices> services = OpenProgramServices(options->headless, "layoutshow");
    if (!services)
        return 1;
    AppEnvironment environment = ProgramEnvironment(*services, options->engineArguments, argv[0]);
    {
        // The inner block destroys the application before the platform services it was given,
        // which are declared outside.
        LayoutApp app(std::move(environment), *options);
        app.InitializeApplication();
        app.RunApplication();
        // Taken after the run has ended but while the application still exists. A screenshot that
        // cannot be saved makes the exit code 1, so a calling script notices.
        if (!options->screenshot.empty() &&
            !SaveWindowScreenshot(services->GetWindow(), options->screenshot, "layoutshow"))
            return 1;
    }
    return 0;
}
