// The curve/surface intersection driver: object boxes, the closed-form path
// per spline, and the descent of two span trees down to leaf pairs.

#include "nurbs/cci/curve_surface_intersection.h"

#include "nurbs/cci/bezier_analytic_surfaces.h"
#include "nurbs/cci/curve_surface_points.h"
#include "nurbs/cci/curve_surface_span_helpers.h"
#include "nurbs/cci/span_patch_intersection.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/procedural_data.h"
#include "nurbs/project/curve_span_trees.h"
#include "nurbs/project/polynomial_spans.h"
#include "nurbs/project/surface_spans.h"
#include "nurbs/surfaces/analytic_descriptions.h"

namespace {

// Gives null for a missing object, another class or a curve not in 3-D, so callers need to test
// just the pointer. The id is compared before the cast because the header holds a generic object.
nu_curve* curveOf(const nu_xcs_header* h)
{
  nu_curve* c = h->crv && h->crv->id == NU_CURVE_ID ? reinterpret_cast<nu_curve*>(h->crv) : nullptr;
  return c && c->dim == 3 ? c : nullptr;
}

nu_surface* surfaceOf(const nu_xcs_header* h)
{
  nu_surface* s = h->srf && h->srf->id == NU_SURFACE_ID ? reinterpret_cast<nu_surface*>(h->srf) : nullptr;
  return s && s->dim == 3 ? s : nullptr;
}

double reach(const nu_xcs_header* h) { return h->eps + NU_tol_dist; }

// The ends of a curve that is one straight segment (one non-rational,
// non-procedural degree-1 span), or false.
bool straightSegment(const nu_curve* crv, const double** p0, const double** p1)
{
  const nu_spline* bs = crv->bs0;
  if (crv->nbs != 1 || !bs || bs->m != 1 || bs->n != 1 || bs->rat != 0 || !bs->node0 || !bs->node0->next)
    return false;
  // A spline with procedural data is not taken for the segment between its two control points.
  if (nu_get_bs_prc(const_cast<nu_spline*>(bs))) return false;
  *p0 = bs->node0->Pw;
  *p1 = bs->node0->next->Pw;
  return *p0 && *p1;
}

// Whether a straight curve misses the box widened by tol.
bool segmentMisses(const nu_curve* crv, const nu_mmbox* box, double tol)
{
  // p0 and p1 are read only after straightSegment has returned true; the && keeps them untouched
  // otherwise. A false result means that no miss was proven, which is also the answer for a curve
  // that is not a single segment.
  const double *p0, *p1;
  return straightSegment(crv, &p0, &p1) && !nu_q_box_line(box, p0, p1, 3, tol);
}

bool closedFormType(int type) { return (type >= 1 && type <= 5) || type == 21; }

// Every spline whose box comes within tol of the surface's box in closed
// form; true when at least one was run.
bool closedFormPath(nu_xcs_header* h, nu_curve* crv, const nu_mmbox* sbox, double tol, int* status)
{
  // Records that a spline was run, not that points were found. When no spline's box comes near,
  // the result is false and the driver goes on to the general path, even for an analytic surface.
  bool ran = false;
  nu_spline* bs = crv->bs0;
  for (int i = 0; bs && i < crv->nbs; ++i, bs = bs->next) {
    if (!nu_box_Xover(nu_box(O(bs)), sbox, tol, 3)) continue;
    ran = true;
    int error = 0;
    // Each spline has its own error variable, so one failure is remembered in *status while the
    // remaining splines still run.
    nu_x_bs_srf_spec_eps(bs, h, &error);
    if (error) *status = 1;
  }
  return ran;
}

// Without a cache pointer the tree is built and handed back just to the caller; with one, a held
// tree is reused and a new one is stored. The result of init is stored even when it is null.
template <class Tree, class Object>
Tree* takeTree(Tree** cache, Object* object, Tree* (*init)(Object*))
{
  Tree* root = cache && *cache ? *cache : init(object);
  if (cache) *cache = root;
  return root;
}

// Frees a tree nobody keeps; a kept, held or inner node stays.
void releaseCurveNode(nu_scv_tr* c, int keep)
{
  if (!keep) nu_scv_tr_del(c, 3);
}

void releaseSurfaceNode(nu_spa_tr* s, int keep)
{
  if (!keep) nu_spa_tr_del(s);
}

// The leaf pair's points merged into the header; a ring left by a failed
// pair is dropped.
int leafPair(nu_xcs_header* h, nu_surface* srf, nu_scv_tr* c, nu_spa_tr* s, int* error)
{
  // The zeroed record matters: nu_csx_leaf_eps frees both the piece and the patch on every path,
  // including one where a conversion was skipped.
  nu_ply_biply_x record{};
  record.eps = reach(h);
  nu_csx_leaf_eps(&record, error, c, s, srf);
  if (*error)
    nu_db_csxdl_eps(&record.ring);
  else
    nu_csxd_mrg_eps(h, &record.ring);
  return *error;
}

}  // namespace

int nu_x_crv_srf_eps(nu_xcs_header* header, int* status)
{
  return nu_x_crv_srf_dat(header, status, nullptr, nullptr);
}

