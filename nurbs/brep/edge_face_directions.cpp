/*
 * Decides, at a point where a tedge of face A meets face B, which ends of the intersection
 * branches start there and run into A. The side classes before and after the point, the turn
 * between the incoming and outgoing tedge and the signs of their tangents against the branch
 * direction select a case. Pieces lying on B or along its boundary must in many cases also pass a
 * between test against the face across the tedge. One routine serves crossing surfaces and two
 * serve tangent contact. Their status has to be zero on entry, since a value already there counts
 * as a failure.
 */
#include "nurbs/brep/edge_face_directions.h"

#include "nurbs/brep/face_between_faces.h"
#include "nurbs/cci/vertex_turn.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/tedge_face_records.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"

#include <cmath>

namespace {

constexpr int kSense = 6858;
constexpr int kTransversal = 6866;
constexpr int kTangent1 = 6869;
constexpr int kTangent2 = 6870;

bool reversed(const nu_tedge* te)
{
  nu_face* f = nu_face_of_te(te);
  // The two flags cancel: with both set, or neither, the tedge runs with its edge. A tedge without
  // a face counts as not reversed.
  return f && (f->flipnorm != 0) != (te->revedge != 0);
}

// -- sides: the classes of the pieces before and after the point.
int classIn(nu_tedge* te, const nu_tefxdp* p) { return reversed(te) ? p->fxl->side_a : p->fxl->side_b; }
// Both class readers look at the first face record without a null test, so the point must have
// one.
int classOut(nu_tedge* te, const nu_tefxdp* p) { return reversed(te) ? p->fxl->side_b : p->fxl->side_a; }

// Classes 3 and 4 are neither front nor back; the decision tables treat them as "on".
bool front(int c) { return c == 1 || c == 2; }
bool back(int c) { return c == -1 || c == -2; }

// Of a point record on a tedge: the (u, v) on the tedge's own face and on
// the face across it, chosen by whether the tedge holds its edge.
const double* uvOwn(nu_tedge* te, const nu_tefxdp* p) { return te->edge ? p->uv : p->uv_tw; }
const double* uvAcross(nu_tedge* te, const nu_tefxdp* p) { return te->edge ? p->uv_tw : p->uv; }
// Null for a tedge without a twin. The between tests answer 1 for a null face across, so such a
// tedge limits nothing.
nu_face* across(nu_tedge* te) { return te->twin ? nu_face_of_te(te->twin) : nullptr; }

// The sense of V along face B's boundary tedge through the hit: +1 / -1,
// 0 when it cannot be had.
int senseAlongBoundary(const double* V, const nu_tefxd* hit)
{
  nu_tedge* bte = hit->bte;
  // The record's boundary tedge must belong to the face that was hit; otherwise its direction says
  // nothing about that face's boundary.
  if (!bte || nu_face_of_te(bte) != hit->face) return 0;
  nu_ob* edge = nu_edge_of_te(bte);
  double T[3] = {};
  if (!edge || edge->id != NU_CURVE_ID || nu_eval1_t(hit->bt, edge, T) < 0) return 0;
  if (reversed(bte)) nu_V_aA(-1, T, T, 3);
  const double d = nu_v_dot(V, T, 3);
  // An exactly perpendicular V gives 0, the same answer as a failure, and nu_e_wrt_f then stops
  // with result 1.
  return d > 0 ? 1 : d < 0 ? -1 : 0;
}

// Binds one tedge and its point record to the normals for the transversal between tests. nB is
// writable because between2 negates it for a moment, so it must point to a vector that may change.
struct Transversal {
  int side;
  nu_tedge* te;
  nu_tefxdp* p;
  const double* nA;
  double* nB;
  int* status;

