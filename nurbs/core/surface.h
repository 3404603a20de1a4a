#pragma once
// The kernel's tensor-product B-spline surface (class NU_SURFACE, 20): a
// polynomial or rational surface of any dimension held as a grid of surface
// nodes linked in four directions.
//
// Degrees mu, mv and spans nu, nv (zero-length spans included) give a grid
// of nu + 2mu - 1 columns and nv + 2mv - 1 rows. node0 sits at column
// mu - 1, row mv - 1; noden nu columns right of and nv rows above it. The
// (nu + mu) × (nv + mv) control points sit on the nodes at and right of
// node0's column and at and above its row; P(i, j) is reached from node0 by
// i steps along unext and j along vnext. All nodes of a column share one u
// knot double, all nodes of a row one v knot double; equal knots of
// neighbouring columns (rows) are one double, the run's length being the
// multiplicity (at most mu, resp. mv). The domain is [u(node0), u(noden)] ×
// [v(node0), v(noden)].
//
// ratu, ratv: 0 polynomial; a control point holds dim doubles, plus the
// weight when either flag is set: homogeneous (w·x, w) when either is -1,
// else real (x, w). formu, formv: 0 open, 1 closed, 2 periodic control data.
// poleu, polev: 0 none, 1 the minimum edge collapses to a point, 2 the
// maximum edge, 3 both. A surface owns its nodes, control points, each
// distinct knot double once, its box and its sub-structures.

#include "nurbs/core/object.h"
#include "nurbs/core/spline.h"

#include <cstddef>

struct nu_mmbox;
struct nu_sub_str;
struct nu_spline;

struct nu_snode {
  nu_snode* unext;
  nu_snode* uprev;
  nu_snode* vnext;
  nu_snode* vprev;
  double* Pw;  // control point, or null
  double* u;   // u knot of the node's column
  double* v;   // v knot of the node's row
};

struct nu_surface {
  int id;
  int dim;
  int stype;
  int mu, mv;
  int nu, nv;
  int ratu, ratv;
  int formu, formv;
  int poleu, polev;
  nu_snode* node0;
  nu_snode* noden;
  nu_snode* node;  // search hint: the start corner of the patch used last, or null
  nu_mmbox* box;
  nu_sub_str* sub;
};

// Surface types (the power and Bezier codes 101 to 105 and the bicubic code
// 10 are shared with splines, core/spline.h).
enum {
  NU_PLANE = 1,
  NU_CYLINDER = 2,
  NU_CONE = 3,
  NU_SPHERE = 4,
  NU_TORUS = 5,
  NU_SRF_REV = 6,
  NU_SRF_TAB_CYL = 7,
  NU_SRF_RULED = 8,
  NU_SRF_GEN_QUAD = 9,
  NU_PLNQUAD = 21,
  NU_TRISRF = 30,
};

inline bool nu_srf_rational(const nu_surface* s) { return s->ratu != 0 || s->ratv != 0; }
inline bool nu_srf_homogeneous(const nu_surface* s) { return s->ratu == -1 || s->ratv == -1; }
// Doubles per control point: dim, plus the weight when rational.
inline int nu_srf_width(const nu_surface* s) { return s->dim + (nu_srf_rational(s) ? 1 : 0); }

// Surface nodes. nu_bld_snode links the node to the given neighbours on both
// sides. nu_db_snode unlinks it, frees its control point and each knot
// double no neighbour shares. nu_row_snd frees the whole row (along_u not 0)
// or column through the node with their control points but not the knots.
nu_snode* nu_bld_snode(nu_snode* unext, nu_snode* uprev, nu_snode* vnext, nu_snode* vprev,
                       double* Pw, double* u, double* v);
nu_snode* nu_bld_snode_Pw(nu_snode* unext, nu_snode* uprev, nu_snode* vnext, nu_snode* vprev,
                          int width, const double* point);
void nu_db_snode(nu_snode** node, int width);
void nu_row_snd(nu_snode* node, int along_u, int width);
// Knot helpers of one node: a new double; freeing it unless a neighbour
// shares it; clearing the pointer; sharing src's double.
void nu_snode_bld_u(nu_snode* node, double u);
void nu_snode_bld_v(nu_snode* node, double v);
void nu_snode_db_u(nu_snode* node);
void nu_snode_db_v(nu_snode* node);
void nu_snode_clr_u(nu_snode* node);
void nu_snode_clr_v(nu_snode* node);
void nu_snode_clr_uv(nu_snode* node);
void nu_snode_merge_u(nu_snode* dst, const nu_snode* src);
void nu_snode_merge_v(nu_snode* dst, const nu_snode* src);

