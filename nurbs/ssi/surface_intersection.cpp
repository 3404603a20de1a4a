/*
 * Runs the stages of a surface/surface intersection in order and owns the working records passed
 * between them. Both families go through nu_xss_psegs, which turns bispan trees into point
 * segments. The 3-D one tries the closed-form cases first and copies fitted curves out of a local
 * header, while the segment one works directly in the caller's header and weighs its result
 * against overlap curves set aside in Rings. A stage reads what earlier ones left in nu_Hspsp, so
 * a status from nu_xss_psegs ends the run, and its callers free the records.
 */
#include "nurbs/ssi/surface_intersection.h"

#include "nurbs/cci/intersection_results.h"
#include "nurbs/cci/working_records.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/arc_length.h"
#include "nurbs/curves/curve_lists.h"
#include "nurbs/ssi/analytic_pair_dispatch.h"
#include "nurbs/ssi/bispan_trees.h"
#include "nurbs/ssi/common_normal_distribution.h"
#include "nurbs/ssi/crossing_distribution.h"
#include "nurbs/ssi/edge_patch_crossings.h"
#include "nurbs/ssi/near_points.h"
#include "nurbs/ssi/overlap_segments.h"
#include "nurbs/ssi/resolution.h"
#include "nurbs/ssi/segment_fitting.h"
#include "nurbs/ssi/surface_overlap.h"

namespace {

// Pools the curves of the list into one and hands it back split into
// chains of splines that run end to start, each merged.
void joinChains(nu_ob* list)
{
  auto* l = reinterpret_cast<nu_crvs_list*>(list);
  if (!l || l->n < 1) return;
  nu_curve* pooled = nu_crv_crvl(l);
  if (!pooled) return;
  nu_crvl_crv(0.0, pooled, 1, &l);
  nu_db_crv(&pooled);
}

double totalLength(const nu_xss_crvseg* ring, double ftol)
{
  double L = 0;
  // The segments form a closed ring, so the walk ends on reaching its head again; a null ring
  // gives 0 and a segment without crv adds nothing.
  if (const nu_xss_crvseg* c = ring) do {
      int unconverged = 0;
      if (c->crv) L += nu_len_crv(reinterpret_cast<nu_curve*>(c->crv), ftol, &unconverged);
      c = c->next;
    } while (c != ring);
  return L;
}

double diagonal(nu_ob* srf)
{
  const nu_mmbox* box = nu_box(srf);
  return box ? nu_v_dist(box->min, box->max, 3) : 0.0;
}

// The three rings of a segment header, set aside.
struct Rings {
  nu_xss_ptseg* pseg0 = nullptr;
  nu_xss_crvseg* cseg0 = nullptr;
  nu_xss_refpt* refpt0 = nullptr;
  bool held() const { return pseg0 || cseg0 || refpt0; }
  static Rings take(nu_xss_header* hs)
  {
    // The header must lose its pointers here: the general stages then append to empty rings, and
    // freeing their result cannot free what is held aside.
    Rings r{hs->pseg0, hs->cseg0, hs->refpt0};
    hs->pseg0 = nullptr, hs->cseg0 = nullptr, hs->refpt0 = nullptr;
    return r;
  }
  // Frees what hs holds and puts these rings back.
  void restoreInto(nu_xss_header* hs)
  {
    // Freeing comes first, because the assignments that follow overwrite the header's pointers to
    // the general result.
    nu_db_Hsegs_contents(hs);
    hs->pseg0 = pseg0, hs->cseg0 = cseg0, hs->refpt0 = refpt0;
    *this = Rings{};
  }
  void free()
  {
    nu_db_xss_ptsegl(&pseg0);
    nu_db_xss_crvsegl(&cseg0);
    nu_db_xss_refptl(&refpt0);
  }
};

}  // namespace

int nu_xss_psegs(nu_Hspsp* H, nu_xss_header* segs, int tree_mode, double eps, int* id, int* err)
{
  nu_xss_tree_prep(H->srfA, H->srfB, tree_mode, eps, &H->treeA, &H->treeB, err);
  // An empty tree also returns 0 but leaves *err at 0, so callers must read *err to tell it from a
  // failed stage.
  if (*err || !H->treeA || !H->treeB) return 0;
  nu_xss_g_exbi_all(H, eps, err);
  if (*err) return 0;
  nu_xss_db_ve(&H->ve);
  nu_xss_dstrb_cnorm(H, segs, eps, id, err);
  if (*err) return 0;
  nu_xss_dstrb_exbi(H, id, err);
  if (*err) return 0;
  nu_xss_resolve(H, segs, eps, id, err);
  return *err == 0;
}

