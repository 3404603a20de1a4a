// Cone face pairs ordered by angle: generator pieces and coaxial circles.

#include "nurbs/brep/cone_face_pairs.h"

#include "nurbs/brep/analytic_pair_data.h"
#include "nurbs/brep/closed_form_segment_fitting.h"
#include "nurbs/brep/edge_face_directions.h"
#include "nurbs/brep/face_pair_points.h"
#include "nurbs/brep/point_classification.h"
#include "nurbs/brep/seam_end_parameters.h"
#include "nurbs/brep/spline_triples.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/face_face_records.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/circular_arcs.h"
#include "nurbs/curves/lines.h"
#include "nurbs/project/point_on_analytic.h"
#include "nurbs/ssi/cone_quadric_curves.h"
#include "nurbs/ssi/generator_frames.h"
#include "nurbs/ssi/sphere_cone_curves.h"
#include "nurbs/core/heap_sort.h"
#include "nurbs/surfaces/analytic_descriptions.h"
#include "nurbs/surfaces/surface_predicates.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;
// One bound serves several quantities: distances of points from surfaces, differences of angles in
// radians, and differences of squared cosines in the choice of case. Changing it shifts all of
// these together.
constexpr double kCaseTol = 1e-7;

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// ---- apex frames -----------------------------------------------------------

struct ApexFrame {
  double apex[3], axis[3], C1[3];
  // Sine of the angle between the axis and a generator; positive whichever way the cone narrows,
  // because apexFrame forms it from r2 and a root.
  double sinAlpha;
};

void apexFrame(const nu_pro_cne* c, ApexFrame* f)
{
  // By similar triangles the radius falls by r1 - r2 over the height h, so it reaches zero a
  // further s beyond C2. With r1 = 2, r2 = 1, h = 3, s is 3 and sinAlpha is 1 / sqrt(10), about
  // 0.316. When r1 < r2, s is negative and the apex lies on the other side of C2. The radii must
  // differ.
  const double s = c->r2 * c->h / (c->r1 - c->r2);
  nu_V_ApbB(c->C2, s, c->axis, f->apex, 3);
  nu_V_copy(c->axis, f->axis, 3);
  nu_V_copy(c->C1, f->C1, 3);
  f->sinAlpha = c->r2 / std::sqrt(s * s + c->r2 * c->r2);
}

// ---- ordering by angle about an axis ---------------------------------------

// Angle about the axis line (origin, unit axis), counter-clockwise about
// the axis, and the position along it.
struct AxisOrder {
  double origin[3], axis[3], e1[3], e2[3];
  AxisOrder(const double* o, const double* a)
  {
    nu_V_copy(o, origin, 3);
    nu_V_copy(a, axis, 3);
    double u[3];
    nu_V_basis_3d(axis, u, e1, e2);  // u is the axis itself
    // e2 is rebuilt from the axis and e1, so that angles grow counter-clockwise about the axis
    // whatever handedness the basis routine gave.
    nu_V_AxB(axis, e1, e2);
  }
  double angle(const double* P) const
  {
    double q[3];
    nu_V_AmB(P, origin, q, 3);
    // The result lies between -pi and pi, so a caller that walks the whole circle has to add the
    // turn itself, as circlePieces does.
    return std::atan2(dot3(q, e2), dot3(q, e1));
  }
  double position(const double* P) const
  {
    double q[3];
    nu_V_AmB(P, origin, q, 3);
    return dot3(q, axis);
  }
};

double angleKey(void* ctx, const double* P) { return static_cast<AxisOrder*>(ctx)->angle(P); }
double positionKey(void* ctx, const double* P) { return static_cast<AxisOrder*>(ctx)->position(P); }

