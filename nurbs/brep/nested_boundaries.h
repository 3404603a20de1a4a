#pragma once
// Regrouping the loops of a cut face into faces. A face cut by a Boolean or
// by trimming ends with its old boundaries and new loops of tedges; every
// outer loop must become a face, every inner loop belong to the smallest
// outer loop around it, and islands inside holes become faces of their own.
// The loops are sorted into a tree of nested-boundary nodes (each node's
// children are the loops directly inside it), which is then turned back
// into the given face and new faces after it in its shell.
//
// Calling order, per face: the root is nu_bld_bndn(null, null, 1, the
// face's first boundary, null); every new loop is classified (btype) and
// added below the root with nu_bndn_add (outer 1 for btype 0, 0 for btype
// 1); then nu_bndn_last_rem, nu_bndn_addin with the face's remaining old
// boundaries (face->ob), nu_bndn_last_bnd with the face's surface and
// nu_face_bndn_t(face, that node, shrink, 0, status); at the very end
// nu_bnd_ret on the free list.
//
// The tree refers to the boundaries; it owns only its nodes, which come
// from the memory hooks (nu_al_mem / nu_dal_mem). A boundary that leaves a
// face's ring here moves the face's first-boundary pointer on when it was
// the first. Containment tests prepare both loops for ray casting
// (nu_set_bnd_mono, which may cut pedges in place); their failure leaves
// its status (routine 6156 through nu_error) and the operation stops.
// Malformed trees are reported through nu_error with routine 6024. Status
// pointers may be null.

struct nu_boundary;
struct nu_face;
struct nu_surface;
struct nu_tel;

struct nu_bndn {
  nu_bndn* next;  // next node of the same level (circular)
  nu_bndn* prev;
  int outer;          // 1 the boundary bounds a face, 0 a hole
  nu_boundary* bnd;   // the boundary the node stands for
  nu_bndn* children;  // first node of the loops directly inside, or null
};

// 1 when loop a lies inside loop b, else 0. Both loops are prepared for ray
// casting first; a failure there answers 0 with *status set (it is
// cleared first). a's (u, v) box must lie in b's or
// equal it within 1e-11; then a point just inside a (beside the middle of
// its first span, to the left for btype 0, else to the right) is classified
// against b as an outer loop: inside or on b answers 1. A b whose btype is
// neither 0 nor 1 never contains anything. Cost: the preparation and one
// ray cast against b.
int nu_q_bnd_ins_bnd(nu_boundary* a, nu_boundary* b, int* status);

// A new node linked between prev and next (after prev alone, before next
// alone, a ring of one when both are null) holding outer, bnd and children.
nu_bndn* nu_bld_bndn(nu_bndn* next, nu_bndn* prev, int outer, nu_boundary* bnd, nu_bndn* children);

// Inserts the free node p (a ring of one without children) below parent:
// descending into the first child whose loop contains p's, gathering below
// p the children of the level it joins that p's loop contains (in ring
// order), and joining that level at its end; a node related to no child
// becomes the level's new first child. A failing containment test returns
// at once with *status set; the tree may then be partly rearranged.
void nu_bndn_add(nu_bndn* p, nu_bndn* parent, int* status);

// Every inner boundary (btype 1) of the ring from bnds is added as an inner
// node below the deepest outer node of the top ring (walked from top) whose
// loop contains it; one whose deepest container is an inner node, or that
// lies in no node, is discarded: its tedge ring goes to *tel (nu_tel_add)
// and the record to *free_list (nu_bnd_put). Other btypes stay where they
// are. Null bnds does nothing. Stops at a set status.
void nu_bndn_addin(nu_boundary* bnds, nu_bndn* top, nu_boundary** free_list, nu_tel** tel, int* status);

// When root's first child is an outer node: root's boundary goes to
// *free_list (its tedge ring first to *tel unless keep is non-zero), root is
// unlinked and freed and its first child returned (its children become the
// top level). Otherwise root itself. Null gives null.
nu_bndn* nu_bndn_last_rem(nu_bndn* root, int keep, nu_boundary** free_list, nu_tel** tel);

// The successor of the member of node's ring whose boundary's (u, v) box is
// influenced by the most control points of srf (nu_num_snd; the first
// maximum wins, node itself when all counts are 0), so that a walk starting
// there visits the chosen member last. Null gives null.
nu_bndn* nu_bndn_last_bnd(nu_bndn* node, nu_surface* srf);

// Consumes the ring of outer nodes from start and builds the faces: each
// outer node's boundary gets its inner children's boundaries after it
// (in the reverse order of the children ring); islands below a hole are
// built first, one level deeper. At depth 0 the member visited last (start's
// prev) becomes the given face's boundary ring (boundaries still left in
// the face's old ring stay after it); every other outer loop becomes a new
// face after the given face in its shell (a copy of the surface, flipnorm
// kept, ftype 0). With shrink set the surface is cut to the loop's (u, v)
// box widened towards the surrounding knots (jxw_shrink_srf_domain):
// trimmed in place for the given face, a sub-surface for a new face (a copy
// when no sub-surface can be cut). The face's cached box is dropped. Every
// node is freed. Always null; a node of the walked ring that is not outer
// (step 1), a child that is not inner (step 2) or a children ring pointing
// back at its node (step 3) reports nu_error(6024, step, 904, 2) and stops:
// faces already built stay, nodes already freed are gone. An island's
// failure stops everything with its status.
nu_face* nu_face_bndn_t(nu_face* face, nu_bndn* start, int shrink, int depth, int* status);

