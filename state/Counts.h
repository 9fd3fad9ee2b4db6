// How many vehicles and missions the game has: the lists of both scenes are indexed by them.
#pragma once

namespace rs {

// Vehicle indices run 0 to 5, in the same order in the garage and the driving scene.
inline constexpr int vehicleCount = 6;
// Mission numbers run 0 to 24.
inline constexpr int missionCount = 25;

}  // namespace rs