// The pair's points in a table sized from the ring, sorted by angle and,
// within a run of equal angles, by position along the axis.
std::vector<nu_ffxd*> sortedPoints(nu_fAfBxd* pair, AxisOrder& order, bool byPosition)
{
  std::vector<nu_ffxd*> pts;
  nu_ffxd* first = pair->points;
  nu_ffxd* p = first;
  // The points normally form a ring, so the walk ends on returning to the first one; a null link
  // ends it too, and a pair without points gives an empty table.
  if (p) do pts.push_back(p), p = p->next;
    while (p && p != first);
  const int n = static_cast<int>(pts.size());
  nu_xff_sort_pts(pts.data(), angleKey, &order, n);
  if (!byPosition) return pts;
  for (int i = 0; i < n;) {
    // Each point is compared with its predecessor, not with the start of the run. Angles 0.5,
    // 0.50000006 and 0.50000012 therefore make one run, although the outer two differ by more than
    // 1e-7. Sorting that run by position puts the points of one generator in order along it, which
    // generatorPieces relies on when it joins neighbours.
    int j = i + 1;
    while (j < n && order.angle(pts[j]->P) - order.angle(pts[j - 1]->P) < kCaseTol) ++j;
    nu_xff_sort_pts(pts.data() + i, positionKey, &order, j - i);
    i = j;
  }
  return pts;
}

// ---- surface tests -----------------------------------------------------------

// The point on the face's surface within 1e-7 and inside the face: its
// (u, v) in uv.
bool onFace(nu_face* f, const double* P, double* uv, int* status)
{
  // A surface that is neither a cone nor a cylinder leaves found at 0 and counts as a miss.
  const int t = nu_get_srf_type(f->srf);
  int found = 0;
  if (t == NU_CONE) found = nu_pnt_on_cne(f->srf, P, &uv[0], &uv[1], kCaseTol, status);
  else if (t == NU_CYLINDER) found = nu_pnt_on_cyl(f->srf, P, &uv[0], &uv[1], kCaseTol, status);
  // A miss and a failure both give false; callers tell them apart by *status, going on to the next
  // piece after a miss and stopping after a failure.
  if (found <= 0 || *status) return false;
  int on = 0;
  return nu_bnd_active(uv[0], uv[1], f->ob, &on) != 0;
}

// ---- the pieces --------------------------------------------------------------

struct Triples {
  // The list owns its pieces until deliver hands them over, so an early return anywhere drops them
  // through the destructor.
  nu_ffxdl* list = nullptr;
  ~Triples()
  {
    // Undelivered pieces: make them tedges and drop those.
    nu_tedl *a = nullptr, *b = nullptr;
    nu_ffxdl_to_tedl(list, &a, &b);
    nu_db_tedl(&a);
    nu_db_tedl(&b);
  }
  void deliver(bool merge, nu_tedl** tedlA, nu_tedl** tedlB)
  {
    if (merge) list = nu_ffxdl_reorder(list);
    nu_ffxdl_to_tedl(list, tedlA, tedlB);
    // Cleared because the pieces now belong to the caller's lists; otherwise the destructor would
    // convert and drop them a second time.
    list = nullptr;
  }
};

// All three splines of a straight piece run over 0 to L, the length of the 3-D edge, so equal
// parameters mark corresponding points on the edge and in both parameter planes.
nu_spline* lineOn(double L, const double* a, const double* b, int dim) { return nu_bs_line_t2pt(0, L, a, b, dim); }

// The end data of the piece and its triple; false on a status.
bool addTriple(nu_fAfBxd* pair, nu_spline* edge, nu_spline* pa, nu_spline* pb, int vidS, int vidE, Triples& out,
               int* status)
{
  // Takes over the three splines: they go into the list on success and are deleted when a status
  // is set, so callers must not touch them afterwards.
  int start = 0, end = 0, sideA = 0, sideB = 0, tangent = 0;
  if (!nu_xff_spx_data(edge, pair->faceA, pair->faceB, &start, &end, &sideA, &sideB, &tangent, status)) {
    if (*status) {
      nu_db_bs(&edge);
      nu_db_bs(&pa);
      nu_db_bs(&pb);
      return false;
    }
    // No side data without a status is not an error: the piece is kept with both sides 0.
    sideA = sideB = 0;
  }
  nu_ffxdl_add_bs(edge, pa, pb, vidS, vidE, start, end, sideA, sideB, tangent, 0, 0, 0, &out.list);
  return true;
}

