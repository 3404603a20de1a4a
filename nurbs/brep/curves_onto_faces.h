#pragma once
// Curves on faces as tedge lists: a curve lying on a face's surface (its
// pcurve, its 3-D curve or both) is crossed with every tedge of the face,
// the crossings are merged along the curve and classified, and every piece
// inside the face becomes one new tedge (3-D edge and pcurve sharing their
// parameters) in a ring of nu_tedl records (core/face_face_records.h), in
// the order along the curve. The same over every face of a shell gives
// where a 3-D curve lies on the shell. Records and tedges belong to the
// caller (nu_db_tedl). Nothing goes to the error hook; every path frees
// the copies, pair rings and crossing lists it made.
//
// A new tedge: e_tol = pe_tol = the tolerance used, revedge 0, gcon -1,
// mono 0, no twin or owner. Its record: kind_start and kind_end 1, both
// on-edge flags 1, no vertex ids, side and side2 0, and for each end the
// crossing's tedge, pedge and edge parameters and the twin's pedge
// parameter and point (99999.0 where there is none).

struct nu_2cvxbnd;
struct nu_2crvl;
struct nu_crvs_list;
struct nu_curve;
struct nu_face;
struct nu_shell;
struct nu_tedl;
struct nu_tedge;

// The sorted, classified crossing list of the pcurve (and its 3-D image
// when given, parametrised alike) against every boundary of the face, with
// the curve's start and end: a crossing at the start (end) takes that role
// (from -2 / to 2), else a crossing at the curve's own end keeps it (-3 /
// 3), else a curve-end record without a tedge is added. tol: 3-D. Null for
// a null face or pcurve. The curves are not changed.
nu_2cvxbnd* nu_2crv_x_bnd(nu_face* face, nu_curve* pcurve, nu_curve* curve3, double tol);

// The ring of the inside pieces (to 1) of the crossing list: each piece of
// the pcurve between two records, its ends moved onto the records' tedge
// points (snapped onto vertices first), with the matching piece of the 3-D
// curve, or the pcurve's push-forward onto the surface where no 3-D curve
// is given or an end moved. Consumes *list, *pcurve and *curve3 (all three
// cleared). flag is accepted and ignored. A piece whose 3-D curve cannot
// be made is skipped with *status 1; *status is never cleared here.
nu_tedl* nu_2cvxbnd_to_tedls(nu_2cvxbnd** list, nu_face* face, nu_curve** pcurve, nu_curve** curve3, double tol,
                             int flag, int* status);

// The inside pieces of a pcurve alone, each tedge's edge being its pcurve
// raised to 3-D with z = 0. The pcurve is not changed.
nu_tedl* nu_pcrv_to_2Dtedls(nu_face* face, nu_curve* pcurve, double tol, int* status);

// The joined rings of every pair of the ring in ring order (*status set to
// 0 first); the pairs' curves are consumed (their pointers cleared).
nu_tedl* nu_2crvl_to_tedls(nu_face* face, nu_2crvl* pairs, double tol, int flag, int* status);

// The inside pieces of a curve given by its pcurve, its 3-D curve or both
// (copies are used). tol is raised to NU_tol_dist and quartered when only
// a pcurve is given. A pcurve alone along a side of the surface's domain
// gives nothing; otherwise it is pushed onto the surface. A 3-D curve
// alone is projected onto the surface (flag non-zero keeps the 3-D pieces
// as edges). *status 1 with null for no face or curve, a pcurve that
// cannot be pushed, or a failed projection (the pieces made before it are
// still delivered).
nu_tedl* nu_pcrv_or_crv_to_tedls(nu_face* face, nu_curve* pcurve, nu_curve* curve3, double tol, int flag,
                                 int* status);

// The inside pieces of a 3-D curve projected onto the face's surface
// spline by spline; *status is the projection's result (non-zero: nothing
// delivered).
nu_tedl* nu_tedls_from_splines_of_crv(nu_face* face, nu_curve* curve, double tol, int flag, int* status);

// The joined rings of the 3-D curve on every face of the shell in ring
// order, into *ring (appended to what it holds). 1 when any face reported
// a status, else 0; -1 for a null shell, curve or ring pointer.
int nu_tedls_on_sh(nu_curve* curve, nu_shell* shell, double tol, nu_tedl** ring);

// The curve's pieces on the shell as a curve list: each piece's edge copy
// joins the first curve of the list whose end meets its start within tol
// (appended to it) or whose start meets its end (put before it), else it
// becomes a new curve. -1 with nothing done when *list already holds a
// list; otherwise nu_tedls_on_sh's result. *list stays null without
// pieces.
int nu_crv_on_sh(nu_curve* curve, nu_shell* shell, double tol, nu_crvs_list** list);

// Whether the pcurve (in the face's surface parameters) runs along one
// boundary of a face F of the shell that shares those parameters (an
// inside point of the face lies inside F at the same 3-D point): then 1
// with F, the first and last tedge of the run with the pedge parameters
// where the curve starts and ends on them (a curve end at a vertex goes to
// the tedge leaving it in the run's direction), the number of tedges of
// the run, and the direction (1 along the boundary's tedge order, -1
// against it). 0 otherwise (the outputs are cleared first and hold
// nothing usable then). The curve's middle, start and end must lie within
// 10^-4 of the domain's size of the one boundary. Cost: a closest-point
// search per tedge of F for each of three points.
int nu_map_uv_crv_to_sh_bnd(nu_face* face, nu_curve* pcurve, nu_shell* shell, nu_face** face_out, int* count,
                            nu_tedge** start_te, nu_tedge** end_te, double* start_t, double* end_t, int* direction);
