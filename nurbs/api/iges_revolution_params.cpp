#include "nurbs/api/iges_revolution_params.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/spline.h"
#include "nurbs/api/high_level_frame.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/cubic_interpolation.h"
#include "nurbs/curves/degree_change.h"
#include "nurbs/core/point_records.h"
#include "nurbs/curves/spline_division.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/surface.h"
#include "nurbs/surfaces/surface_eval.h"
#include "nurbs/surfaces/surface_parameters.h"

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <vector>

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

using Point = std::array<double, 3>;
using IsoLine = std::function<Point(double)>;

Point minus(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Point cross(const Point& a, const Point& b)
{
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double norm(const Point& a) { return std::sqrt(dot(a, a)); }

// How far along an iso-line the point at w lies, from its start at w0:
// the distance for a straight line, the turn about the circle's centre for
// a circular one. Increases with w.
class IsoMeasure {
public:
  IsoMeasure(IsoLine line, double w0, double w1, bool circular, double turn)
      : line_(std::move(line)), w0_(w0), w1_(w1), circular_(circular), turn_(turn)
  {
    start_ = line_(w0);
    if (!circular) return;
    const Point p1 = line_(w0 + (w1 - w0) / 3), p2 = line_(w0 + 2 * (w1 - w0) / 3);
    // Circumcentre of the start and the two thirds.
    const Point a = minus(start_, p2), b = minus(p1, p2);
    const Point axb = cross(a, b);
    const double d = 2 * dot(axb, axb);
    if (d <= 0) {
      circular_ = false;
      return;
    }
    const Point num = cross({dot(a, a) * b[0] - dot(b, b) * a[0], dot(a, a) * b[1] - dot(b, b) * a[1],
                             dot(a, a) * b[2] - dot(b, b) * a[2]},
                            axb);
    for (int k = 0; k < 3; ++k) centre_[k] = p2[k] + num[k] / d;
    const Point n = cross(minus(start_, centre_), minus(p1, centre_));
    const double len = norm(n);
    for (int k = 0; k < 3; ++k) normal_[k] = n[k] / len;
  }

  double total() const { return circular_ ? turn_ : norm(minus(line_(w1_), start_)); }

  double at(double w) const
  {
    const Point p = line_(w);
    if (!circular_) return norm(minus(p, start_));
    const Point a = minus(start_, centre_), q = minus(p, centre_);
    double angle = std::atan2(dot(normal_, cross(a, q)), dot(a, q));
    // The turn nearest the one a uniform parameter would give.
    const double expected = turn_ * (w - w0_) / (w1_ - w0_);
    angle += kTwoPi * std::round((expected - angle) / kTwoPi);
    return angle;
  }

  // The parameter at which the measure reaches target (clamped to the ends).
  double parameter(double target) const
  {
    const double whole = total();
    if (target <= 0 || whole <= 0) return w0_;
    if (target >= whole) return w1_;
    double lo = w0_, hi = w1_;
    for (int k = 0; k < 60 && hi - lo > 1e-15 * (1 + std::fabs(hi)); ++k) {
      const double mid = 0.5 * (lo + hi);
      (at(mid) < target ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
  }

private:
  IsoLine line_;
  double w0_, w1_;
  bool circular_;
  double turn_;
  Point start_{}, centre_{}, normal_{};
};

Point surfacePoint(nu_surface* srf, double u, double v)
{
  double P[4] = {0, 0, 0, 0};
  nu_eval_srf_0(u, v, srf, P);
  return {P[0], P[1], P[2]};
}


// One stretch of the generatrix whose IGES parameter runs over [t0, t0 +
// span] proportional to length (a line, 0..1) or to the turn (an arc, its
// angles); w0..w1 the stretch's range of the surface's u, found from its
// end points (the whole range for a lone curve).
struct GeneratrixPiece {
  double t0 = 0, span = 1;
  bool circular = false;
  double w0 = 0, w1 = 0;
};

// What the generatrix's IGES parameter is: one piece for a line or an arc,
// one per member for a composite curve (its parameter runs through the
// members' own ranges one after the other, from the first member's start),
// none when it is the curve's own (a B-spline).
struct GeneratrixParameter {
  std::vector<GeneratrixPiece> pieces;
  bool fullCircle = false;  // a lone arc all round
};

// The piece of a 110 or 100 record (the reader positioned after the type);
// nullopt for another type.
std::optional<GeneratrixPiece> pieceOf(int type, nu_iges_params& p)
{
  GeneratrixPiece g;
  if (type == 110) return g;
  if (type != 100) return std::nullopt;
  p.real();
  const double cx = p.real(), cy = p.real(), sx = p.real(), sy = p.real(), ex = p.real(), ey = p.real();
  g.t0 = std::atan2(sy - cy, sx - cx);
  double end = std::atan2(ey - cy, ex - cx);
  while (end <= g.t0 + 1e-12) end += kTwoPi;
  g.span = end - g.t0;
  if (g.span >= kTwoPi - 1e-9) g.span = kTwoPi;
  g.circular = true;
  return g;
}

// The record of the entity at the pointer, positioned after its type.
std::optional<nu_iges_params> recordOf(nu_iges_file& file, int pointer, int* type)
{
  const nu_iges_entry* e = nu__iges_entry(file, pointer);
  std::size_t first = 0;
  if (!e || !nu__iges_record_lines(file, *e, &first)) return std::nullopt;
  nu_iges_params p(file.parameterLines, first, static_cast<std::size_t>(e->lines));
  *type = p.integer();
  return p;
}

// The u of the surface's first iso-line nearest the point: the nearest of
// a row of samples, refined by golden sections between its neighbours.
double nearestU(nu_surface* srf, double v0, const double* u, const Point& P)
{
  constexpr int kSamples = 256;
  auto gap = [&](double w) { return norm(minus(surfacePoint(srf, w, v0), P)); };
  int best = 0;
  for (int k = 1; k <= kSamples; ++k)
    if (gap(u[0] + (u[1] - u[0]) * k / kSamples) < gap(u[0] + (u[1] - u[0]) * best / kSamples)) best = k;
  double lo = u[0] + (u[1] - u[0]) * std::max(best - 1, 0) / kSamples;
  double hi = u[0] + (u[1] - u[0]) * std::min(best + 1, kSamples) / kSamples;
  const double r = 0.5 * (std::sqrt(5.0) - 1);
  for (int k = 0; k < 100 && hi - lo > 1e-15 * (1 + std::fabs(hi)); ++k) {
    const double a = hi - r * (hi - lo), b = lo + r * (hi - lo);
    if (gap(a) < gap(b)) hi = b;
    else lo = a;
  }
  return 0.5 * (lo + hi);
}

// The end point of a member's object (its start, or its end).
std::optional<Point> endOf(nu_ob* ob, bool start)
{
  double range[2] = {0, 0}, P[4] = {0, 0, 0, 0};
  if (!ob || nu_domain(ob, range) < 0 || nu_eval1_0(range[start ? 0 : 1], ob, P) < 0) return std::nullopt;
  return Point{P[0], P[1], P[2]};
}

GeneratrixParameter generatrixParameter(nu_iges_file& file, int pointer, nu_surface* srf)
{
  GeneratrixParameter g;
  int type = 0;
  std::optional<nu_iges_params> p = recordOf(file, pointer, &type);
  if (!p) return g;
  double u[2] = {0, 0}, v[2] = {0, 0};
  nu_dom_def_srf(srf, u, v);
  if (type != 102) {
    if (std::optional<GeneratrixPiece> piece = pieceOf(type, *p)) {
      piece->w0 = u[0];
      piece->w1 = u[1];
      g.fullCircle = piece->circular && piece->span >= kTwoPi;
      g.pieces.push_back(*piece);
    }
    return g;
  }
  const int n = p->integer();
  if (n < 1 || !p->canHold(n)) return g;
  double t = 0, w = u[0];
  for (int k = 0; k < n; ++k) {
    const int member = p->integer();
    int memberType = 0;
    std::optional<nu_iges_params> q = recordOf(file, member, &memberType);
    std::optional<GeneratrixPiece> piece = q ? pieceOf(memberType, *q) : std::nullopt;
    std::optional<Point> end = endOf(nu__iges_object(file, member), false);
    if (!piece || !end) return {};
    if (k == 0) t = piece->t0;
    piece->t0 = t;
    t += piece->span;
    piece->w0 = w;
    piece->w1 = w = k == n - 1 ? u[1] : nearestU(srf, v[0], u, *end);
    if (!(piece->w1 > piece->w0)) return {};
    g.pieces.push_back(*piece);
  }
  return g;
}

// The parameter mapping of one 120 surface.
class RevolutionMap {
public:
  // A turn of a whole one or more (a writer may give a little more) is the
  // whole turn from SA the kernel's surface makes: the angles beyond it
  // are those a turn before.
  RevolutionMap(nu_surface* srf, const GeneratrixParameter& g, double sa, double ta)
      : g_(g), sa_(sa), ta_(ta), full_(std::fabs(ta - sa) > kTwoPi - 1e-6)
  {
    if (full_) ta_ = ta > sa ? sa + kTwoPi : sa - kTwoPi;
    nu_dom_def_srf(srf, u_, v_);
    const double v0 = v_[0];
    for (const GeneratrixPiece& piece : g.pieces)
      profile_.emplace_back([srf, v0](double u) { return surfacePoint(srf, u, v0); }, piece.w0, piece.w1,
                            piece.circular, piece.span);
    // The circle of the widest turn, away from points on the axis.
    double bestU = u_[0], best = -1;
    const double vHalf = 0.5 * (v_[0] + v_[1]);
    for (int k = 0; k <= 8; ++k) {
      const double u = u_[0] + (u_[1] - u_[0]) * k / 8;
      const double chord = norm(minus(surfacePoint(srf, u, v_[0]), surfacePoint(srf, u, vHalf)));
      if (chord > best) best = chord, bestU = u;
    }
    turn_.emplace([srf, bestU](double v) { return surfacePoint(srf, bestU, v); }, v_[0], v_[1], true,
                  std::fabs(ta_ - sa_));
  }

  double u(double t) const
  {
    if (g_.pieces.empty()) return std::fmin(std::fmax(t, u_[0]), u_[1]);
    // A generatrix that starts with an arc has its parameter from the arc's
    // start angle, which a writer may give a whole turn on.
    int turns = 0;
    if (g_.pieces[0].circular)
      t = foldAngle(t, g_.pieces[0].t0, g_.pieces.back().t0 + g_.pieces.back().span, g_.fullCircle, &turns);
    // The piece the parameter falls in (the first or last beyond the ends).
    std::size_t k = 0;
    while (k + 1 < g_.pieces.size() && t > g_.pieces[k].t0 + g_.pieces[k].span) ++k;
    const GeneratrixPiece& piece = g_.pieces[k];
    const double fraction = (t - piece.t0) / piece.span;
    return profile_[k].parameter(fraction * profile_[k].total()) - turns * (u_[1] - u_[0]);
  }

  double v(double theta) const
  {
    const double lo = std::fmin(sa_, ta_), hi = std::fmax(sa_, ta_);
    int turns = 0;
    theta = foldAngle(theta, lo, hi, full_, &turns);
    const double shift = turns * (v_[1] - v_[0]);
    if (theta <= lo + 1e-12) return v_[0] - shift;
    if (theta >= hi - 1e-12) return v_[1] - shift;
    return turn_->parameter(theta - lo) - shift;
  }

private:
  // An angle brought into [lo, hi] by whole turns when the range is a full
  // one or the angle lies a whole turn away from it. Over a full turn the
  // turns added are counted in *turns: the caller takes the mapped
  // parameter as many periods back, so that a loop running across the
  // seam stays whole (the face's boundary moves it into the domain).
  // Over a part of a turn the angle is only ambiguous by a whole turn
  // (a start angle given in either half-open range), and none is counted.
  static double foldAngle(double a, double lo, double hi, bool full, int* turns)
  {
    const double slack = 1e-7;
    int added = 0;
    while (a < lo - slack && a + kTwoPi <= hi + slack + (full ? kTwoPi : 0)) a += kTwoPi, ++added;
    while (a > hi + slack && a - kTwoPi >= lo - slack - (full ? kTwoPi : 0)) a -= kTwoPi, --added;
    *turns = full ? added : 0;
    return a;
  }

  GeneratrixParameter g_;
  double sa_, ta_;
  bool full_;
  double u_[2] = {0, 0}, v_[2] = {0, 0};
  std::vector<IsoMeasure> profile_;
  std::optional<IsoMeasure> turn_;
};

void mapControlPoints(nu_spline* bs, const RevolutionMap& map)
{
  const int width = nu_bs_width(bs);
  nu_cnode* node = bs->node0;
  for (int k = 0; k < bs->n + bs->m && node; ++k, node = node->next) {
    double* P = node->Pw;
    if (!P) continue;
    const double w = bs->rat == -1 && P[width - 1] != 0 ? P[width - 1] : 1.0;
    const double u = map.u(P[0] / w), v = map.v(P[1] / w);
    P[0] = u * w;
    P[1] = v * w;
  }
}

// The (u, v) the map gives the point of the IGES-parameter spline at t.
std::array<double, 2> mappedAt(nu_spline* original, double t, const RevolutionMap& map)
{
  double P[4] = {0, 0, 0, 0};
  nu_eval_bs_0(t, original, P);
  return {map.u(P[0]), map.v(P[1])};
}

// Whether the spline (in srf's parameters) at each of the parameters lies
// on the surface within tol of the mapped image of the original there.
bool followsImage(nu_spline* bs, nu_spline* original, const std::vector<double>& at, const RevolutionMap& map,
                  nu_surface* srf, double tol)
{
  for (double t : at) {
    double q[4] = {0, 0, 0, 0};
    nu_eval_bs_0(t, bs, q);
    const std::array<double, 2> uv = mappedAt(original, t, map);
    if (norm(minus(surfacePoint(srf, q[0], q[1]), surfacePoint(srf, uv[0], uv[1]))) > tol) return false;
  }
  return true;
}

// The parameters of n equal steps over [a, b] and, with halves, the middles
// of the steps.
std::vector<double> steps(double a, double b, int n, bool halves)
{
  std::vector<double> at;
  for (int k = 0; k <= n; ++k)
    if (!halves || k < n) at.push_back(a + (b - a) * (k + (halves ? 0.5 : 0.0)) / n);
  return at;
}

// Whether every control point of the piece has the same t or the same
// theta: a piece along an iso-line, which the mapped control points keep
// on its iso-line.
bool alongIsoLine(nu_spline* bs)
{
  const int width = nu_bs_width(bs);
  double first[2] = {0, 0};
  bool same[2] = {true, true};
  nu_cnode* node = bs->node0;
  for (int k = 0; k < bs->n + bs->m && node; ++k, node = node->next) {
    const double w = bs->rat == -1 && node->Pw[width - 1] != 0 ? node->Pw[width - 1] : 1.0;
    for (int c = 0; c < 2; ++c) {
      const double x = node->Pw[c] / w;
      if (k == 0) first[c] = x;
      else same[c] = same[c] && std::fabs(x - first[c]) <= 1e-12 * (1 + std::fabs(first[c]));
    }
  }
  return same[0] || same[1];
}

// Most spans a mapped piece is drawn with.
constexpr int kMostSpans = 1024;

// The cubic through the images of n + 1 equal steps of the original's
// parameter over [a, b], taking those parameters as its knots; null when
// it cannot be built.
nu_spline* cubicThroughImages(nu_spline* original, const RevolutionMap& map, double a, double b, int n)
{
  nu_cp_list* points = nu_bld_cpl(nullptr, nullptr, n + 1, 3);
  if (!points) return nullptr;
  nu_cpoint* cp = points->cp1;
  for (double t : steps(a, b, n, false)) {
    const std::array<double, 2> uv = mappedAt(original, t, map);
    cp->P[0] = uv[0];
    cp->P[1] = uv[1];
    cp->P[2] = t;
    cp = cp->next;
  }
  int status = 0;
  nu_spline* cubic = nu_bs_cub_intp_cpl(points, nullptr, 1, nullptr, 1, 3, &status);
  nu_db_cpl(&points);
  return cubic;
}

// The piece mapped into srf's parameters: its control points mapped, which
// is exact along an iso-line; a slanting piece (neither parameter is
// proportional to the IGES one) whose mapped control points stray on the
// surface further than tol from its image becomes the cubic through the
// images of equal steps of its parameter, the steps halved until its
// middles lie within tol. The parameter range is kept.
void mapPiece(nu_spline* bs, const RevolutionMap& map, nu_surface* srf, double tol)
{
  nu_spline* original = alongIsoLine(bs) ? nullptr : nu_bs_copy(bs, nullptr, nullptr);
  mapControlPoints(bs, map);
  nu_boxdel(O(bs));
  if (!original) return;
  const double a = *bs->node0->t, b = *bs->noden->t;
  if (!(b > a) || followsImage(bs, original, steps(a, b, 32, true), map, srf, tol)) {
    nu_db_bs(&original);
    return;
  }
  for (int n = 4; n <= kMostSpans; n *= 2) {
    nu_spline* cubic = cubicThroughImages(original, map, a, b, n);
    if (!cubic) break;
    if (followsImage(cubic, original, steps(a, b, n, true), map, srf, tol) || 2 * n > kMostSpans) {
      while (cubic->dim < bs->dim) nu_bs_dim_up(cubic, 0.0);
      nu_bs_transfer(bs, &cubic);
      break;
    }
    nu_db_bs(&cubic);
  }
  nu_db_bs(&original);
  nu_boxdel(O(bs));
}

}  // namespace

bool nu__iges_revolution_loop(nu_iges_file& file, const nu_iges_entry& revolution, nu_surface* srf,
                              nu_curve* loop)
{
  std::size_t first = 0;
  if (!srf || !loop || loop->dim < 2 || revolution.type != 120 || !nu__iges_record_lines(file, revolution, &first))
    return false;
  nu_iges_params p(file.parameterLines, first, static_cast<std::size_t>(revolution.lines));
  if (p.integer() != 120) return false;
  p.integer();
  const int generatrix = p.integer();
  const double sa = p.real(), ta = p.real();
  const RevolutionMap map(srf, generatrixParameter(file, generatrix, srf), sa, ta);
  nu_spline* bs = loop->bs0;
  for (int k = 0; k < loop->nbs && bs; ++k, bs = bs->next) mapPiece(bs, map, srf, nu__hl_object_tolerance());
  nu_boxdel(O(loop));
  return true;
}
