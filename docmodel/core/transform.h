#pragma once
// voDMD::Transform: the attribute that places an object in the world, its
// object-to-world matrix (the identity when made). Row-vector convention of
// basekit: a world point is p * objToWorld.
//
// - apply(M): onApply(M); by default the matrix becomes objToWorld * M (M
//   acts after the current placement), so apply(R1), apply(R2) give
//   T * R1 * R2.
// - assign(M): onApply(inverse(objToWorld) * M), which with the default
//   onApply leaves M up to rounding; an override of onApply thus sees the
//   relative matrix. A singular placement has no inverse: then M is stored
//   directly (undo recorded), so assigning the identity always resets a
//   degenerate placement.
// - apply(sub-objects, M): onApply for sub-objects, by default nothing;
//   canApply answers false.
// - getObjectTM(M): M expressed in object space, objToWorld * M *
//   inverse(objToWorld) (a singular placement leaves the inverse factor out).
// The mutators run only inside a voDMD::TypedMod<Transform> (assertModCount).
// Transform itself cannot be cloned; voDMD::MeshTransform, the transform of
// mesh objects, can (its clone copies the matrix).

#include "docmodel/core/attribute.h"
#include "platform/basekit/containers.h"
#include "platform/basekit/linear/affine_matrix.h"

namespace voDMD {

class Transform : public Attribute {
public:
  const zeLinear::AffineMatrix& getObjToWorld() const noexcept { return objToWorld_; }

  void apply(const zeLinear::AffineMatrix& matrix);
  void assign(const zeLinear::AffineMatrix& matrix);
  void apply(const ze::vector<SubObject>& subObjects, const zeLinear::AffineMatrix& matrix);
  void apply(const SubObject& subObject, const zeLinear::AffineMatrix& matrix);
  bool canApply(const SubObject& subObject) const;

  // The transform part of a packet: the base part, then the matrix.
  void writePF(voPF::WriteInterface& wi) const;
  void readPF(voPF::ReadInterface& ri);

protected:
  explicit Transform(voPF::ReadInterface& ri);
  Transform(Creator& creator, voDMD::Object* owner);
  Transform(Creator& creator, CloneInfo& info);
  ~Transform() override;

  void onTransact(voTXN::Serializer& serializer) override;

  virtual void onApply(const ze::vector<SubObject>& subObjects, const zeLinear::AffineMatrix& matrix);
  virtual void onApply(const zeLinear::AffineMatrix& matrix);
  virtual bool onCanApply(const SubObject& subObject) const;

  zeLinear::AffineMatrix getObjectTM(const zeLinear::AffineMatrix& matrix) const;

private:
  zeLinear::AffineMatrix objToWorld_{1.0};
};

class MeshTransform : public Transform {
public:
  static MeshTransform* create(Creator& creator, voDMD::Object* owner);
  explicit MeshTransform(voPF::ReadInterface& ri);
  void writePF(voPF::WriteInterface& wi) const;
  void readPF(voPF::ReadInterface& ri);

protected:
  MeshTransform(Creator& creator, voDMD::Object* owner) : Transform(creator, owner) {}
  MeshTransform(Creator& creator, CloneInfo& info) : Transform(creator, info) {}
  ~MeshTransform() override;

  Attribute* onClone(Creator& creator, CloneInfo& info) const override;
};

}  // namespace voDMD
