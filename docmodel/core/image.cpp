#include "docmodel/core/image.h"

#include "corekit/cache_manager.h"
#include "corekit/txn_base_types.h"
#include "corekit/txn_sizes.h"
#include "docmodel/core/txn_manager.h"
#include "platform/basekit/hasher.h"
#include "platform/reskit/image_resource.h"
#include "txnkit/reference_member.h"

#include <cassert>
#include <functional>

namespace voDMD {

namespace {

// The cache key of one image attribute: identity by the attribute's
// address; the resource is built from the attribute's picture.
class DMDImageKeyData : public voRES::ImageKeyData {
public:
  explicit DMDImageKeyData(const voDMD::Image* image) : image_(image) {}

  int onCompare(const zeKRCache::KeyData& other) const override
  {
    const voDMD::Image* theirs = static_cast<const DMDImageKeyData&>(other).image_;
    if (image_ == theirs) return 0;
    return std::less<const voDMD::Image*>{}(image_, theirs) ? -1 : 1;
  }
  std::uint32_t onHash() const override
  {
    return ze::Hasher().add(getTypeHash()).add(static_cast<const void*>(image_)).getHash();
  }
  ze::Reference<zeKRCache::Resource> onCreateResource() const override
  {
    ze::Reference<zeImage::Image> picture = image_->getImageData();
    // An attribute read without its picture still answers, with nothing in it.
    if (!picture) picture = new zeImage::TypedImage<zeImage::Byte4>();
    return new voRES::ImageResource(std::move(picture), true);
  }

private:
  const voDMD::Image* image_;
};

}  // namespace

Image* Image::create(Creator& creator, voDMD::Object* owner) { return new Image(creator, owner); }

Image::Image(Creator& creator, voDMD::Object* owner) : Attribute(creator, owner) {}

Image::~Image()
{
  if (key_) {
    const ze::Reference<zeKRCache::Shim>& shim = key_.shim();
    if (zeKRCache::Manager* cache = shim->manager()) cache->removeResource(shim);
    key_.reset();
  }
}

void Image::setImage(ze::Reference<zeImage::Image> picture)
{
  transact();
  assert(assertModCount());
  picture_ = new PictureObject(currentTxnManager(), std::move(picture));
  uuid_ = zeOS::Uuid::generate();
  if (key_ && key_.keyData())
    clearCachedResource();
  else
    makeImageKey();
}

const ze::Reference<zeImage::Image>& Image::getImageData() const
{
  static const ze::Reference<zeImage::Image> none;
  return picture_ ? picture_->get() : none;
}

void Image::makeImageKey()
{
  zeKRCache::Manager& cache = zeKRCache::getKeyResourceManager();
  ze::Reference<zeKRCache::KeyData> data(new DMDImageKeyData(this));
  key_ = voRES::ImageKey(cache.getShim(data, zeKRCache::Shim::Referenced));
}

void Image::clearCachedResource()
{
  const ze::Reference<zeKRCache::Shim>& shim = key_.shim();
  if (zeKRCache::Manager* cache = shim ? shim->manager() : nullptr) cache->clearResource(shim);
}

void Image::setName(const zeString::IString& name)
{
  transact();
  assert(assertModCount());
  name_ = name;
}

void Image::setUuid(const zeOS::Uuid& uuid)
{
  transact();
  assert(assertModCount());
  uuid_ = uuid;
}

void Image::setImagePersist(bool persist)
{
  transact();
  assert(assertModCount());
  persist_ = persist;
}

void Image::onTransact(voTXN::Serializer& serializer)
{
  serializer.beginObject(this, nullptr);
  Attribute::onTransact(serializer);
  serializer.member(&picture_, voTXN::referenceOps<PictureObject>);
  serializer.member(&uuid_, voTXN::memberOps<zeOS::Uuid, voTXN::write, voTXN::read>);
  serializer.member(&persist_, voTXN::memberOps<bool, voTXN::write, voTXN::read>);
  serializer.member(&name_, voTXN::memberOps<zeString::IString, voTXN::write, voTXN::read>);
  serializer.endObject(this);
}

void Image::onTxnModified()
{
  Attribute::onTxnModified();
  if (key_) clearCachedResource();
}

bool Image::onCanCompare() const { return true; }

int Image::onCompare(const Attribute& other) const
{
  if (const int base = Attribute::onCompare(other)) return base;
  return uuid_.compare(static_cast<const Image&>(other).uuid_);
}

}  // namespace voDMD
