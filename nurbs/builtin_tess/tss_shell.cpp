// Shell tessellation: face by face, then one mesh stitched along the
// shell's twin tedges.

#include "nurbs/builtin_tess/tss_shell.h"

#include "nurbs/builtin_tess/tss_face.h"
#include "nurbs/builtin_tess/tss_mesh_edits.h"
#include "nurbs/builtin_tess/tss_setup.h"
#include "nurbs/builtin_tess/tss_triangulate.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/parts.h"
#include "nurbs/core/ring_splice.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"
#include "nurbs/project/tedge_parameter_maps.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

// Tessellates the faces of a shell one by one and joins the results into one mesh, or twins the
// edges of face meshes that stay separate. For the joined form, boundary edges are first put on a
// single tedge, the meshes are united, corner vertices are merged, and the two chains of each twin
// pair are then walked together. That order matters, because the walk starts from a corner vertex
// both chains must already share. Both forms carry a point across a seam by its parameter t on the
// edge curve the twins share, since s and uv belong to one face only.
std::vector<nu_face*> facesOf(nu_shell* shell) { return nu_ring::members(shell->face); }

// Goes from the tedge to its boundary and on to the face; a null tedge or one without a boundary
// gives null.
nu_face* faceOf(const nu_tedge* te) { return te && te->owner ? te->owner->owner : nullptr; }

// The edge curve may hang on just one tedge of a pair, so testing te->edge alone would misjudge
// the other one.
bool degenerate(const nu_tedge* te) { return !te->edge && !(te->twin && te->twin->edge); }

// A tedge twinned with another of the same face does not count, so a closed face's own seam is
// left out of the stitching.
bool seamBetweenFaces(const nu_tedge* te) { return te->twin && faceOf(te->twin) != faceOf(te); }

nu_ob* edgeCurve(const nu_tedge* te) { return te->edge ? te->edge : (te->twin ? te->twin->edge : nullptr); }

void domainOf(nu_ob* ob, double* d)
{
  // A null object yields the range 0 to 0, so d is set even for a tedge without a pedge or curve.
  d[0] = d[1] = 0;
  if (ob) nu_domain(ob, d);
}

double distance(const nu_tss_vert* a, const nu_tss_vert* b)
{
  return std::sqrt((a->xyz[0] - b->xyz[0]) * (a->xyz[0] - b->xyz[0]) + (a->xyz[1] - b->xyz[1]) * (a->xyz[1] - b->xyz[1]) +
                   (a->xyz[2] - b->xyz[2]) * (a->xyz[2] - b->xyz[2]));
}

double length(const nu_tss_edge* e) { return distance(e->vert[0], e->vert[1]); }

// --- the gap test --------------------------------------------------------

bool isolatedGap(nu_shell* shell)
{
  // Twins run in opposite directions. If next's twin is followed directly by prev's twin, the far
  // side closes up at the place where te still has length, so nothing lies opposite te.
  for (nu_face* f : facesOf(shell))
    for (nu_boundary* b : nu_ring::members(f->ob))
      for (nu_tedge* te : nu_ring::members(b->te0))
        if (!te->twin && te->prev->twin && te->next->twin && te->next->twin->next == te->prev->twin) return true;
  return false;
}

// --- normalising boundary edges ------------------------------------------

// An edge whose ends name two tedges is put on one of them (its far end
// re-expressed at that tedge's end, or its start at the other's start).
void normaliseBoundaryEdges(nu_tss_mesh* mesh)
{
  nu_tss_edge* e = mesh->edge;
  for (int k = 0; k < mesh->num_edge && e; ++k, e = e->next) {
    if (!e->boundary) continue;
    nu_ob* a = e->end[0].ob;
    nu_ob* b = e->end[1].ob;
    // Ends on the same tedge need no work, and ends that are not both tedges cannot be
    // re-expressed here.
    if (!a || !b || a == b || a->id != NU_TEDGE_ID || b->id != NU_TEDGE_ID) continue;
    auto* ta = reinterpret_cast<nu_tedge*>(a);
    auto* tb = reinterpret_cast<nu_tedge*>(b);
    double s[2], t[2];
    // A degenerate tb has no curve to give a t, so the edge goes to ta. Otherwise it goes to tb,
    // whatever ta is. Only ob, s and t are rewritten; uv stays as it was.
    if (degenerate(tb)) {
      domainOf(ta->pedge, s);
      domainOf(edgeCurve(ta), t);
      e->end[1].ob = a;
      e->end[1].s = s[1];
      // With revedge the pedge's end lies at the curve's start: for a pedge over 0 to 2 and a
      // curve over 5 to 9, the end record becomes s = 2, t = 5.
      e->end[1].t = ta->revedge ? t[0] : t[1];
    } else {
      domainOf(tb->pedge, s);
      domainOf(edgeCurve(tb), t);
      e->end[0].ob = b;
      e->end[0].s = s[0];
      e->end[0].t = tb->revedge ? t[1] : t[0];
    }
  }
}

