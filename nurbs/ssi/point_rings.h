#pragma once
// Rings of surface/surface intersection points (nu_xssd, linked through
// next and prev): joining two rings, cutting a chain out into a ring of
// its own, and finding or moving the points that carry one identifier.
//
// None of these allocates or frees; a ring is named by its first element
// (null: empty). Records must belong to well-formed rings. Linear in the
// ring's length at most; callers serialise access to a ring.

#include "nurbs/core/intersection_headers.h"

struct nu_spAspB;

// Appends the ring x (one or more points) at the end of ring; an empty ring
// becomes x, an empty x changes nothing. Returns the ring's first element.
nu_xssd* nu_xssd_insert(nu_xssd* ring, nu_xssd* x);

// Cuts the chain first..last (following next; last may equal first) out of
// *ring and closes it into a ring of its own, starting at first. When
// *ring lay in the chain, it moves on to the element after last, or becomes
// null when the chain was the whole ring.
void nu_xssd_extract(nu_xssd** ring, nu_xssd* first, nu_xssd* last);

// 1 when some point of the ring has identifier V_id; 0 otherwise and for an
// empty ring.
int nu_q_Vid_in_xssdl(nu_xssd* ring, int V_id);

// Moves the points with identifier V_id from *ring (which may become null)
// into *out, in ring order: every such point when all is nonzero (returns
// how many), else only the first one found (returns 1). Returns 0 and sets
// *out null when no point matches or *ring is empty.
int nu_extract_xssds_Vid(int V_id, int all, nu_xssd** ring, nu_xssd** out);

// Appends the ring x to the point ring of the span pair (x becomes that
// ring when it is empty). A null pair or x changes nothing. Constant time.
void nu_xssd_add_to_spAspB(nu_xssd* x, nu_spAspB* pair);
