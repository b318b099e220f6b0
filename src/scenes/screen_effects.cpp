#include "scenes/screen_effects.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "data/keys.h"
#include "level/ui_handler.h"
#include "platform/engine/engine.h"
#include "platform/tween/tween.h"

namespace scenes {

namespace {

double realTime() { return eng::Runtime::current().clock.realTime(); }

// A point of the world where the main camera shows it, in screen pixels (origin bottom left);
// false when it is behind the camera.
bool screenPointOf(Vec3 world, Vec2 screen, Vec2& out) {
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return false;
  const eng::Transform& t = cam->transform();
  Vec3 f = glm::normalize(t.rotation() * eng::kForward), up = t.rotation() * eng::kUp;
  Vec3 r = glm::normalize(glm::cross(up, f)), u = glm::cross(f, r);
  Vec3 d = world - t.position();
  float z = glm::dot(f, d);
  if (z < 0.05f) return false;
  float th = std::tan(glm::radians(cam->fieldOfView()) / 2);
  float aspect = screen.y > 0 ? screen.x / screen.y : 1;
  Vec2 ndc(glm::dot(r, d) / (z * th * aspect), glm::dot(u, d) / (z * th));
  out = (ndc + Vec2(1)) * 0.5f * screen;
  return true;
}

// A canvas child's anchored position (anchored at the canvas centre) for a screen pixel.
Vec2 canvasPointOf(const eng::Canvas& canvas, Vec2 pixel) {
  return (pixel - canvas.screenSize() * 0.5f) / canvas.scaleFactor();
}

// Each results line counts up from 0 to the value the game wrote, one after the other, all
// within 0.9 s of the panel showing. The game's texts keep their values throughout: they are
// hidden while a drawn copy counts.
class ResultsCount : public eng::Behaviour {
 public:
  SceneObject* win = nullptr;
  std::vector<eng::Text*> entries, copies;

  void update() override {
    if (!win->activeInHierarchy()) {
      startedAt_ = -1;
      return;
    }
    double now = realTime();
    if (startedAt_ < 0) {
      startedAt_ = now;
      done_ = false;
      colours_.clear();
      for (eng::Text* e : entries) colours_.push_back(e->color());
    }
    if (done_) return;
    double t = now - startedAt_;
    bool counting = false;
    for (size_t i = 0; i < entries.size(); ++i) {
      double start = 0.1 + 0.18 * static_cast<double>(i), length = 0.26;
      eng::Text& real = *entries[i];
      eng::Text& copy = *copies[i];
      std::string_view s = real.text;
      bool sign = !s.empty() && s[0] == '+';
      long long value = 0;
      auto [end, ec] = std::from_chars(s.data() + sign, s.data() + s.size(), value);
      bool number = ec == std::errc() && end == s.data() + s.size();
      if (!number || t >= start + length) {
        real.setColor(colours_[i]);
        copy.setColor(pal::kHiddenTint);
        continue;
      }
      counting = true;
      real.setColor(pal::withAlpha(colours_[i], 0));
      if (t < start) {
        copy.setColor(pal::kHiddenTint);
        continue;
      }
      double u = (t - start) / length;
      u = 1 - (1 - u) * (1 - u);
      // Appended: a one-letter literal in front of a temporary trips GCC 12's -Wrestrict.
      copy.text = std::string(sign ? "+" : "")
                      .append(std::to_string(std::llround(static_cast<double>(value) * u)));
      copy.setColor(colours_[i]);
    }
    done_ = !counting;
  }

 private:
  double startedAt_ = -1;
  bool done_ = false;
  std::vector<Color> colours_;
};

// A ring of small coins bursting from the counter's coin when its number starts to move on the
// results screen.
class CoinBurst : public eng::Behaviour {
 public:
  SceneObject* win = nullptr;
  eng::Text* counter = nullptr;
  std::vector<SceneObject*> sparks;

