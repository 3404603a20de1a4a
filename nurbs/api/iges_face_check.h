#pragma once
// The IGES reader's check of every face it returns as read: a face is
// right when each of its trimming edges' parameter-space curve, mapped onto
// the surface, follows the edge's 3-D curve within the edge tolerance
// (sampled along every span of both, not only at their ends or control
// points), and when the area its loops bound (Green's theorem in its
// parameters, without tessellating it) is a finite positive number. The
// reader leaves out a face whose area is no positive number (keeps it with
// a warning when the result check is off) and keeps a face off its edges
// with a warning; either way the log names the entity and what failed.
// Each trimming edge's distance is measured once per thread and content:
// the reader measures a boundary when it makes it and again on the face.
//
// Tolerances are those of the high-level interface (nu__iges_edge_tolerance
// for the edges).

#include <limits>
#include <string>

struct nu_boundary;
struct nu_curve;
struct nu_face;
struct nu_surface;

// What the check found of a face.
enum nu_iges_face_verdict {
  NU_IGES_FACE_RIGHT = 0,
  // Its edges hold, but its area integration does not converge within
  // NU_IGES_FACE_AREA_RELTOL (the check itself no longer integrates by
  // tessellation and does not give it).
  NU_IGES_FACE_NOT_CONVERGED = 1,
  // A trimming edge's parameter-space curve leaves its 3-D curve by more
  // than the edge tolerance: the face is trimmed only about where its
  // edges run (a writer's loose curves, a fit short of its tolerance).
  NU_IGES_FACE_OFF_ITS_EDGES = 2,
  // Its area is not a positive number: its loops bound nothing, or bound
  // it inside out.
  NU_IGES_FACE_WRONG = -1,
};
// The relative tolerance the face's area is integrated to.
constexpr double NU_IGES_FACE_AREA_RELTOL = 1e-6;
// Samples taken along each span of a trimming edge's curves.
constexpr int NU_IGES_FACE_SAMPLES_PER_SPAN = 4;

// The global closest-point searches one trimming edge's check may make (a
// sample searches globally only where the same parameter and a local search
// from the previous sample's answer both miss). An edge whose check would
// make more is not proven: its distance is NU_IGES_FACE_UNCHECKED, and the
// face is kept as one off its edges, the log saying so.
constexpr int NU_IGES_FACE_GLOBAL_SEARCHES = 256;
// The distance reported for an edge not proven within the budget: farther
// than any tolerance, and finite, so not taken for one not evaluated.
constexpr double NU_IGES_FACE_UNCHECKED = std::numeric_limits<double>::max();

// The global closest-point searches the edge checks have made on the
// calling thread, in all since it started: what the checks cost.
long nu__iges_face_check_global_searches();

// How far a trimming edge's mapped parameter-space curve may lie from its
// 3-D curve: twice the larger of the fitting and object tolerances (the
// fitters meet their tolerance at the points they check; between them a
// fitted curve may stray a little beyond it).
double nu__iges_edge_tolerance();

// The largest distance found between the mapped parameter-space curve and
// the 3-D curve over the tedges of the boundary on srf that have both, as
// nu__iges_face_edge_distance measures it; *which (may be null) receives
// the 1-based place in the ring of the farthest tedge beyond tol, 0 when
// none is.
double nu__iges_boundary_edge_distance(nu_boundary* bnd, nu_surface* srf, double tol, int* which);

// The largest distance found between a trimming edge's parameter-space
// curve mapped onto the face's surface and the edge's 3-D curve, over
// every tedge of the face that has both (0 for a face without such
// edges). Each sample is compared with the edge at the same parameter and,
// where that is farther than tol, with the edge's closest point, so that a
// curve parametrised otherwise than its partner is not taken for a wrong
// one. *where (may be null) says which edge and loop, when one is farther
// than tol.
double nu__iges_face_edge_distance(nu_face* face, double tol, std::string* where);

// The signed area the boundary's loop bounds on srf (positive when it runs
// counter-clockwise in the parameters): Green's theorem in the parameters,
// |Su x Sv| integrated across u (or v, whichever the loop crosses fewer
// knot spans of) from the loop's low side by a 5-point Gauss rule per knot
// span, along the loop by a 3-point Gauss rule per piece of a pedge span
// between the knot lines it crosses (over a flat parallelogram patch
// |Su x Sv| is a constant, the inner integrals exact). NaN when a curve or
// the surface cannot be evaluated. *length (may be null) receives the
// loop's length on the surface (by the same rule). Cost: 3 x 5 x (knot
// spans crossed across) surface evaluations per piece, 3 on a flat patch
// (and 3 more for the length). Safe on untrusted faces. With inParameters, the area in the
// parameter plane (no surface evaluation; srf only gives the domain).
double nu__iges_boundary_area(nu_boundary* bnd, nu_surface* srf, double* length = nullptr, bool inParameters = false);

// The same of a closed parameter-space curve on srf, spline by spline (a
// boundary's parameter-space loop before it is made one).
double nu__iges_loop_area(nu_curve* loop, nu_surface* srf, bool inParameters = false);

// The area the face's loops bound (the first the outer one, the others
// holes), each as nu__iges_boundary_area measures it, or for a face
// without loops the area of its surface's domain; NaN as there.
double nu__iges_face_loop_area(nu_face* face);

// The check of the face (its surface, boundaries and edges unchanged). *why
// receives what failed (empty for a right face), *area (may be null) the
// area its loops bound (nu__iges_face_loop_area: the area the reader's
// warnings name a face by). Cost: the edge samples and a rough measure of
// the loops' area (a 2-point rule across, the close one where it gives no
// positive area or area is asked for), no tessellation.
nu_iges_face_verdict nu__iges_check_face(nu_face* face, std::string* why, double* area = nullptr);
