/*
 * Receives the vertices, faces and attributes that OpenMesh's readers hand over and writes them
 * into one mesh. Elements go straight in; a face that repeats a corner, and a triangle the mesh
 * refuses, join a queue instead. That queue is emptied by finish, so prepare has to come before
 * the first face and finish after the last, or queued faces never reach the mesh. A second path
 * builds connectivity directly from edges, halfedge links and faces, and it bypasses both the face
 * checks and the queue.
 */
#include "kerfwork/mesh/mesh_importer.h"

#include "kerfwork/base/log.h"
#include "kerfwork/mesh/polygon_split.h"

#include <OpenMesh/Core/Utils/color_cast.hh>

#include <algorithm>
#include <map>
#include <ostream>

namespace kerfwork {

namespace {

using Color = mesh_t::Color;

// Writes corner indices in the form [4, 7, 9], for the log line of a face that could not be fixed.
std::ostream& operator<<(std::ostream& out, const std::vector<OpenMesh::VertexHandle>& face)
{
  out << '[';
  for (std::size_t i = 0; i < face.size(); ++i)
    out << (i ? ", " : "") << face[i].idx();
  return out << ']';
}

// From the halfedge of f that ends at v, one coordinate per halfedge along
// the loop.
template <typename Coord, typename Set>
void set_loop_texcoords(const mesh_t& mesh, OpenMesh::FaceHandle f, OpenMesh::VertexHandle v,
                        const std::vector<Coord>& coords, Set set)
{
  // The search starts at the face's own halfedge and stops at the one before it, so it goes round
  // the loop at most once and ends even if v is not a corner of f.
  OpenMesh::HalfedgeHandle h = mesh.halfedge_handle(f);
  const OpenMesh::HalfedgeHandle last = mesh.prev_halfedge_handle(h);
  while (mesh.to_vertex_handle(h) != v && h != last)
    h = mesh.next_halfedge_handle(h);
  for (const Coord& c : coords) {
    set(h, c);
    h = mesh.next_halfedge_handle(h);
  }
}

}  // namespace

TriMeshImporter::~TriMeshImporter() = default;

// --- elements -------------------------------------------------------------------

TriMeshImporter::VertexHandle TriMeshImporter::add_vertex(const Vec3f& point)
{
  return mesh_.add_vertex(mesh_t::Point(point[0], point[1], point[2]));
}

// Kept in double: the base class would round through float.
TriMeshImporter::VertexHandle TriMeshImporter::add_vertex(const Vec3d& point)
{
  return mesh_.add_vertex(mesh_t::Point(point[0], point[1], point[2]));
}

// The vertex has no position until set_point gives it one.
TriMeshImporter::VertexHandle TriMeshImporter::add_vertex() { return mesh_.new_vertex(); }

// Only the two end vertices are set here. Successors and faces come from set_next and set_face,
// and the returned halfedge runs from v0 to v1.
TriMeshImporter::HalfedgeHandle TriMeshImporter::add_edge(VertexHandle v0, VertexHandle v1)
{
  return mesh_.new_edge(v0, v1);
}

TriMeshImporter::FaceHandle TriMeshImporter::add_face(const VHandles& indices)
{
  if (indices.size() < 3)
    return FaceHandle();
  // The range test comes first because split_face is handed the mesh along with the indices, and
  // because a queued face would have its corners looked up by finish. A face that fails it is
  // therefore dropped, not queued.
  if (!corners_in_range(mesh_, indices)) {
    log_err() << "TriMeshImporter: Face contains invalid vertex index" << std::endl;
    return FaceHandle();
  }
  // OpenMesh must never see a face with a repeated vertex: it would build a
  // self-loop edge.
  if (has_repeated_corner(indices)) {
    log_err() << "TriMeshImporter: Face has equal vertices" << std::endl;
    // Queued whole, before any splitting, so an entry can have more than three corners.
    failed_.push_back(indices);
    return FaceHandle();
  }
  if (indices.size() == 3)
    return add_triangle(indices);
  // The mesh would split a polygon as a fan, which folds a concave one over
  // itself.
  FaceHandle first;
  // Each triangle succeeds or is queued on its own. The caller gets the first one that went in, or
  // an invalid handle if the mesh took none.
  for (const auto& t : split_face(mesh_, indices)) {
    const FaceHandle f = add_triangle(VHandles(t.begin(), t.end()));
    if (!first.is_valid())
      first = f;
  }
  return first;
}

TriMeshImporter::FaceHandle TriMeshImporter::add_triangle(const VHandles& triangle)
{
  const FaceHandle f = mesh_.add_face(triangle);
  if (!f.is_valid())
    failed_.push_back(triangle);
  return f;
}

// Takes the halfedge loop as given, with no check of its shape. The loop's halfedges learn their
// face separately, through set_face.
TriMeshImporter::FaceHandle TriMeshImporter::add_face(HalfedgeHandle h)
{
  const FaceHandle f = mesh_.new_face();
  mesh_.set_halfedge_handle(f, h);
  return f;
}

// --- texture coordinates ----------------------------------------------------------

void TriMeshImporter::add_face_texcoords(FaceHandle f, VertexHandle v, const std::vector<Vec2f>& coords)
{
  set_loop_texcoords(mesh_, f, v, coords, [&](HalfedgeHandle h, const Vec2f& c) { set_texcoord(h, c); });
}

void TriMeshImporter::add_face_texcoords(FaceHandle f, VertexHandle v, const std::vector<Vec3f>& coords)
{
  set_loop_texcoords(mesh_, f, v, coords, [&](HalfedgeHandle h, const Vec3f& c) { set_texcoord(h, c); });
}

// An optional attribute has no storage until it is requested, so the has_ test here and in the
// similar setters must come before the write.
void TriMeshImporter::set_face_texindex(FaceHandle f, int id)
{
  if (mesh_.has_face_texture_index())
    mesh_.set_texture_index(f, id);
}

void TriMeshImporter::set_texcoord(VertexHandle v, const Vec2f& coord)
{
  if (mesh_.has_vertex_texcoords2D())
    mesh_.set_texcoord2D(v, coord);
}

void TriMeshImporter::set_texcoord(VertexHandle v, const Vec3f& coord)
{
  if (mesh_.has_vertex_texcoords3D())
    mesh_.set_texcoord3D(v, coord);
}

// Face coordinates are stored per halfedge, since a vertex can have different ones in each face.
// OpenMesh counts requests, and the test avoids raising that count again.
void TriMeshImporter::request_face_texcoords2D()
{
  if (!mesh_.has_halfedge_texcoords2D())
    mesh_.request_halfedge_texcoords2D();
}

void TriMeshImporter::set_texcoord(HalfedgeHandle h, const Vec2f& coord)
{
  if (mesh_.has_halfedge_texcoords2D())
    mesh_.set_texcoord2D(h, coord);
}

void TriMeshImporter::set_texcoord(HalfedgeHandle h, const Vec3f& coord)
{
  if (mesh_.has_halfedge_texcoords3D())
    mesh_.set_texcoord3D(h, coord);
}

// The map is looked up by name, so repeated calls fill the same one.
void TriMeshImporter::add_texture_information(int id, std::string name)
{
  OpenMesh::MPropHandleT<std::map<int, std::string>> mapping;
  if (!mesh_.get_property_handle(mapping, "TextureMapping"))
    mesh_.add_property(mapping, "TextureMapping");
  mesh_.property(mapping).emplace(id, name);  // the first name of an id stays
}

// --- vertex, halfedge, edge and face attributes -------------------------------------

void TriMeshImporter::set_point(VertexHandle v, const Vec3f& point)
{
  mesh_.set_point(v, mesh_t::Point(point[0], point[1], point[2]));
}

void TriMeshImporter::set_halfedge(VertexHandle v, HalfedgeHandle h) { mesh_.set_halfedge_handle(v, h); }

void TriMeshImporter::set_normal(VertexHandle v, const Vec3f& normal)
{
  if (mesh_.has_vertex_normals())
    mesh_.set_normal(v, mesh_t::Normal(normal[0], normal[1], normal[2]));
}

void TriMeshImporter::set_normal(VertexHandle v, const Vec3d& normal)
{
  if (mesh_.has_vertex_normals())
    mesh_.set_normal(v, normal);
}

void TriMeshImporter::set_color(VertexHandle v, const Vec3uc& c)
{
  if (mesh_.has_vertex_colors())
    mesh_.set_color(v, c);
}

// The mesh colour has three components, so alpha is dropped: (200, 100, 50, 128) is stored as
// (200, 100, 50).
void TriMeshImporter::set_color(VertexHandle v, const Vec4uc& c)
{
  if (mesh_.has_vertex_colors())
    mesh_.set_color(v, Color(c[0], c[1], c[2]));
}

// Float components are scaled to bytes, 1.0 becoming 255, and the byte overload then tests whether
// the mesh has colours.
void TriMeshImporter::set_color(VertexHandle v, const Vec3f& c)
{
  set_color(v, OpenMesh::color_cast<Vec3uc>(c));
}

void TriMeshImporter::set_color(VertexHandle v, const Vec4f& c)
{
  set_color(v, OpenMesh::color_cast<Vec4uc>(c));
}

void TriMeshImporter::set_status(VertexHandle v, const StatusInfo& status) { mesh_.status(v) = status; }

// OpenMesh also records h as the predecessor of next, so next must be a valid handle.
void TriMeshImporter::set_next(HalfedgeHandle h, HalfedgeHandle next) { mesh_.set_next_halfedge_handle(h, next); }

void TriMeshImporter::set_face(HalfedgeHandle h, FaceHandle f) { mesh_.set_face_handle(h, f); }

void TriMeshImporter::set_status(HalfedgeHandle h, const StatusInfo& status) { mesh_.status(h) = status; }

void TriMeshImporter::set_color(EdgeHandle e, const Vec3uc& c)
{
  if (mesh_.has_edge_colors())
    mesh_.set_color(e, c);
}

void TriMeshImporter::set_color(EdgeHandle e, const Vec4uc& c)
{
  if (mesh_.has_edge_colors())
    mesh_.set_color(e, Color(c[0], c[1], c[2]));
}

void TriMeshImporter::set_color(EdgeHandle e, const Vec3f& c) { set_color(e, OpenMesh::color_cast<Vec3uc>(c)); }

void TriMeshImporter::set_color(EdgeHandle e, const Vec4f& c) { set_color(e, OpenMesh::color_cast<Vec4uc>(c)); }

void TriMeshImporter::set_status(EdgeHandle e, const StatusInfo& status) { mesh_.status(e) = status; }

void TriMeshImporter::set_normal(FaceHandle f, const Vec3f& normal)
{
  if (mesh_.has_face_normals())
    mesh_.set_normal(f, mesh_t::Normal(normal[0], normal[1], normal[2]));
}

void TriMeshImporter::set_normal(FaceHandle f, const Vec3d& normal)
{
  if (mesh_.has_face_normals())
    mesh_.set_normal(f, normal);
}

void TriMeshImporter::set_color(FaceHandle f, const Vec3uc& c)
{
  if (mesh_.has_face_colors())
    mesh_.set_color(f, c);
}

void TriMeshImporter::set_color(FaceHandle f, const Vec4uc& c)
{
  if (mesh_.has_face_colors())
    mesh_.set_color(f, Color(c[0], c[1], c[2]));
}

void TriMeshImporter::set_color(FaceHandle f, const Vec3f& c) { set_color(f, OpenMesh::color_cast<Vec3uc>(c)); }

void TriMeshImporter::set_color(FaceHandle f, const Vec4f& c) { set_color(f, OpenMesh::color_cast<Vec4uc>(c)); }

void TriMeshImporter::set_status(FaceHandle f, const StatusInfo& status) { mesh_.status(f) = status; }

void TriMeshImporter::reserve(unsigned int vertices, unsigned int edges, unsigned int faces)
{
  mesh_.reserve(vertices, edges, faces);
}

// --- repair pass --------------------------------------------------------------------

// A copy of v that is isolated or on the boundary, so that a face can still
// be attached to it: an existing copy if there is one, else a new one, listed
// among the copies of every copy.
TriMeshImporter::VertexHandle TriMeshImporter::free_copy(VertexHandle v)
{
  auto is_free = [&](VertexHandle u) { return mesh_.is_isolated(u) || mesh_.is_boundary(u); };
  for (VertexHandle u : mesh_.property(associated_, v))
    if (is_free(u))
      return u;
  // The point is copied first because add_vertex can reallocate the storage that mesh_.point(v)
  // refers to.
  const VertexHandle copy = mesh_.add_vertex(mesh_t::Point(mesh_.point(v)));
  // Example: 5 already has copy 9 and the new copy is 12. Then 12 lists 9 and 5, while 9 and 5
  // each gain 12. No vertex lists itself, so the loop never grows the list it walks; v's own list
  // is extended only after it.
  std::vector<VertexHandle> list = mesh_.property(associated_, v);
  list.push_back(v);
  for (VertexHandle u : mesh_.property(associated_, v))
    mesh_.property(associated_, u).push_back(copy);
  mesh_.property(associated_, v).push_back(copy);
  mesh_.property(associated_, copy) = std::move(list);
  return copy;
}

// Every corner gets a new vertex, so even [7, 7, 3] becomes a face with three distinct vertices.
// Only positions are copied, and these vertices are not entered in the associated lists, so
// free_copy won't find them through those.
void TriMeshImporter::add_separate_component(const VHandles& face)
{
  log_err() << "could not fix face " << face << ", adding as separate component." << std::endl;
  VHandles copies;
  for (VertexHandle v : face) {
    copies.push_back(mesh_.add_vertex(mesh_t::Point(mesh_.point(v))));
    mesh_.status(copies.back()).set_fixed_nonmanifold(true);
  }
  const FaceHandle f = mesh_.add_face(copies);
  if (!f.is_valid())
    return;
  mesh_.status(f).set_fixed_nonmanifold(true);
  for (mesh_t::EdgeHandle e : mesh_.fe_range(f))
    mesh_.status(e).set_fixed_nonmanifold(true);
}

void TriMeshImporter::finish()
{
  if (failed_.empty())
    return;
  // An existing property of this name is reused, and it stays on the mesh after the pass.
  if (!mesh_.get_property_handle(associated_, "associated vertices"))
    mesh_.add_property(associated_, "associated vertices");
  log_err() << "naive insertion of " << failed_.size() << " faces failed." << std::endl;

  int separate = 0;
  for (std::size_t i = 0; i < failed_.size(); ++i) {
    for (std::size_t k = 0; k < failed_[i].size(); ++k) {
      const VertexHandle v = failed_[i][k];
      // Tested afresh for each face, because a face inserted earlier in this pass may have closed
      // the ring around a vertex that was on the boundary.
      if (mesh_.is_isolated(v) || mesh_.is_boundary(v))
        continue;
      const VertexHandle r = free_copy(v);
      // Later faces get the same replacement so that neighbours stay joined: with 5 replaced by
      // 12, [5, 6, 7] and [5, 7, 8] become [12, 6, 7] and [12, 7, 8] and still share an edge.
      // Faces before i are already settled.
      for (std::size_t j = i; j < failed_.size(); ++j)
        std::replace(failed_[j].begin(), failed_[j].end(), v, r);
    }
    const VHandles& face = failed_[i];
    // Replacement maps equal corners to equal copies, so a repeated corner is still repeated here
    // and must not reach add_face.
    if (!has_repeated_corner(face)) {
      if (mesh_.add_face(face).is_valid())
        continue;
      // Keeps the first corner and reverses the rest: [12, 6, 7] becomes [12, 7, 6]. This can
      // succeed where a neighbour already uses an edge in the face's own direction.
      VHandles reversed(face.begin(), face.begin() + 1);
      reversed.insert(reversed.end(), face.rbegin(), face.rend() - 1);
      if (mesh_.add_face(reversed).is_valid())
        continue;
    }
    add_separate_component(face);
    ++separate;
  }
  failed_.clear();
  log_err() << "could not fix " << separate << " faces." << std::endl;
}

}  // namespace kerfwork