  // The between test of face B's and face A's branch along V across the
  // tedge.
  bool between(const double* V, int flag) const
  {
    nu_tefxd* hit = p->fxl;
    return nu_f_betw_fe_ft(flag, V, nB, nA, hit->face, nu_face_of_te(te), across(te), hit->uv, uvOwn(te, p),
                           uvAcross(te, p), status) != 0;
  }
  // The two-way test with the value s of V along B's boundary.
  bool between2(const double* V, int s) const
  {
    // s is 0 for a piece on B's surface and -1 for one running against B's boundary sense. A piece
    // running with the boundary (+1) is refused.
    if (s != 0 && s != -1) return false;
    if (!between(V, side)) return false;
    // A boundary piece is settled by the first test. Without a face across, the second test would
    // answer 1 as well and reject a V that nothing limits.
    if (s != 0 || !across(te)) return true;
    nu_face* B = p->fxl->face;
    // The flag and the normal are turned together so that they keep describing the same side of B.
    // V is accepted when it is between for B as it stands but not for B turned over; flag 0 keeps
    // a curvature tie from counting as between in this second test. Both changes must be undone
    // before returning, as B belongs to the shell.
    B->flipnorm = !B->flipnorm;
    nu_V_aA(-1, nB, nB, 3);
    const bool also = between(V, 0);
    B->flipnorm = !B->flipnorm;
    nu_V_aA(-1, nB, nB, 3);
    return !also;
  }
};

// The traversal tangent (first derivative) of the tedge at t.
bool traversal(nu_tedge* te, double t, double* T)
{
  nu_ob* edge = nu_edge_of_te(te);
  // Fails for a missing edge, an edge that is no multi-spline curve, or a negative result of the
  // evaluation; T is then not to be used.
  return edge && edge->id == NU_CURVE_ID && nu_edge_dE(reversed(te), t, reinterpret_cast<nu_curve*>(edge), T) >= 0;
}

// The tangent between test across one tedge of a tangent contact; a
// failure is reported with the caller's routine.
struct Tangent {
  int side;
  nu_tedge* te;
  nu_tefxdp* p;
  const double* nA;
  const double* nB;
  nu_snode* DA;
  nu_snode* DB;
  int* status;
  int routine;

  bool between(const double* V) const
  {
    // Once a failure is stored, later tests answer no without evaluating, so one failure does not
    // bring a chain of reports.
    if (*status) return false;
    const int r = nu_f_betw_fe_ft_tan(side, V, nB, nA, p->fxl->face, nu_face_of_te(te), across(te), DB, DA,
                                      uvAcross(te, p), status);
    if (*status) nu_error(routine, 3, 904, 2, status);
    return r != 0;
  }
};

// The sign is 1 here because the transversal test measures its ends against d itself; the tangent
// tests write their signs directly.
void setEnd(nu_ffx_end* e, int on_code = 0) { *e = {1, 1, on_code}; }

// Returns the failure result, so that a caller can report and leave in one statement.
int fail(int step, int* status)
{
  nu_error(kTransversal, step, 904, 2, status);
  return 1;
}

}  // namespace

int nu_at_V_edge(double t, nu_ob* crv)
{
  double d[2] = {};
  if (!crv || nu_domain(crv, d) != 0) return 2;
  // On a domain shorter than twice the tolerance a parameter can satisfy both tests, and the start
  // wins.
  if (t <= d[0] + NU_tol_knot) return -1;
  if (t >= d[1] - NU_tol_knot) return 1;
  return 0;
}

int nu_at_V_tedge(double t, nu_tedge* te)
{
  if (!te) return 2;
  nu_ob* edge = nu_edge_of_te(te);
  return nu_at_V_edge(t, edge ? edge : te->pedge);
}

int nu_set_dir_ffx(const double* a, const double* b, double* dir)
{
  double x[3] = {};
  const int v = nu_V_AxB_ok(a, b, x);
  if (v == 0) {
    int flag = 0;
    // A cross product that cannot be normalised is not returned as a direction; it falls through
    // to the parallel cases below.
    if (nu_V_unit(x, dir, 3, &flag) && flag == 0) return 0;
  }
  dir[0] = dir[1] = dir[2] = 0;
  // The low two bits mark a negligible a or b. Without them the vectors are parallel, and the dot
  // product tells the sense.
  if (v & 3) return 2;
  return nu_v_dot(b, a, 3) > 0 ? 1 : -1;
}

