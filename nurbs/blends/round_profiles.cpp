// Round profiles: the contact points of a cross-section on both sides of a
// visible edge (ball or distance), its curve, and its ordered insertion
// into the edge's blend definition.

#include "nurbs/blends/round_profiles.h"

#include "nurbs/blends/round_records.h"
#include "nurbs/blends/vec3_ops.h"
#include "nurbs/brep/point_classification.h"
#include "nurbs/cci/curve_surface_intersection.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/circular_arcs.h"
#include "nurbs/curves/hermite_bezier.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/spline_division.h"
#include "nurbs/project/extremal_iterations.h"
#include "nurbs/project/seam_closest_points.h"
#include "nurbs/project/tedge_parameter_maps.h"
#include "nurbs/surfaces/intersection_directions.h"
#include "nurbs/surfaces/procedural_offsets.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace wq_v3;

// The outputs of one profile.
struct Out {
  double* point;
  double* tangent;
  nu_spline** curve;
  nu_face** face0;
  double* uv0;
  double* dir0;
  nu_face** face1;
  double* uv1;
  double* dir1;
  double* normal;

  void clear() const
  {
    for (double* p : {point, tangent, normal})
      if (p) std::memset(p, 0, 3 * sizeof(double));
    for (double* p : {uv0, dir0, uv1, dir1})
      if (p) std::memset(p, 0, 2 * sizeof(double));
    if (curve) *curve = nullptr;
    if (face0) *face0 = nullptr;
    if (face1) *face1 = nullptr;
  }
};

void put2(const double* from, double* to)
{
  if (to) to[0] = from[0], to[1] = from[1];
}

// One side's contact.
struct Contact {
  nu_face* face = nullptr;
  double uv[2] = {};
  V C{}, dir{};
  double pdir[2] = {};
};

// Spine and side directions ---------------------------------------------------

struct Frame {
  V P, T;       // spine point and unit tangent
  V dA, dB;     // unit directions into the faces of side 0 and side 1, normal to T
};

bool spineAt(yh_vis_ed* vis, double t, Frame& f)
{
  double P[3] = {}, D[3] = {};
  if (!vis->spine || nu_eval1_1(t, O(vis->spine), P, D) < 0) return false;
  f.P = wq_v3::of(P);
  f.T = wq_v3::of(D);
  return wq_v3::unit(f.T, NU_tol_mach10);
}

// The image of the pedge's left-hand normal at pedge parameter tp, made
// normal to T and unit.
bool intoFace(nu_tedge* te, double tp, const V& T, V& d)
{
  nu_face* face = nu_face_of_te(te);
  double uv[3] = {}, duv[3] = {}, S[3], Su[3], Sv[3];
  if (!face || !face->srf || !te->pedge || nu_eval1_1(tp, te->pedge, uv, duv) < 0) return false;
  if (nu_eval2_1(uv[0], uv[1], O(face->srf), S, Su, Sv) < 0) return false;
  d = (-duv[1]) * wq_v3::of(Su) + duv[0] * wq_v3::of(Sv);
  d = d - wq_v3::dot(d, T) * T;
  return wq_v3::unit(d, NU_tol_mach10);
}

// The side directions at t from the source tedge covering t.
bool sideDirections(yh_vis_ed* vis, double t, Frame& f)
{
  yh_ori_te* ori = nullptr;
  for (yh_ori_te* o : nu_ring::members(vis->ori))
    if (o->t0 - NU_tol_knot < t && t < o->t1 + NU_tol_knot) {
      ori = o;
      break;
    }
  if (!ori || !ori->tedge || !ori->tedge->twin) return false;
  nu_ob* edge = nu_edge_of_te(ori->tedge);
  double e[2] = {};
  if (!edge || nu_domain(edge, e) != 0) return false;
  const double len = ori->t1 - ori->t0;
  const double c = len > 0 ? std::clamp((t - ori->t0) / len, 0.0, 1.0) : 0.0;
  const double te = ori->sense > 0 ? e[0] + c * (e[1] - e[0]) : e[1] - c * (e[1] - e[0]);
  double tE = 0, tF = 0;
  if (jxw_pedge_t_at_edge_t(ori->tedge, te, &tE, &tF) != 0) return false;
  return intoFace(ori->tedge, tE, f.T, f.dA) && intoFace(ori->tedge->twin, tF, f.T, f.dB);
}