// Pre-allocation hook of the surface builder: (control points, grid nodes,
// doubles per control point, &double block, &node block). Either block it
// fills is used consecutively for the points (nodes) of the new surface;
// those items are afterwards released one by one through nu_dal_mem with
// the size of one point (node), so a host that supplies blocks must install
// memory hooks that accept such releases. Null by default.
using nu_bld_srf_pre_allocate_fn = void (*)(int points, int nodes, int width, double** doubles,
                                            nu_snode** nodes_block);
extern nu_bld_srf_pre_allocate_fn nu_bld_srf_pre_allocate;

// A surface with its node grid and (nu + mu) × (nv + mv) control points of
// the width (contents unset), no knots, pole flags 0; node and node0 at
// column mu - 1, row mv - 1. Null when a degree or span count is below 1 or
// the dimension below 1.
nu_surface* nu_bld_srf(int dim, int stype, int mu, int mv, int nu, int nv, int ratu, int ratv,
                       int formu, int formv);
// A one-span surface whose u knots are 0 (columns up to node0, one double)
// and 1 (from noden on), the same in v; control points zeroed.
nu_surface* nu_bld_srf_Bez(int dim, int stype, int mu, int mv, int ratu, int ratv, int formu,
                           int formv);
// A surface with the degrees, spans, rational flags, forms and knots (with
// their sharing) of the two splines; control points unset. Null when a
// spline is missing.
nu_surface* nu_bld_srf_uv_bs(int dim, nu_spline* bsu, nu_spline* bsv);
// nu_delete of the surface; clears *srf.
void nu_db_srf(nu_surface** srf);

// The node and direction helpers shared by the surface code: the next /
// previous node in u (u true) or v, and the node's knot in that direction.
inline nu_snode* nu_snode_next(const nu_snode* n, bool u) { return u ? n->unext : n->vnext; }
inline nu_snode* nu_snode_prev(const nu_snode* n, bool u) { return u ? n->uprev : n->vprev; }
inline double* nu_snode_knot(const nu_snode* n, bool u) { return u ? n->u : n->v; }

// The 2p knots of direction u (else v) around the span starting at c: the
// nodes c - p + 1 .. c + p; false when one is missing.
bool nu_snode_local_knots(const nu_snode* c, int p, bool u, double* L);

// The grid's first node (column 0, row 0), walked from node0; null when a
// link is missing.
nu_snode* nu_srf_first_node(const nu_surface* srf);
// The node i steps along u and j along v from node (negative steps walk
// back); null when a link is missing.
nu_snode* nu_snode_step(nu_snode* node, int i, int j);

// Divides the surface at t in u (direction 1) or v (2): the surface keeps
// the part below t, *upper receives the part above as a new surface. With
// e = (b - a) NU_tol_knot (NU_tol_knot for a domain shorter than 1): t <=
// a + e moves the surface into *upper and clears *surface; t >= b - e
// leaves it and clears *upper. The pole flag of the direction splits (the
// lower part keeps the minimum edge, the upper the maximum one); both parts
// are open in that direction. 0; -1 for another direction or a missing
// domain; -2 for a null surface address; -3 when it holds no surface.
int nu_srf_div(double t, int direction, nu_surface** surface, nu_surface** upper);

// A new spline with the u (v) structure of the surface: degree mu, nu
// spans, ratu, formu, type 0 and the u knots with their sharing (resp. v);
// control points allocated, unset. dim 0 takes the surface's dimension; a
// negative dim or a surface without knots gives null.
nu_spline* nu_bld_bs_srf_u(const nu_surface* srf, int dim);
nu_spline* nu_bld_bs_srf_v(const nu_surface* srf, int dim);

// Draws the iso-curves of every span (the two-parameter display) and the
// four boundary curves through the Bezier display hook: 0 when every piece
// was drawn, -1 otherwise.
int nu_display_srf(nu_surface* srf);
