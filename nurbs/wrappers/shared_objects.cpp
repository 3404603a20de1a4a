/*
 * Gives kernel objects counted owners and makes deep copies that can be moved by a matrix. The
 * copy functions run nu_copy, wrap the result in a handle and then transform it in place, so the
 * matrix acts on the copy. Both matrix kinds are unpacked into a 4x4 row array and meet in
 * transformBy, which calls the kernel. Creating, releasing and destroying an owner run under the
 * kernel lock, as do updates of the live count.
 */
#include "nurbs/wrappers/shared_objects.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"

namespace zeNU {

namespace {

int liveCount = 0;

// Holds the kernel lock for a scope. Each hook is tested on its own, so the pair must not be
// swapped while a Locked is alive.
struct Locked {
  Locked()
  {
    if (nu_lock) nu_lock();
  }
  ~Locked()
  {
    if (nu_unlock) nu_unlock();
  }
};

template <class T>
NUSharedHandle<T> copyOf(const T* object)
{
  // nu_copy takes a non-const object, hence the cast; a null copy yields an empty handle.
  nu_ob* copy = nu_copy(O(const_cast<T*>(object)));
  return NUSharedHandle<T>(reinterpret_cast<T*>(copy));
}

template <class T>
NUSharedHandle<T> copyOf(const T* object, const zeLinear::AffineMatrix& m)
{
  NUSharedHandle<T> handle = copyOf(object);
  transform(m, handle.get());
  return handle;
}

template <class T>
NUSharedHandle<T> copyOf(const T* object, const zeLinear::ProjMatrix& m)
{
  NUSharedHandle<T> handle = copyOf(object);
  if (handle) transform(m, handle.get());
  return handle;
}

void transformBy(const double rows[4][4], nu_ob* ob)
{
  if (!ob || nu_dim(ob) != 3) return;
  double r0[4], r1[4], r2[4], r3[4];
  // nu_transform takes an array of row pointers, so the values are copied into four rows.
  double* M[4] = {r0, r1, r2, r3};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) M[i][j] = rows[i][j];
  nu_transform(ob, M);
}

}  // namespace

NUShared::NUShared(nu_ob* ob) : object_(ob)
{
  Locked lock;
  ++liveCount;
}

NUShared::~NUShared()
{
  Locked lock;
  --liveCount;
  // The lock is already held, so the unlocked form is used; after an earlier release() it gives
  // null and nothing is deleted.
  nu_ob* ob = releaseLocked();
  if (ob) nu_delete(&ob);
}

nu_ob* NUShared::releaseLocked()
{
  nu_ob* ob = object_;
  object_ = nullptr;
  return ob;
}

nu_ob* NUShared::release()
{
  Locked lock;
  return releaseLocked();
}

bool NUShared::isSpline() const { return nu_id_object(object_) == NU_SPLINE_ID; }
bool NUShared::isCurve() const { return nu_id_object(object_) == NU_CURVE_ID; }
bool NUShared::isSurface() const { return nu_id_object(object_) == NU_SURFACE_ID; }
bool NUShared::isTEdge() const { return nu_id_object(object_) == NU_TEDGE_ID; }
bool NUShared::isBoundary() const { return nu_id_object(object_) == NU_BOUNDARY_ID; }
bool NUShared::isFace() const { return nu_id_object(object_) == NU_FACE_ID; }
bool NUShared::isShell() const { return nu_id_object(object_) == NU_SHELL_ID; }

int number_of_active_nu_entities() { return liveCount; }

void transform(const zeLinear::ProjMatrix& m, nu_ob* ob)
{
  double rows[4][4];
  // Columns are stored one after another: m[12] (j = 3, i = 0) lands in rows[0][3], the x
  // translation.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) rows[i][j] = m[4 * j + i];
  transformBy(rows, ob);
}

void transform(const zeLinear::AffineMatrix& m, nu_ob* ob)
{
  double rows[4][4] = {};
  // A column has three entries here, so the x translation is m[9].
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) rows[i][j] = m[3 * j + i];
  rows[3][3] = 1.0;
  transformBy(rows, ob);
}

NUSharedHandle<nu_spline> copySpline(const nu_spline* bs) { return copyOf(bs); }
NUSharedHandle<nu_spline> copySpline(const nu_spline* bs, const zeLinear::AffineMatrix& m) { return copyOf(bs, m); }
NUSharedHandle<nu_spline> copySpline(const nu_spline* bs, const zeLinear::ProjMatrix& m) { return copyOf(bs, m); }
NUSharedHandle<nu_surface> copySurface(const nu_surface* srf) { return copyOf(srf); }
NUSharedHandle<nu_surface> copySurface(const nu_surface* srf, const zeLinear::AffineMatrix& m)
{
  return copyOf(srf, m);
}
NUSharedHandle<nu_surface> copySurface(const nu_surface* srf, const zeLinear::ProjMatrix& m)
{
  return copyOf(srf, m);
}
NUSharedHandle<nu_face> copyFace(const nu_face* face) { return copyOf(face); }
NUSharedHandle<nu_face> copyFace(const nu_face* face, const zeLinear::AffineMatrix& m) { return copyOf(face, m); }
NUSharedHandle<nu_face> copyFace(const nu_face* face, const zeLinear::ProjMatrix& m) { return copyOf(face, m); }
NUSharedHandle<nu_shell> copyShell(const nu_shell* shell) { return copyOf(shell); }
NUSharedHandle<nu_shell> copyShell(const nu_shell* shell, const zeLinear::AffineMatrix& m) { return copyOf(shell, m); }
NUSharedHandle<nu_shell> copyShell(const nu_shell* shell, const zeLinear::ProjMatrix& m) { return copyOf(shell, m); }

}  // namespace zeNU
