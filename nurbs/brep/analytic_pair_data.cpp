/*
 * Classifies how two faces meet along an intersection piece and collects the points where one
 * surface's knot lines cross the other. For a piece, given as a spline or an evaluation callback,
 * the start, middle and end are sampled and projected onto both surfaces, and the normals found
 * there are compared: the ends yield codes, the middle decides tangency and sides. The knot-line
 * search runs once in each direction, and both runs append to the caller's arrays through one
 * shared count.
 */
#include "nurbs/brep/analytic_pair_data.h"

#include "nurbs/brep/point_classification.h"
#include "nurbs/cci/curve_surface_intersection.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/face_face_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/project/point_on_surfaces.h"
#include "nurbs/surfaces/iso_curves.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_eval.h"

#include <cmath>
#include <vector>

namespace {

constexpr double kNormalTol = 1e-7;
constexpr double kLocateTol = 1e-7;
constexpr double kSamePoint2 = 1e-12;
constexpr int kKnotCurves = 6873;

// Expects unit normals. Since 1 - cos(x) is about x²/2, 1e-7 allows roughly 4.5e-4 radians: an
// angle of 4e-4 gives 8e-8 and code 1, while 5e-4 gives 1.25e-7 and code 0.
int normalCode(const double* nA, const double* nB)
{
  const double m = nu_v_dot(nA, nB, 3);
  if (std::fabs(1 - m) < kNormalTol) return 1;
  if (std::fabs(1 + m) < kNormalTol) return -1;
  return 0;
}

// -- end data from the piece's start, middle and end points and the
// tangent at the middle.
int endData(const double (*P)[3], const double* T, nu_face* A, nu_face* B, int* start, int* end, int* sideA,
            int* sideB, int* tangent, int* status)
{
  double nA[3][3] = {}, nB[3][3] = {};
  for (int k = 0; k < 3; ++k)
    for (int f = 0; f < 2; ++f) {
      nu_surface* srf = (f == 0 ? A : B)->srf;
      double u = 0, v = 0;
      nu_pt_on_srf(srf, P[k], &u, &v, kLocateTol, status);
      // Leaves before any output is written, so a 0 from here differs from the tangent case only
      // by the nonzero status.
      if (*status) return 0;
      // Flip is 0, so the faces' flipnorm plays no part and the sides refer to the surfaces' own
      // normals.
      nu_eval_srf_flipn(u, v, srf, 0, f == 0 ? nA[k] : nB[k]);
    }
  *start = normalCode(nA[0], nB[0]);
  *end = normalCode(nA[2], nB[2]);
  // With parallel or opposite normals the triple product below is near zero and its sign means
  // nothing, so the sides stay unwritten. The end codes are already set by then.
  if (normalCode(nA[1], nB[1]) != 0) {
    *tangent = 1;
    return 0;
  }
  *tangent = 0;
  *sideA = nu_v_trip(nA[1], nB[1], T) > 0 ? 1 : -1;
  *sideB = -*sideA;
  return 1;
}

// -- knot lines: the distinct knots of one direction over the domain.
std::vector<double> domainKnots(nu_surface* srf, int udir)
{
  std::vector<double> knots;
  for (nu_snode* n = srf->node0; n; n = nu_srf_next_node(srf, n, udir)) knots.push_back(udir ? *n->u : *n->v);
  knots.push_back(udir ? *srf->noden->u : *srf->noden->v);
  return knots;
}

// Borrows the caller's arrays; entry i of all three describes one point, and uvA belongs to the
// first surface in both passes.
struct KnotPoints {
  double (*points)[3];
  double (*uvA)[2];
  double (*uvB)[2];
  int capacity;
  int count = 0;
  int* status;

  bool known(const double* P, const double* a, const double* b) const
  {
    for (int k = 0; k < count; ++k) {
      // Space and both parameter distances are summed, so a point that coincides in space but has
      // clearly different parameters, as on a seam, is kept. Offsets of 5e-7 in each of the three
      // give 7.5e-13 and count as the same point.
      const double d = nu_v_dist2(P, points[k], 3) + nu_v_dist2(a, uvA[k], 2) + nu_v_dist2(b, uvB[k], 2);
      if (d < kSamePoint2) return true;
    }
    return false;
  }

