/*
 * Draws a rewarded ad or a banner as shapes and texts, and turns a press on the ad's button into a
 * skipped or finished result. No state is kept between calls: everything follows from the
 * AdService and the clock passed in. build() and press() take their button rectangles from the
 * same helpers, so both need the same width, height and unit for a press to match the picture.
 * Rectangles are measured from the bottom left corner, and press positions must be too.
 */
#include "render/ad_screen.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace render {

namespace {

const eng::Color kWhite{1, 1, 1, 1}, kGold{1, 0.82f, 0.25f, 1}, kDim{0.75f, 0.75f, 0.8f, 1};

}  // namespace

// Stops at zero: an ad started at 10 with length 30 has 15 seconds left at time 25, and 0 from
// time 40 on.
double AdScreen::remaining(const eng::ShowingAd& ad, double realTime) {
  return std::max(0.0, ad.startTime + ad.length - realTime);
}

PixelRect AdScreen::skipButton(int width, int height, float unit) {
  // Held to the top right corner: at 720 x 1280 and unit 1 the button starts at (500, 1160).
  float w = 190 * unit, h = 80 * unit;
  return {width - w - 30 * unit, height - h - 40 * unit, w, h};
}

PixelRect AdScreen::closeButton(int width, int height, float unit) {
  (void)height;
  float w = 360 * unit, h = 110 * unit;
  return {(width - w) / 2, 150 * unit, w, h};
}

PixelRect AdScreen::banner(int width, int height, float unit) {
  (void)height;
  // A screen narrower than 640 units gets a banner across its full width, with x at 0.
  float w = std::min(static_cast<float>(width), 640 * unit), h = 100 * unit;
  return {(width - w) / 2, 0, w, h};
}

void AdScreen::build(const eng::AdService& ads, double realTime, int width, int height, float unit,
                     const MeasureText& measure, UiList& out) {
  using Align = eng::Text::Align;
  const float W = static_cast<float>(width), H = static_cast<float>(height);
  // A showing ad takes the whole screen, and the return at the end of this branch keeps the banner
  // out.
  if (const eng::ShowingAd* ad = ads.showing()) {
    double left = remaining(*ad, realTime);
    addShape(out, {0, 0, W, H}, UiShape::Rect, {0.04f, 0.03f, 0.07f, 0.97f}, unit);
    // The "video": a card with a slowly turning reward and a progress bar.
    PixelRect card{40 * unit, H / 2 - 330 * unit, W - 80 * unit, 660 * unit};
    addShape(out, card, UiShape::RoundedRect, {0.2f, 0.14f, 0.32f, 1}, unit);
    addText(out, {card.x, card.y + card.h - 120 * unit, card.w, 80 * unit}, "REWARDED AD",
            static_cast<int>(52 * unit), true, kGold, Align::Center, measure);
    // The absolute cosine shrinks the coin to its edge and widens it again, with a full face about
    // every 1.57 seconds.
    float turn = static_cast<float>(std::abs(std::cos(realTime * 2.0)));
    float coin = 220 * unit;
    // Half the current width is taken off the centre so the coin narrows about its middle, and the
    // 2 pixel minimum keeps it visible edge-on.
    addShape(out, {W / 2 - coin * turn / 2, card.y + 230 * unit, std::max(2.0f, coin * turn), coin},
             UiShape::Coin, {1, 0.82f, 0.2f, 1}, unit, {0.85f, 0.55f, 0.05f, 1});
    addText(out, {card.x, card.y + 130 * unit, card.w, 60 * unit},
            "Watch to the end for the reward", static_cast<int>(34 * unit), false, kWhite,
            Align::Center, measure);
    PixelRect track{card.x + 40 * unit, card.y + 50 * unit, card.w - 80 * unit, 22 * unit};
    addShape(out, track, UiShape::Bar, {0.1f, 0.08f, 0.15f, 1}, unit);
    // A length of zero counts as complete and avoids dividing by zero. With 15 of 30 seconds left,
    // this is 0.5.
    float done = ad->length > 0 ? static_cast<float>(1.0 - left / ad->length) : 1.0f;
    // The fill is never narrower than it is high: on a 560 x 22 track, 1 percent would be 5.6 wide
    // and is drawn 22 wide.
    if (done > 0)
      addShape(
          out,
          {track.x, track.y, std::max(track.h, track.w * std::clamp(done, 0.0f, 1.0f)), track.h},
          UiShape::Bar, kGold, unit);
    // press() makes the same test, so the button on view is the one that responds.
    if (left > 0) {
      // Rounding up shows 1 for the last fraction of a second, so the countdown never reads 0.
      std::string count = "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s";
      addText(out, {0, card.y + card.h + 40 * unit, W, 70 * unit}, count,
              static_cast<int>(44 * unit), true, kWhite, Align::Center, measure);
      PixelRect skip = skipButton(width, height, unit);
      addShape(out, skip, UiShape::RoundedRect, {0.3f, 0.3f, 0.36f, 1}, unit);
      addText(out, skip, "SKIP", static_cast<int>(36 * unit), true, kDim, Align::Center, measure);
    } else {
      addText(out, {0, card.y + card.h + 40 * unit, W, 70 * unit}, "Reward earned!",
              static_cast<int>(44 * unit), true, kGold, Align::Center, measure);
      PixelRect close = closeButton(width, height, unit);
      addShape(out, close, UiShape::RoundedRect, {0.2f, 0.7f, 0.3f, 1}, unit);
      addText(out, close, "CLOSE", static_cast<int>(46 * unit), true, kWhite, Align::Center,
              measure);
    }
    return;
  }
  if (ads.bannerVisible()) {
    PixelRect b = banner(width, height, unit);
    addShape(out, b, UiShape::Rect, {0.96f, 0.96f, 0.92f, 1}, unit);
    addShape(out, {b.x + 8 * unit, b.y + 8 * unit, 84 * unit, b.h - 16 * unit},
             UiShape::RoundedRect, {0.95f, 0.6f, 0.15f, 1}, unit);
    addText(out, {b.x + 8 * unit, b.y + 8 * unit, 84 * unit, b.h - 16 * unit}, "AD",
            static_cast<int>(34 * unit), true, kWhite, Align::Center, measure);
    // The badge ends 92 units in, so text starting at 110 leaves a gap of 18, and the reduced
    // width leaves 20 free on the right.
    addText(out, {b.x + 110 * unit, b.y, b.w - 130 * unit, b.h},
            "New relics arrive every week - play now!", static_cast<int>(30 * unit), false,
            {0.2f, 0.2f, 0.25f, 1}, Align::Left, measure);
  }
}

void AdScreen::press(eng::AdService& ads, double realTime, eng::Vec2 position, int width,
                     int height, float unit) {
  const eng::ShowingAd* ad = ads.showing();
  // Presses matter only to a showing ad; the banner has no response here.
  if (!ad) return;
  // Running out of time does not report a result by itself: it only swaps which button counts, and
  // Finished is sent once the close button is pressed.
  if (remaining(*ad, realTime) > 0) {
    if (skipButton(width, height, unit).contains(position))
      ads.finishShowing(eng::AdResult::Skipped);
  } else if (closeButton(width, height, unit).contains(position)) {
    ads.finishShowing(eng::AdResult::Finished);
  }
}

}  // namespace render