// --- chains of boundary edges --------------------------------------------

nu_tedge* boundaryTedge(const nu_tss_edge* e)
{
  // Gives null both when the query fails and when it succeeds without a tedge, so callers need a
  // single test.
  nu_ob* te = nullptr;
  if (!nu_tss_edge_get_te_data(e, &te, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) || !te) return nullptr;
  return reinterpret_cast<nu_tedge*>(te);
}

// The boundary edges on each seam tedge in pedge order; empty when the
// chain does not reach both ends of the tedge's pedge.
std::map<nu_tedge*, std::vector<nu_tss_edge*>> chainsOf(nu_tss_mesh* mesh)
{
  std::map<nu_tedge*, std::vector<nu_tss_edge*>> chains;
  nu_tss_edge* e = mesh->edge;
  for (int k = 0; k < mesh->num_edge && e; ++k, e = e->next) {
    nu_tedge* te = boundaryTedge(e);
    // Degenerate tedges are skipped because they have no shared curve along which two chains could
    // be matched.
    if (te && seamBetweenFaces(te) && !degenerate(te)) chains[te].push_back(e);
  }
  for (auto& [te, chain] : chains) {
    // Mesh order says nothing about position along the tedge, so the chain is ordered by the s of
    // each edge's start. zip steps through it in this order.
    std::sort(chain.begin(), chain.end(), [](const nu_tss_edge* x, const nu_tss_edge* y) { return x->end[0].s < y->end[0].s; });
    double s[2];
    domainOf(te->pedge, s);
    // An incomplete chain is emptied but its key stays. nu_tss_shell_stitch treats an empty chain
    // like a missing one and counts the pair as unstitched.
    if (std::fabs(chain.front()->end[0].s - s[0]) > NU_tol_knot || std::fabs(chain.back()->end[1].s - s[1]) > NU_tol_knot)
      chain.clear();
  }
  return chains;
}

// --- merging vertices ----------------------------------------------------

// Every edge end at old gets keep; old leaves the mesh.
void mergeVertex(nu_tss_mesh* mesh, nu_tss_vert* old, nu_tss_vert* keep)
{
  // Without this test a vertex merged with itself would be taken out of the mesh while edges still
  // use it.
  if (old == keep) return;
  nu_tss_edge* e = mesh->edge;
  // The whole edge list is scanned, so each merge costs time in proportion to the edges of the
  // united mesh.
  for (int k = 0; k < mesh->num_edge && e; ++k, e = e->next)
    for (nu_tss_vert*& v : e->vert)
      if (v == old) v = keep;
  nu_tss_vert_extract_from_mesh(old, mesh);
  // Only the local copy of the pointer is passed on. Whatever else the caller holds to this vertex
  // must not be used afterwards.
  nu_tss_return_vert(&old);
}

// Disjoint sets of vertices that stand for one shell corner. A set can grow from several tedge
// pairs: joining p with q and q with r puts all three together, although p and r were never
// compared.
struct Corners {
  std::map<nu_tss_vert*, nu_tss_vert*> parent;
  nu_tss_vert* find(nu_tss_vert* v)
  {
    auto it = parent.find(v);
    if (it == parent.end() || it->second == v) return v;
    // Shortens the path as it returns. Only the value of an existing entry changes, so nothing is
    // inserted and a caller looping over parent keeps valid iterators.
    return it->second = find(it->second);
  }
  // The representative is the vertex met first, so that each corner keeps
  // the vertex of the lowest-numbered tedge end at it.
  void join(nu_tss_vert* a, nu_tss_vert* b)
  {
    parent.emplace(a, a);
    parent.emplace(b, b);
    a = find(a);
    b = find(b);
    if (a != b) parent[b] = a;
  }
};

// --- zipping --------------------------------------------------------------