int nu_set_pdir_ffx(int negate, const double* dir, const double* Su, const double* Sv, double* duv, int* status)
{
  if (status) *status = 0;
  const double tol = NU_tol_mach10;
  // The dot products of dir = du Su + dv Sv with Su and Sv give two linear equations, solved here
  // by Cramer's rule. With Su = (1,0,0), Sv = (1,1,0) and dir = (0,1,0): uu = 1, vv = 2, uv = 1, g
  // = 1, so du = -1 and dv = 1, scaled to (-0.707, 0.707).
  const double uu = nu_v_dot(Su, Su, 3), vv = nu_v_dot(Sv, Sv, 3), uv = nu_v_dot(Su, Sv, 3);
  const double g = uu * vv - uv * uv;
  const double Du = nu_v_dot(dir, Su, 3), Dv = nu_v_dot(dir, Sv, 3);
  // The equations cannot be solved when the partials are parallel or one vanishes. The sign of dir
  // along a usable partial then picks an axis direction, Su being tried first.
  if (std::fabs(g) <= tol) {
    if (uu >= tol) {
      duv[0] = Du > 0 ? 1 : -1;
      duv[1] = 0;
    } else if (vv < tol) {
      return 2;
    } else {
      duv[0] = 0;
      duv[1] = Dv > 0 ? 1 : -1;
    }
  } else {
    const double du = Du * vv - Dv * uv, dv = Dv * uu - Du * uv;
    const double c = std::sqrt(du * du + dv * dv);
    // On results 1 and 2 duv is left unwritten.
    if (c < tol) return 1;
    // Division by g is replaced by the scaling to unit length, so just its sign has to be carried
    // over.
    const double s = g < 0 ? -1 : 1;
    duv[0] = s * du / c;
    duv[1] = s * dv / c;
    // Removes rounding noise so that a direction along a parameter line is exactly axis-parallel.
    // Both parts of a unit vector cannot be this small at once, hence the else.
    if (std::fabs(duv[0]) < tol) duv[0] = 0;
    else if (std::fabs(duv[1]) < tol) duv[1] = 0;
  }
  if (negate) {
    duv[0] = -duv[0];
    duv[1] = -duv[1];
  }
  return 0;
}

int nu_e_on_e_dir(const double* V, double t, nu_tedge* te, int* status)
{
  nu_face* f = te ? nu_face_of_te(te) : nullptr;
  nu_ob* edge = te ? nu_edge_of_te(te) : nullptr;
  double D[3] = {};
  if (!f || !edge || edge->id != NU_CURVE_ID ||
      nu_edge_dE(reversed(te), t, reinterpret_cast<nu_curve*>(edge), D) < 0) {
    nu_error(kSense, 1, 904, 2, status);
    return 0;
  }
  // A perpendicular V counts as -1, unlike in senseAlongBoundary, because 0 is kept for failure.
  return nu_v_dot(V, D, 3) > 0 ? 1 : -1;
}

