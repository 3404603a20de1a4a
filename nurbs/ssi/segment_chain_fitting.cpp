/*
 * Builds three curves from a chain of intersection points, one pair of neighbouring points at a
 * time. nu_xff_fit_piece settles the surfaces and their parameter boxes, then walkChain steps
 * through the ring and checks the s_e_i codes while fitStretch runs the fitter on each pair.
 * Collected holds the growing curves and the largest error of each. A walk that fails part way
 * drops what was gathered, so it yields three curves or none.
 */
#include "nurbs/ssi/segment_chain_fitting.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/project/face_face_fitting.h"
#include "nurbs/surfaces/surface_eval.h"

#include <algorithm>

namespace {

// The fitter's box (umin, vmin, umax, vmax) of one surface: its domain,
// narrowed per direction to the span data's parameter box when that lies
// strictly inside.
bool fitBox(const nu_srfdat* data, nu_surface* srf, double* box)
{
  if (!srf || nu_domain(O(srf), box) != 0) return false;
  const auto* limits = static_cast<const double* const*>(data->extra);
  if (!limits) return true;
  for (int d = 0; d < 2; ++d) {
    const double lo = limits[0][d], hi = limits[1][d];
    // Both limits must be strictly inside or the direction keeps its full range. With a domain of
    // 0 to 1, limits 0.2 and 0.8 narrow it, while 0 and 0.8 change nothing because 0 > 0 fails.
    if (lo > box[d] && hi < box[d + 2]) box[d] = lo, box[d + 2] = hi;
  }
  return true;
}

// The three curves and errors gathered so far.
struct Collected {
  nu_curve* crv[3] = {nullptr, nullptr, nullptr};
  double err[3] = {0, 0, 0};

  void add(nu_curve* const piece[3], const double pieceErr[3])
  {
    for (int i = 0; i < 3; ++i) {
      if (!crv[i]) {
        crv[i] = piece[i];
      } else {
        // The first piece is adopted as it is; later ones give their splines to it, and only the
        // emptied curve record is freed.
        nu_crv_combine(crv[i], piece[i]);
        nu_curve* emptied = piece[i];
        nu_db_crv(&emptied);
      }
      err[i] = std::max(err[i], pieceErr[i]);
    }
  }
  void drop()
  {
    for (nu_curve*& c : crv) nu_db_crv(&c);
  }
};

// One stretch from a to b; false (nothing kept) when the fitter fails.
bool fitStretch(const nu_xssd* a, const nu_xssd* b, nu_surface* sA, nu_surface* sB, const double* boxA,
                const double* boxB, double tol, Collected* out)
{
  nu_curve* piece[3] = {nullptr, nullptr, nullptr};
  double err[3] = {0, 0, 0};
  const int r = jxw_xff_fit_piece(a->V, a->dV, b->V, b->dV, a->pdA.pV, a->pdA.dpV, b->pdA.pV, b->pdA.dpV,
                                  a->pdB.pV, a->pdB.dpV, b->pdB.pV, b->pdB.dpV, sA, sB, boxA, boxB, tol,
                                  &piece[0], &piece[1], &piece[2], &err[0], &err[1], &err[2]);
  // These curves are freed here because out has not taken them yet; a fit may have returned only
  // some of the three.
  if (r == -1 || !piece[0] || !piece[1] || !piece[2]) {
    for (nu_curve*& c : piece) nu_db_crv(&c);
    return false;
  }
  out->add(piece, err);
  return true;
}

// Walks the chain; false on a broken code sequence or a failed stretch.
bool walkChain(nu_xssd* first, nu_xssd* last, nu_surface* sA, nu_surface* sB, const double* boxA,
               const double* boxB, double tol, Collected* out)
{
  nu_xssd* start = first;
  for (;;) {
    // Codes -1, 1, -1, 1 give two stretches, first to second point and third to fourth, with
    // nothing fitted between the second and third. A code of 0 is accepted only on the last point.
    if (start == last || start->s_e_i >= 0) return false;
    nu_xssd* next = start->next;
    if (!next || next == first || next->s_e_i < 0) return false;
    if (!fitStretch(start, next, sA, sB, boxA, boxB, tol, out)) return false;
    if (next == last) return true;
    if (next->s_e_i == 0) return false;
    start = next->next;
    // Coming back to first means the ring was circled without ending on last; stopping here keeps
    // the loop finite.
    if (!start || start == first) return false;
  }
}

}  // namespace

int nu_xff_fit_piece(nu_srfdat* A, nu_srfdat* B, nu_surface* srfA, nu_surface* srfB, double tol, nu_xssd* first,
                     nu_xssd* last, nu_curve** crv, nu_curve** pcrvA, nu_curve** pcrvB, double* err3d,
                     double* errA, double* errB)
{
  *crv = *pcrvA = *pcrvB = nullptr;
  *err3d = *errA = *errB = 0.0;
  if (!first) return 1;
  if (!A || !B) return 0;
  nu_surface* sA = srfA ? srfA : A->srf;
  nu_surface* sB = srfB ? srfB : B->srf;
  double boxA[4], boxB[4];
  if (!last || !fitBox(A, sA, boxA) || !fitBox(B, sB, boxB)) return 0;

  Collected out;
  if (!walkChain(first, last, sA, sB, boxA, boxB, tol, &out)) {
    out.drop();
    return 0;
  }
  *crv = out.crv[0], *pcrvA = out.crv[1], *pcrvB = out.crv[2];
  *err3d = out.err[0], *errA = out.err[1], *errB = out.err[2];
  return 1;
}
