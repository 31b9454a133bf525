#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <optional>

namespace Orvel {

class Dialog;
class WidgetHost;
class WidgetManager;

// The application's open engine dialogs by id: registering adds a dialog to the widget
// manager (and makes a modal one the modal base), closing removes it and queues its
// deletion. The map owns nothing itself: a dialog belongs to the widget tree until the
// deferred deletion takes it.
class DialogRegistry {
public:
    static constexpr std::int32_t kYesButtonBase = 2000; // button 1000 of dialog N is N + 2000
    static constexpr std::int32_t kNoButtonBase = 3000;  // button 1001 of dialog N is N + 3000

    DialogRegistry(WidgetHost& host, WidgetManager& manager);
    DialogRegistry(const DialogRegistry&) = delete;
    DialogRegistry& operator=(const DialogRegistry&) = delete;

    // Closes an older dialog of the id (through the host, so an override sees it), sizes a
    // dialog of width 0 to half the screen, adds it and, when modal, pushes the modal base.
    // Registering the dialog already held under the id changes nothing.
    void RegisterDialogWithId(std::int32_t id, Dialog* dialog);
    // False when the id is not registered.
    bool RemoveDialogById(std::int32_t id, bool removeWidget, bool deleteDialog);
    [[nodiscard]] Dialog* FindDialog(std::int32_t id) const;
    [[nodiscard]] std::int32_t CountDialogs() const;
    // Most recently registered first.
    [[nodiscard]] const std::list<Dialog*>& GetDialogList() const { return mDialogList; }
    // For the application's destruction: removes every dialog from the manager and
    // deletes it at once.
    void DeleteAllDialogs();

    // The button id the application's button listener sees for a dialog button, none for
    // buttons other than 1000 and 1001.
    [[nodiscard]] static std::optional<std::int32_t> ApplicationButtonId(std::int32_t dialogId, std::int32_t buttonId);

private:
    WidgetHost& mHost;
    WidgetManager& mManager;
    std::map<std::int32_t, Dialog*> mDialogMap;
    std::list<Dialog*> mDialogList;
};

} // namespace Orvel
