#include "nurbs/ssi/knot_line_points.h"

#include "nurbs/cci/curve_surface_intersection.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/ssi/angle_roots.h"
#include "nurbs/surfaces/iso_curves.h"

#include <vector>

namespace {

struct PointArray {
  double* pts;
  int capacity;
  int count;
};

// The distinct knots from the first to the last along u (or v), with the
// pole flags of the first and last.
std::vector<double> distinctKnots(const nu_surface* s, bool alongU)
{
  std::vector<double> out;
  const double* last = alongU ? s->noden->u : s->noden->v;
  const double* prev = nullptr;
  for (const nu_snode* n = s->node0; n; n = alongU ? n->unext : n->vnext) {
    const double* k = alongU ? n->u : n->v;
    if (k != prev) out.push_back(*k);
    prev = k;
    if (k == last) break;
  }
  return out;
}

// Appends the curve points of the header's ring that are new; false when
// the array is full.
bool keepNewPoints(const nu_xcs_header* h, PointArray& a)
{
  if (!h->data) return true;
  const nu_csxd_eps* p = h->data;
  do {
    if (a.count >= a.capacity) {
      // Only a new point needs room: compare against the kept ones first.
      std::vector<double> probe(a.pts, a.pts + 3 * a.count);
      probe.insert(probe.end(), p->C, p->C + 3);
      if (nu_q_new_pt_in_array(probe.data(), a.count)) return false;
    } else {
      double* slot = a.pts + 3 * a.count;
      for (int k = 0; k < 3; ++k) slot[k] = p->C[k];
      if (nu_q_new_pt_in_array(a.pts, a.count)) ++a.count;
    }
    p = p->next;
  } while (p != h->data);
  return true;
}

// The knot lines of iso (one direction) against the header's surface.
bool crossKnotLines(nu_xcs_header* h, nu_surface* iso, bool alongU, PointArray& a, int* err)
{
  const int pole = alongU ? iso->poleu : iso->polev;
  const std::vector<double> knots = distinctKnots(iso, alongU);
  for (std::size_t i = 0; i < knots.size(); ++i) {
    if (i == 0 && (pole == 1 || pole == 3)) continue;
    if (i + 1 == knots.size() && (pole == 2 || pole == 3)) continue;
    nu_curve* crv = alongU ? nu_crv_srf_u(knots[i], iso, nullptr) : nu_crv_srf_v(knots[i], iso, nullptr);
    if (!crv) continue;
    h->crv = O(crv);
    nu_x_crv_srf_eps(h, err);
    const bool kept = *err == 0 && keepNewPoints(h, a);
    nu_db_csxdl_eps(&h->data);
    h->crv = nullptr;
    nu_ob* o = O(crv);
    nu_delete(&o);
    if (*err) return false;
    if (!kept) {
      *err = NU_KNT_PTS_FULL;
      return false;
    }
  }
  return true;
}

}  // namespace

int nu_srf_srf_knt_crvs(nu_surface* srfA, nu_surface* srfB, double* pts, int capacity, int* err)
{
  *err = 0;
  PointArray a{pts, capacity, 0};
  nu_xcs_header* h = nu_bld_csxh_eps(nullptr, O(srfA), NU_tol_dist, nullptr);
  bool ok = crossKnotLines(h, srfB, true, a, err) && crossKnotLines(h, srfB, false, a, err);
  if (ok) {
    h->srf = O(srfB);
    ok = crossKnotLines(h, srfA, true, a, err) && crossKnotLines(h, srfA, false, a, err);
  }
  nu_db_csxh_eps(&h);
  return ok ? a.count : 0;
}
