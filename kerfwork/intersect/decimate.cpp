// Mesh decimation by greedy halfedge collapses ranked by quadric error
// (M. Garland and P. S. Heckbert, "Surface Simplification Using Quadric
// Error Metrics", SIGGRAPH 1997: each vertex carries the area-weighted sum of
// the squared distances to the planes of its faces, and the collapse that
// adds the least of it goes first), the kept vertex being one of the edge's
// ends. A collapse is forbidden when it turns a face normal past the given
// angle or leaves a face of poor shape; the shape measure is triangle_quality,
// 4 sqrt(3) area over the sum of the squared edge lengths (R. E. Bank's
// measure from PLTMG, "PLTMG: A Software Package for Solving Elliptic
// Partial Differential Equations", SIAM 1990: 1 for an equilateral triangle,
// 0 for a degenerate one). The rules and their arithmetic are those of
// OpenMesh's decimater with its quadric and normal-flipping modules and the
// engine's face-quality module, and the queue sifts as OpenMesh's does, so
// the collapses and their order are OpenMesh's; the loop itself runs here,
// on plain arrays, without the decimater's virtual modules and property
// look-ups, and so does each collapse (OpenMesh's steps). A halfedge's
// quadric priority is computed once and kept until a collapse changes one
// of its quadrics or ends (only those at the kept vertex change).

#include "kerfwork/intersect/decimate.h"

#include "kerfwork/intersect/collapse_heap.h"
#include "kerfwork/intersect/collapse_ranking.h"
#include "kerfwork/intersect/decimater_setup.h"

#include <algorithm>
#include <array>

namespace kerfwork {

namespace {

using halfedge_t = mesh_t::HalfedgeHandle;
using vertex_t = mesh_t::VertexHandle;

// The queue of vertices by their chosen collapse.
struct collapse_queue_t {
  collapse_queue_t(mesh_t& m, collapse_rules_t& r)
    : mesh(m), rules(r), heap(m.n_vertices()), target(m.n_vertices())
  {
  }

  // v's collapse chosen anew and v filed under it, or taken out when none
  // qualifies (OpenMesh's heap_vertex).
  void requeue(vertex_t v)
  {
    const collapse_choice_t choice = choose_collapse(mesh, rules, v, scratch);
    const std::size_t i = std::size_t(v.idx());
    target[i] = choice.target;
    if (choice.target.is_valid()) {
      if (heap.is_stored(v.idx()))
        heap.update(v.idx(), choice.priority);
      else
        heap.insert(v.idx(), choice.priority);
    } else if (heap.is_stored(v.idx())) {
      heap.remove(v.idx());
    }
  }

  // Every undeleted vertex filed under its collapse (requeue of each in
  // index order): the choices made at once on the machine's cores
  // (choose_all_collapses), then filed in index order, so that the queue
  // is the one the requeues would build.
  void file_all()
  {
    const std::vector<collapse_choice_t> choices = choose_all_collapses(mesh, rules);
    for (std::size_t i = 0; i < choices.size(); ++i) {
      target[i] = choices[i].target;
      if (choices[i].target.is_valid())
        heap.insert(int(i), choices[i].priority);
    }
  }

