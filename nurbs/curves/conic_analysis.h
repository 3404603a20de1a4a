#pragma once
// Recognition of a rational quadratic span as a conic, with its geometry:
// type, plane normal, centre, radius, axes, foci and vertices. The analysis
// record nu_sp_pro is a cache the caller keeps: it is keyed by the spline
// and its current node and stays valid until the spline's control points
// or current node change (the kernel never invalidates it otherwise). The
// span analysed is the spline itself when it has one span, otherwise the
// span at its current node.
//
// Types: 0 not a conic (collinear control points, no plane, a degree other
// than 1 or 2, fewer than three control points), 1 line, 2 parabola,
// 3 circle, 4 ellipse, 5 hyperbola. Points have the spline's dimension
// (2 or 3); normals always 3 doubles.

struct nu_spline;
struct nu_cnode;

struct nu_sp_pro {
  int type;
  int dim;
  const nu_spline* bs;  // the cache key: spline and current node
  const nu_cnode* node;
  double nrm[3];        // unit normal of the conic's plane
  double cp[3][4];      // P0, P1, P2 in real coordinates, the weight after them
  double leg0[3];       // A = P0 - P1
  double leg2[3];       // B = P2 - P1
  double w0, w1, w2;
  double dot_aa, dot_ab, dot_bb;  // A.A, A.B, B.B
  double len_cc, len_dd;          // |A - B|², |A + B|²
  double shape;                   // e = w0 w2 / (4 w1²)
  double shape_k;                 // k = 4e - 1
  double cross2;                  // X = AA BB - AB²
  double gsum;                    // g = AB + e CC
  double hprod;                   // h = k X
  double t0, t1;                  // the span's knots
  double det;                     // AB² - AA BB
};

// The leading fields of every description: the spline and its current node
// when it was filled, and the unit normal of the conic's plane.
struct nu_pro_key {
  int dim;
  const nu_spline* bs;
  const nu_cnode* node;
  double nrm[3];
};

struct nu_cir_pro {
  nu_pro_key key;
  double centre[3];
  double radius;
};

struct nu_prb_pro {
  nu_pro_key key;
  double vertex[3];
  double focus[3];
};

struct nu_hyp_pro {
  nu_pro_key key;
  double centre[3];
  double focus[3];
  double vertex[3];
  double a;
  double plus[3];   // vertex + b (conjugate direction)
  double minus[3];  // vertex - b (conjugate direction)
};

struct nu_ell_pro {
  nu_pro_key key;
  double centre[3];
  double focus1[3];
  double focus2[3];
  double major[3];  // major vertex
  double minor[3];  // minor vertex
  double a, b;
};

struct nu_conic_pro {
  int type;
  union {
    nu_cir_pro cir;
    nu_prb_pro prb;
    nu_ell_pro ell;
    nu_hyp_pro hyp;
  };
};

// Fills the record (a null record gives 0; a null spline stores type 0)
// and returns the type. O(dim) for one span; a span of a longer spline is
// first converted to a pooled Bezier.
int nu_q_sp_pro(nu_spline* bs, nu_sp_pro* pro);
// The type, with a scratch record.
int nu_type_conic(nu_spline* bs);
// The geometry of each type: 1 when the span is of that type (a record, or
// null for a scratch one, is re-filled when its key differs), else 0.
int nu_pro_cir(nu_spline* bs, nu_sp_pro* pro, double* centre, double* radius, double* normal);
int nu_pro_prb(nu_spline* bs, nu_sp_pro* pro, double* focus, double* vertex, double* normal,
               int* status);
int nu_pro_ell(nu_spline* bs, nu_sp_pro* pro, double* centre, double* focus1, double* focus2,
               double* major, double* minor, double* a, double* b, double* normal, int* status);
int nu_pro_hyp(nu_spline* bs, nu_sp_pro* pro, double* centre, double* focus, double* vertex,
               double* a, double* plus, double* minus, double* normal, int* status);
// The same into description records: 1 and the record filled; 0 for a null
// output or when the matching nu_pro_ call fails.
int nu_set_pro_cir(nu_spline* bs, nu_sp_pro* pro, nu_cir_pro* out);
int nu_set_pro_prb(nu_spline* bs, nu_sp_pro* pro, nu_prb_pro* out, int* status);
int nu_set_pro_ell(nu_spline* bs, nu_sp_pro* pro, nu_ell_pro* out, int* status);
int nu_set_pro_hyp(nu_spline* bs, nu_sp_pro* pro, nu_hyp_pro* out, int* status);
// The type with its description; 0 when the description fails.
int nu_pro_conic(nu_spline* bs, nu_conic_pro* out, int* status);
// Arc parameters of a planar rational quadratic (control points at node0,
// noden and the one after): start P0, unit chord direction, unit bisector
// direction (from the chord's middle towards P1), chord length, the arc's
// height over the chord (exact for a circular arc) and the normal. 1, or 0
// for a degenerate span.
int nu_carc_prl(nu_spline* bs, double* start, double* chord, double* bisector, double* length,
                double* height, double* normal);
