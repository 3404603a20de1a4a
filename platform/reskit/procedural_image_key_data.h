#pragma once
// voRES::ProceduralImageKeyData: the key data of an image made by a generator
// from input image keys (possibly none). Two such keys are the same key when
// their generators are of one dynamic type and compare equal (onCompare) and
// their inputs are equal in number and, one by one, under compareImageKeys.
//
// The inputs are reported to the cache as sub-keys, so removing an input key
// removes the images made from it. The size prediction is the generator's.
// Building the resource runs the generator's onGenerate with the inputs and
// wraps the result (possibly null) in a voRES::ImageResource.

#include "platform/reskit/image_generator.h"
#include "platform/reskit/image_key.h"

namespace voRES {

class ProceduralImageKeyData : public ImageKeyData {
public:
  explicit ProceduralImageKeyData(ze::Reference<const ImageGenerator> generator,
                                  ImageGenerator::Inputs inputs = {});
  ~ProceduralImageKeyData() override;

  const ze::Reference<const ImageGenerator>& getGenerator() const noexcept { return generator_; }
  const ImageGenerator::Inputs& getInputs() const noexcept { return inputs_; }

  bool hasPredeterminedSize() const override;
  std::uint32_t getPredeterminedSize() const override;
  void onVisitSubKeys(zeKRCache::KeyVisitor& visitor) const override;
  int onCompare(const zeKRCache::KeyData& other) const override;
  std::uint32_t onHash() const override;
  ze::Reference<zeKRCache::Resource> onCreateResource() const override;

private:
  ze::Reference<const ImageGenerator> generator_;
  ImageGenerator::Inputs inputs_;
};

}  // namespace voRES