// The end record of the point of vertex X on the tedge, from the parameter
// t it has on the edge curve both twins share.
nu_tss_end endOnTedge(nu_tedge* te, double t)
{
  nu_tss_end end{O(te), {0, 0}, 0, t};
  // Without a pedge there is nothing to evaluate, and the record keeps t with s and uv at zero.
  if (!te->pedge) return end;
  double s = 0;
  // When the curve parameter cannot be mapped, t itself is taken as s, negated for a reversed
  // tedge: t = 3 becomes s = -3.
  if (jxw_pedge_t_at_edge_t(te, t, &s, nullptr) != 0) s = te->revedge ? -t : t;
  double uv[4] = {};
  nu_eval1_0(s, te->pedge, uv);
  end.s = s;
  end.uv[0] = uv[0];
  end.uv[1] = uv[1];
  return end;
}

// Splits boundary edge e (P to Q) at vertex X: a new boundary edge X to Q
// follows e, and e's polygon is cut so that the new edge and the former
// next edge make a polygon of their own.
nu_tss_edge* splitAt(nu_tss_mesh* mesh, nu_tss_edge* e, nu_tss_vert* X, const nu_tss_end& atX)
{
  // For a triangle P Q R split at X on PQ, e becomes PX and n is XQ. The new polygon q holds XQ,
  // QR, RX, and the old one keeps PX, XR, RP, so both are triangles again.
  nu_tss_poly* poly = e->owner;
  nu_tss_edge* oldNext = e->pnext;
  nu_tss_edge* n = nu_tss_fetch_edge(mesh);
  n->flag = mesh->num_edge;
  nu_tss_mesh_add_edge(mesh, n);
  n->boundary = e->boundary;
  nu_tss_poly_add_edge(poly, n, e->pnext);
  // n must copy e's far end before the next lines overwrite it with X; the same holds for the
  // vertex below.
  n->end[1] = e->end[1];
  n->end[0] = atX;
  e->end[1] = atX;
  nu_tss_edge_set_vert(n, 1, e->vert[1]);
  nu_tss_edge_set_vert(e, 1, X);
  nu_tss_edge_set_vert(n, 0, X);
  {
    // Close the new edge and the former next edge into a polygon.
    nu_tss_edge* far = oldNext;
    // If the former next edge leads straight back to e, then e, n and far already form a triangle
    // and no cut is needed.
    if (far != e && far != n && far->pnext != e) {
      nu_tss_poly* q = nu_tss_poly_split_in_two(mesh, poly, n, far);
      q->level = poly->level;
      nu_tss_edge* c1 = nu_tss_fetch_edge(mesh);
      c1->flag = mesh->num_edge;
      nu_tss_mesh_add_edge(mesh, c1);
      nu_tss_edge* c2 = nu_tss_fetch_edge(mesh);
      c2->flag = mesh->num_edge;
      nu_tss_mesh_add_edge(mesh, c2);
      nu_tss_edge_set_vert(c1, 0, far->vert[1]);
      nu_tss_edge_set_vert(c1, 1, X);
      nu_tss_edge_set_vert(c2, 0, X);
      nu_tss_edge_set_vert(c2, 1, far->vert[1]);
      // The cut runs through the face's interior, so its ends are interior versions of the records
      // at far's end and at X. c1 and c2 run opposite ways and therefore hold the same two records
      // swapped.
      c1->end[0] = nu__tss_interior_end(far->end[1]);
      c1->end[1] = nu__tss_interior_end(atX);
      c2->end[0] = c1->end[1];
      c2->end[1] = c1->end[0];
      nu_tss_poly_add_edge(q, c1, nullptr);
      // c2 goes in directly after e, closing the gap that n and far left in the old polygon.
      nu_tss_poly_add_edge(poly, c2, e->pnext);
      nu_tss_edge_set_twin(c1, c2);
    }
  }
  X->edge = n;
  return n;
}

