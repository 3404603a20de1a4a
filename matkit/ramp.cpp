/*
 * Holds the generator behind a shared pointer, so copied ramps add entries to the same gradient
 * and set the same size.
 */
#include "matkit/ramp.h"

#include "matkit/procedural_key.h"
#include "matkit/ramp_generator.h"

namespace voMAT {

class RampImpl {
public:
  ze::Reference<RampGenerator> generator = new RampGenerator;
};

Ramp::Ramp(const zeUtil::Color& first, const zeUtil::Color& last) : impl_(std::make_shared<RampImpl>())
{
  impl_->generator->addEntry(0, first);
  impl_->generator->addEntry(1, last);
}

Ramp::Ramp(const Ramp& other) = default;
Ramp& Ramp::operator=(const Ramp& other) = default;
Ramp::~Ramp() = default;

void Ramp::addEntry(double position, const zeUtil::Color& color)
{
  impl_->generator->addEntry(position, color);
}

voRES::ImageKey Ramp::generateImage(int size)
{
  // The key is tested before the size, so once one exists even size 0 returns it and the
  // generator's size stays put.
  if (image_.keyData()) return image_;
  if (size < 1) return {};
  impl_->generator->setSize(size);
  image_ = newCachedProceduralKey(impl_->generator);
  return image_;
}

}  // namespace voMAT