// Straight pieces between consecutive sorted points whose middle lies in
// both faces. false on a status.
bool generatorPieces(nu_fAfBxd* pair, AxisOrder& order, Triples& out, int* status)
{
  const std::vector<nu_ffxd*> pts = sortedPoints(pair, order, true);
  // True when both faces have flipnorm set or both have it clear; nu_xff_dir_chk uses it in
  // choosing which of the two points starts the piece.
  const int forward = (pair->faceA->flipnorm != 0) == (pair->faceB->flipnorm != 0);
  // Written as k + 1 < size because size() is unsigned: size() - 1 would wrap round for an empty
  // table. One point alone gives no piece.
  for (size_t k = 0; k + 1 < pts.size(); ++k) {
    double M[3], uvA[2], uvB[2];
    nu_V_mid(pts[k]->P, pts[k + 1]->P, M, 3);
    // The middle point decides for the whole piece. Neighbours in the table may belong to
    // different generators; the middle of such a chord normally lies off the cone, so it is
    // rejected here along with gaps outside a face's boundaries.
    if (!onFace(pair->faceA, M, uvA, status) || !onFace(pair->faceB, M, uvB, status)) {
      if (*status) return false;
      continue;
    }
    nu_ffxd *s = nullptr, *e = nullptr;
    nu_xff_dir_chk(forward, pts[k], pts[k + 1], &s, &e);
    double d[3];
    nu_V_AmB(e->P, s->P, d, 3);
    const double L = std::sqrt(dot3(d, d));
    // Coinciding points, for instance the same place recorded twice, would give an edge of no
    // length.
    if (L < NU_tol_dist) continue;
    if (!addTriple(pair, lineOn(L, s->P, e->P, 3), lineOn(L, s->uv_a, e->uv_a, 2), lineOn(L, s->uv_b, e->uv_b, 2),
                   s->vid_a, e->vid_a, out, status))
      return false;
  }
  return true;
}

// The point's (u, v) on the face's surface and its parameter direction
// along T.
bool endParams(nu_face* f, const double* P, const double* T, double* uv, double* duv, int* status)
{
  // Works on cones only, so circlePieces can be used only when both faces lie on cones.
  if (nu_pnt_on_cne(f->srf, P, &uv[0], &uv[1], kCaseTol, status) <= 0 || *status) return false;
  double S[3], Su[3], Sv[3];
  nu_eval2_1(uv[0], uv[1], O(f->srf), S, Su, Sv);
  int st = 0;
  // Turns the 3-D tangent T into a direction in the parameter plane by means of the partial
  // derivatives Su and Sv.
  nu_set_pdir_ffx(0, T, Su, Sv, duv, &st);
  return true;
}

void splineEnd(nu_spline* bs, int last, double* P, double* T)
{
  const double t = last ? *bs->noden->t : *bs->node0->t;
  double Pt[4] = {}, D[4] = {};
  nu_eval1_1(t, O(bs), Pt, D);
  nu_V_copy(Pt, P, 3);
  nu_V_copy(D, T, 3);
}