// Merges the far vertices of a and b where b runs against a, so the far one is a->vert[1] on one
// side and b->vert[0] on the other.
void moveFarEnd(nu_tss_mesh* mesh, nu_tss_vert* old, nu_tss_vert* keep, nu_tss_edge* a, nu_tedge* qa,
                nu_tss_edge* b, nu_tedge* qb)
{
  // Ends at the old vertex on either tedge take the kept vertex's place.
  const double t = keep == a->vert[1] ? a->end[1].t : b->end[0].t;
  // Records have to be rewritten before the merge, while old still tells which ends are affected.
  // Ends on tedges other than qa and qb keep their records and only change vertex.
  nu_tss_edge* e = mesh->edge;
  for (int k = 0; k < mesh->num_edge && e; ++k, e = e->next)
    for (int end = 0; end < 2; ++end) {
      if (e->vert[end] != old) continue;
      nu_ob* ob = e->end[end].ob;
      if (ob == O(qa) || ob == O(qb)) {
        const nu_tss_end rec = endOnTedge(reinterpret_cast<nu_tedge*>(ob), t);
        e->end[end] = rec;
      }
    }
  mergeVertex(mesh, old, keep);
}

// Zips chain A (along q from its start) with chain B (along q's twin,
// reversed so that it runs from q's start too). False when the chains end
// with unmerged far vertices.
bool zip(nu_tss_mesh* mesh, nu_tedge* q, std::vector<nu_tss_edge*> A, std::vector<nu_tss_edge*> B)
{
  // The twin runs the other way, so reversing the list makes both chains start at q's start. The
  // edges themselves are not turned: b's far end, seen along q, is b->vert[0].
  std::reverse(B.begin(), B.end());
  nu_tedge* w = q->twin;
  std::size_t i = 0, j = 0;
  // Both chains must be non-empty, and their vertices at q's start must already be one.
  nu_tss_edge* a = A[0];
  nu_tss_edge* b = B[0];
  // The bound ends the walk with false should the two chains fail to converge.
  for (int guard = 0; guard < 100000; ++guard) {
    nu_tss_edge* an = i + 1 < A.size() ? A[i + 1] : nullptr;
    nu_tss_edge* bn = j + 1 < B.size() ? B[j + 1] : nullptr;
    if (a->vert[1] == b->vert[0]) {
      nu_tss_edge_set_twin(a, b);
      // Success needs both chains to run out together; an edge left over on one side fails the
      // pair.
      if (!an || !bn) return !an && !bn;
      a = A[++i];
      b = B[++j];
      continue;
    }
    const double f = length(a), m = length(b), d = distance(a->vert[1], b->vert[0]);
    // Far vertices are merged when both edges are last, or when both chains go on and the gap is
    // under a tenth of the shorter edge. If just one is last, its far vertex is a corner, and
    // merging would pull an inner vertex of the other chain into it.
    if ((!an && !bn) || (an && bn && d < 0.1 * std::min(f, m))) {
      // The longer edge gives up its vertex. With f = 1, m = 0.9 and d = 0.05, the limit is 0.09
      // and a's far vertex is replaced by b's.
      if (f >= m)
        moveFarEnd(mesh, a->vert[1], b->vert[0], a, q, b, w);
      else
        moveFarEnd(mesh, b->vert[0], a->vert[1], a, q, b, w);
      if (a->vert[1] != b->vert[0]) return false;
      // The next pass finds the far vertices equal, twins a with b and moves on.
      continue;
    }
    // The edge that reaches further is split at the other's far vertex. A last edge must reach the
    // corner, so it is split whatever the lengths; with successors on both sides the longer one
    // is.
    if (!an || (bn && f > m)) {
      nu_tss_edge* rest = splitAt(mesh, a, b->vert[0], endOnTedge(q, b->end[0].t));
      nu_tss_edge_set_twin(a, b);
      // a now ends at b's far vertex and is done; the rest becomes the next edge of A and meets
      // b's successor.
      A.insert(A.begin() + static_cast<std::ptrdiff_t>(i) + 1, rest);
      a = A[++i];
      b = B[++j];
    } else {
      // b runs P to V; its part ending at V pairs with a.
      nu_tss_edge* rest = splitAt(mesh, b, a->vert[1], endOnTedge(w, a->end[1].t));
      nu_tss_edge_set_twin(a, rest);
      // The part next to a is the new edge, while b keeps the remainder. So rest takes b's slot, b
      // moves one place on, and the variable b already names the right edge for the next pass.
      B[j] = rest;
      B.insert(B.begin() + static_cast<std::ptrdiff_t>(j) + 1, b);
      ++j;
      a = A[++i];
    }
  }
  return false;
}

