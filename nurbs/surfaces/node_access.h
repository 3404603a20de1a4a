#pragma once
// Small services over a surface's node grid: nodes by index, by corner or
// by the next distinct knot, node counts over spans, the count of control
// points influencing a parameter box, derivative tables over caller nodes,
// the evaluation data of a plane, the box of the current bi-span, one
// requested derivative of any parametric object, and point-pair arrays.
//
// Node (i, j): i = 1 - mu .. nu + mu - 1, j = 1 - mv .. nv + mv - 1; node0
// is (0, 0), noden (nu, nv); nodes with i < 0 or j < 0 carry knots only.
// Knots are compared by identity (equal knots share one double).

#include "nurbs/core/surface.h"

struct nu_surface;
struct nu_snode;
struct nu_srfdat;
struct nu_mmbox;
struct nu_ob;

// Node (i, j), or null outside the grid; walks from the nearer of node0 and
// noden (ties from node0).
nu_snode* nu_snd_ij(const nu_surface* srf, int i, int j);
// The indices of a node of the surface's grid.
void nu_ij_snd(const nu_surface* srf, const nu_snode* node, int* i, int* j);
// Node (nu + mu - 1, nv + mv - 1), the upper right corner.
nu_snode* nu_snd_ur(const nu_surface* srf);
// Positions per direction: 0 the first node, 1 the node of the domain's
// start knot, 2 the node of its end knot, 3 the last node.
nu_snode* nu_snd_srf(const nu_surface* srf, int upos, int vpos);
// From the node's successor along u (direction non-zero) or v, the last
// node of its run of equal knots; null without a successor or when the
// successor carries noden's knot.
nu_snode* nu_srf_next_node(const nu_surface* srf, nu_snode* node, int udir);
// base plus the node steps along u (v) that cross count distinct knots
// (each run of equal knots counts once: the walk ends on its last node).
int nu_n_snd_in_spu(const nu_snode* node, int count, int base);
int nu_n_snd_in_spv(const nu_snode* node, int count, int base);
// The number of control points influencing the box between the parameter
// points p and q: (mu + d)(mv + e), d (e) one more than the node steps in
// u (v) between their span nodes; (mu + nu)(mv + nv) for one span each way.
// Leaves the current node on q's span.
int nu_num_snd(const double* p, const double* q, nu_surface* srf);

// Derivative tables of order k = 1 .. 4: (k + 1)(k + 2)/2 vectors, then
// as many nodes; vector and node q hold the partial of u order i and v
// order j, q ordered by total order, then decreasing i. Node (i, j) points
// at its vector, unext to (i + 1, j) and vnext to (i, j + 1) while i + j <
// k, uprev / vprev back. Order 5: a 6 x 6 array of vectors and node slots
// (index 6i + j), the 21 with i + j <= 5 linked by the same rule.
template <int K>
struct nu_spts_k {
  double P[(K + 1) * (K + 2) / 2][3];
  nu_snode nodes[(K + 1) * (K + 2) / 2];
};
using nu_spts1 = nu_spts_k<1>;
using nu_spts2 = nu_spts_k<2>;
using nu_spts3 = nu_spts_k<3>;
using nu_spts4 = nu_spts_k<4>;
struct nu_spts5 {
  double P[36][3];
  nu_snode nodes[36];
};
// Link the table and return its node (0, 0).
nu_snode* nu_init_spts1(nu_spts1* table);
nu_snode* nu_init_spts2(nu_spts2* table);
nu_snode* nu_init_spts3(nu_spts3* table);
nu_snode* nu_init_spts4(nu_spts4* table);
nu_snode* nu_init_spts5(nu_spts5* table);

// Links caller nodes as a derivative table of order 1 (P, Pu, Pv) or 2 (P,
// Pu, Pv, Puu, Puv, Pvv) over the caller's vectors; returns the (0, 0) node.
nu_snode* nu_set_sp1(nu_snode* n00, nu_snode* n10, nu_snode* n01, double* P, double* Pu,
                     double* Pv);
nu_snode* nu_set_sp2(nu_snode* n00, nu_snode* n10, nu_snode* n01, nu_snode* n20, nu_snode* n11,
                     nu_snode* n02, double* P, double* Pu, double* Pv, double* Puu, double* Puv,
                     double* Pvv);
// The node's three vectors set to P, Pu, Pv and the record filled.
nu_srfdat* nu_set_srfdat(nu_surface* srf, double* uv, double* P, double* Pu, double* Pv, double* N,
                         nu_snode* node, void* extra, nu_srfdat* out);
// The data of a bilinear plane at node0: P, (u, v), Pu, Pv from the
// neighbouring control points, N = unit(Pu x Pv). 0 for knot differences
// below NU_tol_knot (record partly filled) or a vanishing N (set to 0).
int nu_srfd_init_pl(nu_srfdat* data);
// The box of the (mu + 1)(mv + 1) control points of the current bi-span
// (built with the surface's dimension when box is null); null without a
// current node.
nu_mmbox* nu_box_spsp(nu_surface* srf, nu_mmbox* box);
// One derivative: for a one-parameter object order[0] (>= 0, from the
// right), for a two-parameter one the signed orders (order[0], order[1]) (a
// negative order takes that parameter from the left; total order up to 14).
// The evaluator's status, -1 on refusal.
int nu_eval_n1(const double* parameters, nu_ob* ob, const int* order, double* out);
// count pointers into one block of count x step doubles (memory hooks);
// nu_dal_pdps frees both and clears the pointer (count <= 0: only clears).
double** nu_al_pdps(int count, int step);
void nu_dal_pdps(double*** array, int count, int step);
