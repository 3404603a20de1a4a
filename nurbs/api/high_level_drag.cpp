/*
 * Builds a surface by carrying section curves along one or two rails, with u running along the
 * rails and v along the sections. A single section goes straight to buildPiece; several go through
 * sweepSections, which finds where the rails cross them, builds a piece between neighbours and
 * joins the pieces along u. For each piece the Piece class converts the curves to splines on [0,
 * 1], turns them so that their corners match, makes a missing end section or second rail, and
 * forms a Coons patch. Unless that patch is ruled, its interior is then refitted to sections
 * carried by the rail frames, with the boundary held.
 */
#include "nurbs/api/high_level_drag.h"

#include "nurbs/api/high_level_conversions.h"
#include "nurbs/api/high_level_frame.h"
#include "nurbs/api/high_level_queries.h"
#include "nurbs/api/high_level_surfaces.h"
#include "nurbs/cci/tolerant_curve_pairs.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/end_moves.h"
#include "nurbs/curves/knot_compatibility.h"
#include "nurbs/curves/lsq_conditions.h"
#include "nurbs/curves/lsq_equations.h"
#include "nurbs/curves/lsq_system.h"
#include "nurbs/curves/reparametrisation.h"
#include "nurbs/curves/representation.h"
#include "nurbs/curves/spline_chains.h"
#include "nurbs/curves/spline_division.h"
#include "nurbs/curves/surface_conversions.h"
#include "nurbs/project/plane_fits.h"
#include "nurbs/surfaces/boundary_surfaces.h"
#include "nurbs/surfaces/ruled_surfaces.h"
#include "nurbs/surfaces/surface_arithmetic.h"
#include "nurbs/surfaces/surface_array_compat.h"
#include "nurbs/surfaces/surface_degree_elevation.h"
#include "nurbs/surfaces/surface_joining.h"
#include "nurbs/surfaces/surface_reversal.h"
#include "nurbs/surfaces/surface_setups.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace {

using Vec3 = std::array<double, 3>;

// Points of a closed rail through which its plane is fitted.
constexpr int kPlanePoints = 10;
// Turns the radians of atan2 into the degrees in which turnBetween hands angles to nu_rotate.
constexpr double kDegrees = 180.0 / 3.14159265358979323846;

// --- vectors -------------------------------------------------------------------