void numberParts(nu_tss_mesh** meshes, int count)
{
  // The counters run on from mesh to mesh. nu_tss_mesh_union splices in the same order, so each
  // flag equals the element's place in the united list.
  int np = 0, ne = 0, nv = 0;
  for (int k = 0; k < count; ++k) {
    nu_tss_mesh* m = meshes[k];
    if (!m) continue;
    nu_tss_poly* p = m->poly;
    for (int i = 0; i < m->num_poly && p; ++i, p = p->next) p->flag = np++;
    nu_tss_edge* e = m->edge;
    for (int i = 0; i < m->num_edge && e; ++i, e = e->next) e->flag = ne++;
    nu_tss_vert* v = m->vert;
    for (int i = 0; i < m->num_vert && v; ++i, v = v->next) v->flag = nv++;
  }
}

double shellDiagonal(nu_shell* shell)
{
  nu_mmbox* box = nu_box(O(shell));
  // An invalid box gives 0, which also makes the tolerance and spacing in nu_tss_sh_std_fit 0. A
  // box of 3 by 4 by 12 gives 13.
  if (!nu_q_box_valid(box)) return 0;
  double d = 0;
  for (int i = 0; i < 3; ++i) d += (box->max[i] - box->min[i]) * (box->max[i] - box->min[i]);
  return std::sqrt(d);
}

template <class TessellateFace>
int tessellateShell(nu_shell* shell, nu_tss_setup* setup, nu_tss_mesh** mesh, TessellateFace face)
{
  *mesh = nullptr;
  const std::vector<nu_face*> faces = facesOf(shell);
  std::vector<nu_tss_mesh*> meshes(faces.size(), nullptr);
  for (std::size_t k = 0; k < faces.size(); ++k) {
    const int r = face(faces[k], &meshes[k]);
    if (r != 0) {
      // One failing face discards the meshes already made. *mesh is still null then, which tells a
      // positive face code from a count of unstitched pairs.
      for (nu_tss_mesh*& m : meshes) nu_tss_return_mesh(&m);
      return r;
    }
  }
  int unstitched = 0;
  *mesh = nu_tss_shell_stitch(shell, setup, meshes.data(), static_cast<int>(meshes.size()), &unstitched);
  return unstitched;
}

// --- per-face stitching --------------------------------------------------

std::vector<nu_tss_edge*> edgesOn(nu_tss_mesh* mesh, nu_tedge* te)
{
  // The edges come in mesh order, not sorted along the tedge; the users of this list search it
  // instead of stepping through it.
  std::vector<nu_tss_edge*> out;
  nu_tss_edge* e = mesh->edge;
  for (int k = 0; k < mesh->num_edge && e; ++k, e = e->next)
    if (boundaryTedge(e) == te) out.push_back(e);
  return out;
}

bool trianglesOnly(const nu_tss_mesh* mesh)
{
  const nu_tss_poly* p = mesh->poly;
  for (int k = 0; k < mesh->num_poly && p; ++k, p = p->next)
    if (p->num_edge != 3) return false;
  return true;
}

// Two edges found mean that v is an inner vertex of the chain, one that it is an end of it.
std::vector<nu_tss_edge*> chainAt(const std::vector<nu_tss_edge*>& chain, const nu_tss_vert* v)
{
  std::vector<nu_tss_edge*> out;
  for (nu_tss_edge* e : chain)
    if (e->vert[0] == v || e->vert[1] == v) out.push_back(e);
  return out;
}

// One face's half of a seam. The chain has to follow every split of the mesh, as the final pairing
// looks only at the edges listed here.
struct Side {
  nu_tss_obp ctx;
  nu_tss_mesh* mesh;
  nu_tedge* te;
  std::vector<nu_tss_edge*> chain;
};

