/*
 * Turns a point found between an edge and a face into a face/face record. The side helpers pick
 * which stored (u, v) belongs to which face, and evaluation then fills a part's partials. The
 * caller sets the part's tedge, parameter, on code and vertex id before the put step reads them.
 * Where the faces touch, the contact routine supplies branch directions instead of a single
 * crossing direction.
 */
#include "nurbs/brep/face_face_point_ends.h"

#include "nurbs/brep/face_pair_points.h"
#include "nurbs/brep/tedge_face_lookup.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/ssi/tangential_branches.h"
#include "nurbs/surfaces/face_eval.h"
#include "nurbs/surfaces/intersection_directions.h"

#include <cmath>

bool nu__te_holds(const nu_tedge* te) { return te && te->edge; }

// The point stores uv for the tedge holding the edge and uv_tw for its twin, so a te without the
// edge reads uv_tw.
const double* nu__uv_own(const nu_tedge* te, const nu_tefxdp* p) { return nu__te_holds(te) ? p->uv : p->uv_tw; }

const double* nu__uv_across(const nu_tedge* te, const nu_tefxdp* p) { return nu__te_holds(te) ? p->uv_tw : p->uv; }

int nu__hit_tan(const nu_tedge* te, const nu_tefxd* hit) { return nu__te_holds(te) ? hit->tan : hit->tan_tw; }

std::vector<nu__tef_side> nu__tef_sides(nu_tedge* te, const nu_tefxdp* p, int both)
{
  // The sides keep pointers into p, so they must not outlive it.
  std::vector<nu__tef_side> sides{{te, nu__uv_own(te, p)}};
  nu_tedge* tw = te->twin;
  if (tw && (both || nu_face_of_te(tw) == nu_face_of_te(te)))
    sides.push_back({tw, nu__uv_own(tw, p)});
  return sides;
}

bool nu__hit_first(nu_tefxdp* p, nu_face* face, const double* uv)
{
  nu_tefxd* hit = p ? nu_tefxd_find(face, uv, p) : nullptr;
  if (!hit) return false;
  p->fxl = hit;
  return true;
}

bool nu__ff_eval(nu_face* face, const double* uv, nu__ff_part& part, double* N)
{
  part.face = face;
  part.uv = uv;
  double P[4] = {};
  return face && nu_eval_face_1_n(uv[0], uv[1], face, P, part.Su, part.Sv, N) >= 0;
}

int nu__new_vid(int* counter) { return ++*counter; }

int nu__point_vid(nu_tefxdp* p, int* counter)
{
  // Zero means no id yet; storing the new one makes later calls for this point return the same
  // vertex.
  if (p->vid == 0) p->vid = nu__new_vid(counter);
  return p->vid;
}

bool nu__ff_put(const double* P, const double* dir, int kind, int ptype, const nu__ff_part& a, const nu__ff_part& b,
                nu_ffxdh* head, int* status)
{
  nu_ffxd f{};
  f.vid_a = a.vid;
  f.vid_b = b.vid;
  nu_V_copy(P, f.P, 3);
  nu_V_copy(dir, f.dir, 3);
  f.kind = kind;
  f.ptype = ptype;
  f.uv_a[0] = a.uv[0], f.uv_a[1] = a.uv[1];
  f.uv_b[0] = b.uv[0], f.uv_b[1] = b.uv[1];
  // Needs the partials from nu__ff_eval. The record is added only after both directions succeed.
  nu_set_ssx_pdir(dir, a.Su, a.Sv, f.duv_a, status);
  if (*status) return false;
  nu_set_ssx_pdir(dir, b.Su, b.Sv, f.duv_b, status);
  if (*status) return false;
  // With both flipnorms 0 and both on codes 0, rev_a is 0 and rev_b is 1; an on code of -1 swaps
  // either value.
  f.rev_a = (a.face->flipnorm != 0) != (a.on == -1);
  f.rev_b = (b.face->flipnorm == 0) != (b.on == -1);
  f.te_a = a.te;
  f.te_b = b.te;
  f.t_a = a.t;
  f.t_b = b.t;
  f.on_a = a.on;
  f.on_b = b.on;
  nu_ffxd_add(a.face, b.face, nu_bld_ffxd(nullptr, f), &head->first);
  return true;
}

bool nu__te_unit_tangent(nu_tedge* te, double t, double* U)
{
  nu_ob* edge = nu_edge_of_te(te);
  nu_face* face = nu_face_of_te(te);
  if (!edge || !face || edge->id != NU_CURVE_ID) return false;
  // Two reversals cancel: flipnorm 1 with revedge 1 leaves the derivative as it is.
  const int reverse = (face->flipnorm != 0) != (te->revedge != 0);
  double D[3] = {};
  if (nu_edge_dE(reverse, t, reinterpret_cast<nu_curve*>(edge), D) < 0) return false;
  return nu_V_unit_eps(D, U, 3, NU_tol_mach) != 0;
}

bool nu__ff_contact_dirs(nu_face* A, const double* uvA, const double* nA, nu_face* B, const double* uvB,
                         nu__ff_contact& k, int* status)
{
  k.SA = nu_init_spts2(&k.tA);
  k.SB = nu_init_spts2(&k.tB);
  double N[3];
  if (!nu_eval_face_2n(uvA, A, k.SA, N) || !nu_eval_face_2n(uvB, B, k.SB, N)) return false;
  int err = 0;
  // The local err keeps *status untouched unless the directions fail, so callers can tell that
  // from a missing table.
  k.n = nu_dir_xsrf_tan(k.SA, k.SB, k.G, k.H, &err);
  if (err) {
    *status = err;
    return false;
  }
  // D1 and D2 point into k itself, so a copy of k would still refer to the original's arrays.
  const bool same = (A->flipnorm != 0) == (B->flipnorm != 0);
  k.D1 = same ? k.G : k.H;
  k.D2 = same ? k.H : k.G;
  double X[3];
  nu_V_AxB(k.G, k.H, X);
  // Nearly parallel G and H give a cross product near zero, so they count as one branch.
  if (k.n == 2 && std::fabs(nu_v_dot(nA, X, 3)) < NU_tol_ortho) k.n = 1;
  return true;
}