void nu_x_srf_srf_eps(nu_xss_3d_header* h, double eps, int tree_mode, int fit_mode, int* err)
{
  if (!h || h->srfA == h->srfB || eps < 0) return;
  *err = 0;
  if (!nu_xss_q_srf2_ov(as<nu_surface>(h->srfA), as<nu_surface>(h->srfB), NU_tol_dist)) return;
  const int handled = nu_xss_spec(h, NU_tol_dist, err);
  if (*err) return;
  // A pair solved by nu_xss_spec skips both branches yet still has its curves joined at the end.
  if (!handled) {
    const int planar = nu_xss_plnr_ovl(h, NU_tol_dist, err);
    if (*err) return;
    if (!planar) nu_x_srfsrf_eps(h, NU_tol_dist, tree_mode, fit_mode, err);
    if (*err) return;
  }
  joinChains(h->x_crvs);
  joinChains(h->x_crvs_ov);
}

int nu_x_srfsrf_eps(nu_xss_3d_header* h, double eps, int tree_mode, int fit_mode, int* err)
{
  *err = 0;
  nu_Hspsp H;
  nu_xss_header segs;
  nu_init_Hspsp_Hsegs(h, eps, &H, &segs);
  int id = 1;
  // When the surfaces cannot meet or a stage stops, h receives nothing and control falls through
  // to the two frees, which run on every path.
  if (nu_xss_q_srf2_ov(H.srfA, H.srfB, eps) && nu_xss_psegs(&H, &segs, tree_mode, eps, &id, err)) {
    nu_xss_fit_crv_segs(&H, &segs, fit_mode, err, nullptr);
    if (*err == 0) {
      nu_xss_near_pts(&segs, &H);
      nu_xss_extr_seg_cvs_pts(h, &segs, 1);
    }
  }
  nu_db_Hspsp_contents(&H);
  nu_db_Hsegs_contents(&segs);
  return 0;
}

void nu_xss_3cvs(nu_xss_header* hs, int tree_mode, int* err)
{
  if (!hs) return;
  const double eps = hs->eps;
  hs->eps = NU_tol_dist;
  nu_xss_3cvs_ll(hs, tree_mode, 1, err);
  hs->eps = eps;
}

void nu_xss_3cvs_ll(nu_xss_header* hs, int tree_mode, int keep_overlap, int* err)
{
  *err = 0;
  if (!hs || !hs->srfA || !hs->srfB) return;
  const nu_mmbox* boxA = nu_box(hs->srfA);
  const nu_mmbox* boxB = nu_box(hs->srfB);
  if (!boxA || !boxB || !nu_box_Xover(boxA, boxB, hs->eps, 3)) return;

  // A failure of the overlap stage is a failure of the intersection: the
  // general stages must not run as though the surfaces did not coincide.
  nu_xss_ovl_3cvs(hs, 0, err);
  if (*err) return;
  Rings overlap;
  double L0 = 0;
  if (hs->cseg0) {
    L0 = totalLength(hs->cseg0, hs->ftol);
    const double D = 0.5 * (diagonal(hs->srfA) + diagonal(hs->srfB));
    // Either test suffices, so the smaller limit decides: with ftol 0.01 and diagonals 10 and 30,
    // D is 20 and the limits are 0.01 and 0.02, so an overlap of length 0.015 is already the
    // answer.
    if (L0 > hs->ftol || L0 > 0.001 * D) {
      if (!keep_overlap) nu_db_Hsegs_contents(hs);
      return;
    }
    overlap = Rings::take(hs);
  }

  nu_Hspsp H{};
  H.srfA = as<nu_surface>(hs->srfA);
  H.srfB = as<nu_surface>(hs->srfB);
  H.eps = hs->eps;
  H.ftol = hs->ftol;
  int id = 1;
  // The stages append straight to hs, so a stop here, even for an empty tree, must swap their
  // partial rings for the overlap result.
  if (!nu_xss_psegs(&H, hs, tree_mode, hs->eps, &id, err)) {
    nu_db_Hspsp_contents(&H);
    if (overlap.held()) overlap.restoreInto(hs);
    return;
  }
  nu_xss3_fit_segs(&H, hs, nullptr);
  nu_xss_near_pts(hs, &H);
  nu_db_Hspsp_contents(&H);

  if (!overlap.held()) return;
  // An overlap of length 0.005 displaces general curves totalling 0.004, but not curves totalling
  // 0.005; without general curves it returns whatever its length.
  if (!hs->cseg0 || L0 > totalLength(hs->cseg0, hs->ftol))
    overlap.restoreInto(hs);
  else
    overlap.free();
}
