#pragma once
// zeTess::SurfaceSample: one sample of a surface over its parameter plane,
// the vertex record of the surface quad tree (surface_quad_tree.h). It holds
// its parameter values (u, v), the surface point and unit normal there, flag
// bits (evaluated, poles, seams, domain boundary, possible creases, imprint
// marks), the classification against a face's boundary, the vertex number it
// received in a mesh being built, walk marks, and links to its nearest
// neighbours in its row (same v: left, right) and column (same u: below,
// above).
//
// Normals: `getNormal` is the normal for increasing u and v (derivatives from
// the right-hand spans in both directions). At a possible crease (a knot line
// whose multiplicity reaches the degree) the three side normals hold the
// normals from the other one-sided derivatives; elsewhere they copy the main
// normal. A normal that cannot be computed is kept invalid.
//
// Neighbour links: setSampleRight(s) keeps the row a doubly linked list
// sorted by u, inserting s after the last sample left of it (linking the
// same pair twice links once); setSampleAbove does the same for the column
// by v. Links are plain pointers; whoever owns the samples keeps them alive
// while linked.
//
// The three reference slots are counted references for callers' data; a
// copy shares them, reset and destruction release them.
//
// Copying copies every field (links included). Nothing throws; all
// operations are O(1) except the link insertions (linear in the row or
// column walked).

#include "platform/basekit/linear/normal.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/reference.h"

#include <cstdint>

namespace zeNU {
class nuCompactSurface;
class nuCompactSurfaceEval;
}  // namespace zeNU

namespace zeTess {

class SurfaceSample {
public:
  enum : std::uint32_t {
    flagInitialized = 0x1,
    flagUPole = 0x2,
    flagVPole = 0x4,
    flagUSeam = 0x8,
    flagVSeam = 0x10,
    flagUBoundary = 0x20,
    flagVBoundary = 0x40,
    flagBothUNormals = 0x80,
    flagBothVNormals = 0x100,
    flagImprintedRight = 0x200,
    flagImprintedTop = 0x400,
  };

  // Classification against a face's boundary.
  enum : std::int32_t { classInside = 0, classOnBoundary = 1, classOutside = 2, classNotClassified = 3 };

  SurfaceSample() = default;
  SurfaceSample(const SurfaceSample&) = default;
  SurfaceSample& operator=(const SurfaceSample&) = default;
  ~SurfaceSample() = default;

  // Evaluates the sample at its (u, v) with the caller's evaluator (set up
  // for surface): position and unit normal from right-hand spans in both
  // directions, with the kernel's NU_tol_mach10 held at 1e-10 for the
  // evaluation (and restored). A normal that cannot be computed stays
  // invalid. flipNormal reverses the normals. With sideNormals the side
  // normals copy the normal, or, when bothU or bothV (a knot line whose
  // multiplicity reaches the degree runs through the sample), come from the
  // one-sided derivatives, and the both-normals bits are set. Marks the
  // sample initialized. Two evaluations at most.
  void set(const zeNU::nuCompactSurface& surface, zeNU::nuCompactSurfaceEval* eval, bool flipNormal,
           bool sideNormals, bool bothU, bool bothV);
  // The U pole bit when the line u = const through the sample is singular
  // (tested at the middle of the v domain), the V pole bit likewise.
  void setPoles(const zeNU::nuCompactSurface& surface);

  // Takes position, normal, flags (marking the sample initialized),
  // classification and index from other; visited becomes false and the four
  // neighbour links null. (u, v), side normals and references stay.
  void copyFrom(const SurfaceSample& other);
  // Flags 0, not visited, not classified, references released, links null,
  // edge marks false, index -1; (u, v), position and normals stay.
  void reset();

  // ---- values
  const zeLinear::Point2& getUV() const { return uv_; }
  double getU() const { return uv_.x; }
  double getV() const { return uv_.y; }
  void setUV(const zeLinear::Point2& uv) { uv_ = uv; }
  const zeLinear::Point& getPosition() const { return position_; }
  void setPosition(const zeLinear::Point& p) { position_ = p; }
  const zeLinear::Normal& getNormal() const { return normal_; }
  void setNormal(const zeLinear::Normal& n) { normal_ = n; }
  const zeLinear::Normal& getNormalURightVLeft() const { return normalURightVLeft_; }
  const zeLinear::Normal& getNormalULeftVRight() const { return normalULeftVRight_; }
  const zeLinear::Normal& getNormalULeftVLeft() const { return normalULeftVLeft_; }
  void setSideNormals(const zeLinear::Normal& uRightVLeft, const zeLinear::Normal& uLeftVRight,
                      const zeLinear::Normal& uLeftVLeft)
  {
    normalURightVLeft_ = uRightVLeft;
    normalULeftVRight_ = uLeftVRight;
    normalULeftVLeft_ = uLeftVLeft;
  }
  std::int32_t getIndex() const { return index_; }
  void setIndex(std::int32_t index) { index_ = index; }
  ze::Reference<ze::ReferenceCount>& reference(int slot) { return references_[slot]; }
  const ze::Reference<ze::ReferenceCount>& reference(int slot) const { return references_[slot]; }