Vec3 operator-(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 operator+(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3 operator*(double s, const Vec3& a) { return {s * a[0], s * a[1], s * a[2]}; }
double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const Vec3& a) { return std::sqrt(dot(a, a)); }

Vec3 cross(const Vec3& a, const Vec3& b)
{
  Vec3 out{};
  nu_V_AxB(a.data(), b.data(), out.data());
  return out;
}

// a made unit; false (a unchanged) when it is too short for a direction.
bool normalise(Vec3& a)
{
  const double l = norm(a);
  if (l <= NU_tol_machsqrt) return false;
  a = (1.0 / l) * a;
  return true;
}

// The angle in degrees and the axis turning a into b; false when they
// are parallel (no turn needed, or no axis for a half turn).
bool turnBetween(const Vec3& a, const Vec3& b, Vec3* axis, double* degrees)
{
  *axis = cross(a, b);
  // s is |a||b| times the sine of the angle, so the first test below is relative to both lengths,
  // while normalise applies an absolute limit. It is taken before normalise rescales the axis,
  // because atan2 needs the unscaled value. For a = (1,0,0) and b = (0,2,0), s is 2 and the dot
  // product 0, which gives 90 degrees about (0,0,1).
  const double s = norm(*axis);
  if (s <= NU_tol_mach * norm(a) * norm(b) || !normalise(*axis)) return false;
  *degrees = std::atan2(s, dot(a, b)) * kDegrees;
  return true;
}

// --- splines -------------------------------------------------------------------

void dropSpline(nu_spline*& bs)
{
  // The pointer comes by reference and is nulled, so a member dropped early, as in cutTo, is not
  // deleted again by ~Piece.
  if (bs) nu_db_bs(&bs);
  bs = nullptr;
}

nu_spline* splineCopy(const nu_spline* bs) { return as<nu_spline>(nu_copy(O(const_cast<nu_spline*>(bs)))); }

// The caller owns the returned spline. Only a negative status counts as failure here, while
// curveCopy refuses any non-zero one.
nu_spline* convertedSpline(nu_ob* ob)
{
  nu_ob* bs = nullptr;
  if (Nu_convert_to_bs(ob, &bs) < 0 || !bs) {
    nu_delete(&bs);
    return nullptr;
  }
  return as<nu_spline>(bs);
}

// Rails and sections all pass through here, so the rest of Piece can use 0 and 1 for the ends of
// any curve and one parameter s for both rails.
void toUnitDomain(nu_spline* bs)
{
  nu_bs_chv_ln01(bs);
  nu_bs_end_trim(0, 1, bs);
}

void reverseOnUnitDomain(nu_spline* bs)
{
  nu_bs_rev_dir(bs);
  toUnitDomain(bs);
}

// The buffer starts at zero, so a coordinate the evaluator does not write, such as z of a planar
// curve, reads as 0.
Vec3 pointAt(nu_spline* bs, double t)
{
  double P[8] = {};
  nu_eval1_0(t, O(bs), P);
  return {P[0], P[1], P[2]};
}

bool pointAndDerivative(nu_spline* bs, double t, Vec3* P, Vec3* D)
{
  double p[8] = {}, d[8] = {};
  if (nu_eval1_1(t, O(bs), p, d) < 0) return false;
  *P = {p[0], p[1], p[2]};
  *D = {d[0], d[1], d[2]};
  return true;
}

// Corners are matched with the object tolerance, whereas the checks for coinciding ends and
// vanishing chords further down use NU_tol_dist.
bool meets(const Vec3& a, const Vec3& b) { return nu_q_dist(a.data(), b.data(), nu__hl_object_tolerance(), 3) != 0; }

// The part of bs between the parameters (either order); an end is cut only
// when it lies inside the domain by more than NU_tol_knot. bs is replaced.
bool cutTo(nu_spline*& bs, double a, double b)
{
  // The parameters run downwards when the rail runs against the order of the sections. The swap
  // loses that direction, and orient restores it later from the corner points.
  if (b < a) std::swap(a, b);
  double d[2] = {0, 0};
  nu_domain(O(bs), d);
  const double lo = a > d[0] + NU_tol_knot ? a : d[0];
  const double hi = b < d[1] - NU_tol_knot ? b : d[1];
  if (lo == d[0] && hi == d[1]) return true;
  // Equal parameters, or a range outside the domain, leave hi <= lo. bs is then deleted and left
  // null, and the result is false. On the domain [0, 1], a = 0.7 and b = 0.3 keep the part from
  // 0.3 to 0.7.
  nu_spline* part = hi > lo ? nu_bs_trim(lo, hi, bs) : nullptr;
  dropSpline(bs);
  bs = part;
  return part != nullptr;
}

// The distinct knots of a spline (span breaks and both ends).
std::vector<double> breaksOf(nu_spline* bs)
{
  // n spans have n + 1 breaks. A failure gives an empty list, from which samplesOver makes no
  // samples.
  const int n = nu_span_count(O(bs));
  std::vector<double> out(static_cast<std::size_t>(std::max(n, 0) + 1));
  if (n < 1 || nu_span_vector(O(bs), out.data()) < 0) return {};
  return out;
}

// Sample parameters: degree + 1 per span from each span's start, the very
// first left out when skipFirst is set.
std::vector<double> samplesOver(const std::vector<double>& breaks, int degree, bool skipFirst)
{
  std::vector<double> out;
  for (std::size_t i = 0; i + 1 < breaks.size(); ++i)
    for (int j = 0; j <= degree; ++j) {
      if (skipFirst && i == 0 && j == 0) continue;
      // Dividing by degree + 1 leaves out the end of each span, which the next span supplies as
      // its own start; the last break of all is not sampled. Breaks 0, 0.5, 1 with degree 3 give
      // 0, 0.125, 0.25 and so on up to 0.875.
      out.push_back(breaks[i] + j * (breaks[i + 1] - breaks[i]) / (degree + 1));
    }
  return out;
}

// The control points of a spline in order (each the full stored width).
std::vector<double*> controlPoints(nu_spline* bs)
{
  // The pointers lead into the spline's own nodes, so writing through them changes the spline, and
  // they are valid only while it lives. The count n + m ends the walk.
  std::vector<double*> out;
  nu_cnode* c = bs->node0;
  for (int k = 0; c && k < bs->n + bs->m; ++k, c = c->next) out.push_back(c->Pw);
  return out;
}

// A rational spline stores its weight as one more coordinate.
int widthOf(const nu_spline* bs) { return bs->dim + (bs->rat != 0 ? 1 : 0); }

// --- sweep frames --------------------------------------------------------------

struct Frame {
  // P is the origin, X points along the rails, Y across them and Z is normal to both; w is the
  // distance between the rails, or 1 for a single rail. Both ways of building a frame in frameAt
  // give Z = Y x X, and similarity relies on this common handedness to produce a rotation and not
  // a mirror image.
  Vec3 P, X, Y, Z;
  double w = 1;
};

// The affine map carrying frame a onto frame b, scaled by b.w / a.w, as
// rows of a homogeneous 4 x 4 matrix.
std::array<std::array<double, 4>, 4> similarity(const Frame& a, const Frame& b)
{
  // With rails 2 apart at a and 3 apart at b, e is 1.5 and the section grows by that factor in all
  // three directions.
  const double e = b.w / a.w;
  std::array<std::array<double, 4>, 4> m{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) m[i][j] = e * (b.X[i] * a.X[j] + b.Y[i] * a.Y[j] + b.Z[i] * a.Z[j]);
    // The translation is whatever remains after the linear part, so that a.P lands exactly on b.P.
    m[i][3] = b.P[i] - (m[i][0] * a.P[0] + m[i][1] * a.P[1] + m[i][2] * a.P[2]);
  }
  m[3][3] = 1;
  return m;
}

