/*
 * Finds which knot spans of two surfaces may meet. Each surface gets a binary tree of spans with
 * boxes, and a first descent through both trees marks the leaves whose boxes come within eps.
 * Marked leaves are converted to Bezier data, which gives them new boxes, and a second descent
 * pairs leaves on those boxes and on their cakes. The result is a candidate list on the leaves of
 * both trees, ordered by v and then u. The edge curves of neighbouring leaves are shared, so
 * conversion depends on the marks being complete and still set.
 */
#include "nurbs/ssi/bispan_trees.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/bezier_spans.h"
#include "nurbs/curves/caps.h"
#include "nurbs/project/polynomial_spans.h"
#include "nurbs/project/surface_spans.h"
#include "nurbs/ssi/span_topology.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/procedural_records.h"
#include "nurbs/surfaces/procedural_surfaces.h"
#include "nurbs/surfaces/surface_predicates.h"

#include <algorithm>
#include <cstring>

namespace {

// ---- building one tree -------------------------------------------------------

nu_xss_node* newNode(nu_snode* snode, int nu, int nv, int iu, int iv, nu_xss_node* parent, int* counter)
{
  auto* n = static_cast<nu_xss_node*>(nu_al_mem(sizeof(nu_xss_node)));
  // The zero fill matters: null children make a node a leaf, a null biply means not converted, and
  // the edge slots, candidate list and mark start empty.
  std::memset(static_cast<void*>(n), 0, sizeof(nu_xss_node));
  n->nu = nu;
  n->nv = nv;
  n->iu = iu;
  n->iv = iv;
  n->snode = snode;
  n->id = ++*counter;
  n->parent = parent;
  n->box = nu_bld_mmbox(3);
  return n;
}

// The union of two boxes into out, an invalid box counting as empty.
void joinBoxes(const nu_mmbox* a, const nu_mmbox* b, nu_mmbox* out)
{
  const bool va = nu_q_box_valid(a), vb = nu_q_box_valid(b);
  if (va && vb) {
    nu_box_box_join(a, b, out, 3);
  } else if (va || vb) {
    nu_box_copy(va ? a : b, out, 3);
  } else {
    // min above max in the first coordinate is the sign of an empty box.
    out->min[0] = 1.0;
    out->max[0] = -1.0;
  }
}

// The span count distinct spans further along u (v).
nu_snode* walkSpans(const nu_surface* srf, nu_snode* n, int count, bool alongU)
{
  for (int k = 0; k < count && n; ++k) n = nu_srf_next_node(srf, n, alongU ? 1 : 0);
  return n;
}

// Halves the longer side (u on a tie), the lower half rounded up.
nu_xss_node* buildNode(nu_surface* srf, nu_snode* snode, int nu, int nv, int iu, int iv, nu_xss_node* parent,
                       int* counter)
{
  nu_xss_node* n = newNode(snode, nu, nv, iu, iv, parent, counter);
  if (nu == 1 && nv == 1) {
    nu_box_bispan(srf, snode, n->box);
    return n;
  }
  const bool splitV = nu < nv;
  // Five by three spans split along u into 3 and 2, so the right child starts at iu + 3. The left
  // child keeps the parent's snode, which nu_xss_tree_find_Anode relies on.
  const int k = splitV ? nv : nu, lower = (k + 1) / 2, upper = k - lower;
  nu_snode* second = walkSpans(srf, snode, lower, !splitV);
  n->left = splitV ? buildNode(srf, snode, nu, lower, iu, iv, n, counter)
                   : buildNode(srf, snode, lower, nv, iu, iv, n, counter);
  n->right = splitV ? buildNode(srf, second, nu, upper, iu, iv + lower, n, counter)
                    : buildNode(srf, second, upper, nv, iu + lower, iv, n, counter);
  // The children are complete by now, so a parent's box covers everything below it and a failed
  // test on it can dismiss the whole subtree.
  joinBoxes(n->left->box, n->right->box, n->box);
  return n;
}

nu_xss_node* buildTree(nu_surface* srf)
{
  const int nu = nu_n_spu_in_srf(srf), nv = nu_n_spv_in_srf(srf);
  if (nu < 1 || nv < 1) return nullptr;
  int counter = 0;
  return buildNode(srf, srf->node0, nu, nv, 0, 0, nullptr, &counter);
}

bool isLeaf(const nu_xss_node* n) { return !n->left && !n->right; }

// ---- marking ---------------------------------------------------------------------

void markChildren(nu_xss_node* n)
{
  n->mark |= (n->left && n->left->mark) || (n->right && n->right->mark);
}

// Descends both trees together; once one side is a leaf it stays fixed while the other side is
// split further. On the way back each inner node takes over its children's marks, so a marked leaf
// has marked ancestors up to the root.
void mark(nu_xss_node* p, nu_xss_node* q, double eps)
{
  if (!nu_box_Xover(p->box, q->box, eps, 3)) return;
  const bool leafP = isLeaf(p), leafQ = isLeaf(q);
  if (leafP && leafQ) {
    p->mark = q->mark = 1;
  } else if (leafP) {
    mark(p, q->left, eps);
    mark(p, q->right, eps);
    markChildren(q);
  } else if (leafQ) {
    mark(p->left, q, eps);
    mark(p->right, q, eps);
    markChildren(p);
  } else {
    mark(p->left, q->left, eps);
    mark(p->left, q->right, eps);
    mark(p->right, q->left, eps);
    mark(p->right, q->right, eps);
    markChildren(p);
    markChildren(q);
  }
}

void clearMarks(nu_xss_node* n)
{
  // An unmarked node has no marked descendants, so the walk can stop here.
  if (!n || !n->mark) return;
  n->mark = 0;
  clearMarks(n->left);
  clearMarks(n->right);
}

// ---- Bezier data, corners and edge pieces of a marked leaf ---------------------------

nu_xss_node* neighbourLeaf(const nu_surface* srf, nu_xss_node* tree, const nu_xss_node* leaf, int edge)
{
  nu_snode* nbr = nullptr;
  int nbrEdge = -1;
  if (!nu_get_neighbor_snode(srf, leaf->snode, edge, &nbr, &nbrEdge)) return nullptr;
  nu_xss_node* found = nullptr;
  nu_xss_tree_find_Anode(tree, nbr, &found);
  return found;
}

// Edges run around the patch: 0 is low v, 1 high u, 2 high v, 3 low u. The opposite of edge i is
// therefore (i + 2) % 4. When no curve results, the slot stays null and unowned.
void buildEdgeCurve(const nu_surface* srf, nu_xss_node* leaf, int edge)
{
  nu_surface* patch = leaf->biply->Bez;
  nu_spline* curve = nullptr;
  switch (edge) {
  case 0: curve = nu_bs_Bez_vkn(0, patch, nullptr); break;
  case 1: curve = nu_bs_Bez_ukn(1, patch, nullptr); break;
  case 2: curve = nu_bs_Bez_vkn(1, patch, nullptr); break;
  default: curve = nu_bs_Bez_ukn(0, patch, nullptr); break;
  }
  if (!curve) return;
  nu_ply* edgeCurve = nu_bld_ply(srf->dim);
  edgeCurve->Bez = curve;
  leaf->eply[edge] = edgeCurve;
  leaf->eown[edge] = 1;
}

// Corners follow the same circuit: (0,0), (mu,0), (mu,mv), (0,mv). With mu = 2, two steps along u
// reach the last control point. The leaf stores pointers into the patch's control points, not
// copies, so they last no longer than the patch.
void setCorners(nu_xss_node* leaf)
{
  nu_surface* patch = leaf->biply->Bez;
  nu_snode* lowerRight = patch->node0;
  for (int i = 0; i < patch->mu && lowerRight; ++i) lowerRight = lowerRight->unext;
  nu_snode* corner[4] = {patch->node0, lowerRight, lowerRight, patch->node0};
  for (int c : {2, 3})
    for (int j = 0; j < patch->mv && corner[c]; ++j) corner[c] = corner[c]->vnext;
  for (int c = 0; c < 4; ++c) leaf->corner[c] = corner[c] ? corner[c]->Pw : nullptr;
}

// The leaf's Bezier data (the patch in real coordinates, its box the
// leaf's box) and its corners.
void convertLeaf(nu_surface* srf, nu_xss_node* leaf, int* status)
{
  nu_snode* saved = srf->node;
  // The conversion works on the surface's current span, so that is switched to this leaf and put
  // back before the status is looked at, on failure too.
  srf->node = leaf->snode;
  nu_pdat_srf(srf, &leaf->biply, status);
  srf->node = saved;
  if (*status) return;
  nu_surface* patch = leaf->biply->Bez;
  if (!patch) {
    *status = 1;
    return;
  }
  // The patch is in real coordinates, so corners and edge pieces are read
  // as points.
  const nu_mmbox* box = nu_box(O(patch));
  if (nu_q_box_valid(box)) {
    for (int k = 0; k < 3; ++k) {
      // Coordinates the patch does not have are set to 0, so the three-dimensional box tests also
      // work for a planar patch.
      leaf->box->min[k] = k < patch->dim ? box->min[k] : 0.0;
      leaf->box->max[k] = k < patch->dim ? box->max[k] : 0.0;
    }
  }
  setCorners(leaf);
}

// Each edge piece is built once: by the leaf the ownership rule names, or
// by this leaf when the neighbour that should have built it never will.
void setEdges(const nu_surface* srf, nu_xss_node* tree, nu_xss_node* leaf)
{
  // For a span away from the borders the rule names edges 1 and 2; edges 0 and 3 come from the
  // neighbours at lower v and lower u.
  for (int i = 0; i < 4; ++i)
    if (nu_to_add_e(srf, leaf->snode, i)) buildEdgeCurve(srf, leaf, i);
  for (int i = 0; i < 4; ++i) {
    if (!leaf->eown[i]) continue;
    nu_xss_node* nbr = neighbourLeaf(srf, tree, leaf, i);
    // The neighbour receives the same pointer in its opposite slot, edge 1 here being edge 3
    // there. Its eown is left alone, so the shared curve keeps one owner.
    if (nbr) nbr->eply[(i + 2) % 4] = leaf->eply[i];
  }
  for (int i = 0; i < 4; ++i) {
    if (leaf->eown[i] || leaf->eply[i]) continue;
    nu_xss_node* nbr = neighbourLeaf(srf, tree, leaf, i);
    // A marked neighbour has its own turn in the leaf loop and hands its piece over then. An
    // unmarked one is skipped by that loop, so the missing piece is built here.
    if (nbr && !nbr->eply[(i + 2) % 4] && !nbr->mark) buildEdgeCurve(srf, leaf, i);
  }
}

// Every marked leaf in leaf order; stops at the first failed conversion.
void prepareMarkedLeaves(nu_surface* srf, nu_xss_node* tree, int* status)
{
  for (nu_xss_node* leaf = nu_xss_tree_init_leaf(tree); leaf && !*status; leaf = nu_xss_tree_next_leaf(leaf)) {
    // Skipped leaves keep a null biply, and pairLeaves drops them for that.
    if (!leaf->mark) continue;
    convertLeaf(srf, leaf, status);
    if (!*status) setEdges(srf, tree, leaf);
  }
}

// Conversion has replaced the boxes of marked leaves, so the inner boxes are rebuilt from the
// bottom up before the second descent tests them.
void unionBoxes(nu_xss_node* n)
{
  if (isLeaf(n)) return;
  unionBoxes(n->left);
  unionBoxes(n->right);
  joinBoxes(n->left->box, n->right->box, n->box);
}

// ---- pairing -------------------------------------------------------------------------------

void pushFront(nu_xss_tnode** head, nu_xss_node* node)
{
  nu_xss_tnode* record = nullptr;
  nu_bld_xss_tnode(&record, node);
  record->next = *head;
  if (*head) (*head)->prev = record;
  *head = record;
}

// A null result with *status still 0 is not a failure: there is just no cake to test with.
nu_cake* rootCake(nu_xss_node* leaf, int* status)
{
  if (!leaf->biply) return nullptr;
  nu_sub_pat* root = nu_tree_biply(leaf->biply, status);
  return root ? root->cake : nullptr;
}

void pairLeaves(nu_xss_node* p, nu_xss_node* q, double eps, int* status)
{
  // A leaf without Bezier data cannot be examined by the later stages.
  if (!p->biply || !q->biply) return;
  nu_cake* cp = rootCake(p, status);
  if (*status) return;
  nu_cake* cq = rootCake(q, status);
  if (*status) return;
  // Without both cakes the pair is kept, so missing data can add a candidate but not lose one.
  if (cp && cq && !nu_q_cake_cake(cp, cq, eps)) return;
  // The pair is entered on p's side alone; nu_xss_tree_prep adds the reverse entries once p's tree
  // is finished.
  pushFront(&p->tnode0, q);
}

void pair(nu_xss_node* p, nu_xss_node* q, double eps, int* status)
{
  // A status set by an earlier pair ends the remaining recursion here.
  if (*status || !nu_box_Xover(p->box, q->box, eps, 3)) return;
  const bool leafP = isLeaf(p), leafQ = isLeaf(q);
  if (leafP && leafQ) {
    pairLeaves(p, q, eps, status);
  } else if (leafP) {
    pair(p, q->left, eps, status);
    pair(p, q->right, eps, status);
  } else if (leafQ) {
    pair(p->left, q, eps, status);
    pair(p->right, q, eps, status);
  } else {
    pair(p->left, q->left, eps, status);
    pair(p->left, q->right, eps, status);
    pair(p->right, q->left, eps, status);
    pair(p->right, q->right, eps, status);
  }
}

// ---- sorting candidate lists --------------------------------------------------------------

nu_xss_tnode* mergeSorted(nu_xss_tnode* a, nu_xss_tnode* b)
{
  nu_xss_tnode head{};
  nu_xss_tnode* tail = &head;
  while (a && b) {
    // from is a reference to a or b itself, so advancing it below consumes the chosen list. Taking
    // a on equality keeps equal entries in their order.
    nu_xss_tnode*& from = nu_bsp_order_cmp(a->node->snode, b->node->snode) <= 0 ? a : b;
    tail->next = from;
    tail = from;
    from = from->next;
  }
  tail->next = a ? a : b;
  return head.next;
}

nu_xss_tnode* mergeSort(nu_xss_tnode* list)
{
  if (!list || !list->next) return list;
  nu_xss_tnode* slow = list;
  // fast starts one record ahead so that two records split into 1 and 1. Starting level would move
  // slow to the second record, leave the second half empty and recurse on the same list without
  // end.
  for (nu_xss_tnode* fast = list->next; fast && fast->next; fast = fast->next->next) slow = slow->next;
  nu_xss_tnode* second = slow->next;
  slow->next = nullptr;
  return mergeSorted(mergeSort(list), mergeSort(second));
}

void sortCandidates(nu_xss_node* leaf)
{
  leaf->tnode0 = mergeSort(leaf->tnode0);
  // Merging maintains next alone, so the prev links are laid anew.
  nu_xss_tnode* prev = nullptr;
  for (nu_xss_tnode* t = leaf->tnode0; t; t = t->next) {
    t->prev = prev;
    prev = t;
  }
}

void sortAllCandidates(nu_xss_node* tree)
{
  for (nu_xss_node* leaf = nu_xss_tree_init_leaf(tree); leaf; leaf = nu_xss_tree_next_leaf(leaf))
    sortCandidates(leaf);
}

}  // namespace

