#include "kerfwork/intersect/intersection.h"

namespace kerfwork {

std::ostream& operator<<(std::ostream& out, VertexType type)
{
  static const char* const names[] = {"Boring", "Loop", "IFace", "IEdge", "Intersection"};
  if (type >= 0 && type <= 4)
    out << names[type];
  return out;
}

intersection_t::intersection_t() : neighbours(8), through(8)
{
  neighbours.max_load_factor(1.0f);
  through.max_load_factor(1.0f);
}

int next_on_curve(const intersections_t& records, int prev, int cur)
{
  const intersection_t& r = records[cur];
  if (r.kind == 1)
    return -1;
  if (r.kind == 2) {
    const auto it = r.through.find(prev);
    return it == r.through.end() ? -1 : it->second;
  }
  for (int n : r.neighbours)
    if (n != prev)
      return n;
  return -1;
}

}  // namespace kerfwork
