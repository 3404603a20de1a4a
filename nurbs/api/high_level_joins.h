#pragma once
// Joins of the high-level interface: two open curves end to end, a face
// into a shell and two shells along their shared edges, dispatch on the
// classes of two objects, and the repeated joining of a list's members.
// Inputs are converted first (high_level_conversions.h) and never changed;
// the status convention is that of high_level_frame.h. End points meet
// within the object tolerance; edges match within twice it.

#include "nurbs/core/object.h"

// Dispatch on the classes: two curve-like objects (spline, curve, trimmed
// edge, boundary) to Nu_join_crv_crv; two surfaces to Nu_join_srf_srf; a
// surface or face with a face or shell to Nu_join_face_sh (the face-like
// one first); a shell with a surface, face or shell to Nu_join_sh_sh. The
// codes of the function called; -1 null result address; -2 A or B null;
// -3 a pair of classes that does not join.
int Nu_join(nu_ob* A, nu_ob* B, nu_ob** result);
// One curve: B's splines follow A's, each reversed as needed so that an
// end of A meets an end of B; marked closed when both pairs of ends meet.
// -3 A and B are the same object; -4 A, -5 B does not convert to a curve;
// -6 a curve is not open, the dimensions differ, or no end of A meets an
// end of B; -99.
int Nu_join_crv_crv(nu_ob* A, nu_ob* B, nu_ob** result);
// Two surfaces are never joined: -1; -2; -3 A, -4 B is not a surface; -5.
int Nu_join_srf_srf(nu_ob* A, nu_ob* B, nu_ob** result);
// The face of F stitched into a copy of the shell of S along every edge it
// matches, transposed for a second try when it fits in neither the given
// orientation nor the one the stitcher picks. *result is not cleared
// first: it may hold S itself, which is then replaced (S deleted) on
// success and left in place on failure; any other value is cleared. -3 F
// does not convert to a face; -4 S does not convert to a shell; -5 no edge
// matched in either orientation; -99.
int Nu_join_face_sh(nu_ob* F, nu_ob* S, nu_ob** result);
// The shell of B joined into the shell of A along their shared edges, B's
// normals flipped for a second try. -3 A, -4 B does not convert to a
// shell; -5 no edge matched in either orientation; -99.
int Nu_join_sh_sh(nu_ob* A, nu_ob* B, nu_ob** result);
// Joins the members of the list *list in place (a list of curves is first
// replaced by a general list that takes over its curves) until no pair
// joins: each member is tried against those after it; a joined pair leaves
// the list (their objects deleted where the list owns them) and the joined
// object is appended. 0 one object remains and replaces the list in *list;
// 1 several remain (the list stays); -1 null address or list; -2 not a
// list or list of curves; -3 fewer than two members (nothing changed); -4
// no member remains (*list cleared); -99 what *list holds failed its check
// (deleted, *list cleared). Cost: up to quadratic in the members' count
// times one join.
int Nu_join_list(nu_ob** list);