nu_spline* mappedCopy(const nu_spline* bs, const Frame& from, const Frame& to)
{
  nu_spline* c = splineCopy(bs);
  if (!c) return nullptr;
  auto m = similarity(from, to);
  double* rows[4] = {m[0].data(), m[1].data(), m[2].data(), m[3].data()};
  nu_transform(O(c), rows);
  return c;
}

// --- meeting parameters ----------------------------------------------------------

nu_ob* curveCopy(nu_ob* ob)
{
  nu_ob* crv = nullptr;
  if (Nu_convert_to_crv(ob, &crv) != 0) nu_delete(&crv);
  return crv;
}

// The rail's parameter at its first crossing with the section. -1 none;
// -2 the first is an overlap.
int meetingParameter(nu_ob* rail, nu_ob* section, double* t)
{
  nu_ob* r = curveCopy(rail);
  nu_ob* s = curveCopy(section);
  std::vector<nu_ccxd_eps> entries;
  // The rail goes in first, so the s of an entry is the rail's parameter. The search works on
  // converted copies, which are released before the result is looked at.
  const int status = r && s ? nu_x_crv_crv_eps_entries(r, s, 2 * nu__hl_object_tolerance(), entries) : -1;
  nu_delete(&r);
  nu_delete(&s);
  if (status != 0 || entries.empty()) return -1;
  if (entries.front().parallel) return -2;
  *t = entries.front().s;
  return 0;
}

// On a closed rail, meeting parameters at the seam are moved to the end
// that keeps the run of parameters monotone.
void snapAtSeam(nu_ob* rail, double* t, int count)
{
  double d[2] = {0, 0};
  Vec3 a{}, b{};
  if (nu_domain(rail, d) < 0 || Nu_get_start_pt(rail, a.data()) != 0 || Nu_get_end_pt(rail, b.data()) != 0) return;
  if (!nu_q_dist(a.data(), b.data(), NU_tol_dist, 3)) return;
  // The seam tolerance grows with the length of the domain but does not fall below NU_tol_knot.
  const double f = std::max(1.0, d[1] - d[0]) * NU_tol_knot;
  // The direction is read from t[1] and t[2], which are both interior only from four sections on.
  // With three, t[2] is itself the last parameter and may lie at the seam, so the run is taken as
  // upwards.
  const bool downwards = count > 3 && t[2] < t[1];
  double& first = t[0];
  double& last = t[count - 1];
  // On the domain [0, 1] the run 0, 0.7, 0.3, 1 becomes 1, 0.7, 0.3, 0. In the upward case 1, 0.3,
  // 0.7, 0 becomes 0, 0.3, 0.7, 1.
  if (downwards) {
    if (std::fabs(first - d[0]) <= f) first = d[1];
    if (std::fabs(last - d[1]) <= f) last = d[0];
  } else {
    if (std::fabs(first - d[1]) <= f) first = d[0];
    if (std::fabs(last - d[0]) <= f) last = d[1];
  }
}

// --- one piece -------------------------------------------------------------------

struct Range {
  // When this is false the whole rail is used and a and b are ignored. Otherwise they are
  // parameters of the rail as passed in, and a may be larger than b.
  bool given = false;
  double a = 0, b = 0;
};

// The pointers are borrowed. Piece needs R and A, while Q and B may be null; buildPiece swaps the
// pairs to arrange this.
struct PieceRequest {
  nu_ob* R;
  nu_ob* Q;
  Range r, q;
  nu_ob* A;
  nu_ob* B;
};

// The construction of one piece between two sections; owns every curve it
// makes.
class Piece {
public:
  // build can return after any step with some members still null, and this releases whatever
  // exists by then.
  ~Piece()
  {
    for (nu_spline** bs : {&R_, &Q_, &A_, &B_}) dropSpline(*bs);
  }

