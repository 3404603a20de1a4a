#pragma once
// The kernel's B-spline curve (class NU_SPLINE, 11): one polynomial or
// rational spline of any dimension held as a chain of curve nodes.
//
// Degree m with n spans (zero-length spans included) has n + 2m - 1 nodes;
// node0 is the m-th node, noden lies n nodes after it, and the n + m control
// points sit at node0 and the nodes after it. Equal knots share one stored
// double (the run's length is the multiplicity, at most m). The domain is
// [t(node0), t(noden)] ([0, 1] for types 102 and 104).
//
// rat: 0 polynomial (dim doubles per control point); -1 homogeneous
// rational (w·x, w); 1 rational with real coordinates (x, w).
// form: -2 not computed, 0 open, 1 closed, 2 closed with periodic control
// data. Splines of one curve form a ring through next/prev; a spline of no
// curve links to itself. A spline owns its nodes, control points, knots, box
// and sub-structures, never its ring neighbours.

#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/object.h"

struct nu_mmbox;
struct nu_sub_str;

struct nu_spline {
  int id;
  nu_spline* next;
  nu_spline* prev;
  int ctype;
  int dim;
  int m;
  int n;
  int rat;
  int form;
  nu_cnode* node0;
  nu_cnode* noden;
  nu_cnode* node;  // search hint: the start of the span used last, or null
  nu_mmbox* box;
  nu_sub_str* sub;
};

// Spline types.
enum {
  NU_NOTHING_SPECIAL = 0,
  NU_LINE = 1,
  NU_PARABOLA = 2,
  NU_CIRCLE = 3,
  NU_ELLIPSE = 4,
  NU_HYPERBOLA = 5,
  NU_C2_CUBIC = 10,
  NU_POWER = 101,
  NU_POWER01 = 102,
  NU_BEZIER = 103,
  NU_BEZIER01 = 104,
  NU_POWER_STD = 105,
};

// Doubles per control point: dim, plus the weight when rational.
inline int nu_bs_width(const nu_spline* bs) { return bs->dim + (bs->rat ? 1 : 0); }

// A spline without nodes, linked into a ring: between prev and next, after
// prev, before next, or to itself.
nu_spline* nu_bld_bs_won(int dim, nu_spline* next, nu_spline* prev, int ctype, int m, int n,
                         int rat, int form);
// A spline with its n + 2m - 1 nodes and n + m control points (not
// initialised). With uniform the knots are 0 .. n from node0 to noden,
// clamped at both ends (form 2: continued by -1, -2, ... and n+1, ...);
// otherwise every knot pointer is null for the caller to fill.
nu_spline* nu_bld_bs_kn(int dim, nu_spline* next, nu_spline* prev, int ctype, int m, int n,
                        int rat, int form, int uniform);
nu_spline* nu_bld_bs(int dim, nu_spline* next, nu_spline* prev, int ctype, int m, int n, int rat,
                     int form);
// The degree, spans and knots of src (values within tol of a run's first
// value share it) with new unset control points of dim and rat.
nu_spline* nu_bld_bskn(const nu_spline* src, int dim, nu_spline* next, nu_spline* prev, int ctype,
                       int rat, int form, double tol);
// A spline from plain arrays: knots (n + 2m - 1 values, null for uniform),
// points (n + m, each dim values plus the weight when rational, stride
// doubles apart; stride <= 0 packed; null for (i, 0, ...)). Status -1 for
// m < 1, -2 for n < 1, -3 for a domain not longer than NU_tol_knot,
// descending knots or a knot of multiplicity above m; null then.
nu_spline* nu_bs_array(int m, int n, const double* knots, int stride, const double* points,
                       int dim, int rational, int* status);
// A spline of dim, ctype, degree m and n spans filled from flat arrays: P
// holds the n + m control points in node order (dim doubles, plus the
// weight when rational), K the knots from the first node (n + 2m - 1
// values; with clamped only the first, then one per node0 .. noden, the
// end runs sharing them). Values within NU_tol_knot of the previous knot
// share its double. The form is left to be computed.
nu_spline* nu_bs_data(int dim, int ctype, int m, int n, int clamped, int rational,
                      const double* P, const double* K);
// A three-dimensional spline from xyz triples, weights (when rational,
// stored as the fourth coordinate) and n + 2m - 1 knots from the first node
// (a value equal to the one before shares its double). The first argument
// is ignored.
nu_spline* nu_bs_from_array(void* unused, int ctype, int m, int n, int rational,
                            const double* xyz, const double* w, int form, const double* K);
// Destroys one spline (unlinking it from its ring) and clears *bs.
void nu_db_bs(nu_spline** bs);
// Destroys the spline and every spline that follows it in its ring.
int nu_db_bs_loop(nu_spline** bs);
// Destroys the spline and the count - 1 that follow it, stopping early when
// the ring closes or ends.
void nu_db_bs_lpn(nu_spline** bs, int count);
// Copies src's knots into dst (dst's degree and span count), with the same
// sharing, so every multiplicity is kept.
void nu_set_bs_dup_kn(const nu_spline* src, nu_spline* dst);
// Frees each stored knot of the node chain once and clears the pointers
// (before a whole knot vector is written again).
void nu__bs_release_knots(nu_spline* bs);

// The control-point node k steps after node0. O(k).
nu_cnode* nu_bs_node_at(const nu_spline* bs, int k);
// The node of the last control point, m - 1 nodes after noden (the node
// nu_bs_node_at(bs, n + m - 1) reaches from node0), or null when the chain
// ends before it. O(m) whatever the span count.
nu_cnode* nu_bs_last_point_node(const nu_spline* bs);
// The last node of the run of equal knots that starts at c; *length (may be
// null) receives the run's length.
const nu_cnode* nu_bs_run_end(const nu_cnode* c, int* length);

// Switches the G1 rule of the spline check off and on.
void nu_o_check_bs_G1_off();
void nu_o_check_bs_G1_on();

// A one-span spline of the given degree: knots 0 (shared by the degree
// nodes up to node0) and 1 (shared from noden on), control points zeroed.
nu_spline* nu_bld_bs_Bez(int dim, int ctype, int degree, int rat, int form);

// The Bezier display hook: (number of points, points of four doubles each,
// homogeneous x, y, z, w) -> int, non-zero for a failure. No deliverable
// installs one; a host may. Returns the previous hook.
using nu_display_bez_fn = int (*)(int count, double* points);
nu_display_bez_fn nu_display_bez_set(nu_display_bez_fn fn);
// The hook's answer, or -1 when none is installed.
int nu_display_bez(int count, double* points);
// Draws every span of non-zero length as a Bezier piece through the hook
// (a one-dimensional spline as its graph over the parameter): 0 when every
// piece was drawn, -1 otherwise.
int nu_display_bs(nu_spline* bs);