int nu_e_wrt_f(int side, nu_tedge* te_in, nu_tefxdp* p_in, nu_tedge* te_out, nu_tefxdp* p_out, const double* nA,
               const double* nB, nu_ffx_end* Eplus, nu_ffx_end* Eminus, int* status)
{
  int local = 0;
  if (!status) status = &local;
  double d[3] = {};
  // Parallel normals give no crossing direction d, so this test cannot be used there; the tangent
  // tests take their branch directions from the caller instead.
  if (nu_set_dir_ffx(nB, nA, d) != 0) return fail(1, status);
  nu_ob* edgeIn = nu_edge_of_te(te_in);
  if (!edgeIn) return fail(13, status);
  nu_ob* edgeOut = nu_edge_of_te(te_out);
  if (!edgeOut) return fail(14, status);
  double Tin[3] = {}, Tout[3] = {};
  unsigned code = 0;
  const int turn =
      nu_turn_at_V(nA, reversed(te_in), p_in->t, edgeIn, reversed(te_out), p_out->t, edgeOut, Tin, Tout, &code);
  // Result 99 is a failed turn: codes 1 to 4 become steps 3, 5, 7 and 8, and another code is
  // reported as step 2.
  if (turn == 99) {
    static const int steps[5] = {2, 3, 5, 7, 8};
    return fail(code >= 1 && code <= 4 ? steps[code] : 2, status);
  }
  if (turn != -1 && turn != 0 && turn != 1 && turn != 2) return fail(2, status);
  int cin = classIn(te_in, p_in), cout = classOut(te_out, p_out);
  // An undetermined class is treated as lying on B, so the between tests decide about that piece.
  if (cin == 0) cin = 3;
  if (cout == 0) cout = 3;
  if (cin < -2 || cin > 4 || cout < -2 || cout > 4) return fail(10, status);
  *Eplus = {};
  *Eminus = {};
  int sIn = 0, sOut = 0;
  // The sense is looked up for class 4 alone. For the other classes it stays 0, which is how
  // between2 recognises a piece on B's surface.
  if (cin == 4 && (sIn = senseAlongBoundary(Tin, p_in->fxl)) == 0) return 1;
  if (cout == 4 && (sOut = senseAlongBoundary(Tout, p_out->fxl)) == 0) return 1;
  // The between tests flip B's flipnorm and n_B for a moment.
  double nb[3];
  // The copy takes the sign changes of between2 and leaves the caller's normal alone. Both testers
  // share it, so each change must be undone before the other tester runs.
  nu_V_copy(nB, nb, 3);
  const Transversal in{side, te_in, p_in, nA, nb, status}, out{side, te_out, p_out, nA, nb, status};
  // Positive values mean that the tedge runs with the branch direction d, negative ones against
  // it.
  const double inD = nu_v_dot(Tin, d, 3), outD = nu_v_dot(Tout, d, 3);
  const bool onIn = cin == 3 || cin == 4, onOut = cout == 3 || cout == 4;
  // A path that stays in front of B gives both ends or neither. Turn 0 leaves the choice to the
  // tangent, which must run against d.
  if (front(cin) && front(cout)) {
    if (turn == -1 || turn == 2 || (turn == 0 && inD < 0)) {
      setEnd(Eplus);
      setEnd(Eminus);
    }
  } else if (front(cin) && onOut) {
    // A piece leaving in front and then lying on B counts as a crossing when it runs against d.
    // When it runs with d, the end depends on the two-way test and is marked with on_code 1.
    if (outD < 0) {
      setEnd(Eminus);
      if (sOut == -1 && out.between(Tout, side)) setEnd(Eplus, -1);
    } else if (out.between2(Tout, sOut)) {
      setEnd(Eminus, 1);
    }
  } else if (front(cin) && back(cout)) {
    // A plain crossing needs no between test: classes 1 then -1 give E- = {1, 1, 0} and leave E+
    // empty, and the opposite order gives E+ alone.
    setEnd(Eminus);
  } else if (onIn && front(cout)) {
    if (inD <= 0) {
      setEnd(Eplus);
      if (sIn == -1 && in.between(Tin, side)) setEnd(Eminus, -1);
    } else if (in.between2(Tin, sIn)) {
      setEnd(Eplus, 1);
    }
  } else if (onIn && onOut) {
    // With both pieces on B, the incoming tangent alone chooses the kind of test for the two of
    // them. Against d, pieces with sense -1 can give ends with on_code -1; along d, the two-way
    // test gives on_code 1.
    if (inD <= 0) {
      if (sIn == -1 && in.between(Tin, side)) setEnd(Eminus, -1);
      if (sOut == -1 && out.between(Tout, side)) setEnd(Eplus, -1);
    } else {
      if (in.between2(Tin, sIn)) setEnd(Eplus, 1);
      if (out.between2(Tout, sOut)) setEnd(Eminus, 1);
    }
  } else if (onIn && back(cout)) {
    if (inD > 0) {
      setEnd(Eminus);
      if (in.between2(Tin, sIn)) setEnd(Eplus, 1);
    } else if (sIn == -1 && in.between(Tin, side)) {
      setEnd(Eminus, -1);
    }
  } else if (back(cin) && front(cout)) {
    setEnd(Eplus);
  } else if (back(cin) && onOut) {
    if (outD > 0) {
      setEnd(Eplus);
      if (out.between2(Tout, sOut)) setEnd(Eminus, 1);
    } else if (sOut == -1 && out.between(Tout, side)) {
      setEnd(Eplus, -1);
    }
  } else if (back(cin) && back(cout)) {
    // The mirror of the front case with the opposite sign of inD. Both ends exist here, but
    // with_te 0 keeps the tedge out of their records.
    if (turn == -1 || turn == 2 || (turn == 0 && inD > 0)) {
      *Eplus = {1, 0, 0};
      *Eminus = {1, 0, 0};
    }
  }
  // A between test reports through status and merely answers 0, so its failure shows up here. Ends
  // already filled in are then not valid.
  return *status != 0 ? 1 : 0;
}

