/*
 * Answers planar questions about points, lines, segments and boxes with plain arithmetic and no
 * stored state. Sides and areas rest on the sign of cross products, while the nearness tests
 * project a point onto a line and compare distances with a tolerance. The segment classifier is
 * the centre of the code: it separates degenerate, distant, parallel and crossing pairs in that
 * order, and the diagonal test is a thin reading of its result.
 */
#include "tessellator/planar_predicates.h"

#include "platform/basekit/linear/line.h"
#include "platform/basekit/linear/segment2.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zeTess {

using zeLinear::epsilonTol;
using zeLinear::equivalent;
using zeLinear::Point2;
using zeLinear::Vector2;

bool isReflexive(const Point2& p, const Point2& a, const Point2& b, bool flag)
{
  // This is twice the signed area of a, b, p. For a (0,0), b (1,0) and p (0,1) it is 1, so
  // positive means left of a -> b.
  const double v = (a.y - b.y) * p.x - (a.x - b.x) * p.y + (a.x * b.y - b.x * a.y);
  return flag ? v > 0 : v < 0;
}

double area2d(const Point2& a, const Point2& b, const Point2& c) { return 0.5 * cross(c - b, a - b); }

bool barycentric2d(const Point2& a, const Point2& b, const Point2& c, const Point2& p, double* u, double* v,
                   double* w)
{
  // Each weight is the signed area of the triangle that p forms with the opposite side, over the
  // whole. The signs cancel for a clockwise triangle, and a point outside gets at least one
  // negative weight.
  const double area = area2d(a, b, c);
  if (std::fabs(area) < 1e-10) return false;
  *u = area2d(p, b, c) / area;
  *v = area2d(p, c, a) / area;
  *w = area2d(p, a, b) / area;
  return true;
}

double polygonArea(const std::vector<Point2>& points)
{
  const std::size_t n = points.size();
  if (n < 3) return 0;
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // The modulo joins the last point to the first, so the caller need not repeat it.
    const Point2 &p = points[i], &q = points[(i + 1) % n];
    sum += p.x * q.y - p.y * q.x;
  }
  return 0.5 * sum;
}

double reparametrize(double x, double a0, double a1, double b0, double b1)
{
  // x is not limited to the interval; values outside a0 to a1 are extrapolated along the same
  // line.
  return b0 + (b1 - b0) / (a1 - a0) * (x - a0);
}

bool isCollinear(const zeLinear::Point& p1, const zeLinear::Point& p2, const zeLinear::Point& p3, double tol)
{
  return distance(p3, zeLinear::Line(p1, zeLinear::Normal(p2 - p1))) < tol;
}

bool isCollinear(const Point2& p1, const Point2& p2, const Point2& p3, double tol)
{
  return isCollinear(zeLinear::Point(p1), zeLinear::Point(p2), zeLinear::Point(p3), tol);
}

bool pointInsideCollinearSegment(const Point2& p, const Point2& a, const Point2& b, double tol)
{
  // Compares along y when the ends differ by less than tol in x, because x could not order the
  // points of such a segment. Both directions of the segment are then tried.
  const int c = std::fabs(a.x - b.x) < tol ? 1 : 0;
  return (a[c] + tol < p[c] && p[c] < b[c] - tol) || (b[c] + tol < p[c] && p[c] < a[c] - tol);
}

bool pointOnLineSegment(const Point2& p, const Point2& a, const Point2& b, double tol)
{
  const Vector2 v = b - a;
  const double length = v.length();
  const double d = -cross(v, p - a) / length;
  // Written as a negated comparison so that NaN fails too: a zero-length segment makes d 0/0 and
  // is rejected here, before the foot is computed.
  if (!(std::fabs(d) <= tol)) return false;
  const Point2 foot = p + d * Vector2(-v.y, v.x) / length;
  return pointInsideCollinearSegment(foot, a, b, tol);
}

bool snapPointOntoEdge(const Point2& p, const Point2& a, const Point2& b, Point2& out, double tol)
{
  // The ends are tried before the foot so that a point near a corner lands exactly on that corner,
  // not on a spot beside it.
  if (distance(p, a) < tol) return out = a, true;
  if (distance(p, b) < tol) return out = b, true;
  const Vector2 ab = b - a;
  const double len2 = ab.length2();
  const double t = len2 > 0 ? dot(p - a, ab) / len2 : 0.0;
  const Point2 foot = a + t * ab;
  if (distance(p, foot) < tol && zeLinear::Range1d(0, 1).contains(t, -tol)) return out = foot, true;
  return false;
}