  void update() override {
    if (!win->activeInHierarchy()) {
      shown_ = counter->text;
      return;
    }
    if (counter->text == shown_) return;
    shown_ = counter->text;
    double now = realTime();
    if (now - lastBurst_ > 1.5) burst();
    lastBurst_ = now;
  }

 private:
  void burst() {
    eng::tween::killAll("CoinBurst");
    for (size_t k = 0; k < sparks.size(); ++k) {
      SceneObject& c = *sparks[k];
      float a = static_cast<float>(k) / static_cast<float>(sparks.size()) * 6.2832f + 0.3f;
      auto& rt = *c.get<eng::RectTransform>();
      rt.setAnchoredPosition({0, 0});
      c.transform().setLocalScale({1, 1, 1});
      eng::Image& img = *c.get<eng::Image>();
      img.setColor(pal::kWhite);
      float reach = 70 + 25 * static_cast<float>(k % 3);
      eng::tween::anchorPos(rt, Vec2(std::cos(a), std::sin(a)) * reach, 0.5f)
          .ease(eng::Ease::OutQuad)
          .realtime()
          .id("CoinBurst");
      eng::tween::scale(c.transform(), 0.3f, 0.45f).delay(0.2f).realtime().id("CoinBurst");
      eng::tween::fade(img, 0.0f, 0.3f).delay(0.35f).realtime().id("CoinBurst");
    }
  }

  std::string shown_;
  double lastBurst_ = -10;
};

// Taking the free weapon: a copy of its icon flies from the card to the hero and flashes there.
class OfferFlight : public eng::Behaviour {
 public:
  SceneObject* offer = nullptr;
  SceneObject* flyer = nullptr;
  SceneObject* flash = nullptr;

