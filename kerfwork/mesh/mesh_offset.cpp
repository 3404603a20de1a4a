// Offsets that move the mesh's vertices directly: face planes, normals with
// refinement at sharp edges, and patch-built offset surfaces.
#include "kerfwork/mesh/mesh_offset.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/log.h"
#include "kerfwork/geom/plane.h"
#include "kerfwork/mesh/openmesh_log.h"

#include <cmath>
#include <utility>
#include <vector>

namespace kerfwork {

namespace {

using vh_t = mesh_t::VertexHandle;
using hh_t = mesh_t::HalfedgeHandle;
using fh_t = mesh_t::FaceHandle;
using eh_t = mesh_t::EdgeHandle;
using point_t = mesh_t::Point;

const char* step_word(int steps) { return steps == 1 ? " step." : " steps."; }

// OpenMesh counts these requests, and nothing in this file releases them, so both normal
// properties stay on the mesh after the offset. They must exist before update_normals, which
// refreshes just the normals that have been requested.
void request_normals(mesh_t& mesh)
{
  mesh.request_face_normals();
  mesh.request_vertex_normals();
}

double radians(double degrees) { return degrees * M_PI / 180.0; }

// The planes of the faces around v moved by `step` along their normals; a
// face whose normal is not of unit length, or lies within the cosine 0.9 of a
// plane already collected, adds none.
std::vector<plane_t> collect_offset_planes(const mesh_t& mesh, vh_t v, double step)
{
  // The vertex lies on each of its faces, so p + step * n is a point of the moved plane. At a cube
  // corner the three sides have normals with dot products of 0 and give three planes; a second
  // triangle on the same side has a dot product of 1 and adds nothing.
  std::vector<plane_t> planes;
  const vec_t<3> p = vertex_point(mesh, v);
  for (fh_t f : mesh.vf_range(v)) {
    const vec_t<3> n = to_vec(mesh.normal(f));
    // A zero normal misses unit length by 1 and is dropped here, since it gives no plane
    // direction.
    if (std::abs(length(n) - 1) > 1e-10)
      continue;
    bool similar = false;
    // The absolute value makes opposite normals count as similar too. The first face met wins, so
    // the result depends on the order of the faces around the vertex.
    for (const plane_t& q : planes)
      if (std::abs(dot(n, q.n)) > 0.9) {
        similar = true;
        break;
      }
    if (!similar)
      planes.push_back({p + step * n, n});
  }
  return planes;
}

// One face-plane step of every live vertex with more than two edges.
void face_plane_step(mesh_t& mesh, double step, double limit)
{
  // Vertices move in place. The planes still agree across the pass, because they use the normals
  // stored before it and the vertex's own position, not its neighbours' positions.
  for (vh_t v : mesh.vertices()) {
    if (mesh.valence(v) <= 2)
      continue;
    const std::vector<plane_t> planes = collect_offset_planes(mesh, v, step);
    if (planes.empty())
      continue;
    // Fewer than three planes leave the point free along a line or a plane, and at an almost
    // folded edge the intersection can lie very far away.
    if (planes.size() < 3 || is_sharp_vertex(v, mesh, 178)) {
      mesh.point(v) += step * offset_normal(mesh, v, 178);
      continue;
    }
    const vec_t<3> x = least_squares_point(planes, 1e-10);
    // Inward offsets have a negative limit, so the test takes its magnitude while the fallback
    // keeps its sign. With step 0.5 and factor 2 the limit is 1: a cube corner moves 0.5 *
    // sqrt(3), about 0.87, and is accepted.
    if (length(x - vertex_point(mesh, v)) <= std::abs(limit))
      mesh.point(v) = to_point(x);
    else
      mesh.point(v) += limit * offset_normal(mesh, v, 178);
  }
}

// The patch builder's three temporary source properties and the result's
// offset normals.
class patch_builder {
public:
  patch_builder(mesh_t& source, mesh_t& out) : src_(source), out_(out)
  {
    src_.add_property(vcopies_, "<vprop>");
    src_.add_property(fcopy_, "<fprop>");
    src_.add_property(elist_, "<eprop>");
    out_.add_property(offset_, "offset normal");
  }
  // Runs on an exception as well, so the source loses its temporary properties either way. The
  // offset normals stay on the result, where move_along_offset_normals finds them by name.
  ~patch_builder()
  {
    src_.remove_property(vcopies_);
    src_.remove_property(fcopy_);
    src_.remove_property(elist_);
  }
  // A copy would remove the same source properties a second time.
  patch_builder(const patch_builder&) = delete;
  patch_builder& operator=(const patch_builder&) = delete;