namespace {

// Distance of p from the line through a and b (lifted to z = 0).
double lineDistance(const Point2& p, const Point2& a, const Point2& b)
{
  return distance(zeLinear::Point(p), zeLinear::Line(zeLinear::Point(a), zeLinear::Normal(zeLinear::Point(b) - zeLinear::Point(a))));
}

// Parameter of p along q1 + t w, read on w's larger component.
double paramAlong(const Point2& p, const Point2& q1, const Vector2& w)
{
  // Dividing by the larger component keeps the quotient well conditioned; for w (0.1, 2) the
  // parameter is read on y.
  const int c = std::fabs(w.y) >= std::fabs(w.x) ? 1 : 0;
  return (p[c] - q1[c]) / w[c];
}

bool addsUp(double a, double b, double c, double tol) { return std::fabs(a + b - c) < tol; }

bool parallel(const Vector2& h, const Vector2& w, double tol)
{
  // Squared length minus squared projection is the squared part of one vector perpendicular to the
  // other. Both ways are tested, so the longer vector must also stay within 1e-6 sideways: (1, 0)
  // and (2, 0.001) are not parallel. Very short vectors use a cross product scaled by their
  // lengths instead.
  const double hh = h.length2(), ww = w.length2();
  if (h.length() > 1e-6 && w.length() > 1e-6) {
    const double hw = dot(h, w / w.length()), wh = dot(w, h / h.length());
    return std::fabs(hh - hw * hw) <= 1e-12 && std::fabs(ww - wh * wh) <= 1e-12;
  }
  const double c = w.y * h.x - h.y * w.x;
  return c * c <= hh * ww * tol * tol / (hh + ww);
}

}  // namespace

void lineSegmentIntersection(const Point2& p1, const Point2& p2, const Point2& q1, const Point2& q2, Point2& r1,
                             Point2& r2, double tA[2], double tB[2], segmentIntersectionType& type, double tol)
{
  type = segmentDegenerate;
  if (equivalent(p1, p2, tol) || equivalent(q1, q2, tol)) return;
  const double xmin = std::min(p1.x, p2.x), xmax = std::max(p1.x, p2.x);
  const double ymin = std::min(p1.y, p2.y), ymax = std::max(p1.y, p2.y);
  // Both ends of q beyond the same side of p's box rules out contact, which spares the remaining
  // work for distant pairs.
  if ((q1.x < xmin - tol && q2.x < xmin - tol) || (q1.x > xmax + tol && q2.x > xmax + tol) ||
      (q1.y < ymin - tol && q2.y < ymin - tol) || (q1.y > ymax + tol && q2.y > ymax + tol)) {
    type = segmentsDisjoint;
    return;
  }
  const Vector2 h = p2 - p1, w = q2 - q1;
  // Starts that coincide within tol are treated as identical, so the numerators formed from pq
  // below become exactly zero.
  const Vector2 pq = equivalent(p1, q1, tol) ? Vector2() : p1 - q1;
  if (parallel(h, w, tol)) {
    // Distances are taken from both lines, since nearly parallel segments of different lengths can
    // pass one way and fail the other.
    if (lineDistance(q1, p1, p2) > tol || lineDistance(q2, p1, p2) > tol || lineDistance(p1, q1, q2) > tol ||
        lineDistance(p2, q1, q2) > tol) {
      type = segmentsDisjoint;
      return;
    }
    tB[0] = paramAlong(p1, q1, w);
    tB[1] = paramAlong(p2, q1, w);
    if (tB[1] < tB[0]) std::swap(tB[0], tB[1]);
    const double lp = distance(p1, p2), lq = distance(q1, q2);
    // A point lies between two others when its distances to them add up to their separation. Three
    // tests are enough: if p2 alone of p's ends lies on q, then an end of q lies on p.
    const bool overlap = addsUp(distance(q1, p1), distance(q1, p2), lp, tol) ||
                         addsUp(distance(q2, p1), distance(q2, p2), lp, tol) ||
                         addsUp(distance(p1, q1), distance(p1, q2), lq, tol);
    if (!overlap) {
      type = segmentsDisjoint;
      return;
    }
    // Clamping cuts the parameters to the shared piece. With p from x = 0 to 4 and q from 2 to 6,
    // tB goes from -0.5, 0.5 to 0, 0.5 and tA from 0.5, 1.5 to 0.5, 1, giving the common points 2
    // and 4.
    for (int i = 0; i < 2; ++i) tB[i] = std::clamp(tB[i], 0.0, 1.0);
    tA[0] = paramAlong(q1, p1, h);
    tA[1] = paramAlong(q2, p1, h);
    // For segments running in opposite directions both pairs are swapped together, so that tA[i]
    // and tB[i] keep describing the same point.
    if (tA[1] < tA[0]) {
      std::swap(tA[0], tA[1]);
      std::swap(tB[0], tB[1]);
    }
    for (int i = 0; i < 2; ++i) tA[i] = std::clamp(tA[i], 0.0, 1.0);
    r1 = q1 + tB[0] * w;
    r2 = q1 + tB[1] * w;
    type = equivalent(r1, r2, 1e-6) ? segmentsTouch : segmentsOverlap;
    return;
  }
  const double den = dot(h.orthogonalVector(), w);
  if (den < 1e-10 && equivalent(p2, q2, epsilonTol)) tA[0] = 1;
  else if (den < 1e-10 && equivalent(p1, q1, epsilonTol)) tA[0] = 0;
  else tA[0] = dot(w.orthogonalVector(), pq) / den;
  r1 = p1 + tA[0] * h;
  // Near an end the parameter becomes exactly 0 or 1 and the point that end, which keeps rounding
  // from placing it just beyond the segment.
  if (equivalent(r1, p1, tol)) tA[0] = 0, r1 = p1;
  else if (equivalent(r1, p2, tol)) tA[0] = 1, r1 = p2;
  const bool onP = std::fabs(distance(r1, p1) + distance(r1, p2) - distance(p1, p2)) < 2 * tol;
  const bool onQ = std::fabs(distance(r1, q1) + distance(r1, q2) - distance(q1, q2)) < 2 * tol;
  type = onP && onQ ? segmentsCross : linesCrossOutside;
  tB[0] = dot(h.orthogonalVector(), pq) / den;
  if (equivalent(r1, q1, tol)) tB[0] = 0;
  else if (equivalent(r1, q2, tol)) tB[0] = 1;
  r1 = p1 + tA[0] * h;
  // For a crossing outside, r2 is left unwritten; r1 and the first parameters are already set.
  if (type == linesCrossOutside) return;
  r2 = q1 + tB[0] * w;
  // The point is computed once along each segment, and the two results must agree within tol to
  // count as a crossing. For p (0,0)-(4,0) and q (1,-1)-(1,1), tA 0.25 and tB 0.5 both give (1,0).
  type = equivalent(r1, r2, tol) ? segmentsCross : segmentsDisjoint;
}