  // The order of the steps matters: the missing curves are derived from corners that orient has
  // matched, and f0_ and f1_ have to be taken once Q_ is final, because frameAt builds a different
  // frame with a second rail than without. Codes are -2 for sections, -3 for rails, -4 for corners
  // or end frames, -5 for the surface and -1 for a section that could not be carried.
  int build(const PieceRequest& req, nu_surface** out)
  {
    if (const int code = convertRails(req)) return code;
    if (const int code = convertSections(req)) return code;
    if (const int code = orient()) return code;
    if (!B_ && !makeEndSection()) return -2;
    // With both the rail and the section closed, no second rail is made: coonsPatch uses R_ on
    // both sides and the frames come from the rail's plane.
    if (!Q_ && !(rClosed_ && aClosed_))
      if (const int code = makeSecondRail()) return code;
    // sectionAt later blends A_ and B_ control point by control point, so the two need the same
    // layout by then.
    if ((Q_ && nu_bs_compat(R_, Q_) != 0) || nu_bs_compat(A_, B_) != 0) return -5;
    if (!frameAt(0, &f0_) || !frameAt(1, &f1_)) return -4;
    nu_surface* srf = coonsPatch();
    if (!srf) return -5;
    // Degree one in a single span leaves just two rows of control points in that direction, both
    // on the boundary that fit would hold, so there is nothing to fit.
    const bool ruled = (srf->mu == 1 && srf->nu == 1) || (srf->mv == 1 && srf->nv == 1);
    if (!ruled) {
      if (const int code = fit(srf)) {
        nu_db_srf(&srf);
        return code;
      }
    }
    *out = srf;
    return 0;
  }

private:
  int convertRails(const PieceRequest& req)
  {
    R_ = convertedSpline(req.R);
    // The cut comes before toUnitDomain because the range is given in the rail's original
    // parameters.
    if (!R_ || (req.r.given && !cutTo(R_, req.r.a, req.r.b))) return -3;
    toUnitDomain(R_);
    if (req.Q) {
      Q_ = convertedSpline(req.Q);
      if (!Q_ || (req.q.given && !cutTo(Q_, req.q.a, req.q.b))) return -3;
      toUnitDomain(Q_);
    }
    // Closedness is judged after the cut, so a part of a closed rail counts as open and may have
    // an end section.
    rClosed_ = nu_q_bs_clsd(R_) != 0;
    // A lone closed rail has no second rail to show the direction across it, so its frames need
    // the normal of its plane.
    if (!Q_ && rClosed_ && !planeOfRail()) return -3;
    // A closed rail ends where it starts, so the first section is also the last and a different
    // one has no place.
    if (rClosed_ && req.B) return -2;
    return 0;
  }

  bool planeOfRail()
  {
    std::array<Vec3, kPlanePoints> pts{};
    std::array<const double*, kPlanePoints> rows{};
    for (int k = 0; k < kPlanePoints; ++k) {
      // The samples lie at 0, 0.1 up to 0.9; on a closed rail the parameter 1 would only repeat
      // the first point.
      pts[k] = pointAt(R_, static_cast<double>(k) / kPlanePoints);
      rows[k] = pts[k].data();
    }
    Vec3 centroid{};
    int flag = 0;
    nu_plane_pts(kPlanePoints, rows.data(), centroid.data(), normal_.data(), &flag);
    return flag == 0 && normalise(normal_);
  }

  int convertSections(const PieceRequest& req)
  {
    A_ = convertedSpline(req.A);
    if (!A_) return -2;
    toUnitDomain(A_);
    if (req.B) {
      B_ = convertedSpline(req.B);
      if (!B_) return -2;
      toUnitDomain(B_);
    }
    aClosed_ = nu_q_bs_clsd(A_) != 0;
    return 0;
  }

  // R starts at A's start, ends at B's start; Q starts at A's end.
  int orient()
  {
    // The first match wins, so a closed section that meets the rail's start is left as it is. An
    // empty branch means that the curves already run the right way.
    const Vec3 Rs = pointAt(R_, 0), Re = pointAt(R_, 1), As = pointAt(A_, 0), Ae = pointAt(A_, 1);
    if (meets(Rs, As)) {
    } else if (meets(Rs, Ae)) {
      reverseOnUnitDomain(A_);
    } else if (meets(Re, As)) {
      reverseOnUnitDomain(R_);
    } else if (meets(Re, Ae)) {
      reverseOnUnitDomain(A_);
      reverseOnUnitDomain(R_);
    } else {
      return -4;
    }
    if (B_) {
      // The rail's end is evaluated again because R_ may have been reversed above; the ends of A_
      // are read again below for the same reason.
      const Vec3 end = pointAt(R_, 1);
      if (!meets(end, pointAt(B_, 0))) {
        if (!meets(end, pointAt(B_, 1))) return -4;
        reverseOnUnitDomain(B_);
      }
    }
    if (Q_) {
      const Vec3 Qs = pointAt(Q_, 0), Qe = pointAt(Q_, 1), a0 = pointAt(A_, 0), a1 = pointAt(A_, 1);
      if (meets(Qs, a1)) {
      } else if (meets(Qe, a1)) {
        reverseOnUnitDomain(Q_);
      } else if (meets(Qs, a0) || meets(Qe, a0) || !rClosed_) {
        // A second rail that misses the section's end is accepted only beside a closed first rail,
        // and then only if neither of its ends touches the section's start.
        return -4;
      }
    }
    return 0;
  }

