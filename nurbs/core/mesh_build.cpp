// Building meshes: vertices, edges and faces linked through their arrays, a
// whole mesh from index lists, the rings of a mesh, their counts and labels.

#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/mesh_records.h"
#include "nurbs/core/ring_walk.h"

#include <cstring>
#include <vector>

namespace {

template <class T>
T* created(int id)
{
  // The cast is unchecked, so id must be the one whose record type is T.
  return reinterpret_cast<T*>(nu_create(id));
}

template <class T>
int appendTo(T*& first, T* m, int label)
{
  // Accepting null here lets the callers pass a builder's result straight in: a refused build adds
  // nothing to the ring.
  if (!m) return -1;
  nu_ring::appendToRing(first, m);
  if (label != 0) m->label = label;
  return 0;
}

template <class T>
int ringLength(T* first)
{
  // The mesh stores no counts, so each call walks the whole ring and costs linear time and memory.
  std::vector<T*> all;
  nu_ring::ringMembers(first, all);
  return static_cast<int>(all.size());
}

template <class T>
void numberRing(T* first)
{
  int label = 0;
  for (T* m : nu_ring::members(first)) m->label = ++label;
}

bool inRange(int k, int n) { return k >= 1 && k <= n; }

// The mesh's edge from a to b for a face running a -> b: an existing edge
// (reverse 1 when it runs b -> a) or a new one with the next edge label.
nu_meshedge* faceEdge(nu_mesh* mesh, nu_meshvertex* a, nu_meshvertex* b, int& nextLabel, int& reverse)
{
  nu_meshedge* e = nu_get_meshedge(a, b);
  if (e) {
    // Example: for a stored edge 5 -> 7 and a face running 7 -> 5, b is 5 and equals vertex[0], so
    // reverse is 1. The test needs a != b, which addFaces ensures.
    reverse = e->vertex[0] == b ? 1 : 0;
    return e;
  }
  reverse = 0;
  e = nu_bld_meshedge(a, b);
  // nextLabel holds the last label used, and advances only when an edge was really built.
  if (e) nu_add_meshedge(e, ++nextLabel, mesh);
  return e;
}

void addVertices(nu_mesh* mesh, int nv, const double* const* points, std::vector<nu_meshvertex*>& table)
{
  for (int i = 0; i < nv; ++i) {
    // Vertex number n of the index lists sits at table[n - 1].
    table[i] = nu_bld_meshvertex(points[i]);
    nu_add_meshvertex(table[i], i + 1, mesh);
  }
}

// Builds the valid pairs; the last label used.
int addEdges(nu_mesh* mesh, int ne, const int* pairs, const std::vector<nu_meshvertex*>& table)
{
  const int nv = static_cast<int>(table.size());
  for (int k = 0; k < ne; ++k) {
    const int a = pairs[2 * k], b = pairs[2 * k + 1];
    if (!inRange(a, nv) || !inRange(b, nv) || a == b) continue;
    nu_add_meshedge(nu_bld_meshedge(table[a - 1], table[b - 1]), k + 1, mesh);
  }
  // Answers ne, not the number built, so that edges made for faces never take the label of a
  // skipped pair. With ne = 5 and pair 3 skipped the labels are 1, 2, 4, 5, and the first face
  // edge gets 6.
  return ne;
}

void addFaces(nu_mesh* mesh, int nf, const int* triples, const std::vector<nu_meshvertex*>& table,
              int nextLabel)
{
  const int nv = static_cast<int>(table.size());
  for (int k = 0; k < nf; ++k) {
    const int* t = triples + 3 * k;
    // Both checks come before any faceEdge call, so a skipped triple leaves no stray edges behind.
    if (!inRange(t[0], nv) || !inRange(t[1], nv) || !inRange(t[2], nv)) continue;
    if (t[0] == t[1] || t[1] == t[2] || t[2] == t[0]) continue;
    nu_meshvertex* a = table[t[0] - 1];
    nu_meshvertex* b = table[t[1] - 1];
    nu_meshvertex* c = table[t[2] - 1];
    int r0, r1, r2;
    // This order puts edge i opposite corner i and also fixes the new labels. With no edges yet,
    // triple (1, 2, 3) builds 2-3, 3-1, 1-2 as 1, 2, 3; then (2, 1, 4) builds 1-4 and 4-2 as 4 and
    // 5 and reuses 1-2 with r2 = 1.
    nu_meshedge* e0 = faceEdge(mesh, b, c, nextLabel, r0);
    nu_meshedge* e1 = faceEdge(mesh, c, a, nextLabel, r1);
    nu_meshedge* e2 = faceEdge(mesh, a, b, nextLabel, r2);
    nu_add_meshface(nu_bld_meshface(e0, r0, e1, r1, e2, r2), k + 1, mesh);
  }
}

}  // namespace

