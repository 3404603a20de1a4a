#pragma once
// kerfwork::TriMeshImporter: OpenMesh's file readers feed the engine mesh
// through this importer, which inserts faces robustly.
//
// A face with an index outside the mesh is dropped with a line on standard
// error. A face of more than three corners is split by split_polygon
// (polygon_split.h), so that a concave one is not folded over itself, and
// each of its triangles is inserted as a face of its own. A face with equal
// vertices, or one the half-edge mesh refuses, is kept aside and repaired
// when the read finishes: its vertices that are neither isolated nor on the
// boundary are replaced by free copies (all copies of an input vertex are
// listed in the vertex property "associated vertices"), it is tried in its
// own and in reversed orientation, and as a last resort added on new
// vertices as a separate component, marking those vertices, the face and
// its edges with status bit 128. No face is lost silently. Attributes
// (normals, colours, texture coordinates) are stored only where the mesh
// carries them; a polygon's face texture coordinates go to its first
// triangle.

#include "kerfwork/mesh/mesh.h"

#include <OpenMesh/Core/IO/importer/BaseImporter.hh>

#include <string>
#include <vector>

namespace kerfwork {

class TriMeshImporter : public OpenMesh::IO::BaseImporter {
public:
  using VertexHandle = OpenMesh::VertexHandle;
  using HalfedgeHandle = OpenMesh::HalfedgeHandle;
  using EdgeHandle = OpenMesh::EdgeHandle;
  using FaceHandle = OpenMesh::FaceHandle;
  using Vec2f = OpenMesh::Vec2f;
  using Vec3f = OpenMesh::Vec3f;
  using Vec3d = OpenMesh::Vec3d;
  using Vec3uc = OpenMesh::Vec3uc;
  using Vec4uc = OpenMesh::Vec4uc;
  using Vec4f = OpenMesh::Vec4f;
  using StatusInfo = OpenMesh::Attributes::StatusInfo;

  explicit TriMeshImporter(mesh_t& mesh) : mesh_(mesh) {}
  ~TriMeshImporter() override;

  VertexHandle add_vertex(const Vec3f& point) override;
  VertexHandle add_vertex(const Vec3d& point) override;
  VertexHandle add_vertex() override;
  HalfedgeHandle add_edge(VertexHandle v0, VertexHandle v1) override;
  FaceHandle add_face(const VHandles& indices) override;
  FaceHandle add_face(HalfedgeHandle h) override;

  void add_face_texcoords(FaceHandle f, VertexHandle v, const std::vector<Vec2f>& coords) override;
  void add_face_texcoords(FaceHandle f, VertexHandle v, const std::vector<Vec3f>& coords) override;
  void set_face_texindex(FaceHandle f, int id) override;

  void set_point(VertexHandle v, const Vec3f& point) override;
  void set_halfedge(VertexHandle v, HalfedgeHandle h) override;
  void set_normal(VertexHandle v, const Vec3f& normal) override;
  void set_normal(VertexHandle v, const Vec3d& normal) override;
  void set_color(VertexHandle v, const Vec3uc& colour) override;
  void set_color(VertexHandle v, const Vec4uc& colour) override;
  void set_color(VertexHandle v, const Vec3f& colour) override;
  void set_color(VertexHandle v, const Vec4f& colour) override;
  void set_texcoord(VertexHandle v, const Vec2f& coord) override;
  void set_texcoord(VertexHandle v, const Vec3f& coord) override;
  void set_status(VertexHandle v, const StatusInfo& status) override;

  void set_next(HalfedgeHandle h, HalfedgeHandle next) override;
  void set_face(HalfedgeHandle h, FaceHandle f) override;
  void request_face_texcoords2D() override;
  void set_texcoord(HalfedgeHandle h, const Vec2f& coord) override;
  void set_texcoord(HalfedgeHandle h, const Vec3f& coord) override;
  void set_status(HalfedgeHandle h, const StatusInfo& status) override;

  void set_color(EdgeHandle e, const Vec3uc& colour) override;
  void set_color(EdgeHandle e, const Vec4uc& colour) override;
  void set_color(EdgeHandle e, const Vec3f& colour) override;
  void set_color(EdgeHandle e, const Vec4f& colour) override;
  void set_status(EdgeHandle e, const StatusInfo& status) override;

  void set_normal(FaceHandle f, const Vec3f& normal) override;
  void set_normal(FaceHandle f, const Vec3d& normal) override;
  void set_color(FaceHandle f, const Vec3uc& colour) override;
  void set_color(FaceHandle f, const Vec4uc& colour) override;
  void set_color(FaceHandle f, const Vec3f& colour) override;
  void set_color(FaceHandle f, const Vec4f& colour) override;
  void set_status(FaceHandle f, const StatusInfo& status) override;

  void add_texture_information(int id, std::string name) override;

  OpenMesh::BaseKernel* kernel() override { return &mesh_; }
  bool is_triangle_mesh() const override { return true; }
  void reserve(unsigned int vertices, unsigned int edges, unsigned int faces) override;
  size_t n_vertices() const override { return mesh_.n_vertices(); }
  size_t n_faces() const override { return mesh_.n_faces(); }
  size_t n_edges() const override { return mesh_.n_edges(); }

  void prepare() override { failed_.clear(); }
  // The repair pass over the faces kept aside.
  void finish() override;

private:
  FaceHandle add_triangle(const VHandles& triangle);
  VertexHandle free_copy(VertexHandle v);
  void add_separate_component(const VHandles& face);

  mesh_t& mesh_;
  std::vector<VHandles> failed_;
  OpenMesh::VPropHandleT<std::vector<VertexHandle>> associated_;
};

}  // namespace kerfwork