// Puts vertex X (edge parameter t, on the other side) into side's chain:
// snapped onto a close inner vertex of the chain, else by a split. False
// when no chain edge spans t.
bool insertVertex(Side& side, nu_tss_setup* setup, const nu_tss_vert* X, double t,
                  const std::vector<nu_tss_edge*>& otherAtX)
{
  nu_tss_edge* g = nullptr;
  for (nu_tss_edge* e : side.chain) {
    // Twins pass the shared curve in opposite directions, so t may fall or rise along a chain
    // edge.
    const double lo = std::min(e->end[0].t, e->end[1].t), hi = std::max(e->end[0].t, e->end[1].t);
    if (t >= lo - NU_tol_knot && t <= hi + NU_tol_knot) {
      g = e;
      break;
    }
  }
  if (!g) return false;
  nu_tss_end rec = endOnTedge(side.te, t);
  const int nearer = distance(g->vert[0], X) <= distance(g->vert[1], X) ? 0 : 1;
  nu_tss_vert* Y = g->vert[nearer];
  const std::vector<nu_tss_edge*> atY = chainAt(side.chain, Y);
  const double d = distance(X, Y);
  // Only an inner vertex may move. A chain end is a shell corner, where other tedges meet.
  bool close = atY.size() == 2;
  // The distance must be under a tenth of each chain edge at Y and at X. With d = 0.05, edges of
  // length 1 allow the snap; one of length 0.4 sets the limit at 0.04 and prevents it.
  for (const std::vector<nu_tss_edge*>* at : {&atY, &otherAtX})
    for (const nu_tss_edge* e : *at) close = close && d < 0.1 * length(e);
  if (close) {
    if (d < NU_tol_dist) return true;
    nu_tss_vert_set_xyz(Y, X->xyz);
    // Both chain edges at Y take the record for t, so that the later comparison by parameter finds
    // equal ends.
    for (nu_tss_edge* e : atY)
      for (int end = 0; end < 2; ++end)
        if (e->vert[end] == Y) e->end[end] = rec;
    return true;
  }
  // An edge end already sits at this parameter; splitting there would make a piece with no
  // parameter range.
  if (std::fabs(t - g->end[0].t) < NU_tol_knot || std::fabs(t - g->end[1].t) < NU_tol_knot) return true;
  // A failed split adds no edge to the chain, and the caller compares the chain lengths later.
  if (nu_tss_edge_split(&side.ctx, setup, side.mesh, g->owner, g, side.te, rec.uv, rec.s, t) != 0) return true;
  // The split vertex takes X's position, so both meshes agree there even though their surfaces may
  // differ slightly.
  nu_tss_vert_set_xyz(g->vert[1], X->xyz);
  side.chain.push_back(g->pnext);
  return true;
}

// Inserts the inner vertices of from's chain into to's chain.
bool insertChain(const Side& from, Side& to, nu_tss_setup* setup)
{
  double dom[2];
  domainOf(edgeCurve(from.te), dom);
  double P0[4] = {}, P1[4] = {};
  // The caller visits only tedges holding an edge, so the curve exists on either side of the pair.
  nu_ob* crv = edgeCurve(from.te);
  nu_eval1_0(dom[0], crv, P0);
  nu_eval1_0(dom[1], crv, P1);
  for (nu_tss_edge* e : std::vector<nu_tss_edge*>(from.chain)) {
    // Looking at each edge's second vertex meets every inner vertex of a head-to-tail chain once.
    // The end vertices are excluded below, by position and by edge count.
    const nu_tss_vert* X = e->vert[1];
    auto near = [X](const double* P) {
      return std::sqrt((X->xyz[0] - P[0]) * (X->xyz[0] - P[0]) + (X->xyz[1] - P[1]) * (X->xyz[1] - P[1]) +
                       (X->xyz[2] - P[2]) * (X->xyz[2] - P[2])) < NU_tol_dist;
    };
    const std::vector<nu_tss_edge*> atX = chainAt(from.chain, X);
    if (near(P0) || near(P1) || atX.size() != 2) continue;
    if (!insertVertex(to, setup, X, e->end[1].t, atX)) return false;
  }
  return true;
}

}  // namespace

