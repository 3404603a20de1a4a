// Decimation on OpenMesh's decimater with the engine's face-quality module.

#include "kerfwork/intersect/decimate.h"

#include "kerfwork/intersect/decimater_setup.h"

namespace kerfwork {

void decimate(mesh_t& mesh, int n, double max_angle, double max_error)
{
  decimate_on(mesh, n, max_angle, max_error);
}

}  // namespace kerfwork
