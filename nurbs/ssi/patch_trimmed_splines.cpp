#include "nurbs/ssi/patch_trimmed_splines.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/bezier_spans.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/curve_lists.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/project/point_on_surfaces.h"

#include <vector>

namespace {

bool inside(double t, double a, double b)
{
  const double e = 10 * NU_tol_knot * (b - a);
  return t >= a - e && t <= b + e;
}

// On the surface within NU_tol_dist at parameters inside its domain (the
// general road of the point-on test may answer for the surface extended
// beyond its edges).
bool onPatch(nu_surface* srf, const double* P, int* err)
{
  double Q[3] = {P[0], P[1], P[2]};
  const double u0 = *srf->node0->u, u1 = *srf->noden->u, v0 = *srf->node0->v, v1 = *srf->noden->v;
  double u = 0.5 * (u0 + u1), v = 0.5 * (v0 + v1);
  return nu_pt_on_srf_uv(srf, Q, &u, &v, NU_tol_dist, err) != 0 && *err == 0 && inside(u, u0, u1) &&
         inside(v, v0, v1);
}

// Whether the spline point at t lies on both patches; P receives it.
bool onBoth(nu_xss_3d_header* h, nu_spline* bs, double t, double* P, int* err)
{
  nu_eval_bs_0(t, bs, P);
  if (!onPatch(as<nu_surface>(h->srfA), P, err) && *err == 0) return false;
  return *err == 0 && onPatch(as<nu_surface>(h->srfB), P, err);
}

// The nodes that start a span of positive length.
std::vector<nu_cnode*> spanStarts(const nu_spline* bs)
{
  std::vector<nu_cnode*> out;
  for (nu_cnode* c = bs->node0; c && c != bs->noden; c = c->next)
    if (c->t != c->next->t) out.push_back(c);
  return out;
}

void addPoint(nu_xss_3d_header* h, const double* P)
{
  if (!h->x_pts) h->x_pts = O(nu_bld_cpl(nullptr, nullptr, 0, 3));
  nu_cpl_app_pt(reinterpret_cast<nu_cp_list*>(h->x_pts), P);
}

// The kept spans and the touching points found so far.
struct Trim {
  nu_curve* kept = nullptr;
  std::vector<std::vector<double>> points;
};

void keepSpan(Trim& trim, nu_spline* bs, nu_cnode* start)
{
  bs->node = start;
  nu_spline* bez = nu_bs_sp_to_Bez(bs, nullptr);
  if (!bez) return;
  if (!trim.kept) {
    trim.kept = nu_crv_bs(bez);
  } else {
    nu_crv_app_bs(trim.kept, bez);
  }
}

// Step over the spans; false on a status error.
bool walk(nu_xss_3d_header* h, nu_spline* bs, Trim& trim, int* err)
{
  const bool closed = nu_get_form_bs(bs) >= 1;
  const std::vector<nu_cnode*> starts = spanStarts(bs);
  bool marked = false, firstStartOn = false;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const double a = *starts[i]->t, b = *starts[i]->next->t;
    const bool first = i == 0, last = i + 1 == starts.size();
    double P[3];
    const bool middleOn = onBoth(h, bs, 0.5 * (a + b), P, err);
    if (*err) return false;
    if (middleOn) {
      keepSpan(trim, bs, starts[i]);
      marked = false;
      continue;
    }
    const bool startOn = onBoth(h, bs, a, P, err);
    if (*err) return false;
    if (startOn && first && closed) firstStartOn = true;
    if (startOn && (first ? !closed : marked)) trim.points.emplace_back(P, P + 3);
    const bool endOn = onBoth(h, bs, b, P, err);
    if (*err) return false;
    marked = endOn && !last;
    if (endOn && last && (!closed || firstStartOn)) trim.points.emplace_back(P, P + 3);
  }
  return true;
}

}  // namespace

void nu_xss_bs_trim(nu_xss_3d_header* header, nu_spline* bs, int* err)
{
  *err = 0;
  Trim trim;
  if (!walk(header, bs, trim, err)) {
    nu_db_crv(&trim.kept);
    return;
  }
  for (const auto& P : trim.points) addPoint(header, P.data());
  if (!trim.kept) return;
  // The kept spans taken apart at their gaps, each run merged.
  nu_set_form_crv_value(trim.kept, -1);
  auto* list = reinterpret_cast<nu_crvs_list*>(header->x_crvs);
  nu_crvl_crv(0.0, trim.kept, 1, &list);
  header->x_crvs = O(list);
  nu_db_crv(&trim.kept);
}