  // Must run first: the edge and vertex passes read the corner copies and face indices recorded
  // here. Faces share no vertices in the result, so each can move along its own normal.
  void add_face_patches()
  {
    for (fh_t f : src_.faces()) {
      const mesh_t::Normal n = src_.normal(f);
      vh_t copies[3];
      hh_t loop[3];
      loop[0] = src_.halfedge_handle(f);
      loop[1] = src_.next_halfedge_handle(loop[0]);
      loop[2] = src_.next_halfedge_handle(loop[1]);
      for (int k = 0; k < 3; ++k) {
        const vh_t s = src_.from_vertex_handle(loop[k]);
        copies[k] = add_vertex(src_.point(s), n);
        src_.property(vcopies_, s).push_back(copies[k]);
      }
      for (int k = 0; k < 3; ++k) {
        // Each face appends the start and end of its own halfedge. If the first face runs A to B,
        // the second runs B to A, and the list becomes A, B, B, A.
        std::vector<vh_t>& list = src_.property(elist_, src_.edge_handle(loop[k]));
        list.push_back(copies[k]);
        list.push_back(copies[(k + 1) % 3]);
      }
      // Faces are appended to the result, so a smaller index means an earlier copy;
      // add_edge_patches relies on this to tell which face filled the front of the list.
      src_.property(fcopy_, f) = add_face(copies[0], copies[1], copies[2]).idx();
    }
  }

  // Two triangles between the copies of an edge in its two faces, through two
  // new vertices on the edge's ends. The strip is laid out from the face
  // copied first, so it stays untwisted whichever of the edge's halfedges
  // that face holds.
  void add_edge_patches()
  {
    for (eh_t e : src_.edges()) {
      std::vector<vh_t>& list = src_.property(elist_, e);
      if (list.size() != 4)
        continue;
      const vh_t c0 = list[0], c1 = list[1], c2 = list[2], c3 = list[3];
      const hh_t h0 = src_.halfedge_handle(e, 0), h1 = src_.halfedge_handle(e, 1);
      const fh_t f0 = src_.face_handle(h0), f1 = src_.face_handle(h1);
      const mesh_t::Normal n = unit_or_zero(src_.normal(f0) + src_.normal(f1));
      const vh_t d0 = add_vertex(src_.point(src_.to_vertex_handle(h0)), n);
      const vh_t d1 = add_vertex(src_.point(src_.to_vertex_handle(h1)), n);
      // The list changes meaning here, from four corner copies to the two edge vertices, with the
      // one at the to-vertex of halfedge 0 first. add_vertex_patches depends on that order.
      list = {d0, d1};
      // dt is at the to-vertex of the first face's halfedge on this edge.
      const bool first_holds_h0 = src_.property(fcopy_, f0) < src_.property(fcopy_, f1);
      // With the first face running A to B, c1, c2 and dt lie at B, and c0, c3 and df at A. Two
      // triangles join c0-c1 to df-dt and two join df-dt to c3-c2. They have no area until the
      // vertices move apart.
      const vh_t dt = first_holds_h0 ? d0 : d1, df = first_holds_h0 ? d1 : d0;
      add_face(c1, c0, dt);
      add_face(c0, df, dt);
      add_face(dt, df, c3);
      add_face(c2, dt, c3);
    }
  }