  // The iso-curves of own's knots against other (whose face is face):
  // false when the call must stop.
  bool pass(nu_surface* own, nu_surface* other, nu_face* face, bool ownIsA)
  {
    for (int udir : {1, 0})
      for (double k : domainKnots(own, udir)) {
        nu_curve* iso = udir ? nu_crv_srf_u(k, own, nullptr) : nu_crv_srf_v(k, own, nullptr);
        if (!iso) continue;
        nu_xcs_header* h = nu_bld_csxh_eps(O(iso), O(other), NU_tol_dist, nullptr);
        nu_x_crv_srf_eps(h, status);
        bool go = *status == 0;
        for (nu_csxd_eps* x : go ? nu_ring::members(h->data) : std::vector<nu_csxd_eps*>{}) {
          double uvOwn[2] = {};
          nu_pt_on_srf(own, x->S, &uvOwn[0], &uvOwn[1], kLocateTol, status);
          if (*status) {
            go = false;
            break;
          }
          int on = 0;
          // Only the other surface's face trims the hit; own's face is not consulted.
          if (nu_bnd_active(x->uv[0], x->uv[1], face ? face->ob : nullptr, &on) == 0) continue;
          const double* a = ownIsA ? uvOwn : x->uv;
          const double* b = ownIsA ? x->uv : uvOwn;
          // Tested before the capacity, so a repeat met when the arrays are full is skipped
          // without an error.
          if (known(x->S, a, b)) continue;
          if (count >= capacity) {
            nu_error(kKnotCurves, 1, 904, 2, status);
            go = false;
            break;
          }
          nu_V_copy(x->S, points[count], 3);
          nu_V_copy(a, uvA[count], 2);
          nu_V_copy(b, uvB[count], 2);
          ++count;
        }
        // Reached after a break too, so the header and the iso-curve are released before the pass
        // stops.
        nu_db_csxh_eps(&h);
        nu_ob* ob = O(iso);
        nu_delete(&ob);
        if (!go) return false;
      }
    return true;
  }
};

}  // namespace

int nu_eval_srf_flipn(double u, double v, nu_surface* srf, int flip, double* normal)
{
  double P[4];
  const int r = nu_eval_srf_0_n(u, v, srf, P, normal);
  // The normal is negated only after a successful evaluation.
  if (r == 0 && flip) nu_V_aA(-1, normal, normal, 3);
  return r;
}

int nu_xff_spx_data(nu_spline* bs, nu_face* A, nu_face* B, int* start, int* end, int* sideA, int* sideB, int* tangent,
                    int* status)
{
  double dom[2] = {};
  if (!bs || !A || !B || nu_domain(O(bs), dom) != 0) return 0;
  double P[3][3], T[3][3];
  const double t[3] = {dom[0], 0.5 * (dom[0] + dom[1]), dom[1]};
  for (int k = 0; k < 3; ++k) {
    double X[4], D[4];
    nu_eval_bs_1(t[k], bs, X, D);
    nu_V_copy(X, P[k], 3);
    nu_V_copy(D, T[k], 3);
  }
  return endData(P, T[1], A, B, start, end, sideA, sideB, tangent, status);
}

int nu_xff_edge_data(double a, double b, nu_xff_eval_fn eval, void* context, nu_face* A, nu_face* B, int* start,
                     int* end, int* sideA, int* sideB, int* tangent, int* status)
{
  if (!eval || !A || !B) return 0;
  double P[3][3], T[3];
  const double t[3] = {a, 0.5 * (a + b), b};
  for (int k = 0; k < 3; ++k) {
    double D[3];
    eval(t[k], context, P[k], D);
    // For a > b the samples run against the parameter, so the tangent is negated to point from
    // start to end; otherwise both sides would change sign. With a = 2, b = 0 it is taken at 1 and
    // reversed.
    if (k == 1) nu_V_aA(a > b ? -1 : 1, D, T, 3);
  }
  return endData(P, T, A, B, start, end, sideA, sideB, tangent, status);
}

void nu_xff_dir_chk(int forward, nu_ffxd* p, nu_ffxd* q, nu_ffxd** first, nu_ffxd** second)
{
  double pq[3];
  nu_V_AmB(q->P, p->P, pq, 3);
  const double d = nu_v_dot(pq, p->dir, 3);
  // Only p's direction counts. With q 2 units ahead of p along it, forward puts p first and
  // backward q; when d is 0, q comes first either way.
  const bool pFirst = forward ? d > 0 : d < 0;
  *first = pFirst ? p : q;
  *second = pFirst ? q : p;
}

int nu_x_ss_knot_crvs(nu_surface* S1, nu_surface* S2, double (*points)[3], double (*uvA)[2], double (*uvB)[2],
                      int capacity, nu_fAfBxd* pair, int* status)
{
  if (!S1 || !S2 || !points || !uvA || !uvB || !pair || !status) return 0;
  KnotPoints k{points, uvA, uvB, capacity, 0, status};
  // The second pass is skipped once the first has stopped, and the count returned still covers the
  // points stored until then.
  if (k.pass(S1, S2, pair->faceB, true)) k.pass(S2, S1, pair->faceA, false);
  return k.count;
}