bool isIntersection(const zeLinear::Range2d& box, const Point2& a, const Point2& b, double tol)
{
  const zeLinear::Range2d shrunk(Point2(box.getMin().x + tol, box.getMin().y + tol),
                                 Point2(box.getMax().x - tol, box.getMax().y - tol));
  const int c = zeLinear::classifySegmentRangeIntersection(shrunk, a, b);
  if (c == 0) return false;
  if (c >= 1 && c <= 3) return true;
  // Remaining classifications are settled against the full box, with the ray parameter held to the
  // stretch from a to b, widened by tol.
  return zeLinear::doesRayIntersectRange2d(a, b - a, box, -tol, tol + 1);
}

void removeCloseParameters(std::vector<double>& values, double minGap)
{
  std::size_t i = 0;
  while (i + 1 < values.size() && values.size() > 2) {
    // Of two close values the earlier goes, except at the front, where the second goes so the
    // first survives. With a gap of 0.1, the list 0, 0.05, 0.5, 0.98, 1 becomes 0, 0.5, 1. The
    // index stays put after an erase, so the new neighbours are compared next.
    if (values[i + 1] - values[i] < minGap) values.erase(values.begin() + (i == 0 ? 1 : static_cast<long>(i)));
    else ++i;
  }
}

bool diagonalCutsSide(const zeLinear::Point2& a, const zeLinear::Point2& b, const zeLinear::Point2& s,
                      const zeLinear::Point2& e)
{
  zeLinear::Point2 r1, r2;
  double tA[2] = {0, 0}, tB[2] = {0, 0};
  segmentIntersectionType type = segmentsDisjoint;
  lineSegmentIntersection(a, b, s, e, r1, r2, tA, tB, type, 1e-6);
  if (type == segmentsOverlap) return true;
  // A diagonal starts and ends on polygon corners, where it necessarily meets the adjoining sides,
  // so crossings at its ends are let through. Collinear segments sharing a single point do not
  // block it either.
  return type == segmentsCross && std::abs(tA[0]) >= zeLinear::epsilonTol &&
         std::abs(tA[0] - 1) >= zeLinear::epsilonTol;
}

}  // namespace zeTess