  // A fan around every vertex, between the copies of the vertex in its faces
  // and the edge vertices of its edges.
  void add_vertex_patches()
  {
    // Needs the edge lists as add_edge_patches leaves them. A vertex with n edges gets 2n
    // triangles around its centre z.
    for (vh_t s : src_.vertices()) {
      const hh_t start = src_.halfedge_handle(s);
      if (!start.is_valid())
        continue;
      const vh_t z = add_vertex(src_.point(s), src_.normal(s));
      hh_t h = start;
      do {
        // The previous halfedge ends at s, so its opposite leaves s again in the neighbouring
        // face. On a closed mesh this walk returns to its start.
        const hh_t i = src_.opposite_halfedge_handle(src_.prev_halfedge_handle(h));
        const eh_t e = src_.edge_handle(i);
        const std::vector<vh_t>& ends = src_.property(elist_, e);
        const vh_t Y = s == src_.to_vertex_handle(src_.halfedge_handle(e, 0)) ? ends[0] : ends[1];
        const vh_t cA = copy_in_face(s, src_.face_handle(h));
        const vh_t cB = copy_in_face(s, src_.face_handle(i));
        add_face(z, cA, Y);
        add_face(z, Y, cB);
        h = i;
      } while (h != start);
    }
  }

private:
  static mesh_t::Normal unit_or_zero(mesh_t::Normal n)
  {
    // Opposite face normals cancel to zero; the zero is kept to avoid a division by zero, and such
    // a vertex stays where it is.
    const double l = n.norm();
    return l > 0 ? n / l : n;
  }

  vh_t add_vertex(const point_t& p, const mesh_t::Normal& n)
  {
    const vh_t v = out_.add_vertex(p);
    out_.property(offset_, v) = n;
    return v;
  }

  fh_t add_face(vh_t a, vh_t b, vh_t c) { return out_.add_face(a, b, c); }

  // The copy of s among the corners of the copy of source face f.
  vh_t copy_in_face(vh_t s, fh_t f) const
  {
    // The copies of s all share one position while the patches are built, so they are told apart
    // by handle.
    const fh_t copy(src_.property(fcopy_, f));
    for (vh_t c : src_.property(vcopies_, s))
      for (vh_t corner : out_.fv_range(copy))
        if (corner == c)
          return c;
    throw data_error("offset_patches: a vertex has no copy in one of its faces");
  }

