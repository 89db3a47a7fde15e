#pragma once

// Where the things of the battlefield stand, in pixels of the 320 x 200
// graphics screen (y grows downwards). Sprites are placed by their top-left
// pixel.
namespace kestovan::layout {

// Both castles stand on the ground with their top row here; they are 16 x 16.
inline constexpr float kCastleTop = 159;
inline constexpr float kCastleWidth = 16;
// The castle's right column, counted from its left x.
inline constexpr float kCastleRightOffset = kCastleWidth - 1;

// The blue castle's left x, for the whole game.
inline constexpr float kBlueCastleX = 15;
// Three rows below the castles' top: where the death ray ends on the blue
// castle's right edge, and where the castle's explosion is centred.
inline constexpr float kBlueCastleHitY = kCastleTop + 3;

// Tanks roll with their top row here; they are 11 x 8, ending on the row
// above the ground line like the castles.
inline constexpr float kTankTop = 167;
inline constexpr float kTankWidth = 11;
inline constexpr float kTankRightOffset = kTankWidth - 1;
// A tank whose left x is this near the blue castle's, or nearer, fires its
// death ray.
inline constexpr float kDeathRayReach = 60;

// The ground line; every row below it is ground too.
inline constexpr float kGroundTop = 175;
// A rock on the row above the ground line, or lower, has hit the ground.
inline constexpr float kGroundHitY = kGroundTop - 1;

}  // namespace kestovan::layout