nu_meshvertex* nu_bld_meshvertex(const double* point)
{
  auto* v = created<nu_meshvertex>(NU_MESHVERTEX_ID);
  if (v && point) std::memcpy(v->coord, point, sizeof v->coord);
  return v;
}

nu_meshedge* nu_bld_meshedge(nu_meshvertex* v0, nu_meshvertex* v1)
{
  if (!v0 || !v1) return nullptr;
  // Room for both entries first, so a refusal leaves both arrays as they were.
  const int needed = v0 == v1 ? 2 : 1;
  // A loop edge takes two entries in one array, so at a count of 65534 it is refused while an
  // ordinary edge still fits.
  if (static_cast<int>(v0->edgecnt) + needed > 0xffff || v1->edgecnt >= 0xffffu) return nullptr;
  auto* e = created<nu_meshedge>(NU_MESHEDGE_ID);
  e->vertex[0] = v0;
  e->vertex[1] = v1;
  nu__meshvertex_add_edge(v0, e);
  nu__meshvertex_add_edge(v1, e);
  return e;
}

nu_meshface* nu_bld_meshface(nu_meshedge* e0, int r0, nu_meshedge* e1, int r1, nu_meshedge* e2, int r2)
{
  nu_meshedge* edges[3] = {e0, e1, e2};
  for (nu_meshedge* e : edges) {
    if (!e) return nullptr;
    int uses = 0;
    // An edge given in several slots gets one face entry per slot, so room is needed for all of
    // them before anything is changed.
    for (nu_meshedge* x : edges) uses += x == e;
    if (static_cast<int>(e->facecnt) + uses > 0xffff) return nullptr;
  }
  auto* f = created<nu_meshface>(NU_MESHFACE_ID);
  // Flags 0, 5, 1 give 0 + 2 + 4 = 6.
  f->reverse = (r0 ? 1u : 0u) | (r1 ? 2u : 0u) | (r2 ? 4u : 0u);
  for (int i = 0; i < 3; ++i) {
    f->edge[i] = edges[i];
    nu__meshedge_add_face(edges[i], f);
  }
  return f;
}

nu_mesh* nu_bld_mesh(int nv, int ne, int nf, const double* const* points, const int* pairs,
                     const int* triples)
{
  if (nv < 0 || !points) nv = 0;
  if (ne < 0 || !pairs) ne = 0;
  if (nf < 0 || !triples) nf = 0;
  auto* mesh = created<nu_mesh>(NU_MESH_ID);
  std::vector<nu_meshvertex*> table(static_cast<std::size_t>(nv));
  addVertices(mesh, nv, points, table);
  // Edges must exist before the faces, which find them through the vertices' edge arrays.
  const int lastEdgeLabel = addEdges(mesh, ne, pairs, table);
  addFaces(mesh, nf, triples, table, lastEdgeLabel);
  return mesh;
}

int nu_add_meshvertex(nu_meshvertex* v, int label, nu_mesh* mesh)
{
  return mesh ? appendTo(mesh->vertices, v, label) : -1;
}

int nu_add_meshedge(nu_meshedge* e, int label, nu_mesh* mesh)
{
  return mesh ? appendTo(mesh->edges, e, label) : -1;
}

int nu_add_meshface(nu_meshface* f, int label, nu_mesh* mesh)
{
  return mesh ? appendTo(mesh->faces, f, label) : -1;
}

int nu_count_mesh(const nu_mesh* mesh, int which)
{
  if (which < 0 || which > 3) return -1;
  if (!mesh) return 0;
  switch (which) {
  case 0: return ringLength(mesh->vertices);
  case 1: return ringLength(mesh->edges);
  case 2: return ringLength(mesh->faces);
  }
  return 0;
}

int nu_label_mesh(nu_mesh* mesh, const char* text)
{
  if (!mesh) return -1;
  if (!text) text = "vefr";
  bool seen[3] = {false, false, false};
  int result = 0;
  // Stopping at the terminator matters: strchr would match it at offset 3, beyond the end of seen.
  for (const char* c = text; *c; ++c) {
    const char* letters = "vef";
    const char* at = std::strchr(letters, *c);
    if (!at) {
      result = 2;
      continue;
    }
    const auto ring = static_cast<std::size_t>(at - letters);
    if (seen[ring]) {
      // A later setting overwrites an earlier one: "vvx" ends with 2, "xvv" with 1.
      result = 1;
      continue;
    }
    seen[ring] = true;
    if (ring == 0) numberRing(mesh->vertices);
    if (ring == 1) numberRing(mesh->edges);
    if (ring == 2) numberRing(mesh->faces);
  }
  return result;
}
