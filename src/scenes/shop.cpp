#include "scenes/shop.h"

#include "data/keys.h"
#include "data/weapons.h"
#include "level/ui_handler.h"
#include "platform/engine/engine.h"
#include "platform/tween/tween.h"
#include "weapons/open_the_shop.h"

namespace scenes {

namespace {
SceneObject& label(eng::Scene& s, SceneObject& parent, const std::string& name, Vec2 pos, Vec2 size,
                   const std::string& str, float fontSize, Color color) {
  SceneObject& o = rect(s, &parent, name, {0.5f, 0.5f}, pos, size);
  text(o, str, fontSize, color);
  return o;
}

// A rewarded-ad button: child 2 is shown until the reward is paid, child 3 an image enabled
// once it is.
SceneObject& rewardButton(eng::Scene& s, SceneObject& panel, const std::string& name, Vec2 pos) {
  SceneObject& b = rect(s, &panel, name, {0.5f, 0.5f}, pos, {270, 170});
  image(b, sprite("rounded"), pal::kButtonSecondary);
  b.add<eng::Button>();
  image(rect(s, &b, name + "Coin", {0.5f, 0.5f}, {-82, 22}, {68, 68}), sprite("coin"));
  label(s, b, name + "Label", {38, 22}, {150, 60}, "+100", 46, pal::kGoldText);
  label(s, b, name + "Watch", {0, -48}, {250, 44}, "WATCH AD", 30, pal::kTextLight);
  image(rect(s, &b, name + "Paid", {0.5f, 0.5f}, {0, -46}, {58, 58}), sprite("Sprite/check"),
        pal::kCheck)
      .setEnabled(false);
  return b;
}
// How the offer looks against the balance: a price the player cannot pay in red, the buy button
// dimmed, and a press on it answered by a short "Not enough coins: N more". Drawing only: the
// purchase itself refuses silently, as it always has, and the button stays as the shop sets it. The
// balance is read when the panel comes up and whenever the coin counter or the price changes.
class ShopLook : public eng::Behaviour {
 public:
  eng::RectTransform* panel = nullptr;
  SceneObject* buy = nullptr;
  SceneObject* refusal = nullptr;

  void update() override {
    // Resting or closed, the panel is below the screen.
    if (panel->anchoredPosition().y < -400 || !UIHandler::UiHandlerCls) {
      seen_.clear();
      return;
    }
    const eng::Text& coins = *UIHandler::UiHandlerCls->UiElemets[3]->child(0).get<eng::Text>();
    std::string now = coins.text + "|" + priceText().text;
    if (now != seen_) {
      seen_ = now;
      refresh();
    }
  }

  // Runs before the purchase on a press of the buy button.
  void pressed() {
    refresh();
    if (affordable_) return;
    eng::Image& back = *refusal->get<eng::Image>();
    eng::Text& t = *refusal->child(0).get<eng::Text>();
    if (OpenTheShop* shop = object().scene().findComponent<OpenTheShop>())
      t.text = refusalText(shop->askedPrice(), eng::store().getInt(data::key::Coin));
    eng::tween::killAll("NotEnoughCoins");
    back.setColor(pal::kRefusalBack);
    t.setColor(pal::kRefusalText);
    refusal->transform().setLocalScale({0.6f, 0.6f, 1});
    eng::tween::scale(refusal->transform(), 1.0f, 0.25f)
        .ease(eng::Ease::OutBack)
        .id("NotEnoughCoins");
    eng::tween::fade(back, 0.0f, 0.4f).delay(1.2f).id("NotEnoughCoins");
    eng::tween::fade(t, 0.0f, 0.4f).delay(1.2f).id("NotEnoughCoins");
  }

 private:
  eng::Text& priceText() const { return *buy->child(1).get<eng::Text>(); }
  void refresh() {
    OpenTheShop* shop = object().scene().findComponent<OpenTheShop>();
    bool sold = !buy->get<eng::Button>()->interactable;
    affordable_ = sold || !shop || eng::store().getInt(data::key::Coin) >= shop->askedPrice();
    priceText().setColor(affordable_ ? pal::kGoldText : pal::kPriceShort);
    buy->get<eng::Image>()->setColor(affordable_ ? pal::kShopOfferPlate : pal::kPlateShort);
    buy->child(0).get<eng::Image>()->setColor(affordable_ ? pal::kWhite : pal::kIconShort);
  }

