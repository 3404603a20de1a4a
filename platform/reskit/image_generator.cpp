/*
 * Supplies the defaults for generators: size unknown, and in ImageGenerator0 an identity taken
 * from the object's address, which onCompare and onHash both use so that equal generators hash
 * alike.
 */
#include "platform/reskit/image_generator.h"

#include "platform/basekit/hasher.h"

#include <functional>
#include <typeinfo>

namespace voRES {

ImageGenerator::~ImageGenerator() = default;

bool ImageGenerator::hasPredeterminedSize(const Inputs&) const
{
  return false;
}

std::uint32_t ImageGenerator::getPredeterminedSize(const Inputs&) const
{
  return 0;
}

std::uint32_t ImageGenerator::getTypeHash() const
{
  // The class is polymorphic, so typeid sees the most derived type and each generator class mixes
  // in its own hash.
  return ze::TypeInfo(typeid(*this)).getHash();
}

ImageGenerator0::~ImageGenerator0() = default;

// std::less orders unrelated pointers consistently, which the built-in < doesn't guarantee.
int ImageGenerator0::onCompare(const ImageGenerator& other) const
{
  // Address order: only used to tell keys apart, never for output order.
  if (std::less<const ImageGenerator*>{}(this, &other)) return -1;
  return this == &other ? 0 : 1;
}

std::uint32_t ImageGenerator0::onHash() const
{
  return ze::Hasher().add(getTypeHash()).add(static_cast<const void*>(this)).getHash();
}

}  // namespace voRES
