#pragma once
// voMAT::Texture: a material that shows one image (an image key, possibly
// empty), optionally transparent.

#include "matkit/material.h"
#include "platform/reskit/image_key.h"

namespace voMAT {

class Texture : public Material {
public:
  explicit Texture(bool transparent = false) : transparent_(transparent) {}
  Texture(voRES::ImageKey texture, bool transparent) : texture_(std::move(texture)), transparent_(transparent) {}
  ~Texture() override;

  voRES::ImageKey getTexture() const { return texture_; }
  bool hasTransparency() const noexcept { return transparent_; }

private:
  voRES::ImageKey texture_;
  bool transparent_;
};

}  // namespace voMAT
