/*
 * Checks the colour of the message in the purchase dialog against the reason flags the dialog is
 * built with. The fixture adds to the front-end one a profile and an upgrade list with a single
 * place, "sofa", whose only item costs 100. Each case builds its own dialog, because the flags are
 * given to the constructor.
 */
#include "FrontFixture.h"

#include <memory>

#include "game/app/CDialogBuy.h"
#include "game/app/CShop.h"
#include "game/app/DialogIds.h"
#include "game/objects/IniReader.h"
#include "game/objects/ParticleTemplates.h"
#include "game/objects/sObjText.h"
#include "game/world/Profiles.h"
#include "game/world/cUpgradeList.h"

namespace Orvel {
namespace {

class BuyDialog : public Test::FrontFixture {
protected:
    BuyDialog() {
        PublishParticleTemplates(BuildParticleTemplates());
        EXPECT_TRUE(CreateProfile(u"Ann"));
        mData.Write("DATA/MAPS/episode0.upd", "[sofa]\nID=0\nx=800\ny=300\nitem0_0=sofa_a\ncost0=100\nrating0=3\n");
        IniFileFreeCache();
        gUpgradeLists[0].Load("DATA\\MAPS\\episode0.upd");
    }
    // The list and the templates are globals, so they are emptied here for the next test. This
    // body runs before the base fixture closes the application.
    ~BuyDialog() override {
        gUpgradeLists[0].Clear();
        FreeParticleTemplates();
    }
};

// The message under the price is red, the sample layout's colour for trouble, only when it says
// why the purchase is refused; "You can afford it!" reads in a calm green.
TEST_F(BuyDialog, TheMessageIsRedOnlyWhenThePurchaseIsRefused) {
    CShop shop("no such layout");
    cUpgradePlace& sofa = *gUpgradeLists[0].FindPlace("sofa");
    struct Case {
        std::uint32_t flags;
        bool trouble;
    };
    for (const Case c : {Case{0, false}, Case{2, true}, Case{1, true}}) {
        const auto dialog = std::make_unique<CDialogBuy>("dlgBuy", kDialogBuy, shop, sofa, 1, c.flags);
        const auto* message = dynamic_cast<const sObjText*>(dialog->Find("txtItemMessage"));
        ASSERT_NE(message, nullptr);
        // Both tests compare channels, not exact colours: 200,60,50 counts as red, 90,160,110 as
        // green. A grey is neither, so it fails every case.
        const bool red = message->mRed > 2 * message->mGreen && message->mRed > 2 * message->mBlue;
        const bool green = message->mGreen > message->mRed + 40 && message->mGreen > message->mBlue + 20;
        EXPECT_EQ(red, c.trouble) << c.flags << ": " << message->mRed << "," << message->mGreen << ","
                                  << message->mBlue;
        EXPECT_EQ(green, !c.trouble) << c.flags;
    }
}

} // namespace
} // namespace Orvel