// The outputs stay null until everything has succeeded; on an error both trees are released and
// *err is nonzero. The steps depend on one another: marks select what to convert, conversion
// supplies the boxes and Bezier data, and pairing uses both.
void nu_xss_tree_prep(nu_surface* srfA, nu_surface* srfB, int /*mode*/, double eps, nu_xss_node** treeA,
                      nu_xss_node** treeB, int* err)
{
  *err = 0;
  if (treeA) *treeA = nullptr;
  if (treeB) *treeB = nullptr;
  if (!srfA || !srfB || !srfA->node0 || !srfB->node0 || !treeA || !treeB) {
    *err = 1;
    return;
  }
  nu_xss_node* rootA = buildTree(srfA);
  nu_xss_node* rootB = buildTree(srfB);
  if (!rootA || !rootB) *err = 1;
  if (!*err) {
    mark(rootA, rootB, eps);
    prepareMarkedLeaves(srfA, rootA, err);
    if (!*err) prepareMarkedLeaves(srfB, rootB, err);
  }
  if (!*err) {
    // The marks can go only now, since setEdges reads the neighbours' marks while leaves are being
    // converted.
    clearMarks(rootA);
    clearMarks(rootB);
    unionBoxes(rootA);
    unionBoxes(rootB);
    pair(rootA, rootB, eps, err);
  }
  if (*err) {
    nu_xss_db_tree(&rootA);
    nu_xss_db_tree(&rootB);
    return;
  }
  sortAllCandidates(rootA);
  // Each entry q in the list of p becomes an entry p in the list of q. Pushing at the front
  // reverses the order, hence the separate sort of the second tree.
  for (nu_xss_node* leaf = nu_xss_tree_init_leaf(rootA); leaf; leaf = nu_xss_tree_next_leaf(leaf))
    for (nu_xss_tnode* t = leaf->tnode0; t; t = t->next) pushFront(&t->node->tnode0, leaf);
  sortAllCandidates(rootB);
  *treeA = rootA;
  *treeB = rootB;
}