  mesh_t& mesh;
  collapse_rules_t& rules;
  collapse_heap_t heap;
  std::vector<halfedge_t> target;
  collapse_scratch_t scratch;
};

// OpenMesh's halfedge collapse (PolyConnectivity::collapse with its
// collapse_edge, collapse_loop and adjust_outgoing_halfedge), step for step
// from the header accessors: the same links, the same outgoing halfedges
// and the same deleted marks, so the circulation orders and the collapses
// after it stay OpenMesh's. (The library's copy runs with its assertions
// live: a handle check on every link it reads.)
void choose_boundary_outgoing(mesh_t& mesh, vertex_t v)
{
  const halfedge_t start = mesh.halfedge_handle(v);
  if (!start.is_valid())
    return;
  halfedge_t h = start;
  do {
    if (mesh.is_boundary(h)) {
      mesh.set_halfedge_handle(v, h);
      return;
    }
    h = mesh.cw_rotated_halfedge_handle(h);
  } while (h != start);
}

void remove_edge_of_collapse(mesh_t& mesh, halfedge_t h)
{
  const halfedge_t hn = mesh.next_halfedge_handle(h);
  const halfedge_t hp = mesh.prev_halfedge_handle(h);
  const halfedge_t o = mesh.opposite_halfedge_handle(h);
  const halfedge_t on = mesh.next_halfedge_handle(o);
  const halfedge_t op = mesh.prev_halfedge_handle(o);
  const mesh_t::FaceHandle fh = mesh.face_handle(h);
  const mesh_t::FaceHandle fo = mesh.face_handle(o);
  const vertex_t vh = mesh.to_vertex_handle(h);
  const vertex_t vo = mesh.to_vertex_handle(o);

  // Every halfedge into vo now ends at vh.
  const halfedge_t start = mesh.halfedge_handle(vo);
  if (start.is_valid()) {
    halfedge_t out = start;
    do {
      mesh.set_vertex_handle(mesh.opposite_halfedge_handle(out), vh);
      out = mesh.cw_rotated_halfedge_handle(out);
    } while (out != start);
  }

  mesh.set_next_halfedge_handle(hp, hn);
  mesh.set_next_halfedge_handle(op, on);
  if (fh.is_valid())
    mesh.set_halfedge_handle(fh, hn);
  if (fo.is_valid())
    mesh.set_halfedge_handle(fo, on);
  if (mesh.halfedge_handle(vh) == o)
    mesh.set_halfedge_handle(vh, hn);
  choose_boundary_outgoing(mesh, vh);
  mesh.set_isolated(vo);

  mesh.status(mesh.edge_handle(h)).set_deleted(true);
  mesh.status(vo).set_deleted(true);
  mesh.status(h).set_deleted(true);
  mesh.status(o).set_deleted(true);
}

void remove_loop_of_collapse(mesh_t& mesh, halfedge_t h0)
{
  const halfedge_t h1 = mesh.next_halfedge_handle(h0);
  const halfedge_t o0 = mesh.opposite_halfedge_handle(h0);
  const halfedge_t o1 = mesh.opposite_halfedge_handle(h1);
  const vertex_t v0 = mesh.to_vertex_handle(h0);
  const vertex_t v1 = mesh.to_vertex_handle(h1);
  const mesh_t::FaceHandle fh = mesh.face_handle(h0);
  const mesh_t::FaceHandle fo = mesh.face_handle(o0);

  mesh.set_next_halfedge_handle(h1, mesh.next_halfedge_handle(o0));
  mesh.set_next_halfedge_handle(mesh.prev_halfedge_handle(o0), h1);
  mesh.set_face_handle(h1, fo);
  mesh.set_halfedge_handle(v0, h1);
  choose_boundary_outgoing(mesh, v0);
  mesh.set_halfedge_handle(v1, o1);
  choose_boundary_outgoing(mesh, v1);
  if (fo.is_valid() && mesh.halfedge_handle(fo) == o0)
    mesh.set_halfedge_handle(fo, h1);

  if (fh.is_valid()) {
    mesh.set_halfedge_handle(fh, mesh_t::InvalidHalfedgeHandle);
    mesh.status(fh).set_deleted(true);
  }
  mesh.status(mesh.edge_handle(h0)).set_deleted(true);
  mesh.status(h0).set_deleted(true);
  mesh.status(o0).set_deleted(true);
}

void collapse_halfedge(mesh_t& mesh, halfedge_t h0)
{
  const halfedge_t h1 = mesh.next_halfedge_handle(h0);
  const halfedge_t o0 = mesh.opposite_halfedge_handle(h0);
  const halfedge_t o1 = mesh.next_halfedge_handle(o0);
  remove_edge_of_collapse(mesh, h0);
  if (mesh.next_halfedge_handle(mesh.next_halfedge_handle(h1)) == h1)
    remove_loop_of_collapse(mesh, mesh.next_halfedge_handle(h1));
  if (mesh.next_halfedge_handle(mesh.next_halfedge_handle(o1)) == o1)
    remove_loop_of_collapse(mesh, o1);
}

// The face normals around v1 after a collapse onto it.
void update_normals_around(mesh_t& mesh, vertex_t v1)
{
  for (mesh_t::FaceHandle f : mesh.vf_range(v1))
    if (!mesh.status(f).deleted())
      mesh.set_normal(f, mesh.TriMeshT::calc_face_normal(f));
}

// Up to `limit` collapses, best first; each vertex's collapse is tested
// again when it comes out (its neighbourhood may have changed since it was
// filed), and the former ring of the removed vertex is filed anew.
void run_collapses(mesh_t& mesh, collapse_rules_t& rules, std::size_t limit)
{
  collapse_queue_t queue(mesh, rules);
  queue.file_all();

  vertex_ring_t support;
  std::size_t collapses = 0;
  while (!queue.heap.empty() && collapses < limit) {
    const vertex_t vp(queue.heap.front());
    const halfedge_t v0v1 = queue.target[std::size_t(vp.idx())];
    queue.heap.pop_front();

    const collapse_info_t ci(mesh, v0v1);
    read_one_ring(mesh, ci.v0, support);
    if (!collapse_legal(mesh, ci, support))
      continue;

    collapse_halfedge(mesh, v0v1);
    ++collapses;
    update_normals_around(mesh, ci.v1);
    rules.quadrics[std::size_t(ci.v1.idx())] += rules.quadrics[std::size_t(ci.v0.idx())];
    forget_priorities_at(mesh, rules, ci.v1);
    for (vertex_t w : support)
      queue.requeue(w);
  }
}

// The mesh's garbage collection: OpenMesh's template from its header,
// compiled here (the library's copy runs with its assertions live, and every
// status read there builds a type-name string: a pass over every element).
void collect_garbage(mesh_t& mesh)
{
  std::array<mesh_t::VertexHandle*, 0> no_vertices;
  std::array<mesh_t::HalfedgeHandle*, 0> no_halfedges;
  std::array<mesh_t::FaceHandle*, 0> no_faces;
  mesh.garbage_collection(no_vertices, no_halfedges, no_faces, true, true, true);
}

}  // namespace

void decimate(mesh_t& mesh, int n, double max_angle, double max_error)
{
  {
    face_normals_scope<mesh_t> normals(mesh);
    const std::size_t limit = n > 0 ? std::size_t(n) : mesh.n_vertices();
    collapse_rules_t rules = make_collapse_rules(mesh, max_angle, max_error);
    run_collapses(mesh, rules, limit);
  }
  collect_garbage(mesh);
}

}  // namespace kerfwork