// Arcs between consecutive points on the common circle of two coaxial
// cones, the last back to the first. false on a status.
bool circlePieces(nu_fAfBxd* pair, AxisOrder& order, Triples& out, int* status)
{
  std::vector<nu_ffxd*> pts = sortedPoints(pair, order, false);
  if (pts.empty()) return true;
  // The first point is repeated at the end, so that the last arc closes the circle; a single point
  // thus yields one full turn.
  pts.push_back(pts.front());
  double C[3], d[3];
  // The centre is the foot of the first point on the axis, and the radius its distance from there.
  // The other points are taken to lie on the same circle.
  nu_V_ApbB(order.origin, order.position(pts[0]->P), order.axis, C, 3);
  nu_V_AmB(pts[0]->P, C, d, 3);
  const double r = std::sqrt(dot3(d, d));
  const double a0 = order.angle(pts[0]->P);
  auto rel = [&](size_t k) {
    // The repeated first point has to count as a full turn, not as 0, or the closing arc would get
    // a negative sweep. Angles -1, 0.5 and 2 give 0, 1.5, 3 and 6.283, hence sweeps of 1.5, 1.5
    // and 3.283.
    if (k + 1 == pts.size()) return kTwoPi;
    double a = order.angle(pts[k]->P) - a0;
    if (a < 0) a += kTwoPi;
    return a;
  };
  for (size_t k = 0; k + 1 < pts.size(); ++k) {
    const double sweep = rel(k + 1) - rel(k);
    // The sweep times the radius is the arc's length, so this drops arcs between coinciding
    // points.
    if (sweep * r < NU_tol_dist) continue;
    nu_spline* arc = nu_bs_carc_ang_3d(C, order.axis, r, pts[k]->P, 0, sweep);
    if (!arc) continue;
    double M[3], uvA[2], uvB[2], Tm[4] = {};
    // The arc's own middle is tested, not the middle of its chord, which would lie inside the
    // cone.
    nu_eval1_1(0.5 * (*arc->node0->t + *arc->noden->t), O(arc), M, Tm);
    if (!onFace(pair->faceA, M, uvA, status) || !onFace(pair->faceB, M, uvB, status)) {
      nu_db_bs(&arc);
      if (*status) return false;
      continue;
    }
    double P0[3], T0[3], P1[3], T1[3];
    splineEnd(arc, 0, P0, T0);
    splineEnd(arc, 1, P1, T1);
    double a0uv[2], a0d[2], a1uv[2], a1d[2], b0uv[2], b0d[2], b1uv[2], b1d[2];
    if (!endParams(pair->faceA, P0, T0, a0uv, a0d, status) || !endParams(pair->faceA, P1, T1, a1uv, a1d, status) ||
        !endParams(pair->faceB, P0, T0, b0uv, b0d, status) || !endParams(pair->faceB, P1, T1, b1uv, b1d, status)) {
      nu_db_bs(&arc);
      if (*status) return false;
      continue;
    }
    // An end on a surface's seam has two possible parameters. It is moved to the side the arc runs
    // on, using the end directions; otherwise the straight parameter line could run back across
    // the domain.
    nu_srf_uv_fix(pair->faceA->srf, a0uv, a0d, a1uv, a1d);
    nu_srf_uv_fix(pair->faceB->srf, b0uv, b0d, b1uv, b1d);
    const double t0 = *arc->node0->t, t1 = *arc->noden->t;
    if (!addTriple(pair, arc, nu_bs_line_t2pt(t0, t1, a0uv, a1uv, 2), nu_bs_line_t2pt(t0, t1, b0uv, b1uv, 2),
                   pts[k]->vid_a, pts[k + 1]->vid_a, out, status))
      return false;
  }
  return true;
}

// ---- the circle where a sphere touches a cone -----------------------------------

// The circle along which the sphere touches the cone, by the angle of
// the frame (0 along Y, growing towards X): on each generator the foot of
// the sphere's centre.
struct TouchCircle {
  nu_sc_pcrv_dat frame;
  double centre[3];
  double rho;
};

void touchCircleOf(TouchCircle* c)
{
  const nu_sc_pcrv_dat& f = c->frame;
  const double k2 = f.k * f.k;
  // In the plane of the axis a generator is the line radius = k * height. The foot of the centre
  // at height c[2] has height c[2] / (1 + k2) and radius |k| times that. With k = 0.75 and c[2] =
  // 5 these are 3.2 and 2.4, at distance 3 from the centre.
  nu_V_ApbB(f.O, f.c[2] / (1 + k2), f.Z, c->centre, 3);
  c->rho = std::fabs(f.c[2]) * std::fabs(f.k) / (1 + k2);
}

// T is the derivative by the angle, of length rho, not a unit vector. Either output may be null.
// The int result suits nu_xff_edge_data and nu_xff_Vid_calc; touchPoint wraps it for the fitter,
// whose callback returns nothing.
int touchEval(double t, void* ctx, double* P, double* T)
{
  const auto* c = static_cast<const TouchCircle*>(ctx);
  const double co = std::cos(t), si = std::sin(t);
  for (int k = 0; k < 3; ++k) {
    if (P) P[k] = c->centre[k] + c->rho * (co * c->frame.Y[k] + si * c->frame.X[k]);
    if (T) T[k] = c->rho * (-si * c->frame.Y[k] + co * c->frame.X[k]);
  }
  return 0;
}

void touchPoint(double t, void* ctx, double* P, double* T) { touchEval(t, ctx, P, T); }

// The circle's parameters on one face's surface and its parameter direction.
struct TouchSide {
  TouchCircle* ctx;
  nu_surface* srf;
  bool sphere;
};

bool locate(nu_surface* srf, bool sphere, const double* P, double* uv, int* status)
{
  const int found = sphere ? nu_pnt_on_sph(srf, P, &uv[0], &uv[1], kCaseTol, status)
                           : nu_pnt_on_cne(srf, P, &uv[0], &uv[1], kCaseTol, status);
  return found > 0 && !*status;
}