  // ---- classification and marks
  std::int32_t getClassification() const { return classification_; }
  void setClassification(std::int32_t c) { classification_ = c; }
  bool isInside() const { return classification_ == classInside; }
  bool isOutside() const { return classification_ == classOutside; }
  // Classified on the boundary, or on the first or last u or v of the domain.
  bool isOnBoundary() const
  {
    return classification_ == classOnBoundary || (flags_ & (flagUBoundary | flagVBoundary)) != 0;
  }
  bool isVisited() const { return visited_; }
  // Sets the walk mark and both edge marks.
  void setVisited(bool v) { visited_ = rightEdgeVisited_ = topEdgeVisited_ = v; }
  bool isRightEdgeVisited() const { return rightEdgeVisited_; }
  bool isTopEdgeVisited() const { return topEdgeVisited_; }
  void setRightEdgeVisited(bool v) { rightEdgeVisited_ = v; }
  void setTopEdgeVisited(bool v) { topEdgeVisited_ = v; }

  // ---- flags
  std::uint32_t getFlags() const { return flags_; }
  void setFlags(std::uint32_t bits) { flags_ |= bits; }
  void clearFlags(std::uint32_t bits) { flags_ &= ~bits; }
  bool hasFlags(std::uint32_t bits) const { return (flags_ & bits) != 0; }

  void setInitialized() { setFlags(flagInitialized); }
  bool isInitialized() const { return hasFlags(flagInitialized); }
  void setUPole() { setFlags(flagUPole); }
  bool isUPole() const { return hasFlags(flagUPole); }
  void setVPole() { setFlags(flagVPole); }
  bool isVPole() const { return hasFlags(flagVPole); }
  void setUSeam() { setFlags(flagUSeam); }
  bool isUSeam() const { return hasFlags(flagUSeam); }
  void setVSeam() { setFlags(flagVSeam); }
  bool isVSeam() const { return hasFlags(flagVSeam); }
  void setUBoundary() { setFlags(flagUBoundary); }
  bool isUBoundary() const { return hasFlags(flagUBoundary); }
  void setVBoundary() { setFlags(flagVBoundary); }
  bool isVBoundary() const { return hasFlags(flagVBoundary); }
  void setBothUNormals() { setFlags(flagBothUNormals); }
  bool isBothUNormals() const { return hasFlags(flagBothUNormals); }
  void setBothVNormals() { setFlags(flagBothVNormals); }
  bool isBothVNormals() const { return hasFlags(flagBothVNormals); }
  void setImprintedRight() { setFlags(flagImprintedRight); }
  bool isImprintedRight() const { return hasFlags(flagImprintedRight); }
  void setImprintedTop() { setFlags(flagImprintedTop); }
  bool isImprintedTop() const { return hasFlags(flagImprintedTop); }
  bool isSeam() const { return hasFlags(flagUSeam | flagVSeam); }
  // Nothing asks a sample whether it is a pole; use isUPole / isVPole.
  bool isPole() const { return false; }

  // ---- neighbour links
  SurfaceSample* getRight() const { return right_; }
  SurfaceSample* getLeft() const { return left_; }
  SurfaceSample* getAbove() const { return above_; }
  SurfaceSample* getBelow() const { return below_; }
  void setRight(SurfaceSample* s) { right_ = s; }
  void setLeft(SurfaceSample* s) { left_ = s; }
  void setAbove(SurfaceSample* s) { above_ = s; }
  void setBelow(SurfaceSample* s) { below_ = s; }
  // Links s into this sample's row (by u) or column (by v), see above.
  void setSampleRight(SurfaceSample* s);
  void setSampleAbove(SurfaceSample* s);

private:
  std::uint32_t flags_ = 0;
  zeLinear::Point2 uv_;
  zeLinear::Point position_;
  zeLinear::Normal normal_;
  bool visited_ = false;
  std::int32_t classification_ = classNotClassified;
  zeLinear::Normal normalURightVLeft_;
  zeLinear::Normal normalULeftVRight_;
  zeLinear::Normal normalULeftVLeft_;
  ze::Reference<ze::ReferenceCount> references_[3];
  SurfaceSample* right_ = nullptr;
  SurfaceSample* left_ = nullptr;
  SurfaceSample* above_ = nullptr;
  SurfaceSample* below_ = nullptr;
  bool rightEdgeVisited_ = false;
  bool topEdgeVisited_ = false;
  std::int32_t index_ = -1;
};

}  // namespace zeTess