void nu_e_wrt_f_tan1(int side, nu_tedge* te_in, nu_tefxdp* p_in, nu_tedge* te_out, nu_tefxdp* p_out,
                     const double* D, int s_a, int s_b, const double* nA, const double* nB, nu_snode* DA,
                     nu_snode* DB, nu_ffx_end* Eplus, nu_ffx_end* Eminus, int* status)
{
  int local = 0;
  if (!status) status = &local;
  // Side codes -2 and +2 give I = 1, and +2 and -2 give I = -1. Equal signs give I = 0, and of
  // these just the positive pair sets touching.
  const int I = s_a < 0 && s_b > 0 ? 1 : s_a > 0 && s_b < 0 ? -1 : 0;
  const bool touching = I == 0 && s_a >= 1 && s_b >= 1;
  *Eplus = {};
  *Eminus = {};
  int cin = classIn(te_in, p_in), cout = classOut(te_out, p_out);
  double R[3] = {}, W[3] = {};
  if (!traversal(te_in, p_in->t, R) || !traversal(te_out, p_out->t, W)) {
    nu_error(kTangent1, 4, 904, 2, status);
    return;
  }
  int eIn = 0, eOut = 0;
  if (cin == 4) eIn = nu_e_on_e_dir(R, p_in->fxl->bt, p_in->fxl->bte, status);
  if (cout == 4 && !*status) eOut = nu_e_on_e_dir(W, p_out->fxl->bt, p_out->fxl->bte, status);
  if (*status) {
    nu_error(kTangent1, 4, 904, 2, status);
    return;
  }
  const Tangent in{side, te_in, p_in, nA, nB, DA, DB, status, kTangent1};
  const Tangent out{side, te_out, p_out, nA, nB, DA, DB, status, kTangent1};
  const double RD = nu_v_dot(R, D, 3), WD = nu_v_dot(W, D, 3);
  // Surfaces that only touch give ends solely where a piece lies on B or along its boundary. The
  // sign tells whether that piece runs with D or against it.
  if (I == 0) {
    if (cin >= 3 && ((cin == 4 && eIn == -1) || (cin == 3 && touching)) && in.between(R))
      *Eplus = {RD > 0 ? 1 : -1, 1, 1};
    if (!*status && cout >= 3 && ((cout == 4 && eOut == -1) || (cout == 3 && touching)) && out.between(W))
      *Eminus = {WD > 0 ? 1 : -1, 1, 1};
    return;
  }
  // Done after the touching case has returned, so there an undetermined class gives no end.
  if (cin == 0) cin = 3;
  if (cout == 0) cout = 3;
  if (cin < -2 || cin > 4 || cout < -2 || cout > 4) {
    nu_error(kTangent1, 1, 904, 2, status);
    return;
  }
  auto turn = [&]() {
    unsigned code = 0;
    const int t = nu_turn_at_V(nA, reversed(te_in), p_in->t, nu_edge_of_te(te_in), reversed(te_out), p_out->t,
                               nu_edge_of_te(te_out), nullptr, nullptr, &code);
    if (t == 99) nu_error(kTangent1, 2, 904, 2, status);
    // A failed turn returns 99, which matches none of the conditions below, so no end is set and
    // status carries the failure.
    return t;
  };
  const bool onIn = cin == 3 || cin == 4, onOut = cout == 3 || cout == 4;
  if (back(cin) && back(cout)) {
    double d[3] = {};
    nu_V_AxB(nB, nA, d);
    const int t = turn();
    if (t == -1 || (t == 0 && nu_v_dot(R, d, 3) > 0)) *Eplus = *Eminus = {I, 0, 0};
  } else if (back(cin) && front(cout)) {
    *Eplus = {I, 1, 0};
  } else if (back(cin) && onOut) {
    if (WD * I > 0) {
      *Eplus = {I, 1, 0};
      if ((cout == 3 || eOut == -1) && out.between(W)) *Eminus = {I, 1, 1};
    } else if (eOut == -1 && out.between(W)) {
      *Eplus = {I, 1, -1};
    }
  } else if (front(cin) && back(cout)) {
    *Eminus = {I, 1, 0};
  } else if (front(cin) && onOut) {
    if (WD * I <= 0) {
      *Eminus = {I, 1, 0};
      if (eOut == -1 && out.between(W)) *Eplus = {I, 1, -1};
    } else if ((cout == 3 || eOut == -1) && out.between(W)) {
      *Eminus = {I, 1, 1};
    }
  } else if (front(cin) && front(cout)) {
    const int t = turn();
    if (t == -1 || (t == 0 && RD * I < 0)) *Eplus = *Eminus = {I, 1, 0};
  } else if (onIn) {
    // When both pieces run along a boundary, the sense of the incoming one stands for both.
    const int e = cin == 4 ? eIn : cout == 4 ? eOut : 0;
    if (RD * I <= 0) {
      if (cin == 4 && e == -1 && in.between(R)) *Eminus = {I, 1, -1};
      if (front(cout)) *Eplus = {I, 1, 0};
      else if (onOut && cout == 4 && e == -1 && out.between(W)) *Eplus = {I, 1, -1};
    } else {
      if ((cin == 3 || (cin == 4 && e == -1)) && in.between(R)) *Eplus = {I, 1, 1};
      if (back(cout)) *Eminus = {I, 1, 0};
      else if (onOut && (cout == 3 || (cout == 4 && e == -1)) && out.between(W)) *Eminus = {I, 1, 1};
    }
  } else {
    nu_error(kTangent1, 1, 904, 2, status);
  }
}

