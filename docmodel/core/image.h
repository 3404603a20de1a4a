#pragma once
// voDMD::Image: the attribute of image objects: a picture (used by materials
// as texture, reflection or colour map), its name, its identity and whether
// the picture is stored in the document file (persist, true when made).
//
// - setImage(picture): records undo, wraps the picture in a new immutable
//   wrapper (the old one stays with undo), makes a new identity and clears
//   the cached resource of the image key, so the next access builds it from
//   the new picture. The key (its shim) is made once and then kept.
// - getImage(): the image key, a key/resource-cache key whose resource is
//   an image resource over the picture (a proxy: the pixels are the
//   document's). An attribute without a picture answers a resource request
//   with an empty (0 x 0) image.
// - getImageData(): the picture; null when there is none.
// - Undo and redo restore picture, identity, persist flag and name, and clear
//   the cached resource so that it is rebuilt from the restored picture.
// - Two image attributes compare equal exactly when their identities do.
// - Destruction takes the key and its resource out of the cache.
// The setters run inside a voDMD::TypedMod<Image> (assertModCount). Image
// attributes are not cloned. The picture is never copied.

#include "docmodel/core/attribute.h"
#include "platform/basekit/istring.h"
#include "platform/basekit/reference.h"
#include "platform/basekit/uuid.h"
#include "platform/imagekit/image.h"
#include "platform/reskit/image_key.h"
#include "txnkit/immutable.h"

namespace voDMD {

class Image : public Attribute {
public:
  using PictureObject = voTXN::ImmutableReference<zeImage::Image>;

  static Image* create(Creator& creator, voDMD::Object* owner);
  // Reading constructor: no picture until readPF, which also makes the key.
  // A persisting attribute without a picture is written as not persisting
  // (the reader would otherwise expect a picture); a picture the file lost
  // reads as none.
  explicit Image(voPF::ReadInterface& ri);
  void writePF(voPF::WriteInterface& wi) const;
  void readPF(voPF::ReadInterface& ri);

  void setImage(ze::Reference<zeImage::Image> picture);
  const ze::Reference<zeImage::Image>& getImageData() const;
  voRES::ImageKey getImage() const { return key_; }

  void setName(const zeString::IString& name);
  const zeString::IString& getName() const noexcept { return name_; }
  void setUuid(const zeOS::Uuid& uuid);
  const zeOS::Uuid& getUuid() const noexcept { return uuid_; }
  void setImagePersist(bool persist);
  bool getImagePersist() const noexcept { return persist_; }

protected:
  Image(Creator& creator, voDMD::Object* owner);
  ~Image() override;

  void onTransact(voTXN::Serializer& serializer) override;
  void onTxnModified() override;
  bool onCanCompare() const override;
  int onCompare(const Attribute& other) const override;

private:
  // The key of this attribute in the process cache, made once.
  void makeImageKey();
  void clearCachedResource();

  ze::Reference<PictureObject> picture_;
  voRES::ImageKey key_;
  zeOS::Uuid uuid_;
  bool persist_ = true;
  zeString::IString name_;
};

}  // namespace voDMD
