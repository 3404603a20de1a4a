// The tessellator's face context and its evaluation wrappers.

#include "nurbs/builtin_tess/tss_face_context.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/surface.h"

int nu_tss_get_srf_face(nu_ob* object, nu_face** face, nu_surface** srf)
{
  // Both start null, so a null object or one of another class stores null through each out pointer
  // that was given and returns -1. Either out pointer may itself be null.
  nu_face* f = nullptr;
  nu_surface* s = nullptr;
  if (object && object->id == NU_SURFACE_ID) {
    s = reinterpret_cast<nu_surface*>(object);
  } else if (object && object->id == NU_FACE_ID) {
    f = reinterpret_cast<nu_face*>(object);
    s = f->srf;
  }
  if (face) *face = f;
  if (srf) *srf = s;
  return f || s ? 0 : -1;
}

int nu_tss_obp_init(nu_ob* object, nu_tss_obp* context)
{
  context->ob = object;
  // The result is dropped: for an object of another class the context gets a null face and surface
  // while init still answers 0, so a caller has to test those two pointers.
  nu_tss_get_srf_face(object, &context->face, &context->srf);
  // The hint lives in the surface, so starting a second context on the same surface resets it for
  // the first one too.
  if (context->srf) context->srf->node = nullptr;
  return 0;
}

int nu_tss_obp_cleanup() { return 0; }

int nu_tss_eval2_0(double u, double v, const nu_tss_obp* context, double* point)
{
  return nu_eval2_0(u, v, context->ob, point);
}

int nu_tss_eval2_1(double u, double v, const nu_tss_obp* context, double* point, double* du,
                   double* dv)
{
  return nu_eval2_1(u, v, context->ob, point, du, dv);
}

int nu_tss_eval2_0_srf_cb(double u, double v, const nu_tss_obp* context, double* point,
                          nu_tss_point_cb callback, void* user)
{
  // A callback replaces the kernel's evaluation entirely, and the context is not read then.
  if (callback) return callback(user, u, v, point);
  return nu_tss_eval2_0(u, v, context, point);
}

int nu_tss_eval2_0normal_srf_cb(double u, double v, const nu_tss_obp* context, int side,
                                double* point, double* normal, nu_tss_normal_cb callback,
                                void* user)
{
  if (callback) return callback(user, u, v, side, point, normal);
  return nu_eval2_0normal(u, v, context->ob, side, point, normal);
}

int nu_tss_eval2_0normal(double u, double v, const nu_tss_obp* context, int side, double* point,
                         double* normal)
{
  return nu_tss_eval2_0normal_srf_cb(u, v, context, side, point, normal, nullptr, nullptr);
}
