// Tessellation mesh records: block pools, circular lists and accessors.

#include "nurbs/builtin_tess/tss_mesh.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/ring_splice.h"

#include <cstring>

// Stores the polygons, edges and vertices of a mesh in blocks and links them into circular lists.
// The fetch functions take zeroed elements from the pool, the add functions put them into the
// mesh's lists and a polygon's loop, and the extract functions unlink them again. Returning an
// element only resets its own links, so it must be extracted first; its memory lives until
// nu_tss_return_mesh frees the blocks. Each ring is held by its head, whose prev is the last
// element, so appending needs no walk.
struct nu_tss_block {
  nu_tss_block* next;
  nu_tss_block* prev;
  void* elements;
  int capacity;
  // Elements handed out so far, which is also the index of the next free one. Returning an element
  // does not lower it.
  int used;
};

// Both arrays are indexed by element kind: 0 polygon, 1 edge, 2 vertex.
struct nu_tss_pool {
  int size[3];  // elements per block: polygons, edges, vertices
  // Null until the first element of that kind is fetched.
  nu_tss_block* ring[3];
};

namespace {

// The order must match the kind numbers that the fetch functions pass.
constexpr std::size_t kElementSize[3] = {sizeof(nu_tss_poly), sizeof(nu_tss_edge), sizeof(nu_tss_vert)};

nu_tss_block* newBlock(int kind, int capacity)
{
  auto* b = static_cast<nu_tss_block*>(nu_al_mem(sizeof(nu_tss_block)));
  b->next = b->prev = b;
  b->capacity = capacity;
  b->used = 0;
  // The elements are left unset here; fetch zeroes each one as it hands it out.
  b->elements = nu_al_mem(kElementSize[kind] * static_cast<std::size_t>(capacity));
  return b;
}

// A zeroed element of the kind from the last block of its ring.
void* fetch(nu_tss_mesh* mesh, int kind)
{
  nu_tss_pool* pool = mesh->pool;
  // A reference, so that the first block made is stored in the pool itself.
  nu_tss_block*& ring = pool->ring[kind];
  if (!ring) ring = newBlock(kind, pool->size[kind]);
  nu_tss_block* last = ring->prev;
  // Only the last block is tried. A full block is never enlarged but followed by a new one, so
  // pointers to earlier elements stay valid. With a block size of 2, the third fetch makes the
  // second block.
  if (last->used == last->capacity) {
    nu_tss_block* b = newBlock(kind, pool->size[kind]);
    b->prev = last;
    b->next = ring;
    last->next = b;
    ring->prev = b;
    last = b;
  }
  // The address uses the old count: with used = 3 it is element 3, and used becomes 4.
  void* element = static_cast<char*>(last->elements) + kElementSize[kind] * static_cast<std::size_t>(last->used++);
  std::memset(element, 0, kElementSize[kind]);
  return element;
}

void freeRing(nu_tss_block*& ring, int kind)
{
  if (!ring) return;
  // Opening the ring at its last block gives the walk below a null to stop at.
  ring->prev->next = nullptr;
  for (nu_tss_block* b = ring; b;) {
    // Read before the block holding the link is freed.
    nu_tss_block* next = b->next;
    nu_dal_mem(&b->elements, kElementSize[kind] * static_cast<std::size_t>(b->capacity));
    void* block = b;
    nu_dal_mem(&block, sizeof(nu_tss_block));
    b = next;
  }
  ring = nullptr;
}

// Appends in constant time and leaves the head where it is: adding C to A, B gives A, B, C. The
// element must not be in another list that uses the same links, since they are overwritten.
template <class T>
T* addToLoop(T** head, T* element)
{
  if (!*head) {
    element->next = element->prev = element;
    *head = element;
    return element;
  }
  T* last = (*head)->prev;
  element->prev = last;
  element->next = *head;
  last->next = element;
  (*head)->prev = element;
  return element;
}

template <class T>
T* extractHead(T** head)
{
  T* h = *head;
  if (!h) return nullptr;
  if (h->next == h) {
    *head = nullptr;
  } else {
    h->prev->next = h->next;
    h->next->prev = h->prev;
    *head = h->next;
  }
  // Self-linking lets the element be added to another list and keeps no path back into the old
  // one.
  h->next = h->prev = h;
  return h;
}

template <class T>
void extractFromMesh(T* element, T*& head, int& count)
{
  if (!head || !element) return;
  // A self-linked element is taken to be the only one in the list, so the caller must pass an
  // element that is really in this mesh's list.
  if (element->next == element) {
    head = nullptr;
    count = 0;
    return;
  }
  element->prev->next = element->next;
  element->next->prev = element->prev;
  // The head must move on before the next line resets element->next.
  if (head == element) head = element->next;
  element->next = element->prev = element;
  --count;
}

}  // namespace

