/*
 * Builds a weapon's model from the catalogue: a root named by the weapon, with one mesh child for
 * each part its row lists. The row scan does not stop at a match, so parts of all matching rows
 * gather under one root.
 */
#include "scenes/weapon_models.h"

#include "data/weapons.h"

namespace scenes {

SceneObject& buildWeaponModel(eng::Scene& s, SceneObject* parent, int category, int number) {
  SceneObject& root = node(s, parent, data::weaponName(category, number));
  for (const data::WeaponRow& row : data::kWeaponRows) {
    if (row.category != category || row.number != number) continue;
    for (int i = 0; i < row.model.count; ++i) {
      const data::ModelPart& p = row.model.parts[i];
      auto v = [](const std::array<float, 3>& a) { return Vec3(a[0], a[1], a[2]); };
      SceneObject& part =
          mesh(s, &root, std::string(p.name), p.shape, v(p.pos), v(p.scale), p.color, v(p.euler));
      if (p.unlit) part.get<eng::MeshRenderer>()->unlit = true;
    }
  }
  return root;
}

}  // namespace scenes