namespace {

// b lies counter-clockwise after a and c after b about N.
bool wedge(const double* a, const double* b, const double* N, const double* c)
{
  double x[3];
  // With N = (0,0,1), a = (1,0,0), b = (0,1,0) and c = (-1,0,0), both triple products are 1 and b
  // is inside; with c = (1,0,0) the second is -1 and b is outside. A b along a or c counts as
  // inside, and one on the opposite ray as outside.
  const double t1 = nu_v_dot(N, nu_V_AxB(a, b, x), 3);
  if (std::fabs(t1) < NU_tol_machsqrt) return nu_v_dot(a, b, 3) > 0;
  if (t1 <= 0) return false;
  const double t2 = nu_v_dot(N, nu_V_AxB(b, c, x), 3);
  if (std::fabs(t2) < NU_tol_machsqrt) return nu_v_dot(c, b, 3) > 0;
  return t2 > 0;
}

// A class left undetermined at the end of an edge (or on a tedge without
// edge) is taken as on the face, otherwise as the other side's class.
bool nearEdgeEnd(nu_tedge* te, double t)
{
  nu_ob* edge = nu_edge_of_te(te);
  double d[2] = {};
  // Without a usable domain the point is treated as an edge end, so the class becomes "on".
  if (!edge || nu_domain(edge, d) != 0) return true;
  return std::fabs(t - d[0]) < NU_tol_machsqrt || std::fabs(t - d[1]) < NU_tol_machsqrt;
}

// Leaves on_code as it is, unlike the brace assignments, which replace the whole record.
void put(nu_ffx_end& e, int sign, int with_te) { e.sign = sign, e.with_te = with_te; }

}  // namespace