nu_tss_mesh* nu_tss_fetch_mesh(int poly_block, int edge_block, int vert_block)
{
  auto* mesh = static_cast<nu_tss_mesh*>(nu_al_mem(sizeof(nu_tss_mesh)));
  // Zeroing sets the counts to 0 and the list heads and box to null, which is the empty state the
  // add functions expect.
  std::memset(mesh, 0, sizeof(nu_tss_mesh));
  mesh->id = NU_TSS_MESH_ID;
  mesh->pool = static_cast<nu_tss_pool*>(nu_al_mem(sizeof(nu_tss_pool)));
  const int sizes[3] = {poly_block, edge_block, vert_block};
  for (int k = 0; k < 3; ++k) {
    // A block needs room for at least one element, because fetch takes a slot from a new block
    // without testing it again.
    mesh->pool->size[k] = sizes[k] < 1 ? 1 : sizes[k];
    mesh->pool->ring[k] = nullptr;
  }
  return mesh;
}

// Every polygon, edge and vertex pointer of the mesh is invalid afterwards. The blocks go before
// the pool, because the pool holds their rings.
void nu_tss_return_mesh(nu_tss_mesh** mesh)
{
  if (!mesh || !*mesh) return;
  nu_tss_mesh* m = *mesh;
  nu_db_mmbox(&m->box, 3);
  if (m->pool) {
    for (int k = 0; k < 3; ++k) freeRing(m->pool->ring[k], k);
    void* pool = m->pool;
    nu_dal_mem(&pool, sizeof(nu_tss_pool));
  }
  void* block = m;
  nu_dal_mem(&block, sizeof(nu_tss_mesh));
  *mesh = nullptr;
}

void nu__tss_mesh_block_sizes(const nu_tss_mesh* mesh, int sizes[3])
{
  for (int k = 0; k < 3; ++k) sizes[k] = mesh->pool ? mesh->pool->size[k] : 1;
}

void nu__tss_mesh_set_block_sizes(nu_tss_mesh* mesh, const int sizes[3])
{
  // Blocks already made keep their own capacity, which freeRing relies on for the size it
  // releases.
  for (int k = 0; k < 3; ++k) mesh->pool->size[k] = sizes[k] < 1 ? 1 : sizes[k];
}

nu_tss_poly* nu_tss_fetch_poly(nu_tss_mesh* mesh)
{
  auto* p = static_cast<nu_tss_poly*>(fetch(mesh, 0));
  p->next = p->prev = p;
  return p;
}

nu_tss_edge* nu_tss_fetch_edge(nu_tss_mesh* mesh)
{
  auto* e = static_cast<nu_tss_edge*>(fetch(mesh, 1));
  // An edge is in two rings at once: next and prev link the mesh's list, pnext and pprev the
  // polygon's loop.
  e->next = e->prev = e->pnext = e->pprev = e;
  return e;
}

nu_tss_vert* nu_tss_fetch_vert(nu_tss_mesh* mesh)
{
  auto* v = static_cast<nu_tss_vert*>(fetch(mesh, 2));
  v->next = v->prev = v;
  v->work[3] = -1.0e7;
  return v;
}

void nu_tss_return_poly(nu_tss_poly** poly)
{
  if (!poly || !*poly) return;
  (*poly)->next = (*poly)->prev = *poly;
  *poly = nullptr;
}

// Both rings must have let go of the edge before this. Its twin and vertices are not told, so
// links from them remain.
void nu_tss_return_edge(nu_tss_edge** edge)
{
  if (!edge || !*edge) return;
  nu_tss_edge* e = *edge;
  e->next = e->prev = e->pnext = e->pprev = e;
  *edge = nullptr;
}

void nu_tss_return_vert(nu_tss_vert** vert)
{
  if (!vert || !*vert) return;
  (*vert)->next = (*vert)->prev = *vert;
  *vert = nullptr;
}

nu_tss_poly* nu_tss_poly_add_to_loop(nu_tss_poly** head, nu_tss_poly* poly) { return addToLoop(head, poly); }
nu_tss_vert* nu_tss_vert_add_to_loop(nu_tss_vert** head, nu_tss_vert* vert) { return addToLoop(head, vert); }
nu_tss_edge* nu_tss_edge_add_to_gen_loop(nu_tss_edge** head, nu_tss_edge* edge) { return addToLoop(head, edge); }

// The edge goes in just before *slot, which does not move. Passing &poly->edge therefore appends
// to the loop, while passing another edge inserts in the middle.
nu_tss_edge* nu_tss_edge_add_to_poly_loop(nu_tss_edge** slot, nu_tss_edge* edge)
{
  if (!*slot) {
    edge->pnext = edge->pprev = edge;
    *slot = edge;
    return edge;
  }
  nu_tss_edge* at = *slot;
  edge->pprev = at->pprev;
  edge->pnext = at;
  at->pprev->pnext = edge;
  at->pprev = edge;
  return edge;
}

