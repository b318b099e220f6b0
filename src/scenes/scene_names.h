/*
 * Scene names as inline constants, one definition shared by every including source.
 */
#pragma once
namespace scenes {
inline constexpr const char* kBoot = "Boot";
inline constexpr const char* kGameplay = "Relic Skirmish(RandomMap)";
inline constexpr const char* kWeaponRoom = "Weapon Room";
}  // namespace scenes
