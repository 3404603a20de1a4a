// Orientation, fold-over, fan and jitter tools of mesh repair.
#include "kerfwork/repair/repair_tools.h"

#include "kerfwork/base/log.h"
#include "kerfwork/geom/triangle.h"
#include "kerfwork/levelset/levelset.h"
#include "kerfwork/mesh/hole_filling.h"
#include "kerfwork/mesh/mesh_edit.h"
#include "kerfwork/mesh/mesh_measures.h"
#include "kerfwork/mesh/mesh_offset.h"

#include <cfloat>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace kerfwork {

namespace {

// Whether the segment c - s n .. c + s n crosses the triangle.
bool pierces(const vec_t<3>& c, const vec_t<3>& n, double s, const triangle_t& t)
{
  // The line starts at c - s dir and dir has unit length, so lambda is the distance from that end:
  // c itself lies at s and the segment ends at 2s.
  const vec_t<3> dir = normalized(n);
  line_triangle_crossing_t hit;
  return line_triangle_intersection(c - s * dir, dir, t, hit) && hit.lambda >= 0 && hit.lambda <= 2 * s;
}

// One pass over the edges; whether it changed the mesh.
bool flip_foldover_pass(mesh_t& mesh, double cosine, double min_length)
{
  mesh.update_face_normals();
  bool changed = false;
  // A collapse only marks elements as deleted until the caller collects garbage, so indices stay
  // valid through the loop but dead edges must be skipped.
  for (std::size_t i = 0; i < mesh.n_edges(); ++i) {
    const mesh_t::EdgeHandle e(static_cast<int>(i));
    if (mesh.status(e).deleted())
      continue;
    const mesh_t::HalfedgeHandle h0 = mesh.halfedge_handle(e, 0), h1 = mesh.halfedge_handle(e, 1);
    const mesh_t::FaceHandle f0 = mesh.face_handle(h0), f1 = mesh.face_handle(h1);
    if (!f0.is_valid() || !f1.is_valid())
      continue;
    const vec_t<3> m1 = to_vec(mesh.normal(f0)), m2 = to_vec(mesh.normal(f1));
    if (dot(m1, m2) > cosine)
      continue;
    // P and Q are the corners opposite e in f0 and f1, the two points e joins once it is flipped.
    const vec_t<3> P = vertex_point(mesh, mesh.to_vertex_handle(mesh.next_halfedge_handle(h0)));
    const vec_t<3> Q = vertex_point(mesh, mesh.to_vertex_handle(mesh.next_halfedge_handle(h1)));
    // Reach of the probe to either side of a corner, at least 1 in mesh units: P = (1, 1, 0) and Q
    // = (1.2, 0.5, 0.01) give 1.1 * 0.54 = 0.59, so s = 1.
    const double s = std::max(1.1 * length(P - Q), 1.0);
    if (!pierces(P, m2, s, face_triangle(mesh, f1)) && !pierces(Q, m1, s, face_triangle(mesh, f0))) {
      eprintf_flush("WARNING: complex foldover, can't cope.\n");
      continue;
    }
    // Both skipped cases leave `changed` alone, so a fold that cannot be undone does not cause
    // another pass by itself.
    if (!mesh.is_flip_ok(e)) {
      eprintf_flush("WARNING: want to flip a foldover edge, but cannot.\n");
      continue;
    }
    mesh.flip(e);
    const mesh_t::HalfedgeHandle g = mesh.halfedge_handle(e, 0);
    // The edge now spans P and Q, so this is their distance. A min_length of 0 turns collapsing
    // off, since no length is below it.
    if (mesh.calc_edge_length(e) < min_length && mesh.is_collapse_ok(g))
      mesh.collapse(g);
    changed = true;
  }
  return changed;
}

}  // namespace

void orient_components(mesh_t& mesh, double distance)
{
  // The sign of a volume tells the orientation only for a closed surface, so holes are filled
  // before the components are gathered and measured.
  fill_holes(mesh, DBL_MAX);
  const std::vector<face_list_t> components = face_components(mesh);
  printf_flush("mesh has %zu components.\n", components.size());
  for (std::size_t i = 0; i < components.size(); ++i) {
    const double v = measure_volume(mesh, components[i]);
    if (v < 0) {
      printf_flush("flipping component %zu with volume %g\n", i, v);
      flip_faces(mesh, components[i]);
    }
  }
  // The normals are computed after the flips, because the offset moves vertices along them and a
  // reversed component would otherwise move the wrong way.
  mesh.request_face_normals();
  mesh.request_vertex_normals();
  mesh.update_normals();
  offset_mesh_normals(mesh, distance, 5, 150);
}

void flip_foldovers(mesh_t& mesh, double angle, double min_length)
{
  mesh.garbage_collection();
  mesh.request_face_normals();
  // At 90 degrees the cosine is about 0, so only faces whose normals point apart are looked at;
  // angles nearer 180 leave only the tighter folds.
  const double cosine = std::cos(angle * M_PI / 180);
  // A pass flips only folds, so passes run out quickly; the bound keeps a
  // pathological input from cycling for ever.
  for (int pass = 0; pass < 1000 && flip_foldover_pass(mesh, cosine, min_length); ++pass)
    mesh.garbage_collection();
}

int split_boundary_fans(mesh_t& mesh)
{
  // Vertices are collected first and edited afterwards, because splitting adds vertices and faces
  // to the mesh being walked.
  std::vector<std::pair<mesh_t::VertexHandle, std::vector<face_list_t>>> split;
  for (mesh_t::VertexHandle v : mesh.vertices()) {
    // An isolated vertex counts as boundary too, but has no faces to divide.
    if (!mesh.is_boundary(v) || mesh.is_isolated(v))
      continue;
    std::vector<face_list_t> fans = vertex_face_fans(mesh, v);
    if (fans.size() >= 2)
      split.emplace_back(v, std::move(fans));
  }
  for (const auto& [v, fans] : split)
    for (std::size_t k = 1; k < fans.size(); ++k) {
      // The point is copied before the call, since adding a vertex may reallocate the storage that
      // point(v) refers to.
      const mesh_t::VertexHandle copy = mesh.add_vertex(mesh_t::Point(mesh.point(v)));
      for (mesh_t::FaceHandle f : fans[k]) {
        auto corners = face_vertices(mesh, f);
        // Passing false keeps vertices that lose their last face, which the face added below still
        // needs.
        mesh.delete_face(f, false);
        for (mesh_t::VertexHandle& c : corners)
          if (c == v)
            c = copy;
        mesh.add_face(corners[0], corners[1], corners[2]);
      }
    }
  mesh.garbage_collection();
  // Counts split vertices, not copies: one with three fans gets two copies and adds 1.
  return static_cast<int>(split.size());
}

void jitter_vertices(mesh_t& mesh, double r)
{
  std::mt19937 generator(5489);
  const double radius = std::abs(r);  // a negative radius would reject every draw
  for (mesh_t::VertexHandle v : mesh.vertices())
    mesh.point(v) += to_point(random_point_in_ball(vec_t<3>(), radius, generator));
}

}  // namespace kerfwork
