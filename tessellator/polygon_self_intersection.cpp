// Whether a polygon (or a set of segments) intersects itself: a sweep over
// the sorted segment ends with an ordered status, so that only segments that
// become neighbours in the status are ever compared (Shamos and Hoey, 1976).
#include "tessellator/planar_predicates.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace zeTess {

using zeLinear::epsilonTol;
using zeLinear::Point2;

namespace {

struct tessSegment {
  Point2 start, end;  // start has the smaller x (the second given point on a tie)
  int id = 0;
  bool valid = true;
  double slope = 0, intercept = 0;
  bool hasCarrier = false;

  tessSegment(const Point2& a, const Point2& b, int index) : id(index)
  {
    start = a.x < b.x ? a : b;
    end = a.x < b.x ? b : a;
    valid = !zeLinear::equivalent(start, end, epsilonTol);
    if (std::fabs(start.x - end.x) >= epsilonTol) {
      slope = (start.y - end.y) / (start.x - end.x);
      intercept = end.y - end.x * slope;
      hasCarrier = true;
    }
  }
  // A vertical segment has no carrier line: its lower end stands for it.
  double heightAt(double x) const { return hasCarrier ? slope * x + intercept : std::min(start.y, end.y); }
};

struct tessEvent {
  const tessSegment* segment;
  bool isStart;
  const Point2& point() const { return isStart ? segment->start : segment->end; }
};

// Heights within epsilonTol tie, broken by the smaller id.
bool lower(double ha, double hb, const tessSegment* a, const tessSegment* b)
{
  if (std::fabs(ha - hb) < epsilonTol) return a->id < b->id;
  return ha < hb;
}

struct Below {
  bool operator()(const tessSegment* a, const tessSegment* b) const
  {
    if (a->id == b->id) return false;
    if (b->start.x < a->start.x - 1e-6) return lower(a->start.y, b->heightAt(a->start.x), a, b);
    if (a->start.x < b->start.x - 1e-6) return lower(a->heightAt(b->start.x), b->start.y, a, b);
    if (std::fabs(a->start.y - b->start.y) < epsilonTol) {
      // From one start point the lower segment leaves at the smaller angle;
      // this also orders a vertical segment (angle pi/2) consistently.
      const double angleA = std::atan2(a->end.y - a->start.y, a->end.x - a->start.x);
      const double angleB = std::atan2(b->end.y - b->start.y, b->end.x - b->start.x);
      if (std::fabs(angleA - angleB) < 1e-12) return a->id < b->id;
      return angleA < angleB;
    }
    return lower(a->start.y, b->start.y, a, b);
  }
};

}  // namespace

bool isIntersection(const std::vector<Point2>& points, bool closed, int& first, int& second, bool& degenerate)
{
  degenerate = false;
  std::vector<tessSegment> segments;
  const std::size_t n = points.size();
  if (closed) {
    for (std::size_t i = 0; i + 1 < n; ++i) segments.emplace_back(points[i], points[i + 1], static_cast<int>(i));
  } else {
    for (std::size_t i = 0; 2 * i + 1 < n; ++i)
      segments.emplace_back(points[2 * i], points[2 * i + 1], static_cast<int>(i));
  }
  std::vector<tessEvent> events;
  for (const tessSegment& s : segments) {
    if (!s.valid) {
      degenerate = true;
      return false;
    }
    events.push_back({&s, true});
    events.push_back({&s, false});
  }
  std::stable_sort(events.begin(), events.end(), [](const tessEvent& a, const tessEvent& b) {
    const Point2 &p = a.point(), &q = b.point();
    if (std::fabs(p.x - q.x) < epsilonTol) return p.y < q.y;
    return p.x < q.x;
  });
  const int last = static_cast<int>(segments.size()) - 1;
  const auto intersects = [&](const tessSegment* s, const tessSegment* t) {
    if (!s || !t) return false;
    Point2 r1, r2;
    double tA[2], tB[2];
    segmentIntersectionType type;
    lineSegmentIntersection(s->start, s->end, t->start, t->end, r1, r2, tA, tB, type, 1e-6);
    const int gap = std::abs(s->id - t->id);
    const bool neighbours = closed && (gap == 1 || gap == last);
    return neighbours ? type == segmentsOverlap
                      : type == segmentsOverlap || type == segmentsTouch || type == segmentsCross;
  };
  using Status = std::set<const tessSegment*, Below>;
  Status status;
  std::vector<Status::iterator> position(segments.size(), status.end());
  std::vector<char> inStatus(segments.size(), 0);
  for (const tessEvent& e : events) {
    const tessSegment* s = e.segment;
    if (!inStatus[s->id]) {
      auto above = status.lower_bound(s);
      const tessSegment* up = above != status.end() ? *above : nullptr;
      const tessSegment* down = above != status.begin() ? *std::prev(above) : nullptr;
      for (const tessSegment* other : {up, down})
        if (intersects(s, other)) {
          first = s->id;
          second = other->id;
          return true;
        }
      position[s->id] = status.insert(s).first;
      inStatus[s->id] = 1;
    } else {
      auto it = position[s->id];
      const tessSegment* up = std::next(it) != status.end() ? *std::next(it) : nullptr;
      const tessSegment* down = it != status.begin() ? *std::prev(it) : nullptr;
      if (intersects(down, up)) {
        first = down->id;
        second = up->id;
        return true;
      }
      status.erase(it);
      inStatus[s->id] = 0;
    }
  }
  return false;
}

}  // namespace zeTess