  mesh_t& src_;
  mesh_t& out_;
  OpenMesh::VPropHandleT<std::vector<vh_t>> vcopies_;
  OpenMesh::FPropHandleT<int> fcopy_;
  OpenMesh::EPropHandleT<std::vector<vh_t>> elist_;
  OpenMesh::VPropHandleT<mesh_t::Normal> offset_;
};

}  // namespace

bool is_sharp_vertex(vh_t v, const mesh_t& mesh, double angle)
{
  // The comparison is strict and ignores the sign of the angle, so ridges and grooves count alike.
  // A cube edge, at 90 degrees, is not sharp for a limit of 175.
  const double limit = radians(angle);
  for (hh_t h : mesh.voh_range(v)) {
    if (mesh.is_boundary(mesh.edge_handle(h)))
      continue;
    if (std::abs(mesh.calc_dihedral_angle(mesh.opposite_halfedge_handle(h))) > limit)
      return true;
  }
  return false;
}

mesh_t::Normal offset_normal(const mesh_t& mesh, vh_t v, double sharp_angle)
{
  // This path returns the stored normal, so update_normals must have run since the last change of
  // shape; the sharp path below works from current positions.
  if (!is_sharp_vertex(v, mesh, sharp_angle))
    return mesh.normal(v);
  mesh_t::Normal sum(0.0);
  for (hh_t h : mesh.voh_range(v)) {
    const hh_t in = mesh.opposite_halfedge_handle(h);
    double w = 0;
    // A sector angle is measured at the halfedge's to-vertex, hence the halfedges that end at v:
    // prev(h) for the face of h, and in for the face across.
    if (mesh.face_handle(h).is_valid())
      w += mesh.calc_sector_angle(mesh.prev_halfedge_handle(h));
    if (mesh.face_handle(in).is_valid())
      w += mesh.calc_sector_angle(in);
    mesh_t::Normal e = mesh.point(v) - mesh.point(mesh.to_vertex_handle(h));
    const double l = e.norm();
    if (l == 0)
      continue;
    sum += w * (e / l);
  }
  const double l = sum.norm();
  return l > 0 ? sum / l : sum;
}

void offset_mesh_faces(mesh_t& mesh, double distance, int steps, bool verbose, double limit_factor)
{
  request_normals(mesh);
  // A distance of 2 in 4 steps gives steps of 0.5. The count must be at least 1 for the mesh to
  // move.
  const double step = distance / steps;
  const double limit = step * limit_factor;
  for (int k = 0; k < steps; ++k) {
    // The previous step turned the faces, so their planes need fresh normals.
    mesh.update_normals();
    face_plane_step(mesh, step, limit);
  }
  if (verbose)
    printf_flush("offset mesh using face offsets by %g in %d%s\n", distance, steps, step_word(steps));
}

void offset_mesh_faces(mesh_t& mesh, double distance) { offset_mesh_faces(mesh, distance, 1, false, 2); }

void split_sharp_faces(mesh_t& mesh, double sharp_angle, double weight)
{
  mesh.update_normals();
  const double limit = radians(sharp_angle);
  // Splits are gathered first, so every angle and centre comes from the unsplit mesh and the face
  // loop does not meet new faces.
  std::vector<std::pair<fh_t, vh_t>> splits;
  for (fh_t f : mesh.faces()) {
    // The corner opposite halfedge h is the to-vertex of next(h).
    point_t sum(0.0);
    double weights = 0;
    bool sharp = false;
    for (hh_t h : mesh.fh_range(f)) {
      const bool s = !mesh.is_boundary(mesh.edge_handle(h)) && std::abs(mesh.calc_dihedral_angle(h)) >= limit;
      sharp = sharp || s;
      const double w = s ? weight : 1.0;
      // With weight 0.1 and one sharp edge the weights sum to 2.1: the opposite corner counts for
      // about 0.05 and each end of the edge for 0.48, which puts the centre close to the sharp
      // edge.
      sum += w * mesh.point(mesh.to_vertex_handle(mesh.next_halfedge_handle(h)));
      weights += w;
    }
    if (sharp)
      splits.emplace_back(f, mesh.add_vertex(sum / weights));
  }
  for (const auto& [f, v] : splits)
    mesh.split(f, v);
  mesh.update_normals();
}

void offset_mesh_normals(mesh_t& mesh, double distance, int steps, double sharp_angle)
{
  request_normals(mesh);
  const double step = distance / steps;
  for (int k = 0; k < steps; ++k) {
    // This also refreshes the normals before and after splitting, so the loop needs no update of
    // its own.
    split_sharp_faces(mesh, sharp_angle, 0.1);
    for (vh_t v : mesh.vertices())
      mesh.point(v) += step * offset_normal(mesh, v, 175);
  }
  printf_flush("offset mesh in normal direction by %g in %d%s\n", distance, steps, step_word(steps));
}

mesh_ptr offset_patches(mesh_t& source, double distance)
{
  // Checked before anything is requested or added, so a refused source is left unchanged.
  for (hh_t h : source.halfedges())
    if (source.is_boundary(h))
      throw nonclosed_error("offset_patches: the source mesh is not closed");
  request_normals(source);
  source.update_normals();
  auto out = std::make_shared<mesh_t>();
  {
    const openmesh_log_silencer quiet;
    patch_builder build(source, *out);
    build.add_face_patches();
    build.add_edge_patches();
    build.add_vertex_patches();
  }
  move_along_offset_normals(*out, distance);
  return out;
}

void move_along_offset_normals(mesh_t& mesh, double distance)
{
  OpenMesh::VPropHandleT<mesh_t::Normal> offset;
  if (!mesh.get_property_handle(offset, "offset normal"))
    throw data_error("move_along_offset_normals: the mesh has no \"offset normal\" property");
  // The stored normals do not change, so repeated calls add up: distances 1 and 2 move the
  // vertices as far as a single 3.
  for (vh_t v : mesh.all_vertices())
    mesh.point(v) += distance * mesh.property(offset, v);
}

}  // namespace kerfwork
