#pragma once
// Shared kernel objects: zeNU::NUShared owns one kernel object (deleted
// with the owner's last reference unless released first) and
// zeNU::NUSharedHandle<T> is a typed, counted handle on such an owner. The
// copy functions deep-copy a kernel object, optionally move the copy by an
// affine or projective matrix, and hand back a handle owning the copy.
//
// The live count of owners and the deletion of owned objects run between
// nu_lock and nu_unlock (real lock hooks must be recursive: the deletion
// happens under the lock). Handles count through ze::Reference.

#include "nurbs/core/object.h"
#include "platform/basekit/linear/affine_matrix.h"
#include "platform/basekit/linear/proj_matrix.h"
#include "platform/basekit/reference.h"

struct nu_spline;
struct nu_curve;
struct nu_surface;
struct nu_face;
struct nu_shell;

namespace zeNU {

class NUShared : public ze::ReferenceCount {
public:
  // Owns ob (null allowed).
  explicit NUShared(nu_ob* ob);
  ~NUShared() override;
  NUShared(const NUShared&) = delete;
  NUShared& operator=(const NUShared&) = delete;

  nu_ob* get() const { return object_; }
  // Hands the object to the caller (a second call gives null).
  nu_ob* release();

  bool isSpline() const;
  bool isCurve() const;
  bool isSurface() const;
  bool isTEdge() const;
  bool isBoundary() const;
  bool isFace() const;
  bool isShell() const;

private:
  nu_ob* releaseLocked();
  nu_ob* object_;
};

// Owners constructed and not yet destroyed.
int number_of_active_nu_entities();

template <class T>
class NUSharedHandle {
public:
  NUSharedHandle() = default;
  // An owner for the object (none for null); the handle holds the only
  // reference.
  explicit NUSharedHandle(T* object)
  {
    if (object) owner_ = new NUShared(O(object));
  }
  T* get() const { return owner_ ? reinterpret_cast<T*>(owner_->get()) : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  const ze::Reference<NUShared>& owner() const { return owner_; }
  void reset() { owner_ = nullptr; }

private:
  ze::Reference<NUShared> owner_;
};

// Moves a three-dimensional object (anything else is left alone): the 4×4
// matrix has row i, column j = m(4j + i) (projective) or m(3j + i) with
// the last row (0, 0, 0, 1) (affine); points are column vectors.
void transform(const zeLinear::ProjMatrix& m, nu_ob* ob);
void transform(const zeLinear::AffineMatrix& m, nu_ob* ob);
template <class T>
void transform(const zeLinear::ProjMatrix& m, T* object)
{
  transform(m, O(object));
}
template <class T>
void transform(const zeLinear::AffineMatrix& m, T* object)
{
  transform(m, O(object));
}

// Handles owning nu_copy of the object (empty for null), moved by the
// matrix when one is given (the projective form only when there is a copy).
NUSharedHandle<nu_spline> copySpline(const nu_spline* bs);
NUSharedHandle<nu_spline> copySpline(const nu_spline* bs, const zeLinear::AffineMatrix& m);
NUSharedHandle<nu_spline> copySpline(const nu_spline* bs, const zeLinear::ProjMatrix& m);
NUSharedHandle<nu_surface> copySurface(const nu_surface* srf);
NUSharedHandle<nu_surface> copySurface(const nu_surface* srf, const zeLinear::AffineMatrix& m);
NUSharedHandle<nu_surface> copySurface(const nu_surface* srf, const zeLinear::ProjMatrix& m);
NUSharedHandle<nu_face> copyFace(const nu_face* face);
NUSharedHandle<nu_face> copyFace(const nu_face* face, const zeLinear::AffineMatrix& m);
NUSharedHandle<nu_face> copyFace(const nu_face* face, const zeLinear::ProjMatrix& m);
NUSharedHandle<nu_shell> copyShell(const nu_shell* shell);
NUSharedHandle<nu_shell> copyShell(const nu_shell* shell, const zeLinear::AffineMatrix& m);
NUSharedHandle<nu_shell> copyShell(const nu_shell* shell, const zeLinear::ProjMatrix& m);

}  // namespace zeNU
