/*
 * Numbers the intersection curves by walking each one from a start record. intersection_loops asks
 * the walker for starts until none is left, and each walk marks its records as visited, which is
 * what brings that loop to an end. The loop number is the position of the result in the returned
 * list.
 */
#include "kerfwork/intersect/intersection_loops.h"

#include <unordered_set>

namespace kerfwork {

namespace {

class loop_walker {
public:
  explicit loop_walker(intersections_t& records) : records_(records), visited_(8) { visited_.max_load_factor(1.0f); }

  // The lowest kind-0 record not yet visited; -1 when none is left.
  int next_start() const
  {
    for (int i = 0; i < int(records_.size()); ++i)
      if (records_[i].kind == 0 && !visited_.count(i))
        return i;
    return -1;
  }

  intersection_loop_t walk(int start, int number)
  {
    intersection_loop_t loop;
    visit(start, number);
    loop.length = 1;
    int current = start, marker = start, first = -1, prev = -1, steps = 0;
    bool reversed = false;
    int next = next_on_curve(records_, -1, start);
    // Turns back at an end of the curve; false when both ends are reached.
    const auto turn_back = [&] {
      if (reversed)
        return false;
      reversed = true;
      // After the turn the marker is the far end already reached, no longer the start. If the
      // other direction arrives there as well, the curve is closed: with 0, 1 and loop vertex 2
      // all joined, the walk 0, 1, 2 turns back, finds 2 next to 0 and stops with length 3 and one
      // loop vertex.
      marker = current;
      current = start;
      next = next_on_curve(records_, first, start);
      steps = 0;
      return true;
    };
    if (next == start) {
      loop.closed = true;
      return loop;
    }
    for (;;) {
      if (current == marker)
        first = next;
      // An open curve 4 - 0 - 7 started at 0 reaches one end, turns back here, reaches the other
      // and returns length 3.
      if (next == -1 || steps >= int(records_.size())) {
        if (!turn_back())
          return loop;
      } else {
        ++loop.length;
        ++steps;
        visit(next, number);
        prev = current;
        current = next;
        if (records_[current].kind == 1) {
          ++loop.loop_vertex_count;
          if (!turn_back())
            return loop;
        } else {
          next = next_on_curve(records_, prev, current);
        }
      }
      if (next == marker) {
        loop.closed = true;
        return loop;
      }
    }
  }

private:
  void visit(int record, int number)
  {
    records_[record].loops.insert(number);
    visited_.insert(record);
  }

  intersections_t& records_;
  std::unordered_set<int> visited_;
};

}  // namespace

std::vector<intersection_loop_t> intersection_loops(const mesh_t& /*mesh*/, intersections_t& records)
{
  std::vector<intersection_loop_t> loops;
  loop_walker walker(records);
  for (int start = walker.next_start(); start >= 0; start = walker.next_start())
    loops.push_back(walker.walk(start, int(loops.size())));
  return loops;
}

}  // namespace kerfwork
