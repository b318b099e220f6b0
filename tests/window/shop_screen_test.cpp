// The shop as a player sees it: an offer the balance cannot pay shows a red price and a dimmed
// buy button, and a press on it is answered on screen; one the balance pays looks ready.
#include <algorithm>
#include <future>

#include "game_fixture.h"
#include "screen_shot.h"

namespace {

using screens::Box;
using screens::Rgb;
using screens::Shot;

// The first level (one enemy) made a shop level; the balance is set once the level has started
// (the first level's start sets its own).
std::string inTheShop(int coins) {
  return "store set Coin " + std::to_string(coins) +
         "\nclick StartButton\nwait-for attack-bar 15\ntap right\nwait-for running 10\n"
         "wait-for stopped 30\nwait 2.6\n";
}
std::string toTheShop(int coins) {
  return "store set lvl_counter 3\nwait-for scene \"Relic Skirmish(RandomMap)\" 5\n" +
         inTheShop(coins);
}

struct ShopBoxes {
  Box buy, price, refusal;
};

ShopBoxes shopLayout() {
  testing_support::GameFixture f;
  f.store.setInt("lvl_counter", 3);
  f.boot();
  EXPECT_TRUE(f.run(inTheShop(600)));
  eng::Scene& s = f.scene();
  return {screens::boxOf(*s.find("Shop_Button_0"), 1280),
          screens::boxOf(*s.find("PriceText"), 1280),
          screens::boxOf(*s.find("NotEnoughCoins"), 1280)};
}

int brightness(Rgb c) { return c.r + c.g + c.b; }

// Pixels of a box that are clearly red, clearly gold.
int countIn(const Shot& shot, const Box& b, bool (*pred)(Rgb)) {
  int n = 0;
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x) n += pred(shot.at(x, y));
  return n;
}
bool red(Rgb c) { return c.r > 200 && c.g < 140 && c.b < 140; }
bool gold(Rgb c) { return c.r > 200 && c.g > 160 && c.b < 110; }

using ShopScreen = screens::WindowScreens;

TEST_F(ShopScreen, TheBuyButtonIsDimmedBelowThePriceAndNotAtIt) {
  ShopBoxes at = shopLayout();
  // The digits, right of the pill's coin.
  at.price.x0 += at.price.width() * 2 / 5;

  // The two visits run at once: each is a shop reached in real time.
  std::filesystem::create_directories(dir);
  auto shortRun = std::async(std::launch::async, [&] {
    return play(toTheShop(599) + "screenshot " + file("short.png") +
                    "\nclick Shop_Button_0\nwait 0.3\nscreenshot " + file("refused.png") +
                    "\nexpect store Coin 599\n",
                {.folder = "short"});
  });
  int enoughRc =
      play(toTheShop(600) + "screenshot " + file("enough.png") + "\n", {.folder = "enough"});
  ASSERT_EQ(shortRun.get(), 0) << output("short");
  ASSERT_EQ(enoughRc, 0) << output("enough");
  Shot shortOf(file("short.png")), refused(file("refused.png")), enough(file("enough.png"));
  for (const Shot* s : {&shortOf, &refused, &enough}) ASSERT_EQ(s->error, "");

  // The plate of the buy button, beside its icon: darker when the balance falls short.
  int y = (at.buy.y0 + at.buy.y1) / 2, x = at.buy.x0 + 14;
  EXPECT_LT(brightness(shortOf.at(x, y)) + 60, brightness(enough.at(x, y)))
      << "plate short " << brightness(shortOf.at(x, y)) << ", enough "
      << brightness(enough.at(x, y));
  // The price: red digits when short, gold when enough.
  EXPECT_GT(countIn(shortOf, at.price, red), 100);
  EXPECT_LT(countIn(shortOf, at.price, gold), countIn(shortOf, at.price, red) / 4);
  EXPECT_GT(countIn(enough, at.price, gold), 100);
  EXPECT_EQ(countIn(enough, at.price, red), 0);
  // The press is answered by the drawn line, and only then (read where it crosses the offer:
  // beside it the line passes over the reward buttons).
  at.refusal.x0 = std::max(at.refusal.x0, at.buy.x0);
  at.refusal.x1 = std::min(at.refusal.x1, at.buy.x1);
  EXPECT_EQ(countIn(shortOf, at.refusal, red), 0);
  EXPECT_GT(countIn(refused, at.refusal, red), 100);
}

}  // namespace