// The count rises here, so num_poly read just before the call is the polygon's 0-based position.
void nu_tss_mesh_add_poly(nu_tss_mesh* mesh, nu_tss_poly* poly)
{
  ++mesh->num_poly;
  addToLoop(&mesh->poly, poly);
}

void nu_tss_mesh_add_edge(nu_tss_mesh* mesh, nu_tss_edge* edge)
{
  ++mesh->num_edge;
  addToLoop(&mesh->edge, edge);
}

void nu_tss_mesh_add_vert(nu_tss_mesh* mesh, nu_tss_vert* vert)
{
  ++mesh->num_vert;
  addToLoop(&mesh->vert, vert);
}

void nu_tss_poly_add_edge(nu_tss_poly* poly, nu_tss_edge* edge, nu_tss_edge* before)
{
  ++poly->num_edge;
  if (before) {
    // A local copy keeps poly->edge unchanged: an edge inserted before the first one becomes the
    // last of the loop, not its new start.
    nu_tss_edge* slot = before;
    nu_tss_edge_add_to_poly_loop(&slot, edge);
  } else {
    nu_tss_edge_add_to_poly_loop(&poly->edge, edge);
  }
  edge->owner = poly;
}

nu_tss_poly* nu_tss_poly_extract_from_loop(nu_tss_poly** head) { return extractHead(head); }
nu_tss_edge* nu_tss_edge_extract_from_loop(nu_tss_edge** head) { return extractHead(head); }
nu_tss_vert* nu_tss_vert_extract_from_loop(nu_tss_vert** head) { return extractHead(head); }

// Only the mesh's list and count change; edges still in the polygon's loop keep it as their owner.
void nu_tss_poly_extract_from_mesh(nu_tss_poly* poly, nu_tss_mesh* mesh)
{
  extractFromMesh(poly, mesh->poly, mesh->num_poly);
}

void nu_tss_edge_extract_from_mesh(nu_tss_edge* edge, nu_tss_mesh* mesh)
{
  extractFromMesh(edge, mesh->edge, mesh->num_edge);
}

void nu_tss_vert_extract_from_mesh(nu_tss_vert* vert, nu_tss_mesh* mesh)
{
  extractFromMesh(vert, mesh->vert, mesh->num_vert);
}

// The owner field keeps its old value until nu_tss_poly_add_edge sets a new one.
int nu_tss_edge_extract_from_poly(nu_tss_poly* poly, nu_tss_edge* edge)
{
  if (!poly->edge || !edge) return 0;
  if (poly->num_edge <= 1 || edge->pnext == edge) {
    poly->edge = nullptr;
    poly->num_edge = 0;
    edge->pnext = edge->pprev = edge;
    return 1;
  }
  edge->pprev->pnext = edge->pnext;
  edge->pnext->pprev = edge->pprev;
  // The loop's start passes to the next edge, so the order of the remaining edges is kept.
  if (poly->edge == edge) poly->edge = edge->pnext;
  edge->pnext = edge->pprev = edge;
  --poly->num_edge;
  return 1;
}

nu_tss_poly* nu_tss_mesh_first_poly(const nu_tss_mesh* mesh) { return mesh->poly; }
// The list is circular and has no null at its end, so a walk must stop by count or on meeting the
// first element again.
nu_tss_poly* nu_tss_mesh_next_poly(const nu_tss_poly* poly) { return poly->next; }
nu_tss_poly* nu_tss_mesh_prev_poly(const nu_tss_poly* poly) { return poly->prev; }
nu_tss_edge* nu_tss_mesh_first_edge(const nu_tss_mesh* mesh) { return mesh->edge; }
nu_tss_edge* nu_tss_mesh_next_edge(const nu_tss_edge* edge) { return edge->next; }
nu_tss_edge* nu_tss_mesh_prev_edge(const nu_tss_edge* edge) { return edge->prev; }
int nu_tss_mesh_get_num_poly(const nu_tss_mesh* mesh) { return mesh->num_poly; }
int nu_tss_mesh_get_num_edge(const nu_tss_mesh* mesh) { return mesh->num_edge; }
int nu_tss_mesh_get_num_vert(const nu_tss_mesh* mesh) { return mesh->num_vert; }
int nu_tss_poly_get_num_edge(const nu_tss_poly* poly) { return poly->num_edge; }
nu_tss_edge* nu_tss_poly_first_edge(const nu_tss_poly* poly) { return poly->edge; }
nu_tss_edge* nu_tss_poly_next_edge(const nu_tss_edge* edge) { return edge->pnext; }
nu_tss_edge* nu_tss_poly_prev_edge(const nu_tss_edge* edge) { return edge->pprev; }
int nu_tss_poly_set_flag(nu_tss_poly* poly, int flag) { return poly->flag = flag; }
int nu_tss_poly_get_flag(const nu_tss_poly* poly) { return poly->flag; }
int nu_tss_edge_set_flag(nu_tss_edge* edge, int flag) { return edge->flag = flag; }
int nu_tss_edge_get_flag(const nu_tss_edge* edge) { return edge->flag; }
int nu_tss_vert_set_flag(nu_tss_vert* vert, int flag) { return vert->flag = flag; }
int nu_tss_vert_get_flag(const nu_tss_vert* vert) { return vert->flag; }

