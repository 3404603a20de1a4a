/*
 * Pairs a flat list of floats into a 2-D profile and revolves it; five floats give two vertices,
 * the fifth being dropped.
 */
#include "docmodel/alg/revolved_mesh.h"

#include "platform/modelkit/revolve.h"

namespace voDMA {

ze::Reference<zeGeom::CompactMesh> meshFromRevolvedPolyline(const std::vector<float>& coordinates, int steps)
{
  zeGeom::Polyline2d polyline;
  for (std::size_t i = 0; i + 1 < coordinates.size(); i += 2) polyline.appendVertex({coordinates[i], coordinates[i + 1]});
  polyline.makeUniform();
  return zeModeling::polylineWithPointsOnAxisRevolve(polyline, steps);
}

}  // namespace voDMA