// Finds the leaf of a span by its starting knots, without visiting the whole tree. *leaf stays
// null when the span is not in the tree.
void nu_xss_tree_find_Anode(nu_xss_node* tree, nu_snode* snode, nu_xss_node** leaf)
{
  if (!leaf) return;
  *leaf = nullptr;
  if (!tree || !snode) return;
  const double u = *snode->u, v = *snode->v;
  for (nu_xss_node* n = tree; n;) {
    // An inner node shares its snode with its leftmost leaf, so a match may come early and the
    // leaf is then reached by going left.
    if (n->snode == snode) {
      while (n->left) n = n->left;
      if (n->nu == 1 && n->nv == 1) *leaf = n;
      return;
    }
    nu_xss_node* right = n->right;
    // The right half is taken when its start is not beyond the target in u or v. With four spans
    // along u and the last one sought, the root goes right to spans 2-3, then right again to span
    // 3.
    n = right && *right->snode->u <= u && *right->snode->v <= v ? right : n->left;
  }
}

nu_xss_node* nu_xss_tree_init_leaf(nu_xss_node* tree)
{
  nu_xss_node* n = tree;
  while (n && n->left) n = n->left;
  return n;
}

// Climbs while the node is a right child, then takes the leftmost leaf of the sibling on the
// right. Parent links replace a stack, and reaching the root from the right ends the walk with
// null.
nu_xss_node* nu_xss_tree_next_leaf(nu_xss_node* leaf)
{
  nu_xss_node* n = leaf;
  while (n && n->parent && (n->parent->right == n || !n->parent->right)) n = n->parent;
  if (!n || !n->parent) return nullptr;
  return nu_xss_tree_init_leaf(n->parent->right);
}