int nu_tss_stitch_sh_meshes(nu_shell* shell, nu_tss_setup* setup, nu_tss_mesh** meshes, int* stitched)
{
  *stitched = 0;
  int failed = 0;
  const std::vector<nu_face*> faces = facesOf(shell);
  auto indexOf = [&faces](const nu_face* f) {
    for (std::size_t k = 0; k < faces.size(); ++k)
      if (faces[k] == f) return static_cast<int>(k);
    return -1;
  };
  for (std::size_t k = 0; k < faces.size(); ++k)
    for (nu_boundary* b : nu_ring::members(faces[k]->ob))
      for (nu_tedge* q : nu_ring::members(b->te0)) {
        // Working from the tedge that holds the curve handles a pair once when just one twin has
        // it.
        if (!q->edge || !seamBetweenFaces(q)) continue;
        const int g = indexOf(faceOf(q->twin));
        // A twin outside this shell, or a face without a mesh, is passed over and not counted as
        // failed.
        if (g < 0 || !meshes[k] || !meshes[g]) continue;
        Side F{{}, meshes[k], q, edgesOn(meshes[k], q)};
        Side G{{}, meshes[g], q->twin, edgesOn(meshes[g], q->twin)};
        nu_tss_obp_init(O(faces[k]), &F.ctx);
        nu_tss_obp_init(O(faces[static_cast<std::size_t>(g)]), &G.ctx);
        // Noted before any insertion, because a split can give a triangle a fourth edge and the
        // test would then no longer tell what the mesh was.
        const bool triF = trianglesOnly(F.mesh), triG = trianglesOnly(G.mesh);
        // An empty chain stops here with both meshes unchanged. The second insertion runs on F's
        // chain after G has received F's vertices; those match existing ends and cause no further
        // split.
        bool ok = !F.chain.empty() && !G.chain.empty() && insertChain(F, G, setup) && insertChain(G, F, setup);
        if (ok) {
          for (nu_tss_edge* f : F.chain)
            for (nu_tss_edge* e : G.chain) {
              if (e->twin && boundaryTedge(e->twin) == q) continue;
              const bool same = std::fabs(f->end[0].t - e->end[0].t) < NU_tol_knot && std::fabs(f->end[1].t - e->end[1].t) < NU_tol_knot;
              // The usual case for twins: f covering t from 0 to 0.5 pairs with e covering 0.5 to
              // 0.
              const bool swapped = std::fabs(f->end[0].t - e->end[1].t) < NU_tol_knot && std::fabs(f->end[1].t - e->end[0].t) < NU_tol_knot;
              if (!same && !swapped) continue;
              nu_tss_edge_set_twin(f, e);
              ++*stitched;
              break;
            }
          ok = F.chain.size() == G.chain.size();
        }
        if (!ok) ++failed;
        if (triF) nu_tss_mesh_ref_to_tri(&F.ctx, setup, F.mesh);
        if (triG) nu_tss_mesh_ref_to_tri(&G.ctx, setup, G.mesh);
      }
  return failed;
}

nu_tss_mesh* nu_tss_mesh_union(int count, nu_tss_mesh** meshes)
{
  if (count <= 0 || !meshes) return nullptr;
  // Numbering comes first, while each mesh still has its own lists and counts.
  numberParts(meshes, count);
  int total[3] = {0, 0, 0};
  for (int k = 0; k < count; ++k)
    if (meshes[k]) {
      total[0] += meshes[k]->num_poly;
      total[1] += meshes[k]->num_edge;
      total[2] += meshes[k]->num_vert;
    }
  // Each argument is a tenth of the total, but at least 10: 250 polygons give 25, 40 give 10.
  nu_tss_mesh* u = nu_tss_fetch_mesh(std::max(10, total[0] / 10), std::max(10, total[1] / 10), std::max(10, total[2] / 10));
  for (int k = 0; k < count; ++k) {
    nu_tss_mesh* m = meshes[k];
    if (!m) continue;
    u->poly = nu_ring::spliceRings(u->poly, m->poly);
    u->edge = nu_ring::spliceRings(u->edge, m->edge);
    u->vert = nu_ring::spliceRings(u->vert, m->vert);
    // The emptied mesh must let go of its lists and blocks before it is returned, since the united
    // mesh now owns the elements.
    m->poly = nullptr;
    m->edge = nullptr;
    m->vert = nullptr;
    nu__tss_mesh_take_blocks(u, m);
    m->num_poly = m->num_edge = m->num_vert = 0;
    nu_tss_return_mesh(&meshes[k]);
  }
  // Splicing joins lists without counting, so the totals gathered earlier are set here.
  u->num_poly = total[0];
  u->num_edge = total[1];
  u->num_vert = total[2];
  u->max_subd_level = 0;
  return u;
}

