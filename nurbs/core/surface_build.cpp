// Surface nodes and the surface builders: the node grid, the one-span
// (bi-Bezier) surface and the surface with two splines' knot structure.

#include "nurbs/core/surface.h"

#include "nurbs/core/surface_grid.h"

#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/spline.h"

#include <cstring>
#include <vector>

nu_bld_srf_pre_allocate_fn nu_bld_srf_pre_allocate = nullptr;

nu_snode* nu_bld_snode(nu_snode* unext, nu_snode* uprev, nu_snode* vnext, nu_snode* vprev,
                       double* Pw, double* u, double* v)
{
  // The neighbours' links are overwritten, so passing two adjacent nodes as uprev and unext
  // inserts the new node between them.
  auto* node = static_cast<nu_snode*>(nu_al_mem(sizeof(nu_snode)));
  *node = nu_snode{unext, uprev, vnext, vprev, Pw, u, v};
  if (unext) unext->uprev = node;
  if (uprev) uprev->unext = node;
  if (vnext) vnext->vprev = node;
  if (vprev) vprev->vnext = node;
  return node;
}

// The point is copied into a double block of the node's own. Without a point, or with width 0 or
// less, Pw stays null.
nu_snode* nu_bld_snode_Pw(nu_snode* unext, nu_snode* uprev, nu_snode* vnext, nu_snode* vprev,
                          int width, const double* point)
{
  nu_snode* node = nu_bld_snode(unext, uprev, vnext, vprev, nullptr, nullptr, nullptr);
  if (point && width > 0) {
    node->Pw = nu_al_dbl(width);
    std::memcpy(node->Pw, point, sizeof(double) * static_cast<std::size_t>(width));
  }
  return node;
}

namespace {

// Compares addresses, not values: two knots of 0.5 in separate doubles are not shared. Looking
// only at the four neighbours is enough as long as the nodes sharing a double are connected in the
// grid. Two null pointers also count as equal, so callers test the knot for null themselves.
bool uShared(const nu_snode* n)
{
  auto same = [&](const nu_snode* o) { return o && o->u == n->u; };
  return same(n->unext) || same(n->uprev) || same(n->vnext) || same(n->vprev);
}

bool vShared(const nu_snode* n)
{
  auto same = [&](const nu_snode* o) { return o && o->v == n->v; };
  return same(n->unext) || same(n->uprev) || same(n->vnext) || same(n->vprev);
}

// Joins the neighbours on each side to each other. The node's own links stay as they were, and
// nu_db_snode and nu_row_snd still use the node after this.
void unlink(nu_snode* n)
{
  if (n->unext) n->unext->uprev = n->uprev;
  if (n->uprev) n->uprev->unext = n->unext;
  if (n->vnext) n->vnext->vprev = n->vprev;
  if (n->vprev) n->vprev->vnext = n->vnext;
}

void freeNode(nu_snode* n, int width)
{
  if (n->Pw) nu_dal_dbl(&n->Pw, width);
  void* block = n;
  nu_dal_mem(&block, sizeof(nu_snode));
}

}  // namespace

void nu_db_snode(nu_snode** node, int width)
{
  if (!node || !*node) return;
  nu_snode* n = *node;
  // The last holder releases a knot: when a column of three nodes is deleted one by one, the first
  // two leave its u double to a neighbour and the third frees it.
  bool keepU = uShared(n), keepV = vShared(n);
  unlink(n);
  if (n->u && !keepU) nu_dal_dbl(&n->u, 1);
  if (n->v && !keepV && n->v != n->u) nu_dal_dbl(&n->v, 1);
  freeNode(n, width);
  *node = nullptr;
}

// Any node of the line will do, as the walk first goes back to its start. Unlinking each node
// joins the lines on either side, so the grid stays connected. The line's own knot double is not
// released here, so a caller that still needs to free it must hold its address beforehand.
void nu_row_snd(nu_snode* node, int along_u, int width)
{
  if (!node) return;
  nu_snode* first = node;
  while (along_u ? first->uprev : first->vprev) first = along_u ? first->uprev : first->vprev;
  for (nu_snode* n = first; n;) {
    nu_snode* next = along_u ? n->unext : n->vnext;
    unlink(n);
    freeNode(n, width);
    n = next;
  }
}

// The earlier pointer is replaced without a release; a node that owns its knot needs nu_snode_db_u
// first.
void nu_snode_bld_u(nu_snode* node, double u)
{
  if (!node) return;
  node->u = nu_al_dbl(1);
  *node->u = u;
}

void nu_snode_bld_v(nu_snode* node, double v)
{
  if (!node) return;
  node->v = nu_al_dbl(1);
  *node->v = v;
}

void nu_snode_db_u(nu_snode* node)
{
  if (!node || !node->u) return;
  if (!uShared(node)) nu_dal_dbl(&node->u, 1);
  // Cleared even when the double lives on in a neighbour, so this node no longer counts as one of
  // its holders.
  node->u = nullptr;
}

