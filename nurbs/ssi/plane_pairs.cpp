/*
 * Reduces each patch to a flat quadrilateral and finds the intersection by clipping parametrised
 * lines against its four sides. Crossing planes have one common line cut by both quadrilaterals in
 * turn, while coplanar patches have the edges of each cut by the other. The raw segments land in a
 * fixed array of slots, are tidied in place, and only then become a point or a curve on the
 * header. Clipping treats each side as a half-plane, so the corners must form a convex outline.
 */
#include "nurbs/ssi/plane_pairs.h"

#include "nurbs/cci/plane_rays.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_lists.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/multi_spline_curves.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Corners in quadrilateral order, edges (corner k to k + 1) and unit normal.
struct Quad {
  double corner[4][3];
  double edge[4][3];
  double normal[3];
};

void cornerOf(const nu_surface* srf, const nu_snode* node, double* X)
{
  const bool homogeneous = nu_srf_homogeneous(srf);
  // Homogeneous control points hold weighted coordinates with the weight at index dim, so dividing
  // by it gives the Euclidean corner.
  const double w = homogeneous ? node->Pw[srf->dim] : 1.0;
  for (int k = 0; k < 3; ++k) X[k] = node->Pw[k] / w;
}

void setEdges(Quad& q)
{
  for (int k = 0; k < 4; ++k) nu_V_AmB(q.corner[(k + 1) % 4], q.corner[k], q.edge[k], 3);
}

Quad quadOf(const nu_surface* srf)
{
  Quad q;
  const nu_snode* n0 = srf->node0;
  cornerOf(srf, n0, q.corner[0]);
  cornerOf(srf, n0->unext, q.corner[1]);
  cornerOf(srf, n0->unext->vnext, q.corner[2]);
  cornerOf(srf, n0->vnext, q.corner[3]);
  setEdges(q);
  double a[3], b[3];
  nu_V_AmB(q.corner[1], q.corner[0], a, 3);
  nu_V_AmB(q.corner[3], q.corner[0], b, 3);
  nu_V_AxB(a, b, q.normal);
  // When corners 0, 1 and 3 are collinear or two of them coincide, the product vanishes and corner
  // 2 supplies the normal instead. The operands are ordered to keep the same sense: on the unit
  // square both products point along +z.
  if (nu_v_len(q.normal, 3) <= NU_tol_dist) {
    nu_V_AmB(q.corner[3], q.corner[2], a, 3);
    nu_V_AmB(q.corner[1], q.corner[2], b, 3);
    nu_V_AxB(a, b, q.normal);
  }
  nu_V_norm(q.normal, 3);
  return q;
}

void reverse(Quad& q)
{
  // Swapping corners 1 and 3 walks the outline the other way from the same first corner. Edges and
  // normal must turn with it, because clip relies on edge x normal pointing outwards.
  std::swap(q.corner[1], q.corner[3]);
  setEdges(q);
  nu_V_neg(q.normal, q.normal, 3);
}

// Clips S0 + t E, t in [t0, t1], against the quadrilateral; false when
// nothing is left.
bool clip(const Quad& q, const double* S0, const double* E, double& t0, double& t1)
{
  // With m pointing outwards, a point is inside a side while t * den <= num. For the unit square
  // with normal +z, S0 (-1, 0.5, 0), E (1, 0, 0) and t in [0, 10], side x = 1 gives 2 / 1 and
  // lowers t1 to 2, and side x = 0 gives -1 / -1 and raises t0 to 1.
  for (int k = 0; k < 4; ++k) {
    double m[3], d[3];
    nu_V_AxB(q.edge[k], q.normal, m);
    nu_V_AmB(q.corner[k], S0, d, 3);
    const double num = nu_v_dot(d, m, 3), den = nu_v_dot(E, m, 3);
    // A line parallel to this side is either wholly outside it or not limited by it, and num / den
    // would have no useful value.
    if (std::fabs(den) <= NU_tol_dist) {
      if (num < -NU_tol_dist) return false;
      continue;
    }
    if (den > 0)
      t1 = std::min(t1, num / den);
    else
      t0 = std::max(t0, num / den);
    // Equal bounds pass, so a line that only touches a corner leaves a segment of zero length.
    if (t0 > t1) return false;
  }
  return true;
}

void addClipped(const Quad& q, const double* S0, const double* E, double t0, double t1, nu_pl_seg* slots,
                int* count)
{
  if (*count >= 8 || !clip(q, S0, E, t0, t1)) return;
  nu_V_ApbB(S0, t0, E, slots[*count].start, 3);
  nu_V_ApbB(S0, t1, E, slots[*count].end, 3);
  ++*count;
}

bool same(const double* a, const double* b) { return nu_q_dist1(a, b, NU_tol_dist, 3); }

void removeAt(nu_pl_seg* slots, int* count, int k)
{
  // The last slot fills the gap, so order is lost and the caller has to test index k again.
  slots[k] = slots[*count - 1];
  --*count;
}

