#pragma once
// voDMD::BoundingBox: the abstract attribute through which an object tells
// its extent. A subclass answers in object space (an axis-aligned Range3d,
// optionally an oriented box); this class turns the answers into world space
// through the first voDMD::Transform of the owner object (none: unchanged).
//
// - onGetObjectSpace() is pure; per sub-object the default is an unbounded
//   range. The oriented defaults are the boxes built from the axis-aligned
//   ones (tolerances are not used).
// - World-space range: the axis-aligned box enclosing the object-space box
//   carried by the object-to-world matrix (it grows under rotation).
//   World-space oriented box: the object-space box carried by the matrix
//   (extents kept by a rotation).
// No member; boxes are derived data and never stored. O(attributes) to find
// the transform.

#include "docmodel/core/attribute.h"
#include "docmodel/core/tolerances.h"
#include "platform/basekit/linear/range.h"
#include "platform/geomkit/oriented_box.h"

namespace voDMD {

class BoundingBox : public Attribute {
public:
  zeLinear::Range3d getObjectSpace() const { return onGetObjectSpace(); }
  zeLinear::Range3d getObjectSpace(const SubObject& subObject) const { return onGetObjectSpace(subObject); }
  zeGeom::OrientedBox getOrientedObjectSpace(const Tolerances& tolerances) const
  {
    return onGetOrientedObjectSpace(tolerances);
  }
  zeGeom::OrientedBox getOrientedObjectSpace(const Tolerances& tolerances, const SubObject& subObject) const
  {
    return onGetOrientedObjectSpace(tolerances, subObject);
  }

  zeLinear::Range3d getWorldSpace() const { return toWorldSpace(onGetObjectSpace()); }
  zeLinear::Range3d getWorldSpace(const SubObject& subObject) const
  {
    return toWorldSpace(onGetObjectSpace(subObject));
  }
  zeGeom::OrientedBox getOrientedWorldSpace(const Tolerances& tolerances) const
  {
    return toWorldSpace(onGetOrientedObjectSpace(tolerances));
  }
  zeGeom::OrientedBox getOrientedWorldSpace(const Tolerances& tolerances, const SubObject& subObject) const
  {
    return toWorldSpace(onGetOrientedObjectSpace(tolerances, subObject));
  }

  // The box part of a packet: the base part alone (boxes are derived data).
  void writePF(voPF::WriteInterface& wi) const;
  void readPF(voPF::ReadInterface& ri);

protected:
  explicit BoundingBox(voPF::ReadInterface& ri);
  BoundingBox(Creator& creator, voDMD::Object* owner) : Attribute(creator, owner) {}
  BoundingBox(Creator& creator, CloneInfo& info) : Attribute(creator, info) {}
  ~BoundingBox() override;

  virtual zeLinear::Range3d onGetObjectSpace(const SubObject& subObject) const;
  virtual zeLinear::Range3d onGetObjectSpace() const = 0;
  virtual zeGeom::OrientedBox onGetOrientedObjectSpace(const Tolerances& tolerances,
                                                       const SubObject& subObject) const;
  virtual zeGeom::OrientedBox onGetOrientedObjectSpace(const Tolerances& tolerances) const;

private:
  const zeLinear::AffineMatrix* findObjToWorld() const;
  zeLinear::Range3d toWorldSpace(const zeLinear::Range3d& box) const;
  zeGeom::OrientedBox toWorldSpace(const zeGeom::OrientedBox& box) const;
};

}  // namespace voDMD