void touchParams(double t, void* data, double* uv, double* duv, int* status)
{
  auto* side = static_cast<TouchSide*>(data);
  double P[3], T[3], S[3], Su[3], Sv[3];
  touchEval(t, side->ctx, P, T);
  if (!locate(side->srf, side->sphere, P, uv, status)) {
    // The fitter notices failure by a nonzero status alone, so a point that is merely not on the
    // surface must be given one too.
    if (!*status) *status = 1;
    return;
  }
  nu_eval2_1(uv[0], uv[1], O(side->srf), S, Su, Sv);
  nu_set_pdir_ffx(0, T, Su, Sv, duv, status);
}

// The circle's point at angle t lies on both surfaces inside both faces.
bool touchActive(TouchCircle* ctx, nu_face* sphere, nu_face* cone, double t, int* status)
{
  double Q[3], uvS[2], uvC[2];
  touchEval(t, ctx, Q, nullptr);
  if (!locate(cone->srf, false, Q, uvC, status) || !locate(sphere->srf, true, Q, uvS, status)) return false;
  int on = 0;
  return nu_bnd_active(uvC[0], uvC[1], cone->ob, &on) != 0 && nu_bnd_active(uvS[0], uvS[1], sphere->ob, &on) != 0;
}

// Distinct knots of a surface, both ways.
int knotCount(nu_surface* srf)
{
  int nu = 0, nv = 0;
  nu_span2_count(O(srf), &nu, &nv);
  // Each direction has one more distinct knot than it has spans: 4 and 1 spans give 5 + 2 = 7.
  // Negative counts are taken as 0.
  return std::max(nu, 0) + std::max(nv, 0) + 2;
}

bool coneData(nu_face* f, ApexFrame* frame, nu_pro_cne** pro, int* status)
{
  if (nu_get_srf_type(f->srf) != NU_CONE) return false;
  *pro = static_cast<nu_pro_cne*>(nu_get_srf_pro(f->srf, status));
  if (*status || !*pro) return false;
  apexFrame(*pro, frame);
  return true;
}

}  // namespace

// Returns 0 when the pair is not one of the special cases handled here, and 1 when it is, even if
// no piece results or *status is set, so the caller must look at *status as well.
int nu_te_cne_cne(nu_fAfBxd* pair, nu_tedl** tedlA, nu_tedl** tedlB, int* status)
{
  if (!pair || !pair->faceA || !pair->faceB || !tedlA || !tedlB || !status) return 0;
  ApexFrame fa{}, fb{};
  nu_pro_cne *ca = nullptr, *cb = nullptr;
  if (!coneData(pair->faceA, &fa, &ca, status) || !coneData(pair->faceB, &fb, &cb, status)) return 0;
  double F[3], E[3];
  nu_V_AmB(fa.apex, fb.apex, F, 3);
  const double lenF = std::sqrt(dot3(F, F));
  int kase = 3;
  if (lenF <= kCaseTol) {
    kase = 1;
  } else {
    nu_V_aA(1 / lenF, F, E, 3);
    const double cb2 = dot3(E, fb.axis), ca2 = dot3(E, fa.axis);
    // A generator makes the half angle with its axis, so its squared cosine is 1 - sinAlpha
    // squared. When the line through both apexes passes this test for both cones, it is a
    // generator of each. For a half angle of 30 degrees the cosine must be about 0.866 in size,
    // with either sign.
    if (std::fabs(1 - fb.sinAlpha * fb.sinAlpha - cb2 * cb2) < kCaseTol &&
        std::fabs(1 - fa.sinAlpha * fa.sinAlpha - ca2 * ca2) < kCaseTol)
      kase = 1;
    else if (std::fabs(std::fabs(ca2) - 1) < kCaseTol && std::fabs(std::fabs(cb2) - 1) < kCaseTol)
      kase = 2;
  }
  if (kase == 3) return 0;
  if (!pair->points) return 1;
  // Along a generator the angle about the axis stays constant, and so does the position along a
  // coaxial circle; the one order therefore serves both cases.
  AxisOrder order(fa.C1, fa.axis);
  Triples out;
  const bool ok = kase == 1 ? generatorPieces(pair, order, out, status) : circlePieces(pair, order, out, status);
  if (ok) out.deliver(true, tedlA, tedlB);
  return 1;
}

