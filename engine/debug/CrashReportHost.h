#pragma once

#include <map>
#include <string>

namespace Orvel {

// The application as the crash catcher sees it (the engine's application object
// implements it). Called on the faulting thread while the report is built.
class CrashReportHost {
public:
    virtual ~CrashReportHost() = default;

    // Music silenced, the main window hidden, the cursor reapplied.
    virtual void HideForCrash() = 0;
    // "Product: ", "Version: ", "Time Loaded: ", "Fullscreen: ", "Primary ThreadId: " lines.
    virtual std::string GetCrashInfoText() = 0;
    // Form fields the upload adds; none in the engine.
    virtual void AddCrashReportFields(std::map<std::string, std::string>& fields) = 0;
    // A file an upload attaches in place of the recorded demo; empty for none.
    virtual std::string GetCrashAttachmentPath() = 0;
    virtual void PutTextOnClipboard(const std::string& text) = 0;
    virtual std::string GetProductName() = 0;
    virtual std::string GetProductVersion() = 0;
    // Recording a demo: a filler event at the current update, then the demo file is
    // written. Returns the demo file's path; empty when nothing was recorded.
    virtual std::string FinishDemoForCrash() = 0;
    // Nothing records or replays after this.
    virtual void StopDemoForCrash() = 0;
    // Whether a window can be shown to the user (false on a headless run).
    virtual bool CanShowCrashWindow() = 0;
};

} // namespace Orvel
