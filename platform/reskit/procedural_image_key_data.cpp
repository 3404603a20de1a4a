/*
 * Makes a generator plus its list of input images usable as a cache key: comparison and hashing
 * both draw on the generator and then the inputs in order, and creating the resource runs that
 * same generator on those same inputs. Keys that compare equal must also hash equal, so a
 * generator's onCompare and onHash have to agree.
 */
#include "platform/reskit/procedural_image_key_data.h"

#include "corekit/cache_shim.h"
#include "platform/basekit/hasher.h"
#include "platform/reskit/image_resource.h"

#include <typeinfo>

namespace voRES {

namespace {

int compareGenerators(const ImageGenerator& a, const ImageGenerator& b)
{
  // onCompare is reached only when both dynamic types match, so an override may downcast its
  // argument. The order from before() can differ between program runs.
  const std::type_info &ta = typeid(a), &tb = typeid(b);
  if (ta.before(tb)) return -1;
  if (tb.before(ta)) return 1;
  return a.onCompare(b);
}

int compareInputs(const ImageGenerator::Inputs& a, const ImageGenerator::Inputs& b)
{
  // Length decides first: two inputs sort before three, whatever their keys.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (int c = compareImageKeys(a[i], b[i])) return c;
  return 0;
}

}  // namespace

ProceduralImageKeyData::ProceduralImageKeyData(ze::Reference<const ImageGenerator> generator,
                                               ImageGenerator::Inputs inputs)
    : generator_(std::move(generator)), inputs_(std::move(inputs))
{
}

ProceduralImageKeyData::~ProceduralImageKeyData() = default;

bool ProceduralImageKeyData::hasPredeterminedSize() const
{
  return generator_->hasPredeterminedSize(inputs_);
}

std::uint32_t ProceduralImageKeyData::getPredeterminedSize() const
{
  return generator_->getPredeterminedSize(inputs_);
}

void ProceduralImageKeyData::onVisitSubKeys(zeKRCache::KeyVisitor& visitor) const
{
  // Inputs without a shim are skipped, as there is nothing to visit.
  for (const ImageKey& input : inputs_)
    if (input.shim()) visitor.visit(input.shim().get());
}

int ProceduralImageKeyData::onCompare(const zeKRCache::KeyData& other) const
{
  const auto& that = static_cast<const ProceduralImageKeyData&>(other);
  if (int c = compareGenerators(*generator_, *that.generator_)) return c;
  return compareInputs(inputs_, that.inputs_);
}

std::uint32_t ProceduralImageKeyData::onHash() const
{
  ze::Hasher hasher;
  hasher.add(getTypeHash()).add(generator_->onHash());
  for (const ImageKey& input : inputs_) {
    const auto data = input.keyData();
    // An input without key data still contributes a 0.
    hasher.add(data ? data->hash() : std::uint32_t(0));
  }
  return hasher.getHash();
}

ze::Reference<zeKRCache::Resource> ProceduralImageKeyData::onCreateResource() const
{
  return new ImageResource(generator_->onGenerate(inputs_));
}

}  // namespace voRES