int nu_te_cyl_cne(nu_fAfBxd* pair, nu_tedl** tedlA, nu_tedl** tedlB, int* status)
{
  if (!pair || !pair->faceA || !pair->faceB || !tedlA || !tedlB || !status) return 0;
  nu_surface* cone = pair->faceB->srf;
  if (nu_get_srf_type(pair->faceA->srf) != NU_CYLINDER) return 0;
  if (pair->points) {
    nu_ffxd* p = pair->points;
    do {
      // A point at a singular place of the cone's parametrization, where (u, v) does not fix a
      // single parameter, makes the pair unsuitable for straight parameter lines, so it is
      // declined before anything is built.
      if (nu_q_srf_sing_uv(cone, p->uv_b[0], p->uv_b[1]) >= 0) return 0;
      p = p->next;
    } while (p && p != pair->points);
  }
  ApexFrame fb{};
  nu_pro_cne* cb = nullptr;
  if (!coneData(pair->faceB, &fb, &cb, status)) return 0;
  auto* cyl = static_cast<nu_pro_cyl*>(nu_get_srf_pro(pair->faceA->srf, status));
  if (*status || !cyl) return 0;
  if (!nu_cyl_cne_case(fb.apex, fb.axis, cyl->base, cyl->axis, cyl->r, fb.sinAlpha)) return 0;
  if (!pair->points) return 1;
  AxisOrder order(fb.C1, fb.axis);
  Triples out;
  if (generatorPieces(pair, order, out, status)) out.deliver(false, tedlA, tedlB);
  return 1;
}

