#pragma once
// Long jumps in span lookups. The lookups walk the node chain from the
// spline's current node, which costs a few steps when callers move through
// nearby parameters but a walk across the whole chain when they jump (random
// parameter order). For a jump the lookups ask here for the pair of
// neighbouring nodes around the parameter, found by bisection over an array
// of the spline's nodes node0 .. noden, and resume their own walk from there:
// the walk then ends where it would have ended from the old hint, so every
// lookup chooses the same span as before, ties at knots included.
//
// The array is a cache outside the spline records (a few splines per
// thread). It is used only while no node has been created or destroyed
// anywhere since it was built and the spline's node0, noden and n are
// unchanged; the pair it answers is checked against the live chain (linked
// neighbours, knot values read now) before it is returned. It is built only
// after the spline has been walked far about as often as building it costs,
// so lookups never cost more than twice the plain walks.

#include "nurbs/core/spline.h"

// True when t lies more than a few nodes away from c along the chain (a walk
// from c would be long); false for a null node or a short chain. Cost: a
// few node steps.
bool nu__span_jump_is_long(const nu_spline* bs, const nu_cnode* c, double t);

// The neighbouring nodes *before and *after (= before->next) of node0 ..
// noden with t(before) < t <= t(after) (orEqual: t(before) <= t < t(after)),
// for t strictly inside the domain (t(node0) < t < t(noden)). False when the
// spline has no usable index now (the caller walks); the call then counts
// towards building one. Outputs are written only on success. Cost:
// O(log n), O(n) when it builds the index. Not for concurrent use on one
// spline (nor is any lookup).
bool nu__span_bisect(const nu_spline* bs, double t, bool orEqual, nu_cnode** before, nu_cnode** after);

// Tells the caches that node storage was created or released outside
// nu_bld_cnd and nu_db_cnd (views over other records' data, bulk frees), so
// that no cached array outlives the nodes it points at. Thread-safe.
void nu__span_nodes_changed();