// Contacts -----------------------------------------------------------------------

// The surface's partials at uv and the parameter direction of the 3-D
// direction d there.
bool parameterDirection(nu_surface* srf, const double* uv, const V& d, double* pdir)
{
  double S[3], Su[3], Sv[3];
  if (nu_eval2_1(uv[0], uv[1], O(srf), S, Su, Sv) < 0) return false;
  int status = 0;
  const double D[3] = {d[0], d[1], d[2]};
  nu_set_ssx_pdir(D, Su, Sv, pdir, &status);
  return status == 0;
}

// dir = unit(toward without its component along n), and its parameter
// direction on the contact's surface.
bool finishContact(Contact& c, const V& toward, const V& n)
{
  c.dir = toward - wq_v3::dot(toward, n) * n;
  return wq_v3::unit(c.dir, NU_tol_mach10) && parameterDirection(c.face->srf, c.uv, c.dir, c.pdir);
}

bool regularClosest(nu_face* face, const V& P, double* uv)
{
  const double Q[3] = {P[0], P[1], P[2]};
  return face->srf && jxw_clspt_srf(face->srf, Q, 0, uv) == 0;
}

V surfaceNormal(nu_surface* srf, const double* uv, bool& ok)
{
  double N[3] = {};
  ok = nu_eval2_normal(uv[0], uv[1], O(srf), 1, N) >= 0;
  return wq_v3::of(N);
}

// The ball of signed radii rA, rB between faces A and B, started at uvA,
// uvB in the plane through P normal to T.
bool ball(const Frame& f, double rA, double rB, Contact& a, Contact& b)
{
  nu_surface* offA = nu_srf_prc_off(a.face->srf, a.face->flipnorm ? -rA : rA, 1);
  nu_surface* offB = nu_srf_prc_off(b.face->srf, b.face->flipnorm ? -rB : rB, 1);
  bool ok = offA && offB;
  if (ok) {
    const double P[3] = {f.P[0], f.P[1], f.P[2]}, T[3] = {f.T[0], f.T[1], f.T[2]};
    ok = nu_x_sspl_itr(offA, offB, a.uv, b.uv, P, T, NU_tol_dist) > 0;
  }
  bool okA = false, okB = false;
  V nA{}, nB{};
  if (ok) {
    double SA[3], SB[3];
    ok = nu_eval2_0(a.uv[0], a.uv[1], O(a.face->srf), SA) >= 0 && nu_eval2_0(b.uv[0], b.uv[1], O(b.face->srf), SB) >= 0;
    a.C = wq_v3::of(SA);
    b.C = wq_v3::of(SB);
    nA = surfaceNormal(offA, a.uv, okA);
    nB = surfaceNormal(offB, b.uv, okB);
  }
  ok = ok && okA && okB && finishContact(a, b.C - a.C, nA) && finishContact(b, a.C - b.C, nB);
  nu_ob* oa = O(offA);
  nu_ob* ob = O(offB);
  nu_delete(&oa);
  nu_delete(&ob);
  return ok;
}

