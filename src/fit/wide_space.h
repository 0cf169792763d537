// The packed space of a fit of any number of parameters, for fits of more parameters than
// the 11 slots of the parameter table hold: a WideVector has the elements 1..n + 1 (the free
// parameters, then the chi-square) as a PackedVector has them, a WideMatrix the elements
// [1..n][1..n] as a SlotMatrix. PackedSpace and WideSpace give the least-squares code (the
// Jacobian, Levenberg-Marquardt, standard and profile errors) one form for both spaces.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "fit/gauss_jordan.h"
#include "fit/packing.h"

class WideVector {
 public:
  WideVector() = default;
  // Elements 0..n + 1, all 0.
  explicit WideVector(int n) : element_(static_cast<std::size_t>(n) + 2, 0) {}
  Extended& operator[](int i) { return element_[static_cast<std::size_t>(i)]; }
  const Extended& operator[](int i) const { return element_[static_cast<std::size_t>(i)]; }
  int Size() const { return static_cast<int>(element_.size()) - 2; }  // n
  bool operator==(const WideVector&) const = default;

 private:
  std::vector<Extended> element_;
};

class WideMatrix {
 public:
  explicit WideMatrix(int n) : size_(static_cast<std::size_t>(n) + 1), element_(size_ * size_, 0) {}
  Extended* operator[](int row) { return element_.data() + static_cast<std::size_t>(row) * size_; }
  const Extended* operator[](int row) const {
    return element_.data() + static_cast<std::size_t>(row) * size_;
  }

 private:
  std::size_t size_;
  std::vector<Extended> element_;
};

// The fixed space: n is at most kParamSlots - 1.
struct PackedSpace {
  using Vector = PackedVector;
  using Matrix = SlotMatrix;
  using Flags = std::array<bool, kParamSlots + 1>;
  static Vector NewVector(int) { return {}; }
  static Matrix NewMatrix(int) { return {}; }
  static Flags NewFlags(int) { return {}; }
};

struct WideSpace {
  using Vector = WideVector;
  using Matrix = WideMatrix;
  using Flags = std::vector<bool>;
  static Vector NewVector(int n) { return WideVector(n); }
  static Matrix NewMatrix(int n) { return WideMatrix(n); }
  static Flags NewFlags(int n) { return Flags(static_cast<std::size_t>(n) + 2, false); }
};

// The space whose vectors are V.
template <typename V>
struct SpaceOf;
template <>
struct SpaceOf<PackedVector> {
  using Type = PackedSpace;
};
template <>
struct SpaceOf<WideVector> {
  using Type = WideSpace;
};

template <typename V>
using SpaceFor = typename SpaceOf<V>::Type;
template <typename V>
using MatrixFor = typename SpaceFor<V>::Matrix;
template <typename V>
using FlagsFor = typename SpaceFor<V>::Flags;

// GaussJordanInvert (gauss_jordan.h) for the wide space.
bool GaussJordanInvert(WideMatrix& a, int n);
