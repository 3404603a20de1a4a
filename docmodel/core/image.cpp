/*
 * Keeps a picture attribute and its entry in the process-wide resource cache in step. The cache
 * key holds only the attribute's address, and the resource is built from whatever picture the
 * attribute has when it is created, so a changed picture needs the cached resource cleared while
 * the key stays. Setters call transact() before they touch a member, undo and redo come back
 * through onTxnModified, and reading a file restores the picture before it makes the key.
 */
#include "docmodel/core/image.h"

#include "corekit/cache_manager.h"
#include "corekit/txn_base_types.h"
#include "corekit/txn_sizes.h"
#include "docmodel/core/core_packets.h"
#include "docmodel/core/txn_manager.h"
#include "packetio/packet_interfaces.h"
#include "platform/basekit/hasher.h"
#include "platform/imagekit/packet_file.h"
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
    // The cast relies on both keys being of this class. std::less gives a total order over
    // unrelated pointers, which a bare < does not promise.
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
  // Not owned. The destructor of the attribute takes the entry out of the cache, so that no key is
  // left there with a stale address.
  const voDMD::Image* image_;
};

}  // namespace

Image* Image::create(Creator& creator, voDMD::Object* owner) { return new Image(creator, owner); }

Image::Image(Creator& creator, voDMD::Object* owner) : Attribute(creator, owner) {}

Image::~Image()
{
  if (key_) {
    // The shim is reached through key_, so the cache entry has to be removed before key_ is reset.
    const ze::Reference<zeKRCache::Shim>& shim = key_.shim();
    if (zeKRCache::Manager* cache = shim->manager()) cache->removeResource(shim);
    key_.reset();
  }
}

void Image::setImage(ze::Reference<zeImage::Image> picture)
{
  // Has to precede the first member write, or undo would record the new state as the old one.
  transact();
  assert(assertModCount());
  picture_ = new PictureObject(currentTxnManager(), std::move(picture));
  uuid_ = zeOS::Uuid::generate();
  // The first picture makes the key; later ones only drop the resource, so a key that getImage
  // gave out earlier remains the one in use.
  if (key_ && key_.keyData())
    clearCachedResource();
  else
    makeImageKey();
}

const ze::Reference<zeImage::Image>& Image::getImageData() const
{
  // A static null lets the function return a reference even when there is no wrapper.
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
  // key_ is not a member of the undo record: it depends on the address alone, and onTxnModified
  // clears what was built from the older picture.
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

// --- file form (core_packets.h) ---------------------------------------------

Image::Image(voPF::ReadInterface& ri) : Attribute(ri) {}

void Image::writePF(voPF::WriteInterface& wi) const
{
  ioWriteContext& w = wi.context();
  writeBasePF(wi, *this);
  w.startSubPacket();
  const zeImage::Image* picture = getImageData().get();
  const bool stored = persist_ && picture;
  w.writeBool(stored);
  if (stored) {
    zeImage::packetFile::writeImage(w, *picture);
    w.writeReference(picture);
  }
  for (int i = 0; i < 4; ++i) w.writeInt32(static_cast<std::int32_t>(uuid_.word(i)));
  w.writeIString(name_);
  w.endSubPacket();
}

void Image::readPF(voPF::ReadInterface& ri)
{
  ioReadContext& r = ri.context();
  readBasePF(ri, *this);
  if (r.startSubPacket()) {
    r.readBool(persist_);
    if (persist_) {
      zeImage::Image* picture = nullptr;
      if (r.readReference(picture) && picture)
        picture_ = new PictureObject(*ri.txnMgr(), ze::Reference<zeImage::Image>(picture));
    }
    // The uuid travels as four signed words. The casts back to unsigned keep the bits: 0xFFFFFFFF
    // is written as -1 and reads back as 0xFFFFFFFF.
    std::int32_t words[4] = {0, 0, 0, 0};
    for (std::int32_t& word : words) r.readInt32(word);
    uuid_ = zeOS::Uuid(std::uint32_t(words[0]), std::uint32_t(words[1]), std::uint32_t(words[2]), std::uint32_t(words[3]));
    r.readIString(name_);
    r.endSubPacket();
  }
  // Runs even when the sub-packet did not open, so such an attribute still has a key, and a
  // resource request finds the empty picture.
  makeImageKey();
}

}  // namespace voDMD