// The cross-section from A's contact to B's, by the definition's shape.
nu_spline* crossSection(int shape, const Contact& a, const Contact& b)
{
  const double CA[3] = {a.C[0], a.C[1], a.C[2]}, CB[3] = {b.C[0], b.C[1], b.C[2]};
  if (shape == 0) return nu_bs_line_2pt(CA, CB, 3);
  if (shape != 1) return nullptr;
  const double TA[3] = {a.dir[0], a.dir[1], a.dir[2]}, TB[3] = {b.dir[0], b.dir[1], b.dir[2]};
  nu_spline* pooled = nu_Bez_end_dir(CA, TA, CB, TB, 3);
  if (!pooled) return nullptr;
  nu_spline* own = nu_bs_copy(pooled, nullptr, nullptr);
  nu_Bez_ret(&pooled);
  return own;
}

// Side 1's direction arrives at its contact; the curve joins the two.
int finish(yh_vis_ed* vis, const Frame& f, Contact& a, Contact& b, const Out& out)
{
  b.dir = -1.0 * b.dir;
  b.pdir[0] = -b.pdir[0];
  b.pdir[1] = -b.pdir[1];
  nu_spline* curve = crossSection(vis->bldef->shape, a, b);
  if (out.curve) *out.curve = curve;
  else if (curve) nu_db_bs(&curve);
  wq_v3::put(f.P, out.point);
  wq_v3::put(f.T, out.tangent);
  wq_v3::put(f.T, out.normal);
  if (out.face0) *out.face0 = a.face;
  if (out.face1) *out.face1 = b.face;
  put2(a.uv, out.uv0);
  put2(a.pdir, out.dir0);
  put2(b.uv, out.uv1);
  put2(b.pdir, out.dir1);
  return 0;
}

bool frameAt(yh_vis_ed* vis, double t, Frame& f)
{
  return vis && vis->bldef && spineAt(vis, t, f) && sideDirections(vis, t, f);
}

// Distance profiles ------------------------------------------------------------------

// The first visible face of the ring that the half circle of radius r about
// the spine point, towards d, meets inside the face.
bool distanceContact(const Frame& f, double r, const V& d, yh_vise_f* faces, Contact& c)
{
  const V side = wq_v3::cross(f.T, d);
  const V A = f.P + r * side, M = f.P + r * d, B = f.P - r * side;
  const double P0[3] = {A[0], A[1], A[2]}, P1[3] = {M[0], M[1], M[2]}, P2[3] = {B[0], B[1], B[2]};
  int status = 0;
  nu_curve* arc = nu_crv_carc_3pt(P0, P1, P2, 3, &status);
  if (!arc) return false;
  bool found = false;
  for (yh_vise_f* vf : nu_ring::members(faces)) {
    nu_face* face = vf->face;
    if (!face || !face->srf) continue;
    nu_xcs_header* h = nu_bld_csxh_eps(O(arc), O(face->srf), NU_tol_dist, nullptr);
    int st = 0;
    nu_x_crv_srf_eps(h, &st);
    if (st == 0)
      for (nu_csxd_eps* x : nu_ring::members(h->data)) {
        int code = 0;
        nu_act_pt_face(face, x->uv, NU_tol_dist, &code, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        if (code != 2 && code != 3) continue;  // inside the face, off its boundary
        double S[3];
        bool ok = nu_eval2_0(x->uv[0], x->uv[1], O(face->srf), S) >= 0;
        const V n = surfaceNormal(face->srf, x->uv, ok);
        c.face = face;
        put2(x->uv, c.uv);
        c.C = wq_v3::of(S);
        if (ok && finishContact(c, f.P - c.C, n)) {
          found = true;
          break;
        }
      }
    nu_db_csxh_eps(&h);
    if (found) break;
  }
  nu_db_crv(&arc);
  return found;
}

}  // namespace