int nu_te_sph_cne(int* counter, nu_fAfBxd* pair, double tol, nu_tedl** tedlA, nu_tedl** tedlB, int* status)
{
  if (!counter || !pair || !pair->faceA || !pair->faceB || !tedlA || !tedlB || !status) return 0;
  nu_face* A = pair->faceA;
  nu_face* B = pair->faceB;
  if (nu_get_srf_type(A->srf) != NU_SPHERE) return 0;
  nu_xyz_list points, dirs;
  std::vector<int> vids;
  int listed = 0;
  nu_list_PTVid(pair, points, dirs, vids, &listed);
  ApexFrame fb{};
  nu_pro_cne* cb = nullptr;
  if (!coneData(B, &fb, &cb, status)) return 0;
  auto* sph = static_cast<nu_pro_sph*>(nu_get_srf_pro(A->srf, status));
  if (*status || !sph) return 0;
  // The centre on the cone's axis, the sphere touching every generator.
  double q[3], foot[3], off[3];
  nu_V_AmB(sph->ctr, fb.apex, q, 3);
  nu_V_ApbB(fb.apex, dot3(q, fb.axis), fb.axis, foot, 3);
  nu_V_AmB(sph->ctr, foot, off, 3);
  // The centre must lie on the cone's axis, else the sphere could not touch every generator.
  if (std::sqrt(dot3(off, off)) >= NU_tol_dist) return 0;
  const double dr = cb->r1 - cb->r2;
  const double sinAlpha = std::fabs(dr) / std::sqrt(dr * dr + cb->h * cb->h);
  // The distance from a centre on the axis to a generator is its distance from the apex times
  // sinAlpha; it must equal the radius. A centre 5 from the apex with sinAlpha 0.6 needs R = 3.
  if (std::fabs(std::fabs(dot3(q, fb.axis)) * sinAlpha - sph->R) >= 1e-8) return 0;
  TouchCircle circle{};
  nu_sc_pcrv_dat& ctx = circle.frame;
  ctx.srf0 = A->srf;
  ctx.srf1 = B->srf;
  ctx.R = sph->R;
  ctx.k = dr / cb->h;
  double up[3];
  // The axis is reversed so that, for r1 > r2, Z points from the apex into the opening cone and k
  // is positive there.
  nu_V_neg(fb.axis, up, 3);
  nu_V_copy(fb.apex, ctx.O, 3);
  if (!nu_gen_frame(up, ctx.Z, ctx.X, ctx.Y)) return 0;
  nu_gen_world_to_frame(ctx.O, ctx.X, ctx.Y, ctx.Z, sph->ctr, ctx.c);
  ctx.sign = 1;
  touchCircleOf(&circle);
  // Breaks: the knot curves of both surfaces and the pair's own points.
  const int capacity = 4 * (knotCount(A->srf) + knotCount(B->srf));
  // Flat storage, three doubles for each point and two for each parameter pair; the casts below
  // view it as arrays of triples and pairs.
  std::vector<double> knotP(3 * capacity), uvA(2 * capacity), uvB(2 * capacity);
  const int nk = nu_x_ss_knot_crvs(A->srf, B->srf, reinterpret_cast<double(*)[3]>(knotP.data()),
                                   reinterpret_cast<double(*)[2]>(uvA.data()),
                                   reinterpret_cast<double(*)[2]>(uvB.data()), capacity, pair, status);
  if (*status) return 0;
  nu_xyz_list breaks;
  for (int i = 0; i < nk; ++i) breaks.push_back({knotP[3 * i], knotP[3 * i + 1], knotP[3 * i + 2]});
  int nbreaks = nk;
  nu_pts_fAfBxd(pair, breaks, &nbreaks);
  // The extra slots hold what is appended after the break angles, including the closing value
  // below.
  std::vector<double> angle(static_cast<size_t>(nbreaks) + 10);
  int na = 0;
  nu_sph_cne_theta(&ctx, breaks.empty() ? nullptr : breaks[0].data(), nbreaks, angle.data(), &na);
  nu_sph_cne_bnd(&ctx, angle.data(), &na);
  for (int i = 0; i < na; ++i) {
    while (angle[i] < 0) angle[i] += kTwoPi;
    while (angle[i] > kTwoPi) angle[i] -= kTwoPi;
  }
  nu_heap_sort_d(angle.data(), na);
  nu_rem_dup_reals(angle.data(), &na);
  if (na == 0) angle[na++] = 0;
  // Closes the turn unless first and last already lie 2 pi apart. Angles 1 and 4 become 1, 4 and
  // 7.283, giving pieces 1 to 4 and 4 to 7.283; with no breaks at all, 0 and 2 pi give the whole
  // circle.
  if (na == 1 || std::fabs(std::fabs(angle[0] - angle[na - 1]) - kTwoPi) > kCaseTol) angle[na++] = angle[0] + kTwoPi;
  Triples out;
  TouchSide onA{&circle, A->srf, true}, onB{&circle, B->srf, false};
  // The count and the point lists carry over from piece to piece, so that vertex ids can be
  // matched against points already listed.
  int count = listed;
  for (int i = 1; i < na; ++i) {
    const double a = angle[i - 1], b = angle[i];
    if (!touchActive(&circle, A, B, 0.5 * (a + b), status)) {
      if (*status) return 1;
      continue;
    }
    nu_sph_cne_set_theta(a, b);
    if (!touchActive(&circle, A, B, 0.5 * (a + b), status)) {
      if (*status) return 1;
      continue;
    }
    nu_spline *bs3 = nullptr, *bsA = nullptr, *bsB = nullptr;
    // The angles are sorted, so a < b and the fitter runs forwards. It may leave splines behind on
    // failure, which is why the status branch below deletes all three.
    nu_ff_fit_peab(a, b, touchPoint, &circle, touchParams, &onA, touchParams, &onB, &bs3, &bsA, &bsB, A, B, tol, status);
    int start = 0, end = 0, sideA = 0, sideB = 0, tangent = 0;
    if (!*status && !nu_xff_edge_data(a, b, touchEval, &circle, A, B, &start, &end, &sideA, &sideB, &tangent, status))
      sideA = sideB = 0;
    if (*status) {
      nu_db_bs(&bs3);
      nu_db_bs(&bsA);
      nu_db_bs(&bsB);
      return 1;
    }
    int vs = 0, ve = 0;
    nu_xff_Vid_calc(a, b, touchEval, &circle, points, dirs, vids, &count, counter, &vs, &ve);
    // The list takes over the three splines here, and the fit tolerance is recorded with them; the
    // exact straight and circular pieces of addTriple pass 0 instead.
    nu_ffxdl_add_bs(bs3, bsA, bsB, vs, ve, start, end, sideA, sideB, tangent, tol, tol, tol, &out.list);
  }
  out.deliver(true, tedlA, tedlB);
  return 1;
}
