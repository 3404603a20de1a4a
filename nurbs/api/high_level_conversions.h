#pragma once
// Conversions of the high-level interface: any object that stands for a
// curve, a spline, a surface, a face or a shell becomes a new object of
// that class, built from copies (the input is never changed); and the
// in-place flip of curve directions and surface normals.
//
// Every conversion follows the status convention of high_level_frame.h:
// -1 null result address (tested first, then *result is cleared), -2 null
// object, the codes listed per function, -99 a result that fails its
// check. A conversion that produces nothing never answers 0: a list of one
// member that does not convert, a list of curves that does not hold
// exactly one curve and a trimmed edge without a 3-D curve give -3, so a
// caller that converts first never goes on with a null object. Lists of
// one member stand for their member (nested up to a bounded depth, so a
// list that holds itself is refused, not followed forever).

#include "nurbs/core/object.h"

// A curve of: a spline (a copy), a curve (a copy), a list of curves
// holding exactly one curve, a trimmed edge (its own or its twin's 3-D
// curve, reversed when the edge is used reversed), a boundary (the curves
// of its edges in ring order, seams whose twin lies in the same boundary
// left out), a list of one member, or a list whose members join into one
// object (joins.h) that converts. The curve's form is recomputed and its
// splines split where they are not tangent-continuous.
// -3 class not convertible, nothing produced, or a list that does not join
// into one object; -5 an edge of a boundary failed to convert, or none was
// usable; -6 a boundary without edges or with a broken edge ring; -9 the
// form could not be computed. Cost: the copies, the joins of a list.
int Nu_convert_to_crv(nu_ob* ob, nu_ob** result);
// One spline: a copy of a spline, else the curve of Nu_convert_to_crv
// merged into one spline (degrees raised to the highest). -3 the curve
// conversion failed or its splines do not merge into one (a gap); 1 when
// the check is on and reports only that the spline is not tangent-
// continuous (degree 2 or more): the spline is handed back.
int Nu_convert_to_bs(nu_ob* ob, nu_ob** result);
// A surface of: a surface (a copy), a face bounded by exactly its
// surface's whole domain (a copy of the surface, transposed when the
// face's normal is flipped), a shell of one face, or a list of one member;
// its box computed. -3 class not convertible, nothing produced, or a face
// trimmed otherwise; -4 a shell without exactly one face; -5 the shell's
// element is not a face.
int Nu_convert_to_srf(nu_ob* ob, nu_ob** result);
// A face of: a surface (a face over the whole of a copy), a face (a copy),
// a shell of exactly one face (a copy of it), or a list of one member.
// -3 class not convertible; -4 no face could be built on the surface; -5
// copy failed; -6 the shell's element is not a face; -7 a shell without
// exactly one face; -8 a list that gave no face.
int Nu_convert_to_face(nu_ob* ob, nu_ob** result);
// A shell of: a surface or a face (a one-face shell over its face
// conversion), a shell (a copy), or a list of one member. -3 class not
// convertible, nothing produced, or no shell built on the face; -4 the
// face conversion failed; -6 copy failed.
int Nu_convert_to_sh(nu_ob* ob, nu_ob** result);

// Flips *ob in place: splines and curves reversed (start parameter kept),
// every curve of a list of curves reversed (order kept), surfaces and
// faces transposed (u and v swapped, so the normal reverses), shells,
// the shells of a part and of every part of an assembly get their face
// normals and outer flag flipped, every member of a list flipped (members
// the list only refers to are first replaced by owned copies). 0; -1 a
// null address or object; -2 a class not handled (also a list holding
// one), nothing changed. Cost: linear in the object's size.
int Nu_flip_direction(nu_ob** ob);
