// The application's dialog bookkeeping: the registry keeps the dialogs by id, the application
// makes them and turns their button reports into its own button ids.
#include "engine/app/OrvelAppBase.h"
#include "engine/widgets/Dialog.h"
#include "engine/widgets/DialogRegistry.h"

namespace Orvel {

Dialog* OrvelAppBase::MakeDialog(std::int32_t id, bool modal, const std::u16string& header, const std::u16string& lines,
                                 const std::u16string& footer, std::int32_t buttonMode) {
    return new Dialog(nullptr, nullptr, id, modal, header, lines, footer, buttonMode, this);
}

Dialog* OrvelAppBase::OpenDialog(std::int32_t id, bool modal, const std::u16string& header, const std::u16string& lines,
                                 const std::u16string& footer, std::int32_t buttonMode) {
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

void OrvelAppBase::OnDialogButtonDown(std::int32_t dialogId, std::int32_t buttonId) {
    if (const auto id = DialogRegistry::ApplicationButtonId(dialogId, buttonId))
        OnButtonDown(*id);
}

void OrvelAppBase::OnDialogButtonClicked(std::int32_t dialogId, std::int32_t buttonId) {
    if (const auto id = DialogRegistry::ApplicationButtonId(dialogId, buttonId))
        OnButtonClicked(*id);
}

} // namespace Orvel