void nu_e_wrt_f_tan2(int side, nu_tedge* te_in, nu_tefxdp* p_in, nu_tedge* te_out, nu_tefxdp* p_out,
                     const double* D1, const double* D2, const double* nA, const double* nB, nu_snode* DA,
                     nu_snode* DB, nu_ffx_end* R1, nu_ffx_end* R2, int* status)
{
  int local = 0;
  if (!status) status = &local;
  const double tol = NU_tol_dist;
  int cin = classIn(te_in, p_in), cout = classOut(te_out, p_out);
  // Inside an edge, classes 0 and 2 become 2 and 2. The second line already sees the resolved
  // incoming class, and if both are still 0 the test below reports step 1.
  if (cin == 0) cin = nearEdgeEnd(te_in, p_in->t) ? 3 : cout;
  if (cout == 0) cout = nearEdgeEnd(te_out, p_out->t) ? 3 : cin;
  R1[0] = R1[1] = R2[0] = R2[1] = {};
  if (cin < -2 || cin > 4 || cout < -2 || cout > 4 || cin == 0 || cout == 0) {
    nu_error(kTangent2, 1, 904, 2, status);
    return;
  }
  double R[3] = {}, W[3] = {}, S[3], S2[3];
  if (!traversal(te_in, p_in->t, R) || !traversal(te_out, p_out->t, W)) {
    nu_error(kTangent2, 4, 904, 2, status);
    return;
  }
  // S and S2 lie in the tangent plane, a quarter turn counter-clockwise about nA from the incoming
  // and the outgoing tangent. A branch direction with no component along them is parallel to the
  // tedge.
  nu_V_AxB(nA, R, S);
  nu_V_AxB(nA, W, S2);
  int eOut = 0, e = 0;
  if (cout == 4) eOut = nu_e_on_e_dir(W, p_out->fxl->bt, p_out->fxl->bte, status);
  if (!*status && (cin == 3 || cin == 4)) {
    // A piece on B's surface has no boundary sense of its own and borrows the outgoing one, which
    // is 0 unless that piece is of class 4.
    if (cin == 4) e = nu_e_on_e_dir(R, p_in->fxl->bt, p_in->fxl->bte, status);
    else e = eOut;
  }
  if (*status) {
    nu_error(kTangent2, 4, 904, 2, status);
    return;
  }
  const Tangent in{side, te_in, p_in, nA, nB, DA, DB, status, kTangent2};
  const Tangent out{side, te_out, p_out, nA, nB, DA, DB, status, kTangent2};
  bool turnFailed = false;
  auto turn = [&]() {
    unsigned code = 0;
    const int t = nu_turn_at_V(nA, reversed(te_in), p_in->t, nu_edge_of_te(te_in), reversed(te_out), p_out->t,
                               nu_edge_of_te(te_out), nullptr, nullptr, &code);
    if (t == 99) {
      // The callers must test this flag and leave, since 99 would otherwise pass as a positive
      // turn in the comparisons below.
      turnFailed = true;
      nu_error(kTangent2, 2, 904, 2, status);
    }
    return t;
  };
  nu_ffx_end &r1a = R1[0], &r1b = R1[1], &r2a = R2[0], &r2b = R2[1];
  const double SD1 = nu_v_dot(S, D1, 3), RD1 = nu_v_dot(R, D1, 3);
  const bool outOn = cout == 3 || eOut == -1;
  if (front(cin) || back(cin)) {
    int s1;
    // Orients D1 so that U = s1 D1 points away from S. When D1 runs along the tedge this cannot
    // decide; U then follows the traversal for a piece behind B and opposes it for one in front.
    if (std::fabs(SD1) >= tol) s1 = SD1 < 0 ? 1 : -1;
    else if (back(cin)) s1 = RD1 >= 0 ? 1 : -1;
    else s1 = RD1 > 0 ? -1 : 1;
    double U[3], X[3], nU[3], mU[3];
    nu_V_aA(s1, D1, U, 3);
    nu_V_AxB(nA, U, nU);
    const double q = nu_v_dot(D2, nU, 3);
    // Orients D2 so that X = s2 D2 lies counter-clockwise of U about nA. With nA = (0,0,1), U =
    // (1,0,0) and D2 = (0.6,-0.8,0), q is -0.8 and X becomes (-0.6,0.8,0). A D2 parallel to U is
    // turned to oppose it.
    const int s2 = std::fabs(q) >= tol ? (q >= 0 ? 1 : -1) : (nu_v_dot(U, D2, 3) < 0 ? 1 : -1);
    nu_V_aA(s2, D2, X, 3);
    nu_V_aA(-1, U, mU, 3);
    // f near zero means that the outgoing tedge runs along the second branch, and SU near zero
    // that the incoming one runs along the first.
    const double f = nu_v_dot(S2, X, 3), SU = std::fabs(nu_v_dot(S, U, 3));
    if (back(cin) && back(cout)) {
      const int t = turn();
      if (turnFailed) return;
      // A straight passage, or a W inside the sector from U to X, leaves one end of each branch.
      // Outside it, a negative turn gives both ends of both branches and a positive turn gives
      // none.
      if (t == 0 || wedge(U, W, nA, X)) {
        r1a.sign = s1, r2a.sign = s2;
      } else if (t < 0) {
        r1a.sign = s1, r1b.sign = -s1, r2a.sign = s2, r2b.sign = -s2;
      }
    } else if (back(cin) && front(cout)) {
      const int t = turn();
      if (turnFailed) return;
      if (t > 0 || (t == 0 && SU >= tol)) {
        put(r1a, s1, 1);
      } else {
        r1a.sign = s1, r2a.sign = s2;
        put(r1b, -s1, 1);
      }
    } else if (back(cin)) {
      const double WU = nu_v_dot(W, U, 3);
      if (std::fabs(f) >= tol && WU < 0) {
        if (eOut == -1 && out.between(W)) r1a = {s1, 1, -1};
      } else if (std::fabs(f) >= tol) {
        r1a.sign = s1, r2a.sign = s2;
        if (eOut == -1 && out.between(W)) r1b = {-s1, 1, -1};
      } else if (nu_v_dot(W, D2, 3) > 0) {
        put(r1a, s1, 1);
        if (outOn && out.between(W)) r2a.sign = s2, r2a.on_code = 1, r2b.with_te = 1;
      } else {
        r1a.sign = s1, r2a.sign = s2;
        put(r1b, -s1, 1);
        if (outOn && out.between(W)) r2b.sign = -s2, r2b.with_te = 1, r2a.on_code = 1;
      }
    } else if (back(cout)) {
      put(r2a, -s2, 1);
      const int t = turn();
      if (turnFailed) return;
      if (t < 0 || (t == 0 && SU >= tol)) r1b.sign = s1, r2b.sign = s2;
    } else if (front(cout)) {
      const int t = turn();
      if (turnFailed) return;
      // The sector here runs from X to -U. Inside it, or on a straight passage, each branch gets
      // one end; outside it a negative turn gives four ends and a positive turn none.
      if (t != 0 && !wedge(X, W, nA, mU)) {
        if (t < 0) {
          put(r1a, -s1, 1);
          r1b.sign = s1;
          put(r2a, -s2, 1);
          r2b.sign = s2;
        }
      } else {
        put(r2a, -s2, 1);
        put(r1b, s1, 1);
      }
    } else {
      int t = turn();
      if (turnFailed) return;
      // A straight passage is sorted into the other two cases: it counts as a negative turn when
      // the first branch crosses the tedge and as a positive one when it runs along it.
      if (t == 0) t = SU >= tol ? -1 : 1;
      if (t < 0) {
        put(r2a, -s2, 1);
        put(r1b, s1, 1);
        if (std::fabs(f) >= tol) {
          // Takes back the with_te that put set just above, so the order of these statements
          // matters.
          r2b.sign = s2, r1b.with_te = 0;
          if (eOut == -1 && out.between(W)) r1a.sign = -s1, r1a.on_code = -1;
        } else if (outOn && out.between(W)) {
          r2b.sign = s2, r1b.with_te = 0, r2b.on_code = 1;
        }
      } else if (std::fabs(f) < tol) {
        if (outOn && out.between(W)) r2a = {-s2, 1, 1};
      } else {
        put(r2a, -s2, 1);
        if (eOut == -1 && out.between(W)) r1b = {s1, 1, -1};
      }
    }
    return;
  }
  // The piece coming in lies on B or along its boundary.
  const bool along = std::fabs(SD1) < tol;
  // If D1 runs along the tedge, s1 D1 opposes the traversal and s2 D2 points away from S.
  // Otherwise s1 D1 points away from S and s2 D2 follows the traversal.
  const int s1 = along ? (RD1 <= 0 ? 1 : -1) : (SD1 <= 0 ? 1 : -1);
  const int s2 = along ? (nu_v_dot(S, D2, 3) > 0 ? -1 : 1) : (nu_v_dot(R, D2, 3) >= 0 ? 1 : -1);
  // Uses e, not eOut, so an incoming boundary piece also decides for an outgoing one.
  const bool outOnE = cout == 3 || (cout == 4 && e == -1), outAlongE = cout == 4 && e == -1;
  if (along) {
    if ((cin == 3 || (cin == 4 && e == -1)) && in.between(R)) r1a = {-s1, 1, 1};
    const int t = turn();
    if (turnFailed) return;
    if (back(cout)) {
      put(r2a, -s2, 1);
      if (t < 0) r1a.sign = s1, r2a.sign = s2;
    } else if (front(cout)) {
      if (t <= 0) {
        put(r2a, -s2, 1);
        put(r1b, s1, 1);
      }
    } else if (t > 0) {
      if (outOnE && out.between(W)) r2a = {-s2, 1, 1};
    } else if (t == 0) {
      put(r2a, -s2, 1);
      if (outAlongE && out.between(W)) r1b = {s1, 1, -1};
    } else {
      put(r2a, -s2, 1);
      put(r1b, s1, 1);
      if (outOnE && out.between(W)) r2b = {-s2, 1, 1};
    }
  } else {
    if (cin == 4 && e == -1 && in.between(R)) r2a = {-s2, 1, -1};
    const int t = turn();
    if (turnFailed) return;
    if (back(cout)) {
      if (t <= 0) r1b.sign = s1, r2b.sign = s2;
    } else if (front(cout)) {
      r1b.sign = s1;
      if (t < 0) r2b.sign = s2, r1a.sign = -s1;
      else r1b.with_te = 1;
    } else if (t > 0) {
      if (outAlongE && out.between(W)) r1b = {s1, 1, -1};
    } else if (t == 0) {
      put(r1b, s1, 1);
      if (outOnE && out.between(W)) r2b = {s2, 1, 1};
    } else {
      r1b.sign = s1, r2b.sign = s2;
      if (outAlongE && out.between(W)) r1b = {-s1, 1, -1};
    }
  }
}