  // A carried to the end of the rail: turned with the rail's tangent,
  // moved to the rail's end and, with a second rail, stretched and turned
  // onto its end.
  bool makeEndSection()
  {
    B_ = splineCopy(A_);
    // On a closed rail the end section is simply a copy of the first one.
    if (!B_ || rClosed_) return B_ != nullptr;
    Vec3 P0{}, T0{}, P1{}, T1{};
    if (!pointAndDerivative(R_, 0, &P0, &T0) || !pointAndDerivative(R_, 1, &P1, &T1)) return false;
    const Vec3 a0 = pointAt(A_, 0);
    Vec3 axis{};
    double angle = 0;
    // The pivot a0 is the corner shared with the rail's start, so the turn leaves it in place and
    // the shift below carries it to the rail's end. Parallel tangents need no turn.
    if (turnBetween(T0, T1, &axis, &angle)) nu_rotate(O(B_), a0.data(), axis.data(), angle);
    const Vec3 shift = P1 - a0;
    nu_translate(O(B_), shift.data());
    if (!Q_) return true;
    const Vec3 b0 = pointAt(B_, 0), target = pointAt(Q_, 1);
    const double chord = norm(pointAt(B_, 1) - b0);
    // Without a chord there is neither a scale nor a direction, so a section whose ends coincide
    // is refused here and build returns -2.
    if (chord <= NU_tol_dist) return false;
    // Scaling and turning both keep b0 on the first rail. With a chord of 2 and a target 3 away,
    // the factor is 1.5, after which the turn brings the section's end to the second rail.
    nu_scale(O(B_), b0.data(), norm(target - b0) / chord);
    if (turnBetween(pointAt(B_, 1) - b0, target - b0, &axis, &angle)) nu_rotate(O(B_), b0.data(), axis.data(), angle);
    return true;
  }

  // The second rail is led through this point: the end of an open section, or the middle parameter
  // of a closed one, whose end would fall back on the first rail.
  Vec3 farPoint(nu_spline* section) const { return pointAt(section, aClosed_ ? 0.5 : 1.0); }

  int makeSecondRail()
  {
    // farPoint applies the closedness of A_ to both sections, so an open and a closed one cannot
    // be mixed.
    const bool bClosed = nu_q_dist(pointAt(B_, 0).data(), pointAt(B_, 1).data(), NU_tol_dist, 3) != 0;
    if (bClosed != aClosed_) return -3;
    return rClosed_ ? fitSecondRail() : carrySecondRail();
  }

  // R carried through the sections' far points.
  int carrySecondRail()
  {
    const Vec3 aFar = farPoint(A_), bFar = farPoint(B_);
    const Vec3 r0 = pointAt(R_, 0);
    const double chord = norm(pointAt(R_, 1) - r0);
    Q_ = splineCopy(R_);
    if (!Q_ || chord <= NU_tol_dist) return -3;
    const Vec3 shift = aFar - r0;
    nu_translate(O(Q_), shift.data());
    // A rail chord of 4 with far points 6 apart gives the factor 1.5. The end then has the right
    // distance from aFar, and only a turn about aFar remains.
    nu_scale(O(Q_), aFar.data(), norm(aFar - bFar) / chord);
    const Vec3 end = pointAt(Q_, 1);
    Vec3 axis{};
    double angle = 0;
    if (!nu_q_dist(end.data(), bFar.data(), NU_tol_dist, 3) && turnBetween(end - aFar, bFar - aFar, &axis, &angle))
      nu_rotate(O(Q_), aFar.data(), axis.data(), angle);
    return 0;
  }

