// Bezier spans against analytic surfaces in closed form.

#include "nurbs/cci/bezier_analytic_surfaces.h"

#include "nurbs/cci/bezier_surface_nodes.h"
#include "nurbs/cci/curve_surface_points.h"
#include "nurbs/cci/tolerant_line_pairs.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/heap_sort.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/bezier_spans.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/project/bezier_polynomials.h"
#include "nurbs/project/point_on_analytic.h"
#include "nurbs/surfaces/analytic_descriptions.h"
#include "nurbs/surfaces/iso_curves.h"

#include <cmath>
#include <vector>

namespace {

// Turns the crossings and nearest places of Bezier spans on analytic surfaces into curve/surface
// nodes. nu_x_bs_srf_spec_eps passes over spans whose box stays clear of the surface's and hands
// the others, as Bezier copies, to nu_x_Bez_srf_spec_eps. That picks a member by surface type and
// gathers nodes in a scratch header from the member's two lists, the knot lines and the span's
// ends. Parameters from the lists and ends go through nodeIfOn, which tests the point before
// addNode builds a node. Side codes are set once the span's nodes are gathered; only then do the
// nodes move to the caller's header.
nu_surface* surfaceOf(const nu_xcs_header* h) { return reinterpret_cast<nu_surface*>(h->srf); }

// The surface's description when its type is one of the member's.
template <class Pro>
Pro* descriptionOf(nu_xcs_header* h, int type, int otherType = -1)
{
  nu_surface* srf = surfaceOf(h);
  const int t = nu_get_srf_type(srf);
  if (t != type && t != otherType) return nullptr;
  int status = 0;
  return static_cast<Pro*>(nu_get_srf_pro(srf, &status));
}

// A node at (t, u, v) merged into the header (freed when folded); *status 2
// when the builder reported an error.
void addNode(nu_spline* Z, nu_xcs_header* h, double t, double u, double v, int* status)
{
  // The builder reports into a local, so *status is only raised here and a later success cannot
  // hide an earlier failure.
  int s = 0;
  nu_csxd_eps* p = nu_bld_csxd_srf(Z, surfaceOf(h), t, u, v, &s);
  if (s) *status = 2;
  if (p && !nu_csxd_add_data(p, h)) nu_db_csxd_eps(&p);
}

// A node at t when the span point there lies on the surface within eps.
void nodeIfOn(nu_spline* Z, nu_xcs_header* h, double t, int* status)
{
  double P[3] = {0, 0, 0};
  // The evaluation may move the span's current node, so it is put back for the caller.
  nu_cnode* saved = Z->node;
  nu_eval_bs_0(t, Z, P);
  Z->node = saved;
  double u = 0, v = 0, dist = 0;
  int s = 0;
  const int on = nu_pnt_on_srf_eps(surfaceOf(h), P, &u, &v, h->eps, &dist, &s);
  if (s) {
    *status = 1;
    return;
  }
  if (on) addNode(Z, h, t, u, v, status);
}

// A member's frame: the description of its type (else status 1 and no
// lists), the lists from build, then the nodes of both lists (status 2
// when one could not be made).
template <class Pro, class Build>
void member(nu_spline* Z, nu_xcs_header* h, int type, int otherType, int* nroots, int* nextrema,
            const double* roots, const double* extrema, int* status, Build build)
{
  auto* pro = descriptionOf<Pro>(h, type, otherType);
  if (!pro) {
    *nroots = *nextrema = 0;
    *status = 1;
    return;
  }
  // build fills the counts and both lists through pointers it captured; roots and extrema are
  // read-only views of the same arrays, so nothing may be read from them before this call.
  build(*pro);
  int s = 0;
  nu_Bez_iconic_eps(Z, h, *nroots, roots, *nextrema, extrema, &s);
  *status = s ? 2 : 0;
}

// The distinct knots of the surface in one direction (0: u, 1: v), the
// ends skipped where the edge collapses to a pole.
std::vector<double> knotLines(const nu_surface* srf, int dir)
{
  std::vector<double> k;
  const nu_snode* n = srf->node0;
  const nu_snode* last = srf->noden;
  for (;;) {
    const double x = dir == 0 ? *n->u : *n->v;
    // Equal knots follow one another along the row, so comparing with the last entry is enough: 0,
    // 0, 1, 1, 2 gives 0, 1, 2.
    if (k.empty() || x != k.back()) k.push_back(x);
    if ((dir == 0 ? n->u == last->u : n->v == last->v) || !(dir == 0 ? n->unext : n->vnext)) break;
    n = dir == 0 ? n->unext : n->vnext;
  }
  const int pole = dir == 0 ? srf->poleu : srf->polev;
  // Code 2 drops the last line, 1 the first and 3 both, so 0, 1, 2 with code 3 leaves 1. A single
  // line with code 3 is gone after the pop, hence the second empty test.
  if (!k.empty() && (pole == 2 || pole == 3)) k.pop_back();
  if (!k.empty() && (pole == 1 || pole == 3)) k.erase(k.begin());
  return k;
}

// A curve of one spline that it does not own.
nu_curve* curveOver(nu_spline* bs)
{
  nu_curve* c = nu_bld_crv(3);
  c->bs0 = c->bs = bs;
  c->nbs = bs ? 1 : 0;
  return c;
}

// Unhooks the borrowed spline before the delete, so that freeing the curve cannot reach a spline
// that belongs to someone else.
void dropCurve(nu_curve* c)
{
  c->bs0 = c->bs = nullptr;
  c->nbs = 0;
  nu_ob* o = O(c);
  nu_delete(&o);
}

}  // namespace

