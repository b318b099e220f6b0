#pragma once
// The names of the game's three scenes: the game code loads them by name and the scene
// builders register under them.
namespace data::scene {
inline constexpr const char* kBoot = "Boot";
inline constexpr const char* kGameplay = "Relic Skirmish(RandomMap)";
inline constexpr const char* kWeaponRoom = "Weapon Room";
}  // namespace data::scene
