// The application's dialog bookkeeping: the registry keeps the dialogs by id, the application
// makes them and turns their button reports into its own button ids. And the links it opens in
// the browser, watched by the window's timer.
#include "engine/app/OrvelAppBase.h"
#include "engine/widgets/Dialog.h"
#include "engine/widgets/DialogRegistry.h"
#include "engine/widgets/UrlLauncher.h"
#include "platform/Diagnostics.h"
#include "platform/PlatformServices.h"
#include "platform/UrlOpener.h"

namespace Orvel {

// The new dialog is in no registry yet; OpenDialog registers it after this call. Passing this
// makes the application the receiver of its button reports.
Dialog* OrvelAppBase::MakeDialog(std::int32_t id, bool modal, const std::u16string& header, const std::u16string& lines,
                                 const std::u16string& footer, std::int32_t buttonMode) {
    return new Dialog(nullptr, nullptr, id, modal, header, lines, footer, buttonMode, this);
}

Dialog* OrvelAppBase::OpenDialog(std::int32_t id, bool modal, const std::u16string& header, const std::u16string& lines,
                                 const std::u16string& footer, std::int32_t buttonMode) {
    // A dialog already open under this id is removed and deleted first, so a pointer kept from an
    // earlier call must not be used after this.
    CloseDialogById(id);
    Dialog* dialog = MakeDialog(id, modal, header, lines, footer, buttonMode);
    RegisterDialogWithId(id, dialog);
    return dialog;
}

Dialog* OrvelAppBase::FindDialog(std::int32_t id) {
    return mDialogs->FindDialog(id);
}

void OrvelAppBase::RegisterDialog(Dialog* dialog) {
    if (dialog != nullptr)
        RegisterDialogWithId(dialog->mDialogId, dialog);
}

void OrvelAppBase::RegisterDialogWithId(std::int32_t id, Dialog* dialog) {
    mDialogs->RegisterDialogWithId(id, dialog);
}

// Goes by the dialog's own mDialogId, so it reaches a dialog that was registered under that id.
void OrvelAppBase::CloseDialog(Dialog* dialog) {
    if (dialog != nullptr)
        CloseDialogById(dialog->mDialogId);
}

bool OrvelAppBase::CloseDialogById(std::int32_t id) {
    return RemoveDialogById(id, true, true);
}

bool OrvelAppBase::RemoveDialogById(std::int32_t id, bool removeWidget, bool deleteDialog) {
    return mDialogs->RemoveDialogById(id, removeWidget, deleteDialog);
}

std::int32_t OrvelAppBase::CountDialogs() {
    return mDialogs->CountDialogs();
}

// Button reports for which the registry yields no application id are dropped here, and likewise
// for clicks.
void OrvelAppBase::OnDialogButtonDown(std::int32_t dialogId, std::int32_t buttonId) {
    if (const auto id = DialogRegistry::ApplicationButtonId(dialogId, buttonId))
        OnButtonDown(*id);
}

void OrvelAppBase::OnDialogButtonClicked(std::int32_t dialogId, std::int32_t buttonId) {
    if (const auto id = DialogRegistry::ApplicationButtonId(dialogId, buttonId))
        OnButtonClicked(*id);
}

// ---- Links ------------------------------------------------------------------------------------

std::unique_ptr<Platform::UrlOpener> OrvelAppBase::MakeUrlOpener() {
    return std::make_unique<Platform::UrlOpener>();
}

bool OrvelAppBase::OpenUrlInBrowser(const std::string& url, bool shutDownAfter) {
    // Both objects are made at the first link and reused. The opener comes first because the
    // launcher is built on it.
    if (!mUrlLauncher) {
        mUrlOpener = MakeUrlOpener();
        mUrlLauncher = std::make_unique<UrlLauncher>(*mUrlOpener);
    }
    // A repeated request for a link still being opened counts as success and starts nothing; its
    // shutDownAfter is not taken over.
    if (mUrlLauncher->IsPending(url))
        return true;
    // True means only that the launch has begun. Whether the browser appeared is learned later,
    // from WatchOpenedUrl or NoteDeactivationForUrl.
    if (mUrlLauncher->Start(url, shutDownAfter, Now()))
        return true;
    OnBrowserLaunchFailed(url);
    return false;
}

void OrvelAppBase::OnBrowserLaunched(const std::string& url) {
    if (!mUrlLauncher)
        return;
    mUrlLauncher->Finish();
    Platform::Diagnostics::Log("the browser took over " + url);
    // Read after Finish, so this relies on Finish leaving the flag as Start was given it.
    if (mUrlLauncher->ShutDownAfter())
        ShutDownApplication();
}

// Does not look at the shutdown request: after a failed launch the application keeps running.
void OrvelAppBase::OnBrowserLaunchFailed(const std::string& url) {
    if (!mUrlLauncher)
        return;
    mUrlLauncher->Finish();
    Platform::Diagnostics::Log("the browser did not show " + url + "; it may be asked again");
}

bool OrvelAppBase::IsUrlPending() const {
    return mUrlLauncher && mUrlLauncher->IsPending();
}

// Meant to be called repeatedly with the current tick; it does nothing unless a link is pending.
void OrvelAppBase::WatchOpenedUrl(std::uint32_t now) {
    if (!IsUrlPending())
        return;
    // Copied before the timer call, so the handlers and their log lines have the address whatever
    // happens to the launcher's own.
    const std::string url = mUrlLauncher->Url();
    switch (mUrlLauncher->OnTimer(now, mTimerResumeTick, mActive)) {
        case UrlLauncher::Outcome::kLaunched:
            OnBrowserLaunched(url);
            break;
        case UrlLauncher::Outcome::kFailed:
            OnBrowserLaunchFailed(url);
            break;
        case UrlLauncher::Outcome::kNone:
            break;
    }
}

// The game lost the focus while a link was being opened: the browser came to the front.
void OrvelAppBase::NoteDeactivationForUrl() {
    // mActive must already be false when this is called. The order of the tests also ensures that
    // the launcher exists and has a pending link before it is told of the deactivation.
    if (!mActive && IsUrlPending() && mUrlLauncher->OnDeactivated() == UrlLauncher::Outcome::kLaunched)
        OnBrowserLaunched(mUrlLauncher->Url());
}

} // namespace Orvel
