#include "engine/widgets/DialogRegistry.h"

#include "engine/widgets/Dialog.h"
#include "engine/widgets/WidgetHost.h"
#include "engine/widgets/WidgetManager.h"

#include <algorithm>

namespace Orvel {

DialogRegistry::DialogRegistry(WidgetHost& host, WidgetManager& manager) : mHost(host), mManager(manager) {}

void DialogRegistry::RegisterDialogWithId(std::int32_t id, Dialog* dialog) {
    if (dialog == nullptr) {
        return;
    }
    // Closing "the older dialog" would delete this one and then add it to the tree.
    if (FindDialog(id) == dialog) {
        return;
    }
    mHost.CloseDialogById(id);
    if (dialog->mWidth == 0) {
        const std::int32_t appWidth = mHost.GetAppWidth();
        const std::int32_t appHeight = mHost.GetAppHeight();
        const std::int32_t w = appWidth / 2;
        const std::int32_t h = dialog->ComputeHeightForWidth(w);
        dialog->SetBounds((appWidth - w) / 2, appHeight / 5, w, h);
    }
    mDialogMap[id] = dialog;
    mDialogList.push_front(dialog);
    mManager.AddChild(dialog);
    if (dialog->IsModal()) {
        mManager.PushModalBaseDefault(dialog);
        mHost.OnModalDialogOpened();
        // Becoming the modal base leaves the widget under the pointer, the dialog itself too
        // (a widget counts as behind itself): the dialog is entered again where it lies under it.
        mManager.RefreshMouseOver();
    }
}

bool DialogRegistry::RemoveDialogById(std::int32_t id, bool removeWidget, bool deleteDialog) {
    const auto found = mDialogMap.find(id);
    if (found == mDialogMap.end()) {
        return false;
    }
    Dialog* dialog = found->second;
    mDialogList.remove(dialog);
    mDialogMap.erase(found);
    if (removeWidget || deleteDialog) {
        mManager.RemoveChild(dialog);
    }
    if (dialog->IsModal()) {
        mHost.OnModalDialogClosed();
        mManager.PopModalBase(dialog);
    }
    // What lay under the dialog is under the pointer again (the modal base below it too, left as
    // it became the base once more): it is entered and sees the pointer now, or a button the
    // pointer left while the dialog covered it would stay hovered.
    if (removeWidget || deleteDialog) {
        mManager.RefreshMouseOver();
    }
    if (deleteDialog) {
        if (dialog->IsInModalLoop()) {
            dialog->DeleteWhenModalLoopEnds();
        } else {
            mHost.QueueWidgetDeletion(dialog);
        }
    }
    return true;
}

Dialog* DialogRegistry::FindDialog(std::int32_t id) const {
    const auto found = mDialogMap.find(id);
    return found != mDialogMap.end() ? found->second : nullptr;
}

std::int32_t DialogRegistry::CountDialogs() const {
    return static_cast<std::int32_t>(mDialogMap.size());
}

void DialogRegistry::DeleteAllDialogs() {
    const std::list<Dialog*> dialogs = mDialogList;
    mDialogMap.clear();
    mDialogList.clear();
    for (Dialog* dialog : dialogs) {
        mManager.RemoveChild(dialog);
        delete dialog;
    }
}

std::optional<std::int32_t> DialogRegistry::ApplicationButtonId(std::int32_t dialogId, std::int32_t buttonId) {
    if (buttonId == Dialog::kButtonYes) {
        return dialogId + kYesButtonBase;
    }
    if (buttonId == Dialog::kButtonNo) {
        return dialogId + kNoButtonBase;
    }
    return std::nullopt;
}

} // namespace Orvel
