/*
 * Runs the fitting loop on a temporary work record and hands out either a surface or a ring of
 * faces. A run creates and initialises the record, goes through the set-up steps in a fixed order,
 * then repeats sample refinement, fit, check and knot refinement until the check passes or a limit
 * is met. The point-set loop gives its surface away whatever the verdict, while the face loop
 * needs a passed check before it builds faces. The point-cloud entries reuse the face loop and
 * detach the surface from the single face it makes. Once the record exists, each exit goes through
 * finish.
 */
#include "nurbs/brep/face_from_boundary_drivers.h"

#include "nurbs/brep/face_from_boundary.h"
#include "nurbs/brep/face_from_boundary_fit.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/surfaces/surface_copy.h"

namespace {

constexpr int kAbort = 911;
constexpr int kHardCapacity = 1000;
constexpr int kBispanLimit = 1200;
constexpr int kFaceIterations = 20;

// Runs the set-up steps in order; the first non-zero status.
template <typename... Steps>
int firstFailure(Steps... steps)
{
  // The comma fold calls the steps from left to right, and a step after a failure is not called,
  // so later steps may rely on what earlier ones prepared.
  int st = 0;
  ((st == 0 ? (st = steps()) : 0), ...);
  return st;
}

// Releases the record and passes the status through, so that an exit inside a loop is a single
// return. Anything to be handed out must be detached from the record before this call.
int finish(nu_ffb** ffb, int status)
{
  nu_ffb_cleanup(ffb);
  return status;
}

// The default bispan limit is 1200 in total, not 1200 x 1200; it becomes maxu * maxv only when the
// caller supplies ctrl.
struct Limits {
  int iterations = kFaceIterations;
  int maxu = kBispanLimit, maxv = kBispanLimit;
  int allu = 0, allv = 0;
  long long bispans = kBispanLimit;
};

// The point-set drivers: the same loop with either fit.
int fromPointSets(bool retro, int nset, const int* n, double*** pts, double*** nrm, double*** uv,
                  const double* dtol, const double* atol, const double* frac, double x, nu_surface* R,
                  nu_surface* S, int* rows, const int* ctrl, double* d, int* pass, nu_surface** out)
{
  // Outputs are cleared before the arguments are tested, so a status 1 return leaves them defined
  // as well.
  if (d) d[0] = d[1] = -1.0;
  if (pass) *pass = 0;
  if (out) *out = nullptr;
  if (!d || !pass || !out || (retro && !rows)) return 1;

  // The limits hold for this call only.
  Limits lim;
  if (ctrl) {
    lim.iterations = ctrl[0];
    lim.maxu = ctrl[1];
    lim.maxv = ctrl[2];
    lim.allu = ctrl[3];
    lim.allv = ctrl[4];
    // Widened before multiplying: 50000 x 50000 is 2.5e9, which does not fit a 32-bit int.
    lim.bispans = static_cast<long long>(lim.maxu) * lim.maxv;
  }

  nu_ffb* ffb = nu_ffb_create();
  if (!ffb) return 1;
  nu_ffb_init(ffb, x, kHardCapacity, lim.maxu, lim.maxv, lim.allu, lim.allv);
  const int st = firstFailure([&] { return nu_ffb_shape_sets_init(ffb, nset, n, pts, nrm, uv, nullptr, dtol, atol, frac); },
                              [&] { return nu_ffb_psrf_srf_init(ffb, R, S, rows); },
                              [&] { return nu_ffb_project_for_uv(ffb); }, [&] { return nu_ffb_log_hard_data(ffb); });
  if (st) return finish(&ffb, st);

  // Before a fit a surface exactly at the limit is still accepted; after the check the same size
  // stops the loop, since refining could only exceed it. With maxu 4 and maxv 3, a 4 x 3 surface
  // has 12 cells: 12 > 12 is false, so it is fitted, then 12 >= 12 ends the run unrefined.
  const auto beyond = [&](bool atLimit) {
    const long long cells = static_cast<long long>(ffb->nu) * ffb->nv;
    return (atLimit ? cells >= lim.bispans : cells > lim.bispans) || ffb->nu > lim.maxu || ffb->nv > lim.maxv;
  };
  double dev[2] = {-1.0, -1.0};
  int passed = 0;
  // With no iteration run, dev stays (-1, -1) and the starting surface is handed out with a zero
  // verdict.
  for (int i = 0; i < lim.iterations; ++i) {
    if (beyond(false)) break;
    if (nu_check_abort()) return finish(&ffb, kAbort);
    int s = nu_ffb_refine_point_sample(ffb);
    if (!s) s = retro ? nu_ffb_fit_srf_retro(ffb) : nu_ffb_fit_srf(ffb);
    if (!s) s = nu_ffb_check_fit(ffb, &passed, dev);
    if (s) return finish(&ffb, s);
    // Leaving before the refinement keeps dev and passed describing the surface as it was last
    // fitted.
    if (i == lim.iterations - 1 || beyond(true) || passed) break;
    if ((s = nu_ffb_srf_refine(ffb)) != 0) return finish(&ffb, s);
  }
  d[0] = dev[0];
  d[1] = dev[1];
  *pass = passed;
  *out = ffb->srf;
  // The caller now owns the surface, so the record must let go of it before finish cleans up.
  ffb->srf = nullptr;
  return finish(&ffb, 0);
}

// One face out of the run, its surface detached; the faces destroyed.
int surfaceOfOneFace(int status, int count, nu_face* faces, nu_surface** out)
{
  // The surface is taken off the face before the ring is destroyed, because it has to outlive the
  // face. Any non-zero run status is folded into 1, including 3 for no passed check and 911 for an
  // abort.
  if (status == 0 && count == 1 && faces) {
    *out = faces->srf;
    faces->srf = nullptr;
  }
  if (faces) nu_db_face_l(faces);
  if (status) return 1;
  return count == 1 ? 0 : 2;
}

int fromCloud(int n, double** pts, double tol, double frac, double x, nu_surface* R, nu_surface* S, int* rows,
              nu_surface** out)
{
  if (tol < NU_tol_mach) tol = 1000.0 * NU_tol_dist;
  // The negated range test also catches NaN, which becomes 1 like any other value outside [0, 1].
  if (!(frac >= 0.0 && frac <= 1.0)) frac = 1.0;
  const int counts[1] = {n};
  double** sets[1] = {pts};
  const double weights[1] = {1.0}, dtol[1] = {tol}, fracs[1] = {frac};
  int count = 0;
  nu_face* faces = nullptr;
  // No boundaries and one set without normals: the set is judged by distance alone.
  const int st = nu_face_from_bndry_shape(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 1, counts,
                                          sets, nullptr, weights, dtol, nullptr, fracs, x, R, S, rows, &count, &faces);
  return surfaceOfOneFace(st, count, faces, out);
}

}  // namespace