void nu_x_Bez_pln_eps(nu_spline* Z, nu_xcs_header* h, double* roots, int* nroots, double* extrema,
                      int* nextrema, int* status)
{
  member<nu_pro_pln>(Z, h, NU_PLANE, NU_PLNQUAD, nroots, nextrema, roots, extrema, status, [&](nu_pro_pln& p) {
    nu_x_Bez_ipln_eps(Z, p.P, p.N, roots, nroots, extrema, nextrema);
  });
}

void nu_x_Bez_cyl_eps(nu_spline* Z, nu_xcs_header* h, double* roots, int* nroots, double* extrema,
                      int* nextrema, int* status)
{
  member<nu_pro_cyl>(Z, h, NU_CYLINDER, -1, nroots, nextrema, roots, extrema, status, [&](nu_pro_cyl& c) {
    nu_x_Bez_icyl_eps(Z, c.base, c.axis, c.r, roots, nroots, extrema, nextrema);
  });
}

void nu_x_Bez_cne_eps(nu_spline* Z, nu_xcs_header* h, double* roots, int* nroots, double* extrema,
                      int* nextrema, int* status)
{
  member<nu_pro_cne>(Z, h, NU_CONE, -1, nroots, nextrema, roots, extrema, status, [&](nu_pro_cne& c) {
    // Set up from the end of the larger radius, the axis towards the apex;
    // radii within eps make it the cylinder through the first end.
    const double r0 = c.r1, r1 = c.r2, e = h->eps;
    // Asking for more than eps between the radii keeps the divisor away from zero. Radii 3 and 1
    // at height 2 put the apex at 3 * 2 / (3 - 1) = 3 from C1, and the radius at height 2 is then
    // 3 * (3 - 2) / 3 = 1 again.
    if (r0 > r1 + e) {
      nu_x_Bez_icne_eps(Z, c.C1, c.axis, r0, r0 * c.h / (r0 - r1), roots, nroots, extrema, nextrema);
    } else if (r1 > r0 + e) {
      const double back[3] = {-c.axis[0], -c.axis[1], -c.axis[2]};
      nu_x_Bez_icne_eps(Z, c.C2, back, r1, r1 * c.h / (r1 - r0), roots, nroots, extrema, nextrema);
    } else {
      nu_x_Bez_icyl_eps(Z, c.C1, c.axis, r0, roots, nroots, extrema, nextrema);
    }
  });
}

void nu_x_Bez_sph_eps(nu_spline* Z, nu_xcs_header* h, double* roots, int* nroots, double* extrema,
                      int* nextrema, int* status)
{
  member<nu_pro_sph>(Z, h, NU_SPHERE, -1, nroots, nextrema, roots, extrema, status, [&](nu_pro_sph& s) {
    nu_x_Bez_isph_eps(Z, s.ctr, s.R, roots, nroots, extrema, nextrema);
  });
}

void nu_x_Bez_tor_eps(nu_spline* Z, nu_xcs_header* h, double* roots, int* nroots, double* extrema,
                      int* nextrema, int* status)
{
  member<nu_pro_tor>(Z, h, NU_TORUS, -1, nroots, nextrema, roots, extrema, status, [&](nu_pro_tor& t) {
    nu_x_Bez_itor_eps(t.ctr, t.axis, Z, t.R, t.r, roots, nroots, extrema, nextrema);
  });
}

void nu_Bez_iconic_eps(nu_spline* Z, nu_xcs_header* h, int nroots, const double* roots, int nextrema,
                       const double* extrema, int* status)
{
  *status = 0;
  for (int i = 0; i < nroots; ++i) nodeIfOn(Z, h, roots[i], status);
  // A span that passes within eps without meeting the surface has no root, so its nearest place
  // has to supply the node. A touch found in both lists is tested twice.
  for (int i = 0; i < nextrema; ++i) nodeIfOn(Z, h, extrema[i], status);
}

