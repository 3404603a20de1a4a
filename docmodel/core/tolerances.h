#pragma once
// voDMD::Tolerances: a document's positional (g0) and angular (g1, radians)
// tolerances. Both are -1.0 (unset) until a document sets them: a new
// document uses 1e-6 and two degrees, a document read from a file the values
// stored in it. Copyable value.

namespace voDMD {

class Tolerances {
public:
  static constexpr double defaultG0Tol = 1e-6;
  static constexpr double defaultG1Tol = 0.03490658503988659;  // two degrees

  Tolerances() = default;

  double g0Tol() const noexcept { return g0Tol_; }
  double g1Tol() const noexcept { return g1Tol_; }
  void setG0Tol(double tolerance) noexcept { g0Tol_ = tolerance; }
  void setG1Tol(double tolerance) noexcept { g1Tol_ = tolerance; }

private:
  double g0Tol_ = -1.0;
  double g1Tol_ = -1.0;
};

}  // namespace voDMD