  // A closed rail with an open section: the rail moved by the section's
  // chord, fitted so that it keeps that offset in the rail's frame.
  int fitSecondRail()
  {
    const Vec3 D = pointAt(A_, 1) - pointAt(A_, 0);
    Frame start;
    if (!frameAt(0, &start)) return -3;
    // The chord is stored as its components along the axes of the starting frame, so that it can
    // be rebuilt in any later frame and turn with the rail.
    const Vec3 local{dot(D, start.X), dot(D, start.Y), dot(D, start.Z)};
    // Frames of the rail alone while the second one is being fitted.
    nu_spline* q = splineCopy(R_);
    if (!q) return -3;
    nu_translate(O(q), D.data());
    int status = 0;
    nu_mvls* ls = nu_mvls_ob(O(q), 0, &status);
    bool ok = ls && status == 0;
    // All three coordinates of the first and last control points are held, so the fitted rail
    // keeps the ends of the shifted copy and does not open at the seam.
    const int last = q->n + q->m - 1;
    for (int index : {0, last})
      for (int c = 0; ok && c < 3; ++c) {
        const int mxi[2] = {index, c};
        nu_mvls_con_mxi(ls, 0, mxi, &status);
      }
    if (ok) nu_mvls_fix(ls, &status);
    ok = ok && status == 0;
    for (double t : ok ? samplesOver(breaksOf(R_), R_->m, false) : std::vector<double>{}) {
      Frame f;
      if (!frameAt(t, &f)) {
        ok = false;
        break;
      }
      const Vec3 target = f.P + local[0] * f.X + local[1] * f.Y + local[2] * f.Z;
      int skipped = 0;
      nu_mvls_at_pt_s(ls, target.data(), 0, &t, 1.0, &skipped);
    }
    if (ok) nu_mvls_solve(ls, &status);
    int clean = 0;
    if (ls) nu_mvls_db(&ls, &clean);
    // q is still a local at this point and outside the destructor's reach, so a failure has to
    // release it here.
    if (!ok || status != 0) {
      dropSpline(q);
      return -3;
    }
    Q_ = q;
    return 0;
  }

  // The frame of the rails at s; false when it degenerates.
  bool frameAt(double s, Frame* f) const
  {
    Vec3 Pr{}, Dr{};
    if (!pointAndDerivative(R_, s, &Pr, &Dr)) return false;
    // This branch is reached only for a closed rail, for which planeOfRail has already set
    // normal_.
    if (!Q_) {
      f->P = Pr;
      f->X = Dr;
      if (!normalise(f->X)) return false;
      f->Z = normal_ - dot(normal_, f->X) * f->X;
      if (!normalise(f->Z)) return false;
      f->Y = cross(f->X, f->Z);
      f->w = 1;
      return true;
    }
    Vec3 Pq{}, Dq{};
    if (!pointAndDerivative(Q_, s, &Pq, &Dq)) return false;
    // Y points from the first rail to the second and its length becomes the scale w, so the frame
    // fails where the rails touch.
    f->Y = Pq - Pr;
    f->w = norm(f->Y);
    f->P = 0.5 * (Pr + Pq);
    if (!normalise(f->Y)) return false;
    const Vec3 mean = 0.5 * (Dr + Dq);
    // Taking the part along Y out of the mean tangent makes X perpendicular to Y. The frame fails
    // when nothing is left, for example when the two derivatives cancel.
    f->X = mean - dot(mean, f->Y) * f->Y;
    if (!normalise(f->X)) return false;
    f->Z = cross(f->Y, f->X);
    return true;
  }

  // Ruled between the rails plus ruled between the sections minus the
  // bilinear patch of the corners, all on one degree and knot grid.
  nu_surface* coonsPatch() const
  {
    // For a closed section both v boundaries are the same rail, even when Q_ exists; Q_ then only
    // steers the frames.
    nu_spline* rail2 = aClosed_ ? R_ : Q_;
    const Vec3 a0 = pointAt(A_, 0), a1 = pointAt(A_, 1), b0 = pointAt(B_, 0), b1 = pointAt(B_, 1);
    nu_surface* rails = nu_srf_rule(R_, rail2, 0, 1, 1);
    nu_surface* sections = nu_srf_rule(A_, B_, 0, 1, 0);
    nu_surface* corners = nu_srf_bilin(a0.data(), a1.data(), b0.data(), b1.data());
    nu_surface* coons = nullptr;
    if (rails && sections && corners) {
      for (nu_surface* s : {rails, sections, corners}) nu_srf_up_mu_mv(s, R_->m, A_->m);
      // The u knots come from the rails' surface and the v knots from the sections' surface. Once
      // they are passed on, the three control nets correspond and can be added.
      nu_refine_srf_v(sections, rails, NU_tol_knot);
      nu_refine_srf_u(rails, sections, NU_tol_knot);
      nu_refine_srf_u(rails, corners, NU_tol_knot);
      nu_refine_srf_v(sections, corners, NU_tol_knot);
      // At a shared corner each of the three surfaces gives the same point, so the sum minus the
      // bilinear patch is that point again; along an edge the patch cancels the extra straight
      // line.
      nu_surface* sum = nu_srf_merge(rails, sections, 1);
      coons = sum ? nu_srf_merge(sum, corners, 0) : nullptr;
      if (sum) nu_db_srf(&sum);
    }
    for (nu_surface* s : {rails, sections, corners})
      if (s) nu_db_srf(&s);
    return coons;
  }