void nu_snode_db_v(nu_snode* node)
{
  if (!node || !node->v) return;
  if (!vShared(node)) nu_dal_dbl(&node->v, 1);
  node->v = nullptr;
}

// Drops the reference without freeing, for a double that is held or released elsewhere.
void nu_snode_clr_u(nu_snode* node)
{
  if (node) node->u = nullptr;
}

void nu_snode_clr_v(nu_snode* node)
{
  if (node) node->v = nullptr;
}

void nu_snode_clr_uv(nu_snode* node)
{
  if (node) node->u = node->v = nullptr;
}

void nu_snode_merge_u(nu_snode* dst, const nu_snode* src)
{
  // The early return on an equal address matters: when src is not a neighbour of dst, the release
  // below could free the very double that src still uses.
  if (!dst || !src || dst->u == src->u) return;
  nu_snode_db_u(dst);
  dst->u = src->u;
}

void nu_snode_merge_v(nu_snode* dst, const nu_snode* src)
{
  if (!dst || !src || dst->v == src->v) return;
  nu_snode_db_v(dst);
  dst->v = src->v;
}

// Walks all u steps before the v steps, so the nodes along that path have to exist, not just the
// target.
nu_snode* nu_snode_step(nu_snode* node, int i, int j)
{
  for (; node && i > 0; --i) node = node->unext;
  for (; node && i < 0; ++i) node = node->uprev;
  for (; node && j > 0; --j) node = node->vnext;
  for (; node && j < 0; ++j) node = node->vprev;
  return node;
}

bool nu_snode_local_knots(const nu_snode* c, int p, bool u, double* L)
{
  const nu_snode* n = c;
  // Goes back p - 1 nodes. With p = 3 the walk starts two nodes before c and the loop below reads
  // six knots, up to c + 3. On failure L may already be partly filled.
  for (int k = 1; k < p && n; ++k) n = nu_snode_prev(n, u);
  for (int k = 0; k < 2 * p; ++k, n = n ? nu_snode_next(n, u) : nullptr) {
    if (!n || !nu_snode_knot(n, u)) return false;
    L[k] = *nu_snode_knot(n, u);
  }
  return true;
}

nu_snode* nu_srf_first_node(const nu_surface* srf)
{
  if (!srf || srf->mu < 1 || srf->mv < 1) return nullptr;
  // node0 lies mu - 1 columns and mv - 1 rows in, so degrees 3 and 2 give steps of -2 and -1.
  return nu_snode_step(srf->node0, 1 - srf->mu, 1 - srf->mv);
}

// Creates the nodes row by row from the bottom, linking each to its left and lower neighbour. For
// mu = mv = 3 and one span each way that is 6 × 6 nodes, of which 4 × 4 carry control points.
// Degrees, spans and rational flags must be set beforehand; knots stay null.
void nu__srf_build_grid(nu_surface* srf, bool preallocate)
{
  const int mu = srf->mu, mv = srf->mv, nu = srf->nu, nv = srf->nv;
  const int width = nu_srf_width(srf);
  const int columns = nu + 2 * mu - 1, rows = nv + 2 * mv - 1;

  double* doubles = nullptr;
  nu_snode* nodes = nullptr;
  // The hook may fill one block, both or neither; whatever stays null is allocated item by item
  // below.
  if (preallocate && nu_bld_srf_pre_allocate)
    nu_bld_srf_pre_allocate((mu + nu) * (mv + nv), columns * rows, width, &doubles, &nodes);

  // Holds the previous row's node for each column, all null while the bottom row is built.
  std::vector<nu_snode*> below(static_cast<std::size_t>(columns), nullptr);
  // Indices count from node0, which is (0, 0), so the columns and rows before it are negative.
  for (int j = 1 - mv; j <= nv + mv - 1; ++j) {
    nu_snode* left = nullptr;
    for (int i = 1 - mu, c = 0; i <= nu + mu - 1; ++i, ++c) {
      nu_snode* node;
      if (nodes) {
        // Block nodes bypass nu_bld_snode, so the links from the left and lower neighbours back to
        // this one are set by hand.
        node = nodes++;
        *node = nu_snode{nullptr, left, nullptr, below[static_cast<std::size_t>(c)], nullptr,
                         nullptr, nullptr};
        if (left) left->unext = node;
        if (node->vprev) node->vprev->vnext = node;
      } else {
        node = nu_bld_snode(nullptr, left, nullptr, below[static_cast<std::size_t>(c)], nullptr,
                            nullptr, nullptr);
      }
      // Nodes left of or below node0 serve the knots only and keep a null Pw.
      if (i >= 0 && j >= 0) {
        if (doubles) {
          node->Pw = doubles;
          doubles += width;
        } else {
          node->Pw = nu_al_dbl(width);
        }
      }
      if (i == 0 && j == 0) srf->node0 = srf->node = node;
      below[static_cast<std::size_t>(c)] = node;
      left = node;
    }
  }
  srf->noden = nu_snode_step(srf->node0, nu, nv);
}