void cleanUp(nu_pl_seg* slots, int* count)
{
  // Zero-length segments go only while another segment remains; a sole survivor is kept to mark a
  // touching point.
  for (int k = 0; k < *count && *count >= 2;) {
    if (same(slots[k].start, slots[k].end))
      removeAt(slots, count, k);
    else
      ++k;
  }
  for (int i = 0; i < *count; ++i)
    for (int k = i + 1; k < *count;) {
      if (same(slots[k].start, slots[i].start) && same(slots[k].end, slots[i].end))
        removeAt(slots, count, k);
      else
        ++k;
    }
  // The segment that starts where slot i ends is swapped into slot i + 1, so the next pass
  // continues the chain from it.
  for (int i = 0; i + 1 < *count; ++i)
    for (int k = i + 1; k < *count; ++k)
      if (same(slots[k].start, slots[i].end)) {
        std::swap(slots[i + 1], slots[k]);
        break;
      }
  // Coplanar patches on opposite sides of a shared edge each yield that edge, in opposite
  // directions, which the start-to-start comparison above does not catch.
  if (*count == 2) *count = 1;
}

double norm1(const double* a, const double* b) { return nu_v_dist1(a, b, 3); }

}  // namespace

void nu_pl_pl_segs(nu_surface* A, nu_surface* B, nu_pl_seg* slots, int* count)
{
  *count = 0;
  Quad a = quadOf(A), b = quadOf(B);
  const double size = norm1(a.corner[1], a.corner[0]) + norm1(a.corner[3], a.corner[0]) +
                      norm1(b.corner[1], b.corner[0]) + norm1(b.corner[3], b.corner[0]) +
                      norm1(a.corner[0], b.corner[0]);
  // Once the normals agree, both outlines run in the same sense, so edges taken from a and from b
  // can follow one another end to start.
  if (nu_v_dot(a.normal, b.normal, 3) < 0) reverse(b);
  double cross[3], d[3];
  nu_V_AxB(a.normal, b.normal, cross);
  nu_V_AmB(b.corner[0], a.corner[0], d, 3);
  // Parallel normals alone would also accept two separate parallel planes, so the offset along a's
  // normal must vanish too.
  const bool coplanar = nu_v_len1(cross, 3) < NU_tol_ortho && std::fabs(nu_v_dot(d, a.normal, 3)) < NU_tol_dist;
  if (coplanar) {
    for (int k = 0; k < 4; ++k) addClipped(b, a.corner[k], a.edge[k], 0, 1, slots, count);
    for (int k = 0; k < 4; ++k) addClipped(a, b.corner[k], b.edge[k], 0, 1, slots, count);
  } else {
    double point[3], dir[3];
    if (!nu_x_pln_pln(a.corner[0], a.normal, b.corner[0], b.normal, point, dir)) return;
    if (!nu_V_norm(dir, 3)) return;
    // dir has unit length here, so t is a distance and the patch sizes plus the gap between first
    // corners scale the starting interval.
    double t0 = -10 * size, t1 = 10 * size;
    // Narrows t0 and t1 in place, so the clip against a starts from what b left and the result
    // lies in both.
    if (!clip(b, point, dir, t0, t1)) return;
    addClipped(a, point, dir, t0, t1, slots, count);
  }
  cleanUp(slots, count);
}

int nu_x_pl_pl(nu_xss_3d_header* header)
{
  if (!header) return 0;
  nu_pl_seg slots[8];
  int count = 0;
  nu_pl_pl_segs(reinterpret_cast<nu_surface*>(header->srfA), reinterpret_cast<nu_surface*>(header->srfB), slots,
                &count);
  if (count == 0) return 1;
  if (count == 1 && same(slots[0].start, slots[0].end)) {
    double mid[3];
    nu_V_mid(slots[0].start, slots[0].end, mid, 3);
    if (!header->x_pts) header->x_pts = O(nu_bld_cpl(nullptr, nullptr, 0, 3));
    nu_cpl_app_pt(reinterpret_cast<nu_cp_list*>(header->x_pts), mid);
    return 1;
  }
  nu_curve* crv = nullptr;
  for (int k = 0; k < count; ++k) {
    nu_spline* line = nu_bs_line_2pt(slots[k].start, slots[k].end, 3);
    if (!line) continue;
    if (!crv)
      crv = nu_crv_bs(line);
    else
      nu_crv_app_bs(crv, line);
  }
  if (!crv) return 1;
  nu_set_form_crv_invalid(crv);
  nu_ob** list = count == 1 ? &header->x_crvs : &header->x_crvs_ov;
  if (!*list)
    *list = O(nu_bld_crvl(crv));
  else
    nu_crvl_app_crv(reinterpret_cast<nu_crvs_list*>(*list), crv);
  return 1;
}