  // The first section carried to s by the frames, blended towards the
  // second one carried back from the rail's end (open rails only).
  nu_spline* sectionAt(double s, const Frame& f) const
  {
    nu_spline* a = mappedCopy(A_, f0_, f);
    if (!a || rClosed_) return a;
    nu_spline* b = mappedCopy(B_, f1_, f);
    if (!b) {
      dropSpline(a);
      return nullptr;
    }
    // W rises from 0 to 1 with zero slope at both ends, so the blend leaves A_ and reaches B_
    // smoothly. At s = 0.25 it is 0.15625, at s = 0.5 it is 0.5.
    const double W = (3 - 2 * s) * s * s;
    const int width = widthOf(a);
    const std::vector<double*> pa = controlPoints(a), pb = controlPoints(b);
    for (std::size_t k = 0; k < pa.size() && k < pb.size(); ++k)
      for (int c = 0; c < width; ++c) pa[k][c] = (1 - W) * pa[k][c] + W * pb[k][c];
    dropSpline(b);
    return a;
  }

  // Least squares with the four boundaries kept: the carried sections as
  // soft points at (degree + 1)^2 parameters per bispan.
  int fit(nu_surface* srf)
  {
    // sectionAt blends stored coordinates, weight included, so rational sections go into
    // homogeneous form first. This changes A_ and B_ in place, after coonsPatch has used them.
    for (nu_spline* s : {A_, B_})
      if (s->rat == 1) nu_bs_to_hom(s);
    int status = 0;
    nu_mvls* ls = nu_mvls_ob(O(srf), 0, &status);
    if (!ls || status != 0) return -5;
    nu_mvls_con_srf_bnd_1(ls, 0, 1, 1, 1, 1, &status);
    if (status == 0) nu_mvls_fix(ls, &status);
    // From here on failures are kept in code and not returned at once, so that the solver object
    // is released at a single place.
    int code = status == 0 ? 0 : -5;
    std::vector<double> ub, vb;
    if (code == 0) code = surfaceBreaks(srf, &ub, &vb) ? 0 : -5;
    // Leaving out the first sample in both directions keeps the samples off the boundary, which is
    // held anyway. One span of degree 3 gives 0.25, 0.5 and 0.75.
    const std::vector<double> vs = samplesOver(vb, srf->mv, true);
    for (double s : code == 0 ? samplesOver(ub, srf->mu, true) : std::vector<double>{}) {
      Frame f;
      nu_spline* section = frameAt(s, &f) ? sectionAt(s, f) : nullptr;
      if (!section) {
        code = -1;
        break;
      }
      for (double t : vs) {
        double P[8] = {};
        if (nu_eval1_0(t, O(section), P) < 0) continue;
        const double st[2] = {s, t};
        int skipped = 0;
        nu_mvls_at_pt_s(ls, P, 0, st, 1.0, &skipped);
      }
      dropSpline(section);
    }
    if (code == 0) {
      nu_mvls_solve(ls, &status);
      if (status != 0) code = -5;
    }
    int clean = 0;
    nu_mvls_db(&ls, &clean);
    if (code != 0) return code;
    srf->stype = 0;
    // The solve has moved the interior control points, so the form and pole flags are determined
    // again.
    nu_set_formuv(srf);
    nu_set_poleuv(srf);
    return 0;
  }

  static bool surfaceBreaks(nu_surface* srf, std::vector<double>* u, std::vector<double>* v)
  {
    int nu = 0, nv = 0;
    if (nu_span2_count(O(srf), &nu, &nv) < 0 || nu < 1 || nv < 1) return false;
    u->resize(static_cast<std::size_t>(nu + 1));
    v->resize(static_cast<std::size_t>(nv + 1));
    return nu_span2_vector(O(srf), u->data(), v->data()) >= 0;
  }

  // The four curves are owned here and run over [0, 1] once converted. Q_ stays null until a
  // second rail is given or made, and several steps branch on that.
  nu_spline* R_ = nullptr;
  nu_spline* Q_ = nullptr;
  nu_spline* A_ = nullptr;
  nu_spline* B_ = nullptr;
  bool rClosed_ = false;
  bool aClosed_ = false;
  // Unit normal of the rail's plane, set only for a closed rail without a second one.
  Vec3 normal_{};
  // Frames at the start and end of the rails, from which sectionAt carries A_ and B_.
  Frame f0_, f1_;
};

