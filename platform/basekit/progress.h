#pragma once
// zeUtil::Progress: how far a long operation has come, as a fraction in
// [0, 1]. set(f) moves it to f (clamped to [0, 1]). subPhase(fraction, sub)
// hands the next `fraction` of this progress, from where it stands now, to
// sub: from then on sub.set(g) moves this progress to start + g x fraction
// (and sub itself to g), so a step can report its own 0-to-1 progress
// without knowing its share of the whole. A progress made again a sub-phase
// leaves its previous parent. Observers are called with the new fraction
// at every set of this progress (or of a sub-phase of it).
//
// A sub-phase refers to its parent, which must outlive its use. Not locked.

#include <functional>

namespace zeUtil {

class Progress {
public:
  using Observer = std::function<void(double)>;

  Progress() = default;
  explicit Progress(Observer observer) : observer_(std::move(observer)) {}
  virtual ~Progress() = default;
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void set(double fraction);
  void subPhase(double fraction, Progress& sub);
  double get() const noexcept { return value_; }

private:
  double value_ = 0;
  Observer observer_;
  Progress* parent_ = nullptr;  // set while this progress is a sub-phase
  double parentStart_ = 0, parentShare_ = 0;
};

}  // namespace zeUtil
