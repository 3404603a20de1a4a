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

}  // namespace kerfwork