int buildPiece(PieceRequest req, nu_surface** out)
{
  *out = nullptr;
  // At least one rail has to be present, as Nu_constr_srf_drag checks; with both null this swap
  // would recurse without end. Exchanging the rails reverses the direction across them, which the
  // reversal in v undoes.
  if (!req.R) {
    std::swap(req.R, req.Q);
    std::swap(req.r, req.q);
    const int code = buildPiece(req, out);
    if (code == 0) nu_srf_rev_dir_v(*out);
    return code;
  }
  if (!req.A && req.B) {
    // Building from the other end of the rail reverses u, so the finished surface is turned back.
    std::swap(req.A, req.B);
    const int code = buildPiece(req, out);
    if (code == 0) nu_srf_rev_dir_u(*out);
    return code;
  }
  Piece piece;
  return piece.build(req, out);
}

// --- several sections ------------------------------------------------------------

// b appended after a along u on one degree, rational form and v knot
// grid; b is taken over. False (b deleted) when they do not fit.
bool mergeAlongU(nu_surface* a, nu_surface* b)
{
  const int mu = std::max(a->mu, b->mu), mv = std::max(a->mv, b->mv);
  nu_srf_up_mu_mv(a, mu, mv);
  nu_srf_up_mu_mv(b, mu, mv);
  if (a->ratu || a->ratv || b->ratu || b->ratv) {
    nu_srf_to_rat(a);
    nu_srf_to_rat(b);
  }
  // Refining in both directions gives each surface the v knots of the other, which a joint along u
  // needs.
  nu_refine_srf_v(b, a, NU_tol_knot);
  nu_refine_srf_v(a, b, NU_tol_knot);
  if (!nu_srf_srf_chku(a, b)) {
    // a may have been raised and refined by now but is still a usable surface, so sweepSections
    // can return it as a partial result.
    nu_db_srf(&b);
    return false;
  }
  nu_srf_mrg_u(a, &b);
  return true;
}

int meetingParameters(nu_ob* rail, int count, nu_ob** sections, double* t)
{
  // The parameters of a missing rail stay 0 and go unused, because its Range is not marked as
  // given.
  if (!rail) return 0;
  for (int i = 0; i < count; ++i)
    if (const int code = meetingParameter(rail, sections[i], &t[i])) return code;
  if (count > 2) snapAtSeam(rail, t, count);
  return 0;
}

int sweepSections(nu_ob* rail1, nu_ob* rail2, int count, nu_ob** sections, nu_surface** out)
{
  // Both arrays have a fixed size, so count must not exceed kNuDragMaxSections; the caller checks
  // this.
  double t1[kNuDragMaxSections] = {}, t2[kNuDragMaxSections] = {};
  if (const int code = meetingParameters(rail1, count, sections, t1)) return code;
  if (const int code = meetingParameters(rail2, count, sections, t2)) return code;
  nu_surface* acc = nullptr;
  int code = 0;
  for (int i = 0; i + 1 < count; ++i) {
    const PieceRequest req{rail1, rail2, {rail1 != nullptr, t1[i], t1[i + 1]}, {rail2 != nullptr, t2[i], t2[i + 1]},
                           sections[i], sections[i + 1]};
    nu_surface* piece = nullptr;
    int status = buildPiece(req, &piece);
    if (status == 0 && acc && !mergeAlongU(acc, piece)) status = -5;
    if (status != 0) {
      // A failure after the first piece keeps what is already joined and reports 1. If the third
      // of three pieces fails, the result covers the first two.
      code = acc ? 1 : status;
      break;
    }
    if (!acc) acc = piece;
  }
  *out = acc;
  return code;
}

}  // namespace

int Nu_constr_srf_drag(nu_ob* rail1, nu_ob* rail2, int count, nu_ob** sections, nu_ob** result)
{
  if (!result) return -1;
  *result = nullptr;
  if (!sections || count < 1 || count > kNuDragMaxSections) return -2;
  for (int i = 0; i < count; ++i)
    if (!sections[i]) return -2;
  if (!rail1 && !rail2) return -3;
  nu_surface* srf = nullptr;
  // A single section comes with empty ranges, so it is carried along the whole of each rail.
  const int code = count == 1 ? buildPiece({rail1, rail2, {}, {}, sections[0], nullptr}, &srf)
                              : sweepSections(rail1, rail2, count, sections, &srf);
  // Only negative codes are failures; the 1 of a partial sweep still delivers its surface.
  if (code < 0) {
    if (srf) nu_db_srf(&srf);
    return code;
  }
  *result = nu__hl_srf_or_G1_shell(srf);
  if (!*result) return -5;
  return (*result)->id == NU_SURFACE_ID ? code : 0;
}
