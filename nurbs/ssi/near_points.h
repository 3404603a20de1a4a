#pragma once
// Near points: places where two surfaces come within the intersection
// tolerance at an open boundary of either without an intersection curve
// running there. They are taken from the inactive points of the span pairs
// that touch such a boundary and kept as reference points of the segment
// header, one per place (the closest), unless a point segment already
// passes there or the surfaces are tangent there.

struct nu_Hspsp;
struct nu_xss_header;

// For every leaf of hp's tree A and each of its candidates where either
// span touches an open, non-singular boundary of its surface: the span pair
// (made when missing, owned by hp) and its inactive points that sit at a
// corner of either span and lie on such a boundary. A point at distance
// hp->eps or more is dropped, and so is one within hp->eps of a point of any
// point segment of hs. Otherwise it becomes a reference point (ptype 0,
// uva/uvb its parameters), or replaces a reference point within hp->eps of
// it that lies farther apart, when the unit normals of both surfaces there
// have |NA . NB| below 0.999. Nothing when either argument is null or both
// surfaces are closed or periodic in both directions. Not thread-safe for
// shared surfaces; cost linear in the candidate pairs times the reference
// and segment points.
void nu_xss_near_pts(nu_xss_header* hs, nu_Hspsp* hp);
