#include "nurbs/ssi/split_line_points.h"

#include "nurbs/cci/span_patch_intersection.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/singular_points.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/bezier_spans.h"
#include "nurbs/project/polynomial_spans.h"
#include "nurbs/project/surface_spans.h"
#include "nurbs/ssi/common_normal_distribution.h"
#include "nurbs/ssi/common_normals.h"
#include "nurbs/ssi/crossing_points.h"
#include "nurbs/ssi/edge_curve_types.h"
#include "nurbs/ssi/nearest_to_crossing.h"
#include "nurbs/ssi/point_rings.h"
#include "nurbs/surfaces/analytic_descriptions.h"

#include <cmath>

namespace {

constexpr int kStarts = 1024;

// The run's shared state.
struct Split {
  nu_Hspsp* H;
  nu_xss_header* Hsegs;
  int surface, direction;
  double value;
  nu_xss_spwork* rec[2];  // A and B before the split
  nu_xss_spwork* half[2];  // lower, upper
  nu_xssd** ring[2];
  nu_cnormd* cnorm;
  nu_spAspB* pair;
  int* vid;
  double eps;
  int* status;
  nu_xss_spwork* split() const { return rec[surface]; }
  nu_xss_spwork* other() const { return rec[1 - surface]; }
};

// The split line as an iso-curve of the lower half at its upper limit,
// crossed with the other span's patch.
nu_csxd_eps* crossSplitLine(const Split& s)
{
  nu_surface* lowerPatch = s.half[0]->patch;
  nu_spline* line = s.direction == 0 ? nu_bs_Bez_ukn(1, lowerPatch, nullptr) : nu_bs_Bez_vkn(1, lowerPatch, nullptr);
  if (!line) {
    *s.status = 1;
    return nullptr;
  }
  nu_Bez_from_biBez_set_type(line, s.direction == 0 ? 0 : 1, nu_get_srf_type(s.split()->srf));
  nu_ply* piece = nu_bld_ply(lowerPatch->dim);
  piece->Bez = line;
  nu_surface* otherPatch = s.other()->patch;
  otherPatch->node = otherPatch->node0;
  nu_biply* patchData = nullptr;
  nu_pdat_srf(otherPatch, &patchData, s.status);
  nu_ply_biply_x x{NU_tol_dist, piece, patchData, nullptr};
  if (!*s.status) {
    nu_ccxd_eps* const noEdges[4] = {nullptr, nullptr, nullptr, nullptr};
    const int closedForm = nu_q_Bez_biBez_spec(line, nu_Bez_biply(patchData));
    nu_x_ply_biply_eps_ge(&x, nullptr, nullptr, noEdges, closedForm, s.status);
    nu_csxdl_set_dist(x.ring);
  }
  nu_db_ply(&piece);
  nu_db_biply(&patchData);
  return x.ring;
}

void patchRange(const nu_surface* patch, int direction, double* t0, double* t1)
{
  *t0 = direction == 0 ? *patch->node0->u : *patch->node0->v;
  *t1 = direction == 0 ? *patch->noden->u : *patch->noden->v;
}

bool clearOfEnds(double t, double t0, double t1) { return t - t0 > NU_tol_knot && t1 - t > NU_tol_knot; }

// The crossing's parameters on A and B.
void crossingParameters(const Split& s, const nu_csxd_eps* c, double* uvA, double* uvB)
{
  double* onSplit = s.surface == 0 ? uvA : uvB;
  double* onOther = s.surface == 0 ? uvB : uvA;
  onSplit[s.direction] = s.value;
  onSplit[1 - s.direction] = c->t;
  onOther[0] = c->uv[0];
  onOther[1] = c->uv[1];
}

bool accepted(const Split& s, nu_csxd_eps* c)
{
  if (std::fabs(c->dist) >= 0.1 * NU_tol_dist) return false;
  double d = 0;
  if (nu_find_near_cnorm_to_csxd(s.cnorm, c, &d) && d < 10 * NU_tol_dist) return false;
  for (int h = 0; h < 2; ++h)
    if (nu_find_near_xssd_to_csxd(*s.ring[h], c, &d) && d < NU_tol_dist) return false;
  double t0, t1;
  patchRange(s.half[0]->patch, 1 - s.direction, &t0, &t1);
  if (!clearOfEnds(c->t, t0, t1)) return false;
  const nu_surface* otherPatch = s.other()->patch;
  for (int k = 0; k < 2; ++k) {
    patchRange(otherPatch, k, &t0, &t1);
    if (!clearOfEnds(c->uv[k], t0, t1)) return false;
  }
  return true;
}

// Whether the curve enters (-1) or leaves (1) a half at the split line
// follows from its parameter direction across the line on the split
// surface: the lower half is left and the upper one entered where that
// parameter grows. The indicator of the crossing point is read on the
// span's own edge, which for a half is not the split line, so its sense is
// decided here; a reading there that could not decide (3 or 4) says
// nothing about the split line either.
void orientAtSplitLine(const Split& s, int half, nu_xssd* p)
{
  const double across = (s.surface == 0 ? p->pdA : p->pdB).dpV[s.direction];
  if (across == 0) return;
  const int leaves = (across > 0) == (half == 0);
  p->s_e_i = leaves ? 1 : -1;
}

// The crossing as a start/end point of each half, both with one new
// identifier. A crossing where the surfaces have no intersection direction
// (parallel normals) gives no points and is passed over; false only when a
// point cannot be built (*status set).
bool addCrossingPoints(const Split& s, nu_csxd_eps* c, const double* uvA, const double* uvB)
{
  // The half's edge along the split line: u-max or v-max of the lower
  // half, u-min or v-min of the upper one.
  static constexpr int edge[2][2] = {{1, 2}, {3, 0}};
  nu_snode* nodeA = s.rec[0]->snode;
  nu_snode* nodeB = s.rec[1]->snode;
  nu_xssd* made[2] = {nullptr, nullptr};
  for (int h = 0; h < 2; ++h) {
    int err = 0;
    made[h] = nu_bld_xssd_exbi(s.H->srfA, s.H->srfB, nodeA, nodeB, s.surface == 0 ? 1 : 0, edge[h][s.direction], c,
                               uvA, uvB, s.pair, *s.vid + 1, &err);
    if (err || !made[h]) {
      for (nu_xssd*& p : made) nu_db_xssdl(&p);
      *s.status = err;
      return !err;
    }
    made[h]->pdA.node = nodeA;
    made[h]->pdB.node = nodeB;
    orientAtSplitLine(s, h, made[h]);
  }
  for (int h = 0; h < 2; ++h) *s.ring[h] = nu_xssd_insert(*s.ring[h], made[h]);
  ++*s.vid;
  return true;
}

// A common-normal search on patches A and B from one start, its result
// distributed to the pair.
bool searchCommonNormal(const Split& s, nu_surface* PA, nu_surface* PB, const double* uvA, const double* uvB)
{
  nu_cnormd* found = nullptr;
  nu_find_cnorm_guess(PA, PB, uvA, uvB, &found, s.vid);
  int err = 0;
  if (found) nu_xss_dstrb_cnl(found, s.pair, s.H, s.Hsegs, s.eps, &err);
  nu_db_cnorml(&found);
  if (err) *s.status = err;
  return !err;
}

// The start values of each half against the other span.
void searchHalves(const Split& s)
{
  double* st[4];
  for (double*& a : st) a = nu_al_dbl(kStarts);
  for (int h = 0; h < 2 && !*s.status; ++h) {
    nu_surface* PA = s.surface == 0 ? s.half[h]->patch : s.rec[0]->patch;
    nu_surface* PB = s.surface == 1 ? s.half[h]->patch : s.rec[1]->patch;
    int err = 0;
    const int n = nu_cnor_start_uv(PA, PB, st[0], st[1], st[2], st[3], kStarts, &err);
    if (err) {
      *s.status = err;
      break;
    }
    for (int i = 0; i < n; ++i) {
      const double uvA[2] = {st[0][i], st[1][i]}, uvB[2] = {st[2][i], st[3][i]};
      if (!searchCommonNormal(s, PA, PB, uvA, uvB)) break;
    }
  }
  for (double*& a : st) nu_dal_dbl(&a, kStarts);
}

}  // namespace

