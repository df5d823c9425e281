/*
 * Builds the cost popups from their scenes and writes prices and needs into them, choosing the
 * font by whether the current profile can cover the value. The shared base constructor builds the
 * scene, finds the content and first text, and leaves the popup hidden; the derived constructors
 * then pick out their own texts. The setters read the profile at the moment of the call, so a
 * shown value has to be set again once money, materials or workers change.
 */
#include "game_source/source/building_menu/cost_popups.h"

#include "engine/source/log/log.h"
#include "engine/source/math/matrix4.h"
#include "engine/source/windows/screen_build/screen_build.h"
#include "game_source/source/object_steps/object_steps.h"
#include "game_source/source/profile/game_profile.h"

namespace
{

using object_steps::ShowNow;

constexpr float kMenuDepth = -1250.0f;
constexpr float kRepairDepth = -1200.0f;
constexpr const char* kShortFont = "31";
constexpr const char* kPlainFont = "29";

cGameObject* Find(cGameObject* holder, const char* name)
{
    return holder != nullptr ? holder->childList->FindChild(name) : nullptr;
}

int32_t LevelMaterials()
{
    // Without a profile the level counts as having nothing, so any need above 0 shows as short.
    return CurrentGameProfile != nullptr ? CurrentGameProfile->materials : 0;
}

} // namespace

void SetValueText(cGameObject* text, int32_t value, bool short_)
{
    // Texts the scene lacks are null all the way from Find, and end here without effect.
    if (text == nullptr)
    {
        return;
    }
    text->state.SetProperty("font_id", short_ ? kShortFont : kPlainFont);
    text->state.SetProperty("text", std::to_string(value));
}

cCostPopup::cCostPopup(const std::string& objectName, cGameObject* parent, const char* sceneName, float depth,
                       const char* firstTextName)
    : cPopupWindow(objectName, parent, false)
{
    // The scene has to be built first, since the lookups below search the children it creates.
    BuildFromNamedScene(this, sceneName);
    content = childList->FindChild("hotel_button_popup");
    if (content == nullptr)
    {
        LOGF(2, "%s: the scene \"%s\" has no \"hotel_button_popup\"; the popup shows nothing",
             objectName.c_str(), sceneName);
    }
    Matrix4 local;
    local.SetTranslation(Vector3(0.0f, 0.0f, depth));
    transform.SetLocalMatrix(local);
    firstText = Find(content, firstTextName);
    ShowNow(this, false);
}

// The base constructor has finished by the time cost is initialised, so cost points to the same
// text object as firstText.
cBuyPopup::cBuyPopup(const std::string& objectName, cGameObject* parent)
    : cCostPopup(objectName, parent, "buy_popup", kMenuDepth, "cost"), cost(firstText)
{
}

cDemolishPopup::cDemolishPopup(const std::string& objectName, cGameObject* parent)
    : cCostPopup(objectName, parent, "demolish_popup", kMenuDepth, "cost"), cost(firstText)
{
}

cSellPopup::cSellPopup(const std::string& objectName, cGameObject* parent)
    : cCostPopup(objectName, parent, "sell_popup", kMenuDepth, "cost"), cost(firstText)
{
}

cUpgradePopup::cUpgradePopup(const std::string& objectName, cGameObject* parent)
    : cCostPopup(objectName, parent, "upgrade", kMenuDepth, "m")
{
    materials = firstText;
    workers = Find(content, "w");
    noMaterial = Find(content, "no_material");
    noWorker = Find(content, "no_worker");
}

void cUpgradePopup::SetMaterials(int32_t value)
{
    // Short means strictly less: with 3 materials a need of 3 shows in "29", while a need of 4
    // shows in "31" along with "no_material".
    const bool short_ = LevelMaterials() < value;
    ShowNow(noMaterial, short_);
    SetValueText(materials, value, short_);
}

void cUpgradePopup::SetWorkers(int32_t value)
{
    // The level's worker total: busy workers come back.
    const int32_t total = CurrentGameProfile != nullptr ? CurrentGameProfile->workers : 0;
    const bool short_ = total < value;
    ShowNow(noWorker, short_);
    SetValueText(workers, value, short_);
}

cRepairPopup::cRepairPopup(const std::string& objectName, cGameObject* parent)
    : cCostPopup(objectName, parent, "repair_popup", kRepairDepth, "w")
{
    // The first text here is "w", so SetSaleText on a repair popup writes the workers.
    workers = firstText;
    materials = Find(content, "m");
}

void cRepairPopup::SetMaterials(int32_t value)
{
    SetValueText(materials, value, LevelMaterials() < value);
}

void SetCostText(int32_t price, cBuyPopup* popup)
{
    if (popup == nullptr)
    {
        return;
    }
    const int32_t money = CurrentGameProfile != nullptr ? CurrentGameProfile->money : 0;
    // Money equal to the price is enough: with 500, a price of 500 is not short and 501 is.
    SetValueText(popup->cost, price, money < price);
}

void SetSaleText(cCostPopup* popup, int32_t value)
{
    // Only the text changes; the font stays whatever it was before.
    if (popup != nullptr && popup->firstText != nullptr)
    {
        popup->firstText->state.SetProperty("text", std::to_string(value));
    }
}
