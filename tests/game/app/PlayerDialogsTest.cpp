/*
 * Drives the name dialog and the player list dialog with typed text and button presses, then
 * compares what is on screen with the records in gProfiles. Most tests follow one order: prepare
 * the profiles, open a dialog, send input, let Tick(kFade) run the fade out, and only then look.
 * The dialogs and the tests share gProfiles and its current profile, so a profile created or
 * deleted in a dialog is checked there directly. The last test checks the blank-name rule on its
 * own, without a dialog.
 */
#include <string>

#include "FrontFixture.h"
#include "game/app/CDialogName.h"
#include "game/app/CDialogPlayer.h"
#include "game/app/DialogIds.h"
#include "game/objects/sObjEditBox.h"
#include "game/objects/sObjListbox.h"
#include "game/objects/sObjText.h"

namespace Orvel {
namespace {

class PlayerDialogs : public Test::FrontFixture {
protected:
    // ASSERT_TRUE leaves only this helper when it fails: the test is marked failed but its body
    // carries on.
    void AddPlayers(std::initializer_list<const char16_t*> names) {
        for (const char16_t* name : names)
            ASSERT_TRUE(CreateProfile(name));
    }
    // A missing dialog or a box of another type gives "?", which matches no text in the table, so
    // the comparison fails instead of crashing.
    std::u16string Typed() const {
        auto* edit = dynamic_cast<sObjEditBox*>(Object(kDialogName, "editBox"));
        return edit == nullptr ? u"?" : edit->GetText();
    }
    sObjListbox* List() const { return dynamic_cast<sObjListbox*>(Object(kDialogPlayer, "listPlayers")); }
    // No current player reads as an empty name, so a comparison with an expected name fails
    // cleanly.
    std::u16string CurrentName() const {
        const sProfile* profile = CurrentProfile();
        return profile == nullptr ? u"" : std::u16string(profile->Name());
    }
};

TEST_F(PlayerDialogs, NamesAreRefusedOrTaken) {
    struct Case {
        const char* what;
        std::u16string typed;
        bool enter;           // Enter instead of the button
        std::int32_t refusal; // the message dialog that opens; 0 when the name is taken
        std::u16string created;
    };
    // The edit box keeps 19 characters. "Abcdefghijklmnopqrsxyz" is cut after its "s", where it
    // equals the start of the stored "Abcdefghijklmnopqrstuv", so it counts as taken.
    const Case cases[] = {
        {"blanks and Enter", u"   ", true, kDialogEmpty, u""},
        {"nothing typed, button", u"", false, kDialogEmpty, u""},
        {"an existing name", u"Ann", false, kDialogDublicate, u""},
        {"equal to an existing one in its first 19", u"Abcdefghijklmnopqrsxyz", true, kDialogDublicate, u""},
        {"a new name and Enter", u"Bea 2", true, 0, u"Bea 2"},
        {"names differ in case", u"ann", false, 0, u"ann"},
        {"a long name is cut", u"Zyxwvutsrqponmlkjihgfe", false, 0, u"Zyxwvutsrqponmlkjih"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from the same two players, so a refusal must leave 2 records and a taken
        // name must make 3.
        gProfiles.Clear();
        AddPlayers({u"Ann", u"Abcdefghijklmnopqrstuv"});
        Open(new CDialogName("dlgName", kDialogName, nullptr));
        // The application lives through the whole table and its click count keeps growing, so each
        // row compares with its own starting value.
        const std::size_t sounds = app->ClickSounds();
        Type(c.typed);
        if (c.enter)
            Type(u"\r");
        else
            Press("btnYes");
        Tick(kFade);
        if (c.refusal != 0) {
            ASSERT_NE(Dialog(c.refusal), nullptr);
            EXPECT_NE(Dialog(kDialogName), nullptr) << "the name dialog stays";
            EXPECT_EQ(Typed(), c.typed.substr(0, 19)) << "with its text";
            EXPECT_EQ(gProfiles.Records().size(), 2u);
            EXPECT_EQ(app->ClickSounds(), sounds) << "a refusal makes no click sound";
            // The message's button closes it and hands the keyboard back.
            Click(c.refusal == kDialogEmpty ? "btnOk" : "btnOK");
            EXPECT_EQ(Dialog(c.refusal), nullptr);
            EXPECT_EQ(app->GetWidgetManager().mFocusWidget, Dialog(kDialogName));
            // A refusal leaves the name dialog up; it has to go before the next row opens another
            // with the same id.
            app->CloseDialogById(kDialogName);
        } else {
            EXPECT_EQ(Dialog(kDialogName), nullptr) << "the dialog closed after its fade";
            EXPECT_EQ(gProfiles.Records().size(), 3u);
            EXPECT_EQ(CurrentName(), c.created);
            EXPECT_EQ(app->ClickSounds(), sounds + 1);
        }
        Tick();
    }
}

TEST_F(PlayerDialogs, ASecondEnterWhileTheDialogClosesIsIgnored) {
    Open(new CDialogName("dlgName", kDialogName, nullptr));
    Type(u"Mia\r");
    // A short tick puts the second Enter inside the fade. Were it handled, "Mia" would already
    // exist and the duplicate message would open.
    Tick(10);
    Type(u"\r");
    Tick(kFade);
    EXPECT_EQ(Dialog(kDialogDublicate), nullptr);
    EXPECT_EQ(Dialog(kDialogName), nullptr);
    EXPECT_EQ(gProfiles.Records().size(), 1u);
    EXPECT_EQ(app->ClickSounds(), 1u);
}

TEST_F(PlayerDialogs, PickingAPlayerSwitchesProfileAndVolumes) {
    AddPlayers({u"Ann", u"Bea", u"Cy"});
    // 0.25 and 0.125 are exact in binary, so the float values still match after widening to
    // double.
    gProfiles.Records()[0].mSoundVolume = 0.25f;
    gProfiles.Records()[0].mMusicVolume = 0.125f;
    SelectProfile(u"Bea");
    // A mark on Bea's profile, to tell picking her again (kept) from switching away (cleared).
    CurrentProfile()->mSavedGame = 1;
    auto* players = Open(new CDialogPlayer("dlgPlayer", kDialogPlayer, nullptr));
    ASSERT_NE(List(), nullptr);
    EXPECT_EQ(List()->mItems, (std::vector<std::u16string>{u"Ann", u"Bea", u"Cy"}));
    EXPECT_EQ(List()->GetSelectedText(), u"Bea");

    // The current player again keeps the saved game.
    players->OnListSelect("listPlayers", u"Bea");
    EXPECT_EQ(gProfiles.Records()[1].mSavedGame, 1);
    // The handler goes by the list's name: a selection from another list changes nothing.
    players->OnListSelect("listOther", u"Ann");
    EXPECT_EQ(CurrentName(), u"Bea");
    players->OnListSelect("listPlayers", u"Ann");
    EXPECT_EQ(gProfiles.Records()[1].mSavedGame, 0) << "the old player's saved game is dropped";
    EXPECT_EQ(CurrentName(), u"Ann");
    EXPECT_DOUBLE_EQ(app->GetSoundVolume(), 0.25);
    EXPECT_DOUBLE_EQ(app->GetMusicVolume(), 0.125);
    EXPECT_EQ(app->ClickSounds(), 0u);
}

TEST_F(PlayerDialogs, DeletingFollowsTheNewCurrentPlayer) {
    AddPlayers({u"Ann", u"Bea", u"Cy"});
    SelectProfile(u"Bea");
    Open(new CDialogPlayer("dlgPlayer", kDialogPlayer, nullptr));
    Press("btnDelete");
    Tick(kFade);
    ASSERT_NE(Dialog(kDialogDelete), nullptr);
    EXPECT_EQ(app->ClickSounds(), 0u) << "the delete button makes no sound of its own";
    const auto* question = dynamic_cast<const sObjText*>(Object(kDialogDelete, "txtMessage"));
    ASSERT_NE(question, nullptr);
    EXPECT_NE(question->mText.find(u"\"Bea\""), std::u16string::npos) << "the question names the player";
    // The checks follow Click directly, while every Press here is given Tick(kFade) first.
    Click("btnNo");
    EXPECT_EQ(gProfiles.Records().size(), 3u);

    Press("btnDelete");
    Tick(kFade);
    Click("btnYes");
    EXPECT_EQ(Dialog(kDialogDelete), nullptr);
    EXPECT_EQ(List()->mItems, (std::vector<std::u16string>{u"Ann", u"Cy"}));
    // Ann is both the first entry and the one before Bea, so this holds for either way of choosing
    // the successor.
    EXPECT_EQ(List()->GetSelectedText(), u"Ann");
    EXPECT_EQ(CurrentName(), u"Ann");
}

TEST_F(PlayerDialogs, WithoutPlayersOnlyCreateAndTheListButtonsWork) {
    AddPlayers({u"Ann"});
    Open(new CDialogPlayer("dlgPlayer", kDialogPlayer, nullptr));
    Press("btnDelete");
    Tick(kFade);
    Click("btnYes");
    EXPECT_TRUE(gProfiles.Records().empty());
    EXPECT_EQ(CurrentProfile(), nullptr);
    EXPECT_TRUE(List()->mItems.empty());
    // Taken after the deletion, so that only the four dead buttons below are measured.
    const std::size_t sounds = app->ClickSounds();

    // "btnOk" is among them: without a player the dialog cannot be confirmed, and "btnDelete" has
    // nobody to ask about.
    for (const char* name : {"btnOk", "btnDelete", "btnUp", "btnDown"}) {
        Press(name);
        Tick(kFade);
        EXPECT_NE(Dialog(kDialogPlayer), nullptr) << name;
        EXPECT_EQ(Dialog(kDialogDelete), nullptr) << name;
    }
    EXPECT_EQ(app->ClickSounds(), sounds);

    Press("btnCreate");
    Tick(kFade);
    ASSERT_NE(Dialog(kDialogName), nullptr);
    Type(u"Dan\r");
    Tick(kFade);
    EXPECT_EQ(Dialog(kDialogName), nullptr);
    // The list dialog stayed open underneath and must show and select the new player without being
    // reopened.
    EXPECT_EQ(List()->mItems, std::vector<std::u16string>{u"Dan"});
    EXPECT_EQ(List()->GetSelectedText(), u"Dan");
    // The same button that was dead above closes the dialog now that a player exists.
    Click("btnOk");
    EXPECT_EQ(Dialog(kDialogPlayer), nullptr);
}

TEST(NameText, BlankMeansNoCharacterButWhiteSpace) {
    EXPECT_FALSE(HasNonSpace(u""));
    EXPECT_FALSE(HasNonSpace(u" \t\r\n"));
    EXPECT_TRUE(HasNonSpace(u"  x "));
    // A letter outside ASCII counts as a character, so a name in another script is not blank.
    EXPECT_TRUE(HasNonSpace(u"\u0416"));
}

} // namespace
} // namespace Orvel
