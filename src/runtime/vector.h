#pragma once
// Plain 2D/3D vectors for positions, scales and rotations that screens and tweens move.

namespace torv::runtime {

struct Vec2 {
  float x = 0.f;
  float y = 0.f;
  friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
  float x = 0.f;
  float y = 0.f;
  float z = 0.f;
  friend bool operator==(const Vec3&, const Vec3&) = default;
};

}  // namespace torv::runtime