void nu_x_Bez_knt_eps(nu_spline* Z, nu_xcs_header* h, int* status)
{
  *status = 0;
  nu_surface* srf = surfaceOf(h);
  nu_curve* isoCurve = curveOver(nullptr);
  nu_curve* spanCurve = curveOver(Z);
  nu_xcc_header* pair =
      nu_bld_ccxh_eps(O(isoCurve), O(spanCurve), h->eps, nullptr);
  nu_spline* iso = nullptr;
  for (int dir = 0; dir < 2; ++dir) {
    for (double k : knotLines(srf, dir)) {
      nu_spline* next = nu_bs_srf_u_v(dir, k, srf, iso);
      if (!next) {
        *status = 1;
        continue;
      }
      iso = next;
      // Knot lines of planes, cylinders, cones, spheres and tori are straight or circular, so the
      // degree is enough to tell which.
      iso->ctype = iso->m == 1 ? NU_LINE : NU_CIRCLE;
      isoCurve->bs0 = isoCurve->bs = iso;
      isoCurve->nbs = 1;
      int err = 0;
      nu_x_bs_bs_spec_eps(pair, &err);
      if (err) *status = 1;
      if (const nu_ccxd_eps* first = pair->ccxd0) {
        const nu_ccxd_eps* e = first;
        do {
          // s runs along the knot line, t along the span.
          if (dir == 0)
            addNode(Z, h, e->t, k, e->s, status);
          else
            addNode(Z, h, e->t, e->s, k, status);
          e = e->next;
        } while (e != first);
      }
      // Emptied after each line, or the nodes of one knot would be entered again with the next k.
      nu_db_ccxdl_eps(&pair->ccxd0);
    }
    // The other direction's iso splines have another structure.
    if (iso) nu_db_bs(&iso);
  }
  nu_db_ccxh_eps(&pair);
  dropCurve(isoCurve);
  dropCurve(spanCurve);
}

// An end that stops within eps of the surface need be neither a root nor an extremum, so both ends
// are tested on their own.
void nu_Bez_srf_ends_eps(nu_spline* Z, nu_xcs_header* h, int* status)
{
  *status = 0;
  nodeIfOn(Z, h, *Z->node0->t, status);
  nodeIfOn(Z, h, *Z->noden->t, status);
}

void nu_x_Bez_srf_spec_eps(nu_spline* Z, nu_xcs_header* h, int* status)
{
  *status = 0;
  if (!Z || !h || !h->srf) return;
  nu_surface* srf = surfaceOf(h);
  using Member = void (*)(nu_spline*, nu_xcs_header*, double*, int*, double*, int*, int*);
  Member member = nullptr;
  switch (srf->stype) {
  case NU_PLANE:
  case NU_PLNQUAD: member = nu_x_Bez_pln_eps; break;
  case NU_CYLINDER: member = nu_x_Bez_cyl_eps; break;
  case NU_CONE: member = nu_x_Bez_cne_eps; break;
  case NU_SPHERE: member = nu_x_Bez_sph_eps; break;
  case NU_TORUS: member = nu_x_Bez_tor_eps; break;
  default: return;
  }
  // The scratch header keeps this span's nodes apart from those that earlier spans left in h, so
  // the side codes are worked out from this span alone.
  nu_xcs_header* T = nu_bld_csxh_eps(h->crv, h->srf, h->eps, nullptr);
  const std::size_t m = static_cast<std::size_t>(Z->m);
  // The torus sets the sizes: F has degree 4m, and F' W^4 - F (W^4)' at most 8m - 1. A cubic span
  // gets 13 and 25 places.
  std::vector<double> roots(4 * m + 1), extrema(8 * m + 1);
  int nroots = 0, nextrema = 0, s = 0;
  member(Z, T, roots.data(), &nroots, extrema.data(), &nextrema, &s);
  if (s) *status = 1;
  nu_x_Bez_knt_eps(Z, T, &s);
  if (s) *status = 2;
  nu_Bez_srf_ends_eps(Z, T, &s);
  if (s) *status = 3;
  if (nroots > 1) nu_heap_sort_d(roots.data(), nroots);
  if (nextrema > 1) nu_heap_sort_d(extrema.data(), nextrema);
  s = 0;
  nu_csxd_sides_spec(roots.data(), srf, T->data, h->eps, Z, nroots, extrema.data(), nextrema, &s);
  if (s) *status = 4;
  // The nodes have to pass to h before T is freed; cleaning follows the merge because it works on
  // the whole ring in h.
  nu_csxd_mrg_eps(h, &T->data);
  nu_ply_biply_clean(Z, srf, &h->data, h->eps);
  nu_db_csxh_eps(&T);
}

void nu_x_bs_srf_spec_eps(nu_spline* bs, nu_xcs_header* h, int* error)
{
  *error = 0;
  if (!bs || !h || !h->srf) return;
  const nu_mmbox* srfBox = nu_box(h->srf);
  const double tol = h->eps + NU_tol_dist;
  nu_spline* bez = nullptr;
  for (nu_cnode* c = bs->node0; c != bs->noden; c = c->next) {
    if (!(*c->t < *c->next->t)) continue;  // a zero-length span, or not the run's last node
    // The current node selects the span to copy; with knots 0, 1, 1, 2 only the first and third
    // nodes get here.
    bs->node = c;
    nu_spline* z = nu_bs_sp_to_Bez(bs, bez);
    if (!z) {
      *error = 1;
      continue;
    }
    bez = z;
    const nu_mmbox* box = nu_box(O(bez));
    // If either box is missing the span cannot be ruled out and is worked through.
    if (srfBox && box && !nu_box_Xover(box, srfBox, tol, 3)) continue;
    int s = 0;
    nu_x_Bez_srf_spec_eps(bez, h, &s);
    if (s) *error = 1;
  }
  if (bez) nu_Bez_ret(&bez);
  bs->node = bs->node0;
}
