#pragma once
// The face context of the kernel's own tessellator and the surface
// evaluations made through it. A context names the object being
// tessellated (a face or a bare surface), its face (null for a surface)
// and its surface; every evaluation goes to the object, so a face answers
// with its surface's values. Plain calls, no allocation, no error hook.

struct nu_ob;
struct nu_face;
struct nu_surface;

struct nu_tss_obp {
  nu_ob* ob;        // the face or surface being tessellated
  nu_face* face;    // null for a bare surface
  nu_surface* srf;  // the face's surface, or the object itself
};

// Caller callbacks for point and normal evaluation: (user data, u, v,
// point out) and (user data, u, v, side selector, point out, unit normal
// out); both answer -1 on failure.
using nu_tss_point_cb = int (*)(void* user, double u, double v, double* point);
using nu_tss_normal_cb = int (*)(void* user, double u, double v, int side, double* point,
                                 double* normal);

// A surface (class 20) gives itself as *srf and a null face; a face (class
// 27) gives itself and its surface; anything else two nulls. 0 when the
// object was one of the two, else -1.
int nu_tss_get_srf_face(nu_ob* object, nu_face** face, nu_surface** srf);
// Fills the context for the object and clears its surface's search hint;
// returns 0.
int nu_tss_obp_init(nu_ob* object, nu_tss_obp* context);
// Nothing to release; returns 0.
int nu_tss_obp_cleanup();

// The kernel's evaluations of the context's object (nu_eval2_0 and
// nu_eval2_1): their results.
int nu_tss_eval2_0(double u, double v, const nu_tss_obp* context, double* point);
int nu_tss_eval2_1(double u, double v, const nu_tss_obp* context, double* point, double* du,
                   double* dv);
// The callback's point when a callback is given, else nu_tss_eval2_0.
int nu_tss_eval2_0_srf_cb(double u, double v, const nu_tss_obp* context, double* point,
                          nu_tss_point_cb callback, void* user);
// The normal callback when given, else nu_eval2_0normal of the object with
// the side selector passed through.
int nu_tss_eval2_0normal_srf_cb(double u, double v, const nu_tss_obp* context, int side,
                                double* point, double* normal, nu_tss_normal_cb callback,
                                void* user);
int nu_tss_eval2_0normal(double u, double v, const nu_tss_obp* context, int side, double* point,
                         double* normal);