void nu_box_bispan(nu_surface* srf, nu_snode* snode, nu_mmbox* box)
{
  if (!srf || !snode || !box) return;
  // The box starts out empty and stays so if no usable control point is found.
  box->min[0] = 1.0;
  box->max[0] = -1.0;
  const int dim = std::min(srf->dim, 3);
  if (nu_q_srf_prc(srf)) {
    nu_snode* saved = srf->node;
    srf->node = snode;
    nu_mmbox* own = nu_bld_mmbox(srf->dim);
    const bool done = own && nu_srf_box_prc(srf, 1, own) == 0 && nu_q_box_valid(own);
    srf->node = saved;
    // A procedural surface whose own box cannot be had falls through to the control points below.
    if (done)
      for (int k = 0; k < 3; ++k) {
        box->min[k] = k < dim ? own->min[k] : 0.0;
        box->max[k] = k < dim ? own->max[k] : 0.0;
      }
    nu_db_mmbox(&own, srf->dim);
    if (done) return;
  }
  const bool homogeneous = nu_srf_homogeneous(srf);
  bool first = true;
  nu_snode* column = snode;
  // A span is governed by (mu + 1)(mv + 1) control points, 16 for a bicubic; with positive weights
  // the surface over the span lies within their box.
  for (int i = 0; i <= srf->mu && column; ++i, column = column->unext) {
    nu_snode* n = column;
    for (int j = 0; j <= srf->mv && n; ++j, n = n->vnext) {
      if (!n->Pw) continue;
      const double w = homogeneous ? n->Pw[srf->dim] : 1.0;
      if (w == 0.0) continue;  // a point at infinity bounds nothing
      double X[3] = {0.0, 0.0, 0.0};
      // Homogeneous points are divided by their weight: (2, 4, 6) with w = 2 becomes (1, 2, 3).
      for (int k = 0; k < dim; ++k) X[k] = n->Pw[k] / w;
      // The first point passes null as the old box, so the empty marker values are not joined in.
      nu_box_V_join(first ? nullptr : box, X, box, 3);
      first = false;
    }
  }
}

