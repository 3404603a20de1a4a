#pragma once
// Planar questions of the tessellator, on (u, v) or (x, y) points: where a
// point lies against a directed line, a segment or a polygon; whether and how
// two segments meet; signed areas and barycentric coordinates; whether a
// polygon intersects itself. Stateless, double precision, safe on any thread.
// Each call takes its tolerance or uses the constants it names; degenerate
// input is answered (segmentDegenerate, a degenerate flag, false, 0), never
// trapped. zeLinear::epsilonTol is written epsilonTol below.

#include "platform/basekit/linear/point.h"
#include "platform/basekit/linear/range.h"

#include <vector>

namespace zeTess {

enum segmentIntersectionType {
  segmentsOverlap = 0,    // collinear, sharing a piece of positive length
  segmentsDisjoint = 1,   // no common point
  segmentsTouch = 2,      // collinear, sharing a single point
  linesCrossOutside = 3,  // carrier lines cross outside at least one segment
  segmentsCross = 4,      // one common point lying on both
  segmentDegenerate = 5,  // a segment with equal ends; nothing else computed
};

enum pointToLineRelationship { pointOnLine = 0, pointLeftOfLine = 1, pointRightOfLine = 2 };

// Side of p relative to the direction a -> b; the answers for (a, b) and
// (b, a) are always mirror images (the cross product is formed from the
// lexicographically smaller end). Exact zero only: no tolerance. Inline: it
// is the inner test of point location.
inline pointToLineRelationship pointInRelationToDirectedEdge(const zeLinear::Point2& p, const zeLinear::Point2& a,
                                                             const zeLinear::Point2& b)
{
  if (b.x < a.x || (b.x == a.x && b.y < a.y)) {
    const double v = (b.y - a.y) * (p.x - a.x) - (p.y - a.y) * (b.x - a.x);
    return v > 0 ? pointRightOfLine : (v < 0 ? pointLeftOfLine : pointOnLine);
  }
  const double v = (a.y - b.y) * (p.x - b.x) - (p.y - b.y) * (a.x - b.x);
  return v > 0 ? pointLeftOfLine : (v < 0 ? pointRightOfLine : pointOnLine);
}

// flag false: p right of a -> b (strictly); flag true: p left of it.
bool isReflexive(const zeLinear::Point2& p, const zeLinear::Point2& a, const zeLinear::Point2& b, bool flag);
// Signed area of triangle a, b, c; positive counter-clockwise.
double area2d(const zeLinear::Point2& a, const zeLinear::Point2& b, const zeLinear::Point2& c);
// Barycentric weights of p; false (outputs untouched) when |area| < 1e-10.
bool barycentric2d(const zeLinear::Point2& a, const zeLinear::Point2& b, const zeLinear::Point2& c,
                   const zeLinear::Point2& p, double* u, double* v, double* w);
// Signed area of the implicitly closed polygon; 0 below three points.
double polygonArea(const std::vector<zeLinear::Point2>& points);
// The linear map of [a0, a1] onto [b0, b1] at x (a0 != a1).
double reparametrize(double x, double a0, double a1, double b0, double b1);

// p3 within tol of the line through p1, p2.
bool isCollinear(const zeLinear::Point& p1, const zeLinear::Point& p2, const zeLinear::Point& p3, double tol);
bool isCollinear(const zeLinear::Point2& p1, const zeLinear::Point2& p2, const zeLinear::Point2& p3, double tol);
// p strictly inside segment ab along x (along y for a near-vertical ab),
// more than tol from either end.
bool pointInsideCollinearSegment(const zeLinear::Point2& p, const zeLinear::Point2& a, const zeLinear::Point2& b,
                                 double tol);
// p within tol of the line ab, and its foot inside the segment (as above).
bool pointOnLineSegment(const zeLinear::Point2& p, const zeLinear::Point2& a, const zeLinear::Point2& b, double tol);
// p within tol of a, of b, or of its foot inside ab: out is that point.
bool snapPointOntoEdge(const zeLinear::Point2& p, const zeLinear::Point2& a, const zeLinear::Point2& b,
                       zeLinear::Point2& out, double tol);

// Classifies segment p1p2 against q1q2 (type); r1, r2 are the common point(s)
// and tA, tB the parameters along each segment, written where the type says.
void lineSegmentIntersection(const zeLinear::Point2& p1, const zeLinear::Point2& p2, const zeLinear::Point2& q1,
                             const zeLinear::Point2& q2, zeLinear::Point2& r1, zeLinear::Point2& r2, double tA[2],
                             double tB[2], segmentIntersectionType& type, double tol);

// Whether a diagonal a -> b is blocked by the side s -> e: the two overlap,
// or cross at a point more than epsilonTol (in the parameter of a -> b) from
// both ends of the diagonal (lineSegmentIntersection with tolerance 1e-6).
bool diagonalCutsSide(const zeLinear::Point2& a, const zeLinear::Point2& b, const zeLinear::Point2& s,
                      const zeLinear::Point2& e);
// Whether segment ab comes near the box (the box shrunk by tol).
bool isIntersection(const zeLinear::Range2d& box, const zeLinear::Point2& a, const zeLinear::Point2& b, double tol);

// Whether the segments intersect one another: with closed, the sides of a
// polygon whose last point repeats the first; else the pairs (2i, 2i+1).
// first, second: the ids of two intersecting segments. degenerate is set when
// a segment has coinciding ends (the answer is then false). A sweep over
// sorted end points: O(n log n).
bool isIntersection(const std::vector<zeLinear::Point2>& points, bool closed, int& first, int& second,
                    bool& degenerate);

// Thins a sorted parameter list: values closer than minGap to the one before
// go, keeping the first and last and at least two values.
void removeCloseParameters(std::vector<double>& values, double minGap);

}  // namespace zeTess