int nu_x_crv_srf_dat(nu_xcs_header* header, int* status, nu_scv_tr** curve_tree, nu_spa_tr** surface_tree)
{
  int ignored = 0;
  if (!status) status = &ignored;
  *status = 0;
  if (!header) return 0;
  nu_curve* crv = curveOf(header);
  nu_surface* srf = surfaceOf(header);
  if (!crv || !srf) return 0;
  const double e = reach(header);
  const nu_mmbox* sbox = nu_box(O(srf));
  if (!nu_box_Xover(nu_box(O(crv)), sbox, e, 3) || segmentMisses(crv, sbox, e)) return 0;
  bool closedForm = false;
  if (closedFormType(nu_get_srf_type(srf))) closedForm = closedFormPath(header, crv, sbox, e, status);
  // An error in the closed-form path does not lead here: once a spline has been run, its status 1
  // stands and no tree is built.
  if (!closedForm) {
    int error = 0;
    nu_crvsrf_x_eps(header, curve_tree, surface_tree, curve_tree != nullptr, surface_tree != nullptr, &error);
    // Runs after an error too, since points merged before it stay in the ring and still carry
    // provisional codes.
    nu_csxd_fix_sides(header);
    if (error) *status = 2;
  }
  // Comes last so that the curve's ends win: a tangential node at the start whose from was just
  // set to 2 ends up with -2.
  nu_csxd_set_lr(header);
  return 0;
}

int nu_crvsrf_x_eps(nu_xcs_header* header, nu_scv_tr** curve_tree, nu_spa_tr** surface_tree, int keep_curve,
                    int keep_surface, int* error)
{
  *error = 0;
  nu_curve* crv = curveOf(header);
  nu_surface* srf = surfaceOf(header);
  if (!crv || !srf) return 0;
  const double e = reach(header);
  if (nu_box_Xld2(nu_box(O(crv)), nu_box(O(srf)), 3) > e * e) return 0;
  nu_scv_tr* c = takeTree(curve_tree, crv, nu_scv_tr_init);
  nu_spa_tr* s = takeTree(surface_tree, srf, nu_spa_tr_init);
  // One tree may exist although the other could not be built. It is released here unless the
  // caller keeps it, and *error stays 0.
  if (!c || !s) {
    releaseCurveNode(c, keep_curve);
    releaseSurfaceNode(s, keep_surface);
    return 0;
  }
  // A count left over in a kept tree would make the root look held after its own step has ended.
  c->busy = 0;
  s->hold = 0;
  return nu_csx_tree_eps(c, s, keep_curve, keep_surface, header, error);
}

int nu_csx_tree_eps(nu_scv_tr* c, nu_spa_tr* s, int keep_curve, int keep_surface, nu_xcs_header* header,
                    int* error)
{
  // The counts protect a node that is passed down unsplit. Such a node goes from 1 to 2 in the
  // child step and back to 1, so the release at the end of that step finds it still held by this
  // one.
  ++c->busy;
  ++s->hold;
  // The pointers are not tested here; the header must already satisfy the checks made in
  // nu_crvsrf_x_eps.
  nu_curve* crv = curveOf(header);
  nu_surface* srf = surfaceOf(header);
  const double e = reach(header);
  if (nu_box_Xld2(c->box, s->box, 3) < e * e && !segmentMisses(crv, s->box, e)) {
    nu_scv_tr* cc[2] = {};
    nu_spa_tr* sc[2] = {};
    int nc = 0, ns = 0;
    const int curveLeaf = nu_scv_tr_spl(c, &nc, cc, 3);
    const int surfaceLeaf = nu_spa_tr_spl(srf, s, &ns, sc);
    if (curveLeaf && surfaceLeaf) {
      leafPair(header, srf, c, s, error);
    } else {
      // A node lying inside the other's box gains nothing from its own
      // split while the other splits.
      if (ns > 1 && nu_box_Xin(c->box, s->box, 3)) {
        // Keeps the curve node whole: with two children on each side, two pairs are descended
        // instead of four.
        cc[0] = c;
        nc = 1;
      } else if (nc > 1 && nu_box_Xin(s->box, c->box, 3)) {
        sc[0] = s;
        ns = 1;
      }
      for (int i = 0; i < nc && !*error; ++i)
        for (int j = 0; j < ns && !*error; ++j) nu_csx_tree_eps(cc[i], sc[j], keep_curve, keep_surface, header, error);
    }
  }
  // Reached by pruned pairs, leaf pairs and failed descents alike, so every increment above is
  // matched before the release.
  --c->busy;
  --s->hold;
  releaseCurveNode(c, keep_curve);
  releaseSurfaceNode(s, keep_surface);
  return *error;
}

int nu_csx_leaf_eps(nu_ply_biply_x* record, int* error, nu_scv_tr* curve_leaf, nu_spa_tr* surface_leaf,
                    nu_surface* srf)
{
  *error = 0;
  int status = 0;
  const int curveTightened = nu_pdat_c_init(curve_leaf, &record->ply, error);
  // Skipped after a curve error, which leaves the patch pointer as the caller set it. The separate
  // status keeps the first error from being overwritten.
  const int surfaceTightened = *error ? 0 : nu_pdat_s_init(surface_leaf, srf, &record->biply, &status);
  if (!*error && status) *error = status;
  if (!*error) {
    // leafPair has already put eps + NU_tol_dist into the record, so the leaf tests are one
    // NU_tol_dist wider than those of the descent.
    const double e2 = record->eps + NU_tol_dist;
    // Boxes that were not tightened in this call are the ones the descent has just compared, so
    // measuring them again would prune nothing.
    const bool apart = (curveTightened || surfaceTightened) &&
                       nu_box_Xld2(curve_leaf->box, surface_leaf->box, 3) > e2 * e2;
    if (!apart && nu_q_line_x_biply(nu_Bez_ply(record->ply), nu_Bez_biply(record->biply), e2))
      nu_x_ply_biply_eps(record, error);
  }
  // Only the piece and the patch go; the ring stays in the record for the caller to merge or drop.
  nu_db_ply(&record->ply);
  nu_db_biply(&record->biply);
  return *error;
}
