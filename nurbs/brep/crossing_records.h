#pragma once
// Records of where a curve drawn on a face meets the face's boundaries:
// nu_cvxbnd, one break of a 3-D curve against the boundaries (sorted by
// the curve's parameter, each classifying the piece after it), and
// nu_2cvxbnd, one crossing of a parameter-space curve (a pcurve, maybe
// with its 3-D image) with a tedge, one end of a stretch along a tedge,
// or an end of the curve (sorted by the pcurve's parameter). The lists
// are circular rings held by their first record; records come from the
// memory hooks. Merging folds per-tedge lists into one list for a face by
// one walk from the head; classification marks every piece between two
// records inside or outside the face. Nothing goes to the error hook.
//
// Codes in from (the piece before a record) and to (the piece after it):
// 0 the curve runs along the tedge on that side (the record and that
// neighbour bound an overlap); 1 inside after classification (before it:
// the curves do not coincide there); -1 outside (before it: an isolated
// crossing); 5 the curve's own start (from) or end (to); -4 / 4 the start
// / end of the tedge's curve; -6 / 6 the curve's end and the tedge
// curve's start / end; -3 (from) the curve's start record and 3 (to) its
// end record; -2 (from) / 2 (to) a crossing at the curve's start / end.
// 99999.0 in a parameter or in both coordinates of a (u, v) means none.

#include "nurbs/core/object.h"

struct nu_boundary;
struct nu_face;
struct nu_surface;
struct nu_tedge;

// The none value of parameters and (u, v) pairs.
constexpr double NU_CVX_NONE = 99999.0;

struct nu_cvxbnd {
  nu_cvxbnd* next;
  nu_cvxbnd* prev;
  double t;          // on the 3-D curve
  double edge_t;     // on the 3-D edge of te (0 at the curve's ends)
  nu_tedge* te;      // the tedge met; null at an end of the curve; not owned
  double dist;       // between the curve point and the edge point
  int piece;         // the piece to the next record: 0 inside, 1 on the boundary, 2 outside
  nu_boundary* bnd;  // a boundary built for an inside piece; owned
};

struct nu_2cvxbnd {
  nu_2cvxbnd* next;
  nu_2cvxbnd* prev;
  nu_face* face;  // the face owning te (for curve ends the face cut); not owned
  nu_tedge* te;   // the tedge met; null for a curve-end record; not owned
  double crv_t;
  double crv_P[3];  // without a 3-D curve the pcurve's (u, v, 0)
  double pcrv_t;    // the order key
  double pcrv_uv[2];
  double edge_t;
  double edge_P[3];  // at a pole: the pole point
  double pedge_t;
  double pedge_uv[2];
  double twin_t;  // on the twin's pedge
  double twin_uv[2];
  double dist3;  // curve point to edge point
  double dist2;  // pcrv_uv to pedge_uv
  int to;
  int from;
  int pass;  // 1 from the parameter-space intersection, 0 from the 3-D one or a pole
};

// A record linked between prev and next (a null next makes it its own
// next, a null prev its own prev); bnd null.
nu_cvxbnd* nu_bld_cvxbnd(nu_cvxbnd* next, nu_cvxbnd* prev, double t, double edge_t, nu_tedge* te, double dist,
                         int piece);
// Frees every record of the ring from *list (each record's bnd with
// nu_db_bnd); *list ends null. Null or empty: nothing.
void nu_dbl_cvxbnd(nu_cvxbnd** list);

// A record with the given fields (null points store zeros). A non-empty
// *list gets it at its end; for an empty one it is a ring of one and *list
// is left for the caller to set. Note from before to.
nu_2cvxbnd* nu_bld_2cvxbnd(nu_2cvxbnd** list, nu_face* face, nu_tedge* te, double crv_t, const double* crv_P,
                           double pcrv_t, const double* pcrv_uv, double edge_t, const double* edge_P,
                           double pedge_t, const double* pedge_uv, double twin_t, const double* twin_uv,
                           double dist3, double dist2, int from, int to, int pass);
// Frees the ring; *list ends null. Null or empty: nothing.
void nu_db_2cvxbnd(nu_2cvxbnd** list);
// A copy of record appended to the ring held by head (a ring of one for a
// null head); null for a null record.
nu_2cvxbnd* nu_2cvxbnd_copy(const nu_2cvxbnd* record, nu_2cvxbnd* head);
// The head of a new ring of copies in the same order; null for null.
nu_2cvxbnd* nu_2cvxbnd_list_copy(const nu_2cvxbnd* list);

// The pcurve parameter step matching the 3-D distance tol at t: tol / c
// with c the speed of the pcurve's image on the surface, or 100 when tol >
// 100 c (a standing image). tol when the curves cannot be evaluated.
double nu_3d_tol_to_pcrv_tol(double t, double tol, nu_ob* pcurve, nu_surface* surface);
// One parameter-space tolerance for the whole pcurve: tol over the largest
// root of |Su|^2 + |Sv|^2 at 11 samples of the pcurve, at least
// NU_tol_machsqrt; *status 0. *status 1 with tol for a null or non-planar
// pcurve or a null surface, and with max(tol, NU_tol_machsqrt) when the
// sampled speed is below NU_tol_machsqrt.
double nu_2cvxbnd_set_2d_tol(nu_ob* pcurve, nu_surface* surface, double tol, int* status);

// Classifies every piece between consecutive records whose first record
// has a non-zero to (pieces along a tedge keep 0): to of the first and
// from of the second become 1 inside the face, -1 outside, as the pcurve's
// point at up to three probes lies against the face's boundaries. 0 when
// every piece was decided; -2 when some was not (marked -1); -1 for a null
// list or a ring of one (nothing changes).
int nu_2cvxbnd_set_to_from(nu_2cvxbnd* list, nu_ob* pcurve, nu_face* face);
// Moves a record lying at the start or end vertex of its tedge's 3-D edge
// (edge parameter or pedge parameter within 10 NU_tol_knot of the end, or
// edge point within tol) exactly onto it: edge, pedge and twin data. A
// record without a tedge or edge: nothing.
void nu_2cvxbnd_snap_to_vertex(nu_2cvxbnd* record, double tol);

// Folds every record of *added into the sorted *list (single crossings
// one by one, overlap pairs as pairs, a lone overlap start dropped); the
// tolerances are tol converted at each record's pcrv_t. *added ends null.
// An empty *list takes *added as it is.
void nu_mrg_2cvxbnd(nu_2cvxbnd** added, nu_2cvxbnd** list, nu_ob* pcurve, nu_surface* surface, double tol);
// Folds the single crossing *record into *list at the parameter tolerance
// tol: coinciding records keep the smaller dist2 and every curve-end code
// 5; a crossing inside an overlap is dropped. *record ends null.
void nu_2cvxbnd_mrg_cross(nu_2cvxbnd** record, nu_2cvxbnd** list, double tol);
// Folds the overlap pair *pair (a ring of two) into *list: the records it
// covers are freed, an overlap it touches is joined with it. *pair ends
// null; a ring of one is left as it is.
void nu_2cvxbnd_mrg_ovlp(nu_2cvxbnd** pair, nu_2cvxbnd** list, double tol_start, double tol_end);
