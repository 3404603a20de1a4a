#include "nurbs/blends/variable_fillet_rails.h"

#include "nurbs/blends/variable_fillet_records.h"
#include "nurbs/brep/curves_onto_faces.h"
#include "nurbs/brep/shell_building.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/face_face_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/spline_division.h"
#include "nurbs/project/pushforward.h"
#include "nurbs/project/seam_closest_points.h"
#include "nurbs/surfaces/iso_curves.h"
#include "nurbs/surfaces/surface_parameters.h"

#include <algorithm>
#include <cmath>

namespace {

// ---- laying the edge on a side object -------------------------------------

// A new curve holding a copy of a one-parameter object (a curve or a
// spline); null for anything else.
nu_curve* curveCopy(nu_ob* ob)
{
  if (!ob) return nullptr;
  if (ob->id == NU_CURVE_ID) return nu_crv_copy(reinterpret_cast<nu_curve*>(ob), nullptr);
  if (ob->id == NU_SPLINE_ID) return nu_crv_bs(nu_bs_copy(reinterpret_cast<nu_spline*>(ob), nullptr, nullptr));
  return nullptr;
}

double dist3(const double* a, const double* b)
{
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The fillet's u of the point of the fillet surface closest to P; false
// when the search fails.
bool filletU(nu_surface* fillet, const double* P, double* u)
{
  double uv[2] = {};
  if (jxw_clspt_srf(fillet, P, 0, uv) < 0) return false;
  *u = uv[0];
  return true;
}

// One side object seen as a face: the object itself, or a face bounded by
// the surface's whole domain that lends the surface only while it lives.
class SideFace {
public:
  explicit SideFace(nu_ob* obj)
  {
    nu_surface* srf = nullptr;
    wq_vfi_obj_get_fsrf(obj, 1, &face_, &srf);
    if (!face_ && srf) face_ = temporary_ = nu_face_srf(srf);
  }
  ~SideFace()
  {
    if (!temporary_) return;
    temporary_->srf = nullptr;
    nu_db_face(&temporary_);
  }
  SideFace(const SideFace&) = delete;
  SideFace& operator=(const SideFace&) = delete;
  nu_face* face() const { return face_; }

private:
  nu_face* face_ = nullptr;
  nu_face* temporary_ = nullptr;
};

struct EdgeOfFillet {
  nu_surface* fillet;
  nu_curve* curve;  // the iso-curve at v_e
  double ve;
  int side;  // 0 side A, 1 side B
  bool closed;
  nu_srf_box dom;
};

// 1 when the piece's pcurve, turned to its left and mapped onto the object's
// surface, leads away from the fillet at its edge, else 0.
int senseOfPiece(const EdgeOfFillet& e, nu_surface* objSrf, nu_ob* pcurve, double t)
{
  double uv[3] = {}, duv[3] = {}, S[3] = {}, Su[3] = {}, Sv[3] = {}, F[3] = {}, Fu[3] = {}, Fv[3] = {};
  if (nu_eval1_1(t, pcurve, uv, duv) < 0 || nu_eval2_1(uv[0], uv[1], O(objSrf), S, Su, Sv) < 0 ||
      nu_eval2_1(t, e.ve, O(e.fillet), F, Fu, Fv) < 0)
    return 0;
  const double away = e.side == 0 ? -1.0 : 1.0;
  double dot = 0;
  for (int k = 0; k < 3; ++k) dot += (-duv[1] * Su[k] + duv[0] * Sv[k]) * away * Fv[k];
  return dot > 0 ? 1 : 0;
}

// The rail of one piece, or null when the piece is not on the fillet or
// cannot be cut out of the edge.
wq_vfi_rail_rec* railOfPiece(const EdgeOfFillet& e, nu_ob* obj, nu_surface* objSrf, nu_tedge* piece,
                             wq_vfi_rail_rec* last, double tol)
{
  nu_ob* edge3 = piece ? piece->edge : nullptr;
  double d[2] = {};
  if (!edge3 || !piece->pedge || nu_domain(edge3, d) != 0) return nullptr;
  const double t = 0.5 * (d[0] + d[1]);
  double M[4] = {}, uv[2] = {}, F[4] = {};
  if (nu_eval1_0(t, edge3, M) < 0 || jxw_clspt_srf(e.fillet, M, 0, uv) < 0 ||
      nu_eval2_0(uv[0], uv[1], O(e.fillet), F) < 0 || dist3(F, M) > 5 * tol)
    return nullptr;
  const int sense = senseOfPiece(e, objSrf, piece->pedge, t);
  double s0 = d[0], s1 = d[1];
  if (!e.closed) {
    double P[4] = {};
    if (s0 > e.dom.u0 + NU_tol_knot && nu_eval1_0(d[0], edge3, P) >= 0) filletU(e.fillet, P, &s0);
    if (s1 < e.dom.u1 - NU_tol_knot && nu_evalb1_0(d[1], edge3, P) >= 0) filletU(e.fillet, P, &s1);
  }
  if (!(s1 - s0 > NU_tol_knot)) return nullptr;
  nu_curve* pcurve = curveCopy(piece->pedge);
  nu_curve* rail = nu_crv_trim(e.curve, s0, s1);
  if (!pcurve || !rail) {
    nu_db_crv(&pcurve);
    nu_db_crv(&rail);
    return nullptr;
  }
  nu_crv_chv_ln(rail, s0, s1);
  nu_crv_chv_ln(pcurve, s0, s1);
  return wq_vfi_rail_bld(last, obj, rail, pcurve, sense);
}

// ---- the trimming ring ------------------------------------------------------

// [lo, hi] of the union of the rails' edge domains; false for an empty
// union.
bool railRange(wq_vfi_rail_rec* rails, double* lo, double* hi)
{
  *lo = 1e300;
  *hi = -1e300;
  for (wq_vfi_rail_rec* r : nu_ring::members(rails)) {
    double d[2];
    if (!r->edge || nu_dom_def_crv(r->edge, d) != 0) continue;
    *lo = std::min(*lo, d[0]);
    *hi = std::max(*hi, d[1]);
  }
  return *lo <= *hi;
}

// The iso-curve at v of the fillet, cut to [a, b] when that stops short of
// the u domain.
nu_curve* sideEdge(nu_surface* srf, const nu_srf_box& dom, double v, double a, double b)
{
  nu_curve* c = nu_crv_srf_v(v, srf, nullptr);
  if (!c || !(a > dom.u0 + NU_tol_knot || b < dom.u1 - NU_tol_knot)) return c;
  nu_curve* cut = nu_crv_trim(c, a, b);
  nu_db_crv(&c);
  return cut;
}

// A tedge whose pcurve is the straight line p -> q over [t0, t1] in the
// fillet's parameters and whose 3-D edge is the given one (taken over) or,
// with push set, the line pushed forward onto the surface. Null when a
// curve is missing or cannot be made.
nu_tedge* ringTedge(nu_surface* srf, nu_curve* edge, bool push, const double* p, const double* q, double t0,
                    double t1, double etol)
{
  nu_curve* pcurve = nu_crv_line_t2pt(t0, t1, p, q, 2);
  if (pcurve && push) {
    nu_spline* bs = nullptr;
    if (jxw_pushforward(O(pcurve), srf, t0, nullptr, nullptr, t1, nullptr, nullptr, std::max(etol, NU_tol_dist), 20,
                        &bs) >= 0 && bs)
      edge = nu_crv_bs(bs);
  }
  if (!pcurve || !edge) {
    nu_db_crv(&pcurve);
    nu_db_crv(&edge);
    return nullptr;
  }
  return nu_bld_te(nullptr, nullptr, nullptr, O(edge), etol, 0, -1, 1, O(pcurve), etol, nullptr);
}

}  // namespace

wq_vfi_rail_rec* wq_vfi_rail(int side, nu_surface* surface, wq_vfi_ve* head, double tol, int* status)
{
  if (status) *status = 0;
  if (!surface || !head) return nullptr;
  EdgeOfFillet e{surface, nullptr, 0, side == 0 ? 0 : 1, false, nu_srf_domain(surface)};
  e.ve = e.side == 0 ? e.dom.v0 : e.dom.v1;
  nu_spline* iso = nu_bs_srf_v(e.ve, surface, nullptr);
  if (!iso) return nullptr;
  e.curve = nu_crv_bs(iso);
  e.closed = nu_get_form_crv(e.curve) > 0;
  wq_vfi_rail_rec *first = nullptr, *last = nullptr;
  nu_ob* previous = nullptr;
  bool atHead = true;
  for (wq_vfi_ve* ve : nu_ring::members(head)) {
    nu_ob* obj = e.side == 0 ? ve->obj_a : ve->obj_b;
    const bool repeated = !atHead && obj == previous;
    atHead = false;
    previous = obj;
    if (repeated) continue;
    SideFace side_face(obj);
    nu_face* face = side_face.face();
    if (!face) continue;
    int error = 0;
    nu_tedl* pieces = nu_pcrv_or_crv_to_tedls(face, nullptr, e.curve, tol, 1, &error);
    for (nu_tedl* piece : nu_ring::members(pieces))
      if (wq_vfi_rail_rec* rail = railOfPiece(e, obj, face->srf, piece->tedge, last, tol)) {
        last = rail;
        if (!first) first = rail;
      }
    nu_db_tedl(&pieces);
  }
  nu_db_crv(&e.curve);
  return first;
}

nu_face* wq_vfi_trim(nu_surface* surface, wq_vfi_rail_rec* rails_a, wq_vfi_rail_rec* rails_b, double tol,
                     int* status)
{
  int local = 0;
  int* st = status ? status : &local;
  *st = -1;
  double a0, a1, b0, b1;
  if (!surface || !rails_a || !rails_b || !railRange(rails_a, &a0, &a1) || !railRange(rails_b, &b0, &b1))
    return nullptr;
  const nu_srf_box dom = nu_srf_domain(surface);
  const double A0[2] = {a0, dom.v0}, A1[2] = {a1, dom.v0}, B0[2] = {b0, dom.v1}, B1[2] = {b1, dom.v1};
  nu_curve* sideB = sideEdge(surface, dom, dom.v1, b0, b1);
  if (sideB) nu_crv_rev_dir(sideB);
  double rb[2] = {-b1, -b0};
  if (sideB) nu_dom_def_crv(sideB, rb);
  nu_tedge* ring[4] = {
      ringTedge(surface, sideEdge(surface, dom, dom.v0, a0, a1), false, A0, A1, a0, a1, 0),
      ringTedge(surface, nullptr, true, A1, B1, dom.v0, dom.v1, tol),
      ringTedge(surface, sideB, false, B1, B0, rb[0], rb[1], 0),
      ringTedge(surface, nullptr, true, B0, A0, dom.v0, dom.v1, tol),
  };
  nu_tedge* first = nullptr;
  bool complete = true;
  for (nu_tedge* te : ring) complete = complete && te;
  for (nu_tedge* te : ring)
    if (te) nu_ring::appendToRing(first, te);
  if (!complete) {
    nu_db_te_l(first);
    return nullptr;
  }
  nu_face* face = nu_bld_face(nullptr, nullptr, nullptr, surface, 0, 0, nu_bld_bnd(nullptr, nullptr, nullptr, 0, first));
  nu_boxdel(O(face));
  nu_box(O(face));
  *st = 0;
  return face;
}