  std::string seen_;
  bool affordable_ = true;
};
}  // namespace

std::string refusalText(int32_t price, int32_t balance) {
  int64_t missing = int64_t{price} - int64_t{balance};
  return "Not enough coins: " + std::to_string(missing) + " more";
}

// Anchored to the bottom edge of the canvas, so that the resting place (-1500) and the closed
// place (-500) lie below the screen on every aspect ratio and the open place (350) sits the
// panel on the lower half, below the player standing in the doorway.
SceneObject& buildShopPanel(eng::Scene& s, SceneObject& canvas) {
  SceneObject& panel = rect(s, &canvas, "WeaponShopPanel", {0.5f, 0}, {0, -1500}, {660, 660});
  image(panel, sprite("rounded"), pal::kShopPanel);

  SceneObject& title = rect(s, &panel, "ShopTitle", {0.5f, 0.5f}, {0, 272}, {560, 92});
  image(title, sprite("rounded"), pal::kGoldText);
  text(title, "WEAPON SHOP", 50, pal::kTextOnGold);

  SceneObject& buy = rect(s, &panel, "Shop_Button_0", {0.5f, 0.5f}, {-155, 20}, {300, 380});
  buy.setTag("btn");
  image(buy, sprite("rounded"), pal::kShopOfferPlate);
  buy.add<eng::Button>();
  image(rect(s, &buy, "OfferIcon", {0.5f, 0.5f}, {0, 30}, {200, 200}),
        sprite(data::weaponName(0, 1)))
      .preserveAspect = true;
  SceneObject& price = rect(s, &buy, "PriceText", {0.5f, 0.5f}, {0, -135}, {240, 72});
  image(price, sprite("rounded"), pal::kPricePill);
  text(price, "0", 42, pal::kGoldText);
  image(rect(s, &price, "PriceCoin", {0.5f, 0.5f}, {-88, 0}, {48, 48}), sprite("coin"));
  image(rect(s, &buy, "SoldMark", {0.5f, 0.5f}, {0, 30}, {170, 170}), sprite("Sprite/check"),
        pal::kCheck)
      .setEnabled(false);
  label(s, buy, "OfferLabel", {0, 158}, {280, 44}, "NEW WEAPON", 30, pal::kTextLight);

  rewardButton(s, panel, "RewardButton1", {170, 115});
  rewardButton(s, panel, "RewardButton2", {170, -75});

  // The panel exists on every level, the shop only on shop levels: the active shop is looked up
  // when the button is pressed.
  button(s, &panel, "CloseShopButton", {0.5f, 0.5f}, {0, -255}, {400, 96}, "CONTINUE",
         pal::kButtonGo)
      .get<eng::Button>()
      ->addListener([&s] {
        if (OpenTheShop* shop = s.findComponent<OpenTheShop>()) shop->CloseShop();
      });

  // Across the panel at the height of the offer, where the press was, over the other buttons for
  // the moment it shows; invisible until then.
  SceneObject& refusal = rect(s, &panel, "NotEnoughCoins", {0.5f, 0.5f}, {0, -40}, {600, 60});
  image(refusal, sprite("rounded"), pal::kClear).raycastTarget = false;
  label(s, refusal, "NotEnoughCoinsText", {0, 0}, {580, 50}, "Not enough coins", 32,
        pal::withAlpha(pal::kRefusalText, 0));
  auto& look = panel.add<ShopLook>();
  look.panel = panel.get<eng::RectTransform>();
  look.buy = &buy;
  look.refusal = &refusal;
  buy.get<eng::Button>()->addListener([&look] { look.pressed(); });

  // The shop offers from the level-flow object's icon list: every weapon of the catalogue, in
  // catalogue order; the level's start drops those already owned.
  if (UIHandler* ui = s.findComponent<UIHandler>())
    for (const data::Weapon& w : data::allWeapons()) ui->Weapons_Icon.push_back(sprite(w.name));
  return panel;
}

// The entrance trigger lies across the track in front of the doors: its back face is where the
// player's body meets it, 1.2 units before the doorway, so the doors swing open in front of him.
void equipShopRoom(eng::Scene&, SceneObject& room) {
  room.add<OpenTheShop>();
  boxTrigger(room, {3.2f, 2.0f, 1.0f}, {0, 1.0f, -0.7f});
}

}  // namespace scenes
