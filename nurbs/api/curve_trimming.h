#pragma once
// Trimming a spline where it first or last meets another object (a
// spline, a surface or a face) in the convenience interface. Nothing goes
// to the error hook. Cost: one kernel intersection and one division.

struct nu_ob;
struct nu_spline;

// end 0: *out = the part of bs from its start to the first intersection
// (the second when the first lies at the start), bs keeping the rest. end
// 1: *out = a new spline from the last intersection (the one before it
// when the last lies at the end) to bs's end, bs unchanged. Intersections
// within 2 x the object tolerance for a spline, within the object
// tolerance for a surface or a face. 0; -1 for another class, a null
// argument or no intersection; -2 when the only intersection lies at the
// relevant end; a failing intersection's own non-zero code. *out belongs
// to the caller (null on failure).
int NUI_trimCurveToObject(nu_spline* bs, nu_ob* object, int end, nu_spline** out);
