#pragma once
// Framing the kept object (the hero) clear of the interface drawn over the scene.
#include "platform/engine/engine.h"
#include "render/ad_screen.h"
#include "render/scene_list.h"
#include "render/ui_list.h"

namespace render {

// A rectangle in drawable pixels, origin bottom left.
struct FreeRect {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The part of a width x height frame the interface leaves free that holds the kept box (its
// bounds in pixels) the largest: of the upright rectangles that no drawn item covers (a
// rectangle over the whole frame, a shade, does not count), each `margin` pixels clear of the
// items and the frame's edges, the one the box fits at the largest scale (at most 1.25), of
// those the one needing the shortest move. False when nothing is free.
bool largestFreeFor(const UiList& ui, float width, float height, float margin, FreeRect box,
                    FreeRect& out);

// Where the kept meshes lie on the frame, in pixels (origin bottom left); false when none is in
// front of the eye.
bool keptBounds(const SceneList& list, float width, float height, FreeRect& out);

// When the list asks for it (SceneList::keepClearOfUi), moves and scales the picture (in device
// coordinates, after the divide: the view is not turned) so that the kept meshes lie in the
// largest free part of the frame the UI leaves, in the middle of its height; otherwise leaves
// it unframed. With easeSeconds (the frame's real time) the camera's framing glides there from
// where it was last drawn; below 0 it is there at once. Drawing only.
void keepClearOf(SceneList& list, const UiList& ui, float width, float height, float unit,
                 double easeSeconds = -1);

// Where the hero was drawn: his meshes' bounds in pixels (origin bottom left), whether they lie
// wholly inside the frame, and whether no drawn item (a full-screen shade aside) covers them.
struct HeroView {
  bool drawn = false, inFrame = false, clear = false;
  FreeRect box;
};
HeroView heroView(const SceneList& scene, const UiList& ui, float width, float height);

// The frame's lists as the front end draws them on the play area `screen`: the active scene,
// the interface over it, the ad service's strip and screens, and the hero framed clear of them.
void collectFrame(eng::Engine& engine, const eng::Screen& screen, const MeasureText& measure,
                  AdScreen& ads, SceneList& scene, UiList& ui, double easeSeconds = -1);

}  // namespace render