int yh_rnd_compute_rad_profil(yh_vis_ed* vis, double t, double value0, double value1, double* point,
                              double* tangent, nu_spline** curve, nu_face** face0, double* uv0, double* dir0,
                              nu_face** face1, double* uv1, double* dir1, double* normal)
{
  const Out out{point, tangent, curve, face0, uv0, dir0, face1, uv1, dir1, normal};
  out.clear();
  Frame f;
  if (!frameAt(vis, t, f)) return 1;
  const double rA = vis->kind == 1 ? value0 : -value0, rB = vis->kind == 1 ? value1 : -value1;
  const double c = wq_v3::dot(f.dA, f.dB);
  if (1 - c * c < NU_tol_mach10) return 1;
  const double s = std::sqrt(1 - c * c);
  const V PA = f.P + ((c * rA + rB) / s) * f.dA, PB = f.P + ((rA + c * rB) / s) * f.dB;
  for (yh_vise_f* fa : nu_ring::members(vis->face0)) {
    Contact a;
    a.face = fa->face;
    double uvA[2] = {};
    if (!a.face || !regularClosest(a.face, PA, uvA)) continue;
    for (yh_vise_f* fb : nu_ring::members(vis->face1)) {
      Contact b;
      b.face = fb->face;
      double uvB[2] = {};
      if (!b.face || !regularClosest(b.face, PB, uvB)) continue;
      put2(uvA, a.uv);
      put2(uvB, b.uv);
      if (ball(f, rA, rB, a, b)) return finish(vis, f, a, b, out);
    }
  }
  return 1;
}

int yh_rnd_compute_dst_profil(yh_vis_ed* vis, double t, double value0, double value1, double* point,
                              double* tangent, nu_spline** curve, nu_face** face0, double* uv0, double* dir0,
                              nu_face** face1, double* uv1, double* dir1, double* normal)
{
  const Out out{point, tangent, curve, face0, uv0, dir0, face1, uv1, dir1, normal};
  out.clear();
  Frame f;
  if (!frameAt(vis, t, f)) return 1;
  Contact a, b;
  if (!distanceContact(f, value0, f.dA, vis->face0, a) || !distanceContact(f, value1, f.dB, vis->face1, b)) return 1;
  return finish(vis, f, a, b, out);
}

int yh_rnd_compute_profil(yh_vis_ed* vis, double t, double value0, double value1, double* point,
                          double* tangent, nu_spline** curve, nu_face** face0, double* uv0, double* dir0,
                          nu_face** face1, double* uv1, double* dir1, double* normal)
{
  const Out out{point, tangent, curve, face0, uv0, dir0, face1, uv1, dir1, normal};
  out.clear();
  if (!vis || !vis->bldef) return 1;
  return vis->bldef->kind != 0
             ? yh_rnd_compute_rad_profil(vis, t, value0, value1, point, tangent, curve, face0, uv0, dir0, face1,
                                         uv1, dir1, normal)
             : yh_rnd_compute_dst_profil(vis, t, value0, value1, point, tangent, curve, face0, uv0, dir0, face1,
                                         uv1, dir1, normal);
}

int yh_rnd_add_profile(yh_vis_ed* vis, double t, double value0, double value1)
{
  yh_bl_def* def = vis ? vis->bldef : nullptr;
  if (!def) return 1;
  yh_profil* position = nullptr;
  yh_profil* p = def->prof;
  for (int k = 0; p && k < def->nprof; ++k, p = p->next) {
    if (std::fabs(t - p->t) < NU_tol_dist) return 2;
    if (!position && t < p->t) position = p;
  }
  if (!position) position = def->prof;
  double point[3], tangent[3], uv0[2], dir0[2], uv1[2], dir1[2], normal[3];
  nu_spline* curve = nullptr;
  nu_face *face0 = nullptr, *face1 = nullptr;
  if (yh_rnd_compute_profil(vis, t, value0, value1, point, tangent, &curve, &face0, uv0, dir0, &face1, uv1, dir1,
                            normal) != 0)
    return 3;
  if (!yh_rnd_bld_profil(position, def, t, point, tangent, value0, value1, curve, face0, uv0, dir0, face1, uv1,
                         dir1, normal)) {
    if (curve) nu_db_bs(&curve);
    return 3;
  }
  yh_rnd_vis_ed_set_varyingProfile(vis);
  return 0;
}
