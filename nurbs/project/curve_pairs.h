#pragma once
// Curve pairs on a surface: a parameter-space curve in the surface's
// (u, v) domain together with the 3-D curve it traces on the surface, kept
// in a circular doubly linked ring; and the conversions that fill the ring
// from 2-D curves (pushed forward onto the surface) and from 3-D curves
// near the surface (cut where their projection crosses a seam, reaches a
// pole or starts or stops running along a domain edge; each piece pulled
// back, or made a straight (u, v) line where it runs along an edge).
// Nodes come from the kernel's memory hooks; nothing goes to the error
// hook. Plain calls on the caller's thread; the fixes switch is one
// process-wide value that must not change while a conversion runs.

struct nu_curve;
struct nu_crvs_list;
struct nu_surface;

// One node of a ring of curve pairs. A list is a pointer to its head (null
// when empty); the head's prev is the tail. Both curves share one
// parameter: pcrv is 2-D (the surface's u and v), crv 3-D.
struct nu_2crvl {
  nu_2crvl* next;
  nu_2crvl* prev;
  nu_curve* pcrv;
  nu_curve* crv;
};

// A new node holding the two curves (either may be null), linked to
// itself. O(1).
nu_2crvl* nu_bld_2crvl(nu_curve* pcrv, nu_curve* crv);

// A new node appended at the tail of *list (an empty list: the node becomes
// the head). Returns the node; null, with nothing built, for a null list.
// O(1).
nu_2crvl* nu_append_crvs_2crvl(nu_2crvl** list, nu_curve* pcrv, nu_curve* crv);

// Frees every node of the ring from the head, deleting both curves of each
// node when delete_curves is non-zero (else leaving them to their other
// owner), and clears *list. A null list or an empty one does nothing.
// O(nodes).
void nu_db_2crvl(nu_2crvl** list, int delete_curves);

// The pair (pcrv, its image on srf) appended to *list: 0 when appended,
// 1 when not. Takes ownership of pcrv (deleted when no pair is made,
// including for a null surface or list). tol, the 3-D fitting tolerance,
// is raised to NU_tol_dist. Cost: one push-forward fit.
int nu_2d_crv_and_srf_to_2crvl(nu_curve* pcrv, nu_surface* srf, double tol, nu_2crvl** list);

// Every curve of crvl (first split in place at its tangent breaks, so the
// list is changed) copied and converted as by nu_2d_crv_and_srf_to_2crvl.
// 0 when every curve made a pair; 1 when a curve failed, a node is missing
// before the list's count is reached or a copy fails (the walk stops at a
// missing node or failed copy). Pairs made before a failure stay in *list.
// A null or empty list: 0, nothing appended.
int nu_2d_crvlist_and_srf_to_2crvl(nu_crvs_list* crvl, nu_surface* srf, double tol, nu_2crvl** list);

// The pairs of a 3-D curve near srf appended to *list in the curve's
// order: 0 on success, -1 on failure. Takes ownership of crv (its pieces go
// into pairs or are deleted, also on failure). keep_3d non-zero keeps the
// pieces of crv as the pairs' 3-D curves; 0 replaces each by the
// push-forward of its parameter-space curve when that succeeds. Pieces off
// the surface, pieces collapsed onto a pole and (fixes switch on) pieces
// shorter than 1e-5 make no pair. Each parameter-space curve runs over its
// piece's own parameter range. The surface's forms are refreshed
// (nu_set_formuv). -1 for a null argument or a curve or surface that is
// not 3-D, when a domain cannot be read, a point cannot be
// classified, a division fails or a pull-back fails; pairs made before
// stay in *list. tol is raised to NU_tol_dist. Cost: some 3 m samples
// (m the degree) per refinement pass of each piece end, each a global
// closest-point search, plus one pull-back fit per interior piece.
int nu_3d_crv_and_srf_to_2crvl(nu_curve* crv, nu_surface* srf, int keep_3d, double tol, nu_2crvl** list);

// Every curve of crvl copied and converted as by
// nu_3d_crv_and_srf_to_2crvl (no split). 0 when every curve converted;
// 1 when a conversion failed, a node is missing before the list's count is
// reached or a copy fails (the walk stops at a missing node or failed
// copy). Pairs made before a failure stay in *list. A null or empty list:
// 0, nothing appended.
int nu_3d_crvlist_and_srf_to_2crvl(nu_crvs_list* crvl, nu_surface* srf, int keep_3d, double tol,
                                   nu_2crvl** list);

// Sets the process-wide switch of three extra checks of the 3-D
// conversion (a piece shorter than 1e-5 is dropped; a class change between
// two samples on an edge, and a seam jump after the last sample, end a
// piece). Returns the stored value, 0 or 1. Off at load.
int nu_use_prj_cvsrf_fixes(int on);