nu_surface* nu_bld_srf(int dim, int stype, int mu, int mv, int nu, int nv, int ratu, int ratv,
                       int formu, int formv)
{
  // Checked before the record is created, so a refusal leaves nothing to release.
  if (dim < 1 || mu < 1 || mv < 1 || nu < 1 || nv < 1) return nullptr;
  auto* srf = reinterpret_cast<nu_surface*>(nu_create(NU_SURFACE_ID));
  if (!srf) return nullptr;
  srf->dim = dim;
  srf->stype = stype;
  srf->mu = mu;
  srf->mv = mv;
  srf->nu = nu;
  srf->nv = nv;
  srf->ratu = ratu;
  srf->ratv = ratv;
  srf->formu = formu;
  srf->formv = formv;
  // Comes last because the grid size is read from the degrees and spans, and the point width from
  // dim and the rational flags.
  nu__srf_build_grid(srf, true);
  return srf;
}

namespace {

// Columns (along u from the first node) from index `from` on share one new
// double holding value; rows likewise when rows is true.
void shareKnot(nu_snode* first, int from, int count, double value, bool rows)
{
  // Starts on the bottom row or left column, from which the inner loop below reaches the whole
  // line.
  nu_snode* line = rows ? nu_snode_step(first, 0, from) : nu_snode_step(first, from, 0);
  double* knot = nu_al_dbl(1);
  *knot = value;
  for (int k = 0; k < count && line; ++k, line = rows ? line->vnext : line->unext)
    for (nu_snode* n = line; n; n = rows ? n->unext : n->vnext) (rows ? n->v : n->u) = knot;
}

}  // namespace

nu_surface* nu_bld_srf_Bez(int dim, int stype, int mu, int mv, int ratu, int ratv, int formu,
                           int formv)
{
  nu_surface* srf = nu_bld_srf(dim, stype, mu, mv, 1, 1, ratu, ratv, formu, formv);
  if (!srf) return nullptr;
  nu_snode* first = nu_srf_first_node(srf);
  // One span gives 2mu columns: 0 to mu - 1, ending at node0, share the 0, and mu to 2mu - 1,
  // starting at noden, share the 1. The rows follow the same pattern with mv.
  shareKnot(first, 0, mu, 0.0, false);
  shareKnot(first, mu, mu, 1.0, false);
  shareKnot(first, 0, mv, 0.0, true);
  shareKnot(first, mv, mv, 1.0, true);
  const int width = nu_srf_width(srf);
  // Starts at node0 because only nodes from there on have control points. The weights of a
  // rational surface become 0 too, so the caller has to set them.
  for (nu_snode* row = srf->node0; row; row = row->vnext)
    for (nu_snode* n = row; n; n = n->unext) std::memset(n->Pw, 0, sizeof(double) * static_cast<std::size_t>(width));
  return srf;
}

nu_surface* nu_bld_srf_uv_bs(int dim, nu_spline* bsu, nu_spline* bsv)
{
  if (!bsu || !bsv) return nullptr;
  nu_surface* srf = nu_bld_srf(dim, 0, bsu->m, bsv->m, bsu->n, bsv->n, bsu->rat, bsv->rat,
                               nu_get_form_bs(bsu), nu_get_form_bs(bsv));
  if (!srf) return nullptr;
  nu_snode* first = nu_srf_first_node(srf);
  auto firstNode = [](nu_spline* bs) {
    nu_cnode* c = bs->node0;
    while (c && c->prev) c = c->prev;
    // Null for a spline without nodes, in which case the loops below set no knots.
    return c;
  };
  // Bottom row from the u spline, left column from the v spline, each
  // sharing a double wherever the spline node shares its predecessor's.
  const nu_cnode* c = firstNode(bsu);
  for (nu_snode* n = first; n && c; n = n->unext, c = c->next) {
    // Sharing is judged by address, as in the spline, so equal values in separate doubles stay
    // separate. A missing spline knot counts as 0.
    if (n->uprev && c->prev && c->prev->t == c->t)
      n->u = n->uprev->u;
    else
      nu_snode_bld_u(n, c->t ? *c->t : 0.0);
  }
  c = firstNode(bsv);
  for (nu_snode* n = first; n && c; n = n->vnext, c = c->next) {
    if (n->vprev && c->prev && c->prev->t == c->t)
      n->v = n->vprev->v;
    else
      nu_snode_bld_v(n, c->t ? *c->t : 0.0);
  }
  // Runs after the bottom row and left column have their knots, and copies pointers only, so each
  // column and row refers to one double throughout.
  for (nu_snode* col = first; col; col = col->unext)
    for (nu_snode* n = col->vnext; n; n = n->vnext) n->u = col->u;
  for (nu_snode* row = first; row; row = row->vnext)
    for (nu_snode* n = row->unext; n; n = n->unext) n->v = row->v;
  return srf;
}

void nu_db_srf(nu_surface** srf)
{
  if (!srf) return;
  auto* ob = O(*srf);
  // nu_delete gets the address of a local copy, so the caller's pointer is cleared separately.
  nu_delete(&ob);
  *srf = nullptr;
}