void nu_xss_split_line_pts(nu_Hspsp* H, nu_xss_header* Hsegs, int surface, int direction, double value,
                           nu_xss_spwork* recA, nu_xss_spwork* recB, nu_xss_spwork* lower, nu_xss_spwork* upper,
                           nu_xssd** lowerRing, nu_xssd** upperRing, nu_cnormd* cnorm, nu_spAspB* pair, int* vid,
                           double eps, int* status)
{
  *status = 0;
  Split s{H,      Hsegs, surface, direction, value, {recA, recB}, {lower, upper}, {lowerRing, upperRing},
          cnorm,  pair,  vid,     eps,       status};
  nu_csxd_eps* crossings = crossSplitLine(s);
  for (nu_csxd_eps* c = crossings; c && !*status; c = c->next == crossings ? nullptr : c->next) {
    if (!accepted(s, c)) continue;
    double uvA[2], uvB[2];
    crossingParameters(s, c, uvA, uvB);
    const bool singular = nu_q_srf_singular_pt(s.split()->patch, surface == 0 ? uvA : uvB, nullptr) ||
                          nu_q_srf_singular_pt(s.other()->patch, surface == 0 ? uvB : uvA, nullptr);
    if (!singular && !addCrossingPoints(s, c, uvA, uvB)) break;
    if (!searchCommonNormal(s, recA->patch, recB->patch, uvA, uvB)) break;
  }
  if (!*status) searchHalves(s);
  nu_db_csxdl_eps(&crossings);
}