void nu_tss_vert_set_xyz(nu_tss_vert* vert, const double* point)
{
  for (int k = 0; k < 3; ++k) vert->xyz[k] = point[k];
}

nu_tss_vert* nu_tss_vert_get_xyz(nu_tss_vert* vert, double* point)
{
  for (int k = 0; k < 3; ++k) point[k] = vert->xyz[k];
  return vert;
}

// Each call overwrites the vertex's incident edge, so it names just one of the edges there. The
// vertex replaced in the edge is not touched.
void nu_tss_edge_set_vert(nu_tss_edge* edge, int index, nu_tss_vert* vert)
{
  edge->vert[index] = vert;
  if (vert) vert->edge = edge;
}

nu_tss_vert* nu_tss_edge_get_vert(const nu_tss_edge* edge, int index) { return edge->vert[index]; }

void nu_tss_edge_set_twin(nu_tss_edge* edge, nu_tss_edge* twin)
{
  edge->twin = twin;
  // A null twin clears only this edge's side.
  if (twin) twin->twin = edge;
}

void nu_tss_edge_copy_vert_data(nu_tss_edge* from, int index, nu_tss_edge* to, int index2)
{
  nu_tss_edge_set_vert(to, index2, from->vert[index]);
  // The whole end record is copied, so the surface parameters and the tedge data stay together.
  to->end[index2] = from->end[index];
}

// Polygons, edges and vertices are numbered separately, each from 0, which closes gaps in the
// flags after removals.
void nu_tss_mesh_number_parts(nu_tss_mesh* mesh)
{
  int k = 0;
  nu_tss_poly* p = mesh->poly;
  for (int i = 0; i < mesh->num_poly && p; ++i, p = p->next) p->flag = k++;
  k = 0;
  nu_tss_edge* e = mesh->edge;
  for (int i = 0; i < mesh->num_edge && e; ++i, e = e->next) e->flag = k++;
  k = 0;
  nu_tss_vert* v = mesh->vert;
  for (int i = 0; i < mesh->num_vert && v; ++i, v = v->next) v->flag = k++;
}

int nu_tss_edge_get_te_data(const nu_tss_edge* edge, nu_ob** tedge, double* s0, double* t0,
                            double* s1, double* t1, double* uv0, double* uv1)
{
  for (int k = 0; k < 2; ++k) {
    if (uv0) uv0[k] = edge->end[0].uv[k];
    if (uv1) uv1[k] = edge->end[1].uv[k];
  }
  // The outputs are cleared first, so an edge without a common tedge yields null and zeros. Any
  // output pointer may be null.
  if (tedge) *tedge = nullptr;
  if (s0) *s0 = 0.0;
  if (t0) *t0 = 0.0;
  if (s1) *s1 = 0.0;
  if (t1) *t1 = 0.0;
  nu_ob* a = edge->end[0].ob;
  nu_ob* b = edge->end[1].ob;
  // Ends on two different tedges count as no tedge, even though both lie on a boundary.
  if (!a || a != b || a->id != NU_TEDGE_ID) return 0;
  if (tedge) *tedge = a;
  if (s0) *s0 = edge->end[0].s;
  if (t0) *t0 = edge->end[0].t;
  if (s1) *s1 = edge->end[1].s;
  if (t1) *t1 = edge->end[1].t;
  // This can be 0 although a tedge was found, so callers test *tedge, as nu_tss_edge_split_iso
  // does.
  return edge->boundary;
}

// Only storage changes hands: the element lists and counts of both meshes stay as they are.
void nu__tss_mesh_take_blocks(nu_tss_mesh* to, nu_tss_mesh* from)
{
  if (!to || !from || !to->pool || !from->pool) return;
  // from's blocks come last, so the next element is fetched from its last
  // block.
  for (int k = 0; k < 3; ++k) {
    to->pool->ring[k] = nu_ring::spliceRings(to->pool->ring[k], from->pool->ring[k]);
    // Without this, returning from would free blocks that to now owns.
    from->pool->ring[k] = nullptr;
  }
}
