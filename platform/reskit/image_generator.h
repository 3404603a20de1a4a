#pragma once
// voRES::ImageGenerator: makes an image from input image keys, for a
// procedural image key (procedural_image_key_data.h). Counted by reference;
// a generator is shared by the keys made from it and by its owner.
//
// Hooks:
// - hasPredeterminedSize / getPredeterminedSize (inputs): the byte size of
//   the image before it is made, if known; default: not known.
// - onCompare (another generator of the same dynamic type): -1, 0 or 1; 0
//   makes two keys with equal inputs one key. onHash: consistent with it.
// - onGenerate (inputs): the image, or null when it cannot be made (an input
//   without an image).
//
// voRES::ImageGenerator0: the base of generators without parameters of their
// own in the key. Each generator object is its own identity: two distinct
// objects never compare equal. Generators whose output depends on state they
// keep and may change (a ramp's entries) would otherwise share one image
// with every other generator of their type, and a generator without inputs
// would make one image for the whole process.

#include "platform/basekit/containers.h"
#include "platform/basekit/reference.h"
#include "platform/imagekit/image.h"
#include "platform/reskit/image_key.h"

#include <cstdint>

namespace voRES {

class ImageGenerator : public ze::ReferenceCount {
public:
  using Inputs = ze::vector<ImageKey>;

  ~ImageGenerator() override;

  virtual bool hasPredeterminedSize(const Inputs& inputs) const;
  virtual std::uint32_t getPredeterminedSize(const Inputs& inputs) const;
  virtual int onCompare(const ImageGenerator& other) const = 0;
  virtual std::uint32_t onHash() const = 0;
  virtual ze::Reference<zeImage::Image> onGenerate(const Inputs& inputs) const = 0;

protected:
  // A stable hash of the dynamic type's name, for onHash to mix in.
  std::uint32_t getTypeHash() const;
};

class ImageGenerator0 : public ImageGenerator {
public:
  ~ImageGenerator0() override;

  int onCompare(const ImageGenerator& other) const override;
  std::uint32_t onHash() const override;
};

}  // namespace voRES
