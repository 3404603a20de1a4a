#pragma once
// voMAT::Flat: a material drawn in its object's own colours, unlit; it only
// says whether it is transparent.

#include "matkit/material.h"

namespace voMAT {

class Flat : public Material {
public:
  explicit Flat(bool transparent = false) : transparent_(transparent) {}
  ~Flat() override;

  bool hasTransparency() const noexcept { return transparent_; }

private:
  bool transparent_;
};

}  // namespace voMAT