  void take() {
    const eng::Sprite* sp = offer->child(0).get<eng::Image>()->sprite;
    const eng::Canvas* canvas = eng::Canvas::of(*flyer);
    SceneObject* hero = object().scene().find("Player");
    if (!sp || !canvas || !hero) return;
    auto c = offer->child(0).get<eng::RectTransform>()->worldCorners();
    Vec2 from = canvasPointOf(*canvas, Vec2(c[0] + c[2]) * 0.5f);
    Vec2 pixel;
    if (!screenPointOf(hero->transform().position() + Vec3(0, 1.2f, 0), canvas->screenSize(),
                       pixel))
      return;
    Vec2 to = canvasPointOf(*canvas, pixel);
    eng::tween::killAll("OfferFlight");
    eng::Image& img = *flyer->get<eng::Image>();
    img.sprite = sp;
    img.setColor(pal::kWhite);
    auto& rt = *flyer->get<eng::RectTransform>();
    rt.setAnchoredPosition(from);
    flyer->transform().setLocalScale({1, 1, 1});
    eng::Image& ring = *flash->get<eng::Image>();
    ring.setColor(pal::kHiddenTint);
    flash->get<eng::RectTransform>()->setAnchoredPosition(to);
    eng::tween::anchorPos(rt, to, 0.55f).ease(eng::Ease::InOutSine).realtime().id("OfferFlight");
    eng::tween::scale(flyer->transform(), 0.6f, 0.55f).realtime().id("OfferFlight");
    eng::tween::fade(img, 0.0f, 0.25f).delay(0.6f).realtime().id("OfferFlight");
    SceneObject* f = flash;
    eng::tween::fade(ring, 1.0f, 0.01f).delay(0.55f).realtime().id("OfferFlight").onComplete([f] {
      f->transform().setLocalScale({0.4f, 0.4f, 1});
      eng::tween::scale(f->transform(), 1.6f, 0.35f)
          .ease(eng::Ease::OutQuad)
          .realtime()
          .id("OfferFlight");
      eng::tween::fade(*f->get<eng::Image>(), 0.0f, 0.35f).realtime().id("OfferFlight");
    });
  }
};

}  // namespace

void addProgressMarks(eng::Scene& s, SceneObject& display) {
  // Shop levels are every third of the cycle, boss levels every fifth: a coin below the marker
  // of each shop, a red star above each boss.
  for (int i = 0; i < 15; ++i) {
    Vec2 at = display.child(i).get<eng::RectTransform>()->anchoredPosition();
    int level = i + 1;
    if (level % 3 == 0)
      image(rect(s, &display, "ShopMark" + std::to_string(level), {0.5f, 0.5f}, at + Vec2(0, -25),
                 {18, 18}),
            sprite("coin"))
          .raycastTarget = false;
    if (level % 5 == 0)
      image(rect(s, &display, "BossMark" + std::to_string(level), {0.5f, 0.5f}, at + Vec2(0, 26),
                 {24, 24}),
            sprite("star"), pal::kMarkerBoss)
          .raycastTarget = false;
  }
  // The end circles stand for this cycle of fifteen levels and the next.
  int64_t stage = int64_t{std::max(eng::store().getInt(data::key::lvl), 0)} / 15 + 1;
  for (int k = 0; k < 2; ++k) {
    SceneObject& circle = display.child(15 + k);
    text(fill(s, &circle, circle.name() + "Number"), std::to_string(stage + k), 28,
         pal::kStageNumber);
  }
}

void addResultEffects(eng::Scene& s, SceneObject& canvas, UIHandler& ui) {
  SceneObject& win = *ui.UiElemets[1];
  SceneObject& counter = *ui.UiElemets[3];

  auto& results = s.create("ResultsCount").add<ResultsCount>();
  results.win = &win;
  for (int i = 1; i <= 4; ++i) {
    SceneObject& entry = *ui.WinListElemets[static_cast<size_t>(i)];
    const auto& rt = *entry.get<eng::RectTransform>();
    eng::Text& real = *entry.get<eng::Text>();
    SceneObject& copy =
        rect(s, entry.transform().parent() ? &entry.transform().parent()->object() : nullptr,
             entry.name() + "Count", rt.anchorMin, rt.anchoredPosition(), rt.sizeDelta);
    eng::Text& t = text(copy, "", real.fontSize, pal::kHiddenTint, real.bold);
    t.align = real.align;
    results.entries.push_back(&real);
    results.copies.push_back(&t);
  }

  // The sparks sit on the counter's coin, beside the counter rather than in it: the counter's
  // own children are the game's reward coins.
  auto& burst = s.create("CoinBurst").add<CoinBurst>();
  burst.win = &win;
  burst.counter = counter.child(0).get<eng::Text>();
  const auto& crt = *counter.get<eng::RectTransform>();
  Vec2 coin =
      crt.anchoredPosition() + counter.child(1).get<eng::RectTransform>()->anchoredPosition();
  SceneObject& sparks = rect(s, &canvas, "CoinSparks", crt.anchorMin, coin, {10, 10});
  for (int k = 0; k < 10; ++k) {
    SceneObject& c =
        rect(s, &sparks, "CoinSpark" + std::to_string(k), {0.5f, 0.5f}, {0, 0}, {26, 26});
    image(c, sprite("coin"), pal::kHiddenTint).raycastTarget = false;
    burst.sparks.push_back(&c);
  }

  auto& flight = s.create("OfferFlight").add<OfferFlight>();
  flight.offer = &win.child(3);
  flight.flyer = &rect(s, &canvas, "OfferFlyer", {0.5f, 0.5f}, {0, 0}, {100, 100});
  image(*flight.flyer, nullptr, pal::kHiddenTint).raycastTarget = false;
  flight.flash = &rect(s, &canvas, "OfferFlash", {0.5f, 0.5f}, {0, 0}, {160, 160});
  image(*flight.flash, sprite("ring"), pal::withAlpha(pal::kRewardFlash, 0)).raycastTarget = false;
  win.child(3).get<eng::Button>()->addListener([&flight] { flight.take(); });
}

}  // namespace scenes
