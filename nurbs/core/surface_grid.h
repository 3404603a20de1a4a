#pragma once
// The node grid of a surface record: building it (surface_build.cpp),
// walking and freeing it (surface_grid.cpp).

#include "nurbs/core/surface.h"

#include <vector>

// Builds the node grid and the control points of a surface whose degrees,
// spans, dimension and rational flags are set (knots left null); through
// the pre-allocation hook when preallocate is set.
void nu__srf_build_grid(nu_surface* srf, bool preallocate);

// Frees the box, the sub-structures, every node with its control point and
// each knot double once; the node pointers become null.
void nu__surface_release_grid(nu_surface* srf);
// Frees each distinct knot double of the list once, then every node with
// its control point of width doubles.
void nu__srf_free_nodes(std::vector<double*> knots, const std::vector<nu_snode*>& nodes, int width);

// Every node of the grid reachable from node0 (rows along vnext from the
// first node, each row along unext), each once, also for a half-built or
// damaged grid.
std::vector<nu_snode*> nu__surface_nodes(const nu_surface* srf);
