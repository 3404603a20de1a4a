// Surface samples: evaluation, copy, reset and the sorted row and column
// links.
#include "tessellator/surface_sample.h"

#include "nurbs/core/startup.h"
#include "nurbs/wrappers/compact_surface.h"

namespace zeTess {

namespace {

// The kernel's relative tolerance is held at 1e-10 for one evaluation.
class MachineToleranceScope {
public:
  MachineToleranceScope() : saved_(NU_tol_mach10) { NU_tol_mach10 = 1e-10; }
  ~MachineToleranceScope() { NU_tol_mach10 = saved_; }
  MachineToleranceScope(const MachineToleranceScope&) = delete;
  MachineToleranceScope& operator=(const MachineToleranceScope&) = delete;

private:
  double saved_;
};

zeLinear::Vector vectorOf(const double* d) { return {d[0], d[1], d[2]}; }

// One direction of the links: rows (left/right by u) or columns (below/above by v).
struct RowLinks {
  static SurfaceSample* next(const SurfaceSample* s) { return s->getRight(); }
  static SurfaceSample* prev(const SurfaceSample* s) { return s->getLeft(); }
  static void setNext(SurfaceSample* s, SurfaceSample* n) { s->setRight(n); }
  static void setPrev(SurfaceSample* s, SurfaceSample* p) { s->setLeft(p); }
  static double key(const SurfaceSample* s) { return s->getU(); }
};

struct ColumnLinks {
  static SurfaceSample* next(const SurfaceSample* s) { return s->getAbove(); }
  static SurfaceSample* prev(const SurfaceSample* s) { return s->getBelow(); }
  static void setNext(SurfaceSample* s, SurfaceSample* n) { s->setAbove(n); }
  static void setPrev(SurfaceSample* s, SurfaceSample* p) { s->setBelow(p); }
  static double key(const SurfaceSample* s) { return s->getV(); }
};

// Inserts s into the sorted list that runs on from a, or joins s's own list
// after a's end.
template <class L>
void linkSorted(SurfaceSample* a, SurfaceSample* s)
{
  if (!s || s == a) return;  // a sample is never its own neighbour
  // Walk the list from a: s goes in before the first sample not left of it.
  while (SurfaceSample* r = L::next(a)) {
    if (r == s) return;  // already linked
    if (L::key(s) > L::key(r)) {
      a = r;
      continue;
    }
    L::setNext(s, r);
    L::setNext(a, s);
    L::setPrev(r, s);
    L::setPrev(s, a);
    return;
  }
  // a ends its list: join the part of s's list that lies beyond a.
  while (SurfaceSample* l = L::prev(s)) {
    if (!(L::key(a) < L::key(l))) break;
    s = l;
  }
  L::setNext(a, s);
  if (SurfaceSample* l = L::prev(s)) {
    SurfaceSample* al = L::prev(a);
    if (!al || (a != l && L::key(al) < L::key(l))) {
      L::setPrev(a, l);
      L::setNext(l, a);
    }
  }
  L::setPrev(s, a);
}

}  // namespace

void SurfaceSample::set(const zeNU::nuCompactSurface& surface, zeNU::nuCompactSurfaceEval* eval, bool flipNormal,
                        bool sideNormals, bool bothU, bool bothV)
{
  double p[4] = {0, 0, 0, 0}, su[4] = {0, 0, 0, 0}, sv[4] = {0, 0, 0, 0}, n[4] = {0, 0, 0, 0};
  int status;
  {
    MachineToleranceScope tolerance;
    status = surface.evalNormal(*eval, uv_.x, uv_.y, p, su, sv, n);
  }
  position_ = {p[0], p[1], p[2]};
  if (status == -1)
    normal_.set(vectorOf(n));  // invalid unless the kernel left a usable vector
  else
    normal_ = zeLinear::Normal::unit(n[0], n[1], n[2]);
  if (flipNormal) normal_ = -normal_;

  if (sideNormals) {
    normalURightVLeft_ = normalULeftVRight_ = normalULeftVLeft_ = normal_;
    if (bothU || bothV) {
      double q[4] = {0, 0, 0, 0}, suLeft[4] = {0, 0, 0, 0}, svLeft[4] = {0, 0, 0, 0};
      double* out[3] = {q, suLeft, svLeft};
      surface.eval_n(*eval, uv_.x, uv_.y, false, false, out, 1);
      const zeLinear::Vector uRight = vectorOf(su), vRight = vectorOf(sv);
      const zeLinear::Vector uLeft = vectorOf(suLeft), vLeft = vectorOf(svLeft);
      normalURightVLeft_.set(cross(uRight, vLeft));
      normalULeftVRight_.set(cross(uLeft, vRight));
      normalULeftVLeft_.set(cross(uLeft, vLeft));
      if (flipNormal) {
        normalURightVLeft_ = -normalURightVLeft_;
        normalULeftVRight_ = -normalULeftVRight_;
        normalULeftVLeft_ = -normalULeftVLeft_;
      }
      if (bothU) setBothUNormals();
      if (bothV) setBothVNormals();
    }
  }
  setInitialized();
}

void SurfaceSample::setPoles(const zeNU::nuCompactSurface& surface)
{
  double umin, umax, vmin, vmax;
  surface.getUDomain(umin, umax);
  surface.getVDomain(vmin, vmax);
  if (surface.atPole(uv_.x, 0.5 * (vmin + vmax))) setUPole();
  if (surface.atPole(0.5 * (umin + umax), uv_.y)) setVPole();
}

void SurfaceSample::copyFrom(const SurfaceSample& other)
{
  position_ = other.position_;
  normal_ = other.normal_;
  flags_ = other.flags_ | flagInitialized;
  classification_ = other.classification_;
  index_ = other.index_;
  visited_ = false;
  right_ = left_ = above_ = below_ = nullptr;
}

void SurfaceSample::reset()
{
  flags_ = 0;
  visited_ = false;
  classification_ = classNotClassified;
  for (auto& r : references_) r.reset();
  right_ = left_ = above_ = below_ = nullptr;
  rightEdgeVisited_ = topEdgeVisited_ = false;
  index_ = -1;
}

void SurfaceSample::setSampleRight(SurfaceSample* s) { linkSorted<RowLinks>(this, s); }
void SurfaceSample::setSampleAbove(SurfaceSample* s) { linkSorted<ColumnLinks>(this, s); }

}  // namespace zeTess
