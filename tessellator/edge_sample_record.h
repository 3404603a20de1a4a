#pragma once
// zeTess::EdgeSampleRecord: the scratch of one shell-edge sampling, reused
// edge after edge: the sampler's points and parameters, then each face's
// parameter-space points and normals for those parameters (the second
// face's only for a twinned edge), and the adaptive sampler's knot outputs.

#include "platform/basekit/containers.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/linear/vector.h"

namespace zeTess {

struct EdgeSampleRecord {
  ze::vector<zeLinear::Point> points;
  ze::vector<double> parameters;
  ze::vector<zeLinear::Point2> uvs;
  ze::vector<zeLinear::Vector> normals;
  ze::vector<zeLinear::Point2> uvsOther;
  ze::vector<zeLinear::Vector> normalsOther;
  ze::vector<double> knots;
  ze::vector<int> multiplicities;

  // Empties the first six lists for a new edge (the knot outputs are the
  // sampler's to overwrite).
  void clearForEdge()
  {
    points.clear();
    parameters.clear();
    uvs.clear();
    normals.clear();
    uvsOther.clear();
    normalsOther.clear();
  }
};

}  // namespace zeTess
