/*
 * Test helpers for the widget tree: a widget that turns the events it gets into text lines, a font
 * of fixed metrics, and a gtest fixture joining them to a WidgetManager on a fake host. Events
 * travel from the manager into LoggingWidget overrides, which append to the one log the fixture's
 * widgets share, so a test can compare the order of events across widgets. The fixture owns the
 * widgets it makes, while the manager gets plain pointers to them, so they are taken out of the
 * manager before they are destroyed.
 */
#pragma once

#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetManager.h"

#include "support/FakeWidgetHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Orvel::Test {

// A widget that writes every input and update it receives to a shared log as
// "name:event args", and can run a scripted action from its update.
class LoggingWidget : public Widget {
public:
    LoggingWidget(std::string name, std::vector<std::string>& log) : mName(std::move(name)), mLog(log) {}

    std::string mName;
    // Held by reference, so the log must outlive the widget.
    std::vector<std::string>& mLog;
    std::function<void()> mOnUpdate;

    void Update() override {
        Widget::Update();
        // Written after the base update and before the scripted action, so whatever the action
        // causes to be logged follows this line.
        mLog.push_back(mName + ":update");
        // Calling an empty std::function throws, so a widget with no script skips it.
        if (mOnUpdate) {
            mOnUpdate();
        }
    }
    void OnMouseEnter() override { mLog.push_back(mName + ":enter"); }
    void OnMouseLeave() override { mLog.push_back(mName + ":leave"); }
    void OnMouseMove(std::int32_t x, std::int32_t y) override { Log("move", x, y); }
    void OnMouseDown(std::int32_t x, std::int32_t y, std::int32_t button, std::int32_t count) override {
        Log("down", x, y, button, count);
    }
    void OnMouseUp(std::int32_t x, std::int32_t y, std::int32_t button, std::int32_t count) override {
        Log("up", x, y, button, count);
    }
    void OnMouseDrag(std::int32_t x, std::int32_t y) override { Log("drag", x, y); }
    void OnMouseWheel(std::int32_t delta) override { Log("wheel", delta); }
    void OnKeyDown(std::int32_t key) override {
        // Logged before the base handler, so events the base handler causes come after the key.
        // The two focus handlers do the opposite and log last.
        Log("keydown", key);
        Widget::OnKeyDown(key);
    }
    void OnKeyUp(std::int32_t key) override { Log("keyup", key); }
    void OnChar(char16_t ch) override { Log("char", ch); }
    void OnFocusGained() override {
        Widget::OnFocusGained();
        mLog.push_back(mName + ":focus");
    }
    void OnFocusLost() override {
        Widget::OnFocusLost();
        mLog.push_back(mName + ":blur");
    }

private:
    // Builds one line from the event and its numbers: Log("down", 3, 4, 1, 2) on a widget named
    // "a" gives "a:down 3 4 1 2". The cast makes a character print as its code, so OnChar(u'A')
    // gives "a:char 65".
    template <typename... Args>
    void Log(const char* event, Args... args) {
        std::string line = mName + ":" + event;
        ((line += " " + std::to_string(static_cast<long long>(args))), ...);
        mLog.push_back(line);
    }
};

// A font of fixed metrics: every character is mCharWidth wide; drawn strings are logged
// with their position in the destination ("text@x,y").
class FixedFont : public Font {
public:
    std::int32_t mCharWidth = 4;
    std::vector<std::string>* mDrawLog = nullptr;

    FixedFont(std::int32_t ascent, std::int32_t height, std::int32_t ascentPadding = 0,
              std::vector<std::string>* drawLog = nullptr)
        : mDrawLog(drawLog) {
        mAscent = ascent;
        mHeight = height;
        mAscentPadding = ascentPadding;
    }
    std::int32_t GetStringWidth(const std::u16string& text) override {
        return mCharWidth * static_cast<std::int32_t>(text.size());
    }
    void DrawString(Graphics& g, std::int32_t x, std::int32_t y, const std::u16string& text, const Color& color,
                    const Rect& clip) override {
        (void)clip;
        if (mDrawLog != nullptr) {
            // Each UTF-16 unit is cut to one char, so only ASCII text reads the same in the log.
            std::string narrow(text.begin(), text.end());
            // The translation is added before the cast, so the log holds the place in the
            // destination, with a fraction of the sum cut toward zero.
            mDrawLog->push_back(narrow + "@" + std::to_string(static_cast<std::int32_t>(x + g.mTransX)) + "," +
                                std::to_string(static_cast<std::int32_t>(y + g.mTransY)) + " " +
                                std::to_string(color.mRed) + "," + std::to_string(color.mGreen) + "," +
                                std::to_string(color.mBlue) + "," + std::to_string(color.mAlpha));
        }
    }
    // The copy keeps the same mDrawLog pointer, so clones log to the same list, which must outlive
    // them too.
    std::unique_ptr<Font> Clone() const override { return std::make_unique<FixedFont>(*this); }
};

// A manager on a fake host with a 640 x 480 logical screen and widgets made by name.
class WidgetFixture : public ::testing::Test {
protected:
    // Members are destroyed in reverse order: the widgets first, then the log they refer to, then
    // the manager, and the host last.
    FakeWidgetHost mHost;
    WidgetManager mManager{mHost};
    std::vector<std::string> mLog;
    std::vector<std::unique_ptr<LoggingWidget>> mWidgets;

    WidgetFixture() { mManager.SetInputScaling(Rect(0, 0, 640, 480), Rect(0, 0, 640, 480)); }
    // Runs before the members are destroyed, so the manager drops its child pointers while the
    // widgets still exist.
    ~WidgetFixture() override { mManager.RemoveAllChildren(false, true); }

    // Makes a widget without putting it in the manager. The pointer stays valid until the fixture
    // ends, even when mWidgets grows, because the vector moves only the owning pointers.
    LoggingWidget* Make(const std::string& name, Rect bounds = Rect(0, 0, 10, 10), std::int32_t z = 0) {
        mWidgets.push_back(std::make_unique<LoggingWidget>(name, mLog));
        LoggingWidget* w = mWidgets.back().get();
        w->mX = bounds.mX;
        w->mY = bounds.mY;
        w->mWidth = bounds.mWidth;
        w->mHeight = bounds.mHeight;
        w->mZOrder = z;
        return w;
    }
    LoggingWidget* Add(const std::string& name, Rect bounds = Rect(0, 0, 10, 10), std::int32_t z = 0) {
        LoggingWidget* w = Make(name, bounds, z);
        mManager.AddChild(w);
        return w;
    }
    // The names of a container's children in drawing order.
    static std::string Order(const WidgetContainer& container) {
        std::string out;
        // The cast is unchecked, so every child of the container must be a LoggingWidget.
        for (const Widget* child : container.mChildren) {
            out += (out.empty() ? "" : " ") + static_cast<const LoggingWidget*>(child)->mName;
        }
        return out;
    }
    std::vector<std::string> TakeLog() {
        std::vector<std::string> out;
        // The swap leaves mLog empty, so the next call returns only what was logged since this
        // one.
        out.swap(mLog);
        return out;
    }
    void ClearDirty() {
        mManager.mDirty = false;
        for (auto& w : mWidgets) {
            w->mDirty = false;
        }
    }
    // Lists names in the order the widgets were made, not their drawing order, and leaves out the
    // manager's own flag.
    std::string DirtyNames() const {
        std::string out;
        for (const auto& w : mWidgets) {
            if (w->mDirty) {
                out += (out.empty() ? "" : " ") + w->mName;
            }
        }
        return out;
    }
};

} // namespace Orvel::Test