// Orders spans row by row, v before u: a span at u = 0.9, v = 0.1 comes before one at u = 0.2, v =
// 0.5.
int nu_bsp_order_cmp(const nu_snode* a, const nu_snode* b)
{
  if (*a->v != *b->v) return *a->v < *b->v ? -1 : 1;
  if (*a->u != *b->u) return *a->u < *b->u ? -1 : 1;
  return 0;
}

// Gives each edge piece to one span: the high sides belong to the span itself, the low sides only
// to the first row or column. Knots are compared by address, not by value.
int nu_to_add_e(const nu_surface* srf, const nu_snode* snode, int edge)
{
  if (!srf || !snode || !srf->node0 || !srf->noden) return 0;
  switch (edge) {
  case 0:
    if (snode->v != srf->node0->v) return 0;
    return srf->polev == 1 || srf->polev == 3 ? 0 : 1;
  case 1:
    if (!snode->unext || snode->unext->u != srf->noden->u) return 1;
    // On the last span a closed direction leaves the seam to edge 3 of the first span. Pole codes
    // 2 and 3 rule out the high side, 1 and 3 the low side.
    return srf->poleu == 2 || srf->poleu == 3 || srf->formu > 0 ? 0 : 1;
  case 2:
    if (!snode->vnext || snode->vnext->v != srf->noden->v) return 1;
    return srf->polev == 2 || srf->polev == 3 || srf->formv > 0 ? 0 : 1;
  case 3:
    if (snode->u != srf->node0->u) return 0;
    return srf->poleu == 1 || srf->poleu == 3 ? 0 : 1;
  default: return 0;
  }
}

// Returns the first matching record from the given start, not the nearest one; dist equal to tol
// does not match. The walk ends back at the start or at a null link, so an open list works as well
// as a ring.
nu_csxd_eps* nu_xss_find_ecsx(nu_csxd_eps* ring, double tol)
{
  nu_csxd_eps* r = ring;
  if (!r) return nullptr;
  do {
    if (r->md_C_to_su && r->md_C_to_sv && r->md_S_to_C && r->parallel == 0 && r->dist < tol) return r;
    r = r->next;
  } while (r && r != ring);
  return nullptr;
}
