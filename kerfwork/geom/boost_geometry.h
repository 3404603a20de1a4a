#pragma once
// Boost.Geometry with its 2-D point model, for the engine's few calls on it
// (the disc's offset, convex hulls, the tests' oracles). GCC 12 sees the
// envelope of the buffer's pieces as maybe uninitialised (its boxes start
// empty and are expanded): the warning is silenced for these headers alone.

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#pragma GCC diagnostic pop