nu_tss_mesh* nu_tss_shell_stitch(nu_shell* shell, nu_tss_setup*, nu_tss_mesh** meshes, int count, int* unstitched)
{
  if (unstitched) *unstitched = 0;
  // Done before the union so that chainsOf can find such edges under one tedge.
  for (int k = 0; k < count; ++k)
    if (meshes[k]) normaliseBoundaryEdges(meshes[k]);
  nu_tss_mesh* mesh = nu_tss_mesh_union(count, meshes);
  if (!mesh) return nullptr;

  // Tedge numbers, in the shell's face, boundary and tedge order.
  std::map<nu_tedge*, int> number;
  std::vector<nu_tedge*> seams;
  for (nu_face* f : facesOf(shell))
    for (nu_boundary* b : nu_ring::members(f->ob))
      for (nu_tedge* te : nu_ring::members(b->te0)) {
        // The right side is evaluated first in C++17, so the first tedge gets 0. Only the order of
        // the numbers matters later.
        number[te] = static_cast<int>(number.size());
        if (seamBetweenFaces(te) && !degenerate(te)) seams.push_back(te);
      }

  // Match: each seam tedge's chain must run from its start to its end.
  std::map<nu_tedge*, std::vector<nu_tss_edge*>> chains = chainsOf(mesh);
  int failed = 0;
  // Each pair is counted once, from its lower number, and pairs whose twin is outside the shell
  // are not counted.
  for (nu_tedge* te : seams)
    if (number.count(te->twin) && number[te] < number[te->twin] && (chains[te].empty() || chains[te->twin].empty()))
      ++failed;
  // The stitch is all or nothing up to here: one unmatched pair returns the united mesh before any
  // vertex is merged.
  if (failed) {
    if (unstitched) *unstitched = failed;
    return mesh;
  }

  // Corners: the start of a tedge is its twin's end; the first tedge end
  // (by number) at a corner gives the corner's vertex.
  Corners corners;
  for (nu_tedge* te : seams) {
    if (!number.count(te->twin) || number[te] > number[te->twin]) continue;
    const std::vector<nu_tss_edge*>& A = chains[te];
    const std::vector<nu_tss_edge*>& B = chains[te->twin];
    // Because twins run in opposite directions, A's start meets B's end and A's end meets B's
    // start.
    corners.join(A.front()->vert[0], B.back()->vert[1]);
    corners.join(A.back()->vert[1], B.front()->vert[0]);
  }
  // Merges are listed first and carried out afterwards. Each keep is the root of its set and so is
  // never an old vertex itself, which lets them run in any order.
  std::vector<std::pair<nu_tss_vert*, nu_tss_vert*>> merges;
  for (auto& [v, p] : corners.parent)
    if (corners.find(v) != v) merges.push_back({v, corners.find(v)});
  for (auto& [old, keep] : merges) mergeVertex(mesh, old, keep);

  // Zip each pair once, from its lower-numbered side.
  int zipFailed = 0;
  for (nu_tedge* te : seams) {
    if (!number.count(te->twin) || number[te] > number[te->twin]) continue;
    // Splits keep the existing edge records, so the pointers in chains still waiting stay valid.
    if (!zip(mesh, te, chains[te], chains[te->twin])) ++zipFailed;
  }
  if (unstitched) *unstitched = zipFailed;
  return mesh;
}

int nu_tss_shell(nu_shell* shell, nu_tss_setup* setup, nu_tss_mesh** mesh)
{
  *mesh = nullptr;
  if (!shell || !shell->face) return -1;
  // Both refusals come before any face is tessellated; the gap test goes first, so a shell with
  // both conditions returns -1.
  if (isolatedGap(shell)) return -1;
  for (nu_face* f : facesOf(shell))
    if (f->flipnorm) return 1;
  return tessellateShell(shell, setup, mesh, [setup](nu_face* f, nu_tss_mesh** m) { return nu_tss_face(O(f), setup, m); });
}

int nu_tss_sh_num_ply(nu_shell* shell, nu_tss_setup* setup, int total, int output_type, nu_tss_mesh** mesh)
{
  *mesh = nullptr;
  if (!shell || !shell->face) return -1;
  const int faces = static_cast<int>(facesOf(shell).size());
  // Fewer wanted than faces still gives each face one.
  const int n = std::max(1, total / std::max(1, faces));
  return tessellateShell(shell, setup, mesh,
                         [n, output_type](nu_face* f, nu_tss_mesh** m) { return nu_tss_num_tri(O(f), n, output_type, m); });
}

int nu_tss_sh_std_fit(nu_shell* shell, nu_tss_setup* setup, double chord_height_ratio, double relative_ftol,
                      double relative_spacing, int output_type, nu_tss_mesh** mesh)
{
  *mesh = nullptr;
  if (!shell || !shell->face) return -1;
  const double D = shellDiagonal(shell);
  // Capturing by reference works because the callback is used only while tessellateShell runs.
  return tessellateShell(shell, setup, mesh, [&](nu_face* f, nu_tss_mesh** m) {
    return nu_tss_ftol_chr_del3d_mined(O(f), D * relative_ftol, chord_height_ratio, D * relative_spacing, output_type, m);
  });
}
