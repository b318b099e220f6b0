#pragma once
// Small helpers for building scene content in code: meshes, colliders and UI elements.
#include <string>

#include "data/palette.h"
#include "platform/core/core.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"
#include "platform/world/world.h"

namespace scenes {

using eng::Color;
using eng::SceneObject;
using eng::Vec2;
using eng::Vec3;
using Shape = eng::MeshRenderer::Shape;

// An empty object placed under parent (or at the top level).
SceneObject& node(eng::Scene& s, SceneObject* parent, const std::string& name, Vec3 pos = {0, 0, 0},
                  Vec3 euler = {0, 0, 0}, Vec3 scale = {1, 1, 1});
// A drawn primitive.
SceneObject& mesh(eng::Scene& s, SceneObject* parent, const std::string& name, Shape shape,
                  Vec3 pos, Vec3 scale, Color color, Vec3 euler = {0, 0, 0});
eng::BoxCollider& boxTrigger(SceneObject& o, Vec3 size, Vec3 center = {0, 0, 0});

// UI: a rectangle under parent, anchored at anchor (0..1 of the parent) with its pivot at the
// centre, placed at pos (canvas units) and sized size.
SceneObject& rect(eng::Scene& s, SceneObject* parent, const std::string& name, Vec2 anchor,
                  Vec2 pos, Vec2 size);
// A rectangle stretched over its whole parent.
SceneObject& fill(eng::Scene& s, SceneObject* parent, const std::string& name);
// The one rule of a panel's height: on a canvas taller than the 1280-unit reference, the rows of
// a group centred groupY units above the middle keep the group's share of the height (anchored
// at that fraction of it), so the extra height is shared between the groups and the edges
// instead of opening one band. At the reference nothing moves.
void keepShareOfHeight(SceneObject& row, float groupY);
eng::Image& image(SceneObject& o, const eng::Sprite* sprite, Color color = pal::kWhite);
eng::Text& text(SceneObject& o, const std::string& text, float size, Color color = pal::kWhite,
                bool bold = true);
// A button with a background image and a label on a child.
SceneObject& button(eng::Scene& s, SceneObject* parent, const std::string& name, Vec2 anchor,
                    Vec2 pos, Vec2 size, const std::string& label, Color color);

// Sprites shared by the scenes, registered once per run.
const eng::Sprite* sprite(const std::string& name);
void registerSprites();

}  // namespace scenes
