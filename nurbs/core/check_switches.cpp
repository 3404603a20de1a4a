// Check-allow switches. Each is a nesting counter; a disallow without a
// matching allow leaves it at 0 rather than turning it negative (a negative
// counter would read as a permission).

#include "nurbs/core/object.h"

namespace {

// Any non-zero flag, negative ones too, adds a level and zero removes one; the result is the new
// depth. Allow, allow, disallow gives 1, 2, 1, so an outer permission outlives an inner pair.
int change(int& counter, int flag)
{
  if (flag != 0)
    ++counter;
  else if (counter > 0)
    --counter;
  return counter;
}

// The counters are shared by every caller in the process, so a temporary change needs its opposite
// call afterwards or it stays in force for later checks.
int srfKinks = 0;
int coincidentPoints = 0;
int edgeKinks = 0;
int pedgeKinks = 0;
// Starts at 1, so it is on without any call. One disallow brings it to 0, but after an extra allow
// (2) it takes two.
int edgeSrfTolerance = 1;
int emptyFaceBoundaries = 0;
int badNormals = 0;
int badBoundaryOrientation = 0;
int pedgeOutsideTest = 1;

}  // namespace

int nu_o_check_allow_srf_kinks(int flag) { return change(srfKinks, flag); }
int nu_o_check_srf_kinks_allowed() { return srfKinks; }
int nu_o_check_allow_coincident_points(int flag) { return change(coincidentPoints, flag); }
int nu_o_check_coincident_points_allowed() { return coincidentPoints; }
int nu_o_check_allow_edge_kinks(int flag) { return change(edgeKinks, flag); }
int nu_o_check_edge_kinks_allowed() { return edgeKinks; }
int nu_o_check_allow_pedge_kinks(int flag) { return change(pedgeKinks, flag); }
int nu_o_check_pedge_kinks_allowed() { return pedgeKinks; }
int nu_o_check_allow_edge_srf_tolerance(int flag) { return change(edgeSrfTolerance, flag); }
int nu_o_check_edge_srf_tolerance_allowed() { return edgeSrfTolerance; }
int nu_o_check_allow_empty_face_boundaries(int flag) { return change(emptyFaceBoundaries, flag); }
int nu_o_check_empty_face_boundaries_allowed() { return emptyFaceBoundaries; }
int nu_o_check_allow_bad_normals(int flag) { return change(badNormals, flag); }
int nu_o_check_bad_normals_allowed() { return badNormals; }
int nu_o_check_allow_bad_boundary_orientation(int flag)
{
  return change(badBoundaryOrientation, flag);
}
int nu_o_check_bad_boundary_orientation_allowed() { return badBoundaryOrientation; }
int nu_o_check_allow_pedge_outside_test(int flag) { return change(pedgeOutsideTest, flag); }
// Like the other queries this returns the depth, which can exceed 1, so compare it with zero.
int nu_o_check_pedge_outside_test() { return pedgeOutsideTest; }