int nu_face_from_bndry_shape(int nbnd, const int* nobj, nu_ob*** objs, const int* trim, const double* w,
                             const double* dens, const double* dtol, const double* atol, int nset,
                             const int* npts, double*** pts, double*** nrm, const double* sw,
                             const double* sdtol, const double* satol, const double* sfrac, double x,
                             nu_surface* R, nu_surface* S, int* rows, int* nfaces, nu_face** faces)
{
  if (nfaces) *nfaces = 0;
  if (faces) *faces = nullptr;
  if (!nfaces || !faces) return 1;
  nu_ffb* ffb = nu_ffb_create();
  if (!ffb) return 1;
  nu_ffb_init(ffb, x, kHardCapacity, kBispanLimit, kBispanLimit, 0, 0);
  const int st = firstFailure(
      [&] { return nu_ffb_bndry_init(ffb, nbnd, nobj, objs, trim, w, dens, dtol, atol); },
      [&] { return nu_ffb_shape_sets_init(ffb, nset, npts, pts, nrm, nullptr, sw, sdtol, satol, sfrac); },
      [&] { return nu_ffb_bnd_sample(ffb); }, [&] { return nu_ffb_psrf_srf_init(ffb, R, S, rows); },
      [&] { return nu_ffb_project_for_uv(ffb); }, [&] { return nu_ffb_log_hard_data(ffb); });
  if (st) return finish(&ffb, st);

  int passed = 0;
  for (int r = 0; r < kFaceIterations; ++r) {
    // Tested ahead of the fit, so a 30 x 39 surface (1170 bispans) gets another round and a 30 x
    // 40 one (1200) does not. A pass in the previous round also ends the loop here.
    if (static_cast<long long>(ffb->nu) * ffb->nv >= kBispanLimit || passed) break;
    if (nu_check_abort()) return finish(&ffb, kAbort);
    double dev[2];
    int s = nu_ffb_refine_point_sample(ffb);
    if (!s) s = nu_ffb_fit_srf(ffb);
    if (!s) s = nu_ffb_check_fit(ffb, &passed, dev);
    if (s) return finish(&ffb, s);
    if (!passed && (s = nu_ffb_srf_refine(ffb)) != 0) return finish(&ffb, s);
  }
  if (!passed) return finish(&ffb, 3);
  // nu_ffb_face takes the surface out of the record, so the cleanup that follows does not touch
  // the new faces.
  const int made = nu_ffb_face(ffb, nfaces, faces);
  return finish(&ffb, made);
}

int nu_srf_from_psets_and_uv(int nset, const int* n, double*** pts, double*** nrm, double*** uv,
                             const double* dtol, const double* atol, const double* frac, double x,
                             nu_surface* R, nu_surface* S, int* rows, const int* ctrl, double* d, int* pass,
                             nu_surface** out)
{
  return fromPointSets(false, nset, n, pts, nrm, uv, dtol, atol, frac, x, R, S, rows, ctrl, d, pass, out);
}

int nu_srf_from_psets_and_uv_retro(int nset, const int* n, double*** pts, double*** nrm, double*** uv,
                                   const double* dtol, const double* atol, const double* frac, double x,
                                   nu_surface* R, nu_surface* S, int* rows, const int* ctrl, double* d,
                                   int* pass, nu_surface** out)
{
  return fromPointSets(true, nset, n, pts, nrm, uv, dtol, atol, frac, x, R, S, rows, ctrl, d, pass, out);
}

int nu_srf_cub_from_pt_set(int n, double** pts, double tol, double frac, double x, nu_surface* R,
                           nu_surface** out)
{
  if (!out) return 1;
  *out = nullptr;
  return fromCloud(n, pts, tol, frac, x, R, nullptr, nullptr, out);
}

int nu_srf_from_pts_and_psrf(int n, double** pts, double tol, double frac, double x, nu_surface* R, int* rows,
                             nu_surface** out)
{
  if (!out) return 1;
  *out = nullptr;
  if (!R) return fromCloud(n, pts, tol, frac, x, nullptr, nullptr, nullptr, out);
  if (R->mu < 2 || R->mv < 2 || R->ratu != 0) return 1;
  nu_surface* start = nu_srf_copy(R, nullptr);
  if (!start) return 1;
  const int st = fromCloud(n, pts, tol, frac, x, R, start, rows, out);
  // The copy belongs to this function and is destroyed whatever the run returned; the result in
  // *out is a separate surface.
  nu_db_srf(&start);
  return st;
}
