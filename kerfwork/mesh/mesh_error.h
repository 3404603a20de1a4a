#pragma once
// Collected mesh defects: kerfwork::mesh_error_t names one defective element
// of a mesh and where it lies, for a caller to show the user. Producers return
// mesh_errors_t (shared pointers, in the order they visit elements) and never
// throw. The message is fixed per kind; the fields tell two errors of one kind
// apart.
//
// The thrown mesh errors, nonmanifold_error and nonclosed_error, are kinds of
// data_error in kerfwork/base/error.h; their texts are below.

#include "kerfwork/base/vec.h"

#include <memory>
#include <string>
#include <vector>

namespace kerfwork {

// Thrown by triangle_soup_t::to_mesh when the half-edge mesh refuses a face.
inline constexpr const char* nonmanifold_conversion_message =
  "Mesh is non-manifold when converting to half-edge structure.";

class mesh_error_t {
public:
  explicit mesh_error_t(const std::string& message) : message_(message) {}
  mesh_error_t(const mesh_error_t&) = delete;
  mesh_error_t& operator=(const mesh_error_t&) = delete;
  virtual ~mesh_error_t();

  std::string message() const { return message_; }

private:
  std::string message_;
};

using mesh_errors_t = std::vector<std::shared_ptr<mesh_error_t>>;

// "a nonmanifold vertex" at the vertex's point.
class nonmanifold_vertex_error_t : public mesh_error_t {
public:
  explicit nonmanifold_vertex_error_t(const vec_t<3>& position);
  ~nonmanifold_vertex_error_t() override;
  vec_t<3> position;
};

// "a nonmanifold edge" between the points of its first and second vertex:
// an edge of more than two faces.
class nonmanifold_edge_error_t : public mesh_error_t {
public:
  nonmanifold_edge_error_t(const vec_t<3>& a, const vec_t<3>& b);
  ~nonmanifold_edge_error_t() override;
  vec_t<3> a;
  vec_t<3> b;

protected:
  nonmanifold_edge_error_t(const std::string& message, const vec_t<3>& a, const vec_t<3>& b);
};

// "an edge between faces of opposite orientation": an edge of two faces that
// both run it the same way (one of them turned inside out), between the
// points of its first and second vertex. Turning the faces of a patch one
// way mends it; a kind of nonmanifold_edge_error_t for callers that take
// every bad edge alike.
class misoriented_edge_error_t : public nonmanifold_edge_error_t {
public:
  misoriented_edge_error_t(const vec_t<3>& a, const vec_t<3>& b);
  ~misoriented_edge_error_t() override;
};

// "a hole": the to-vertex point of each boundary halfedge, in loop order.
class hole_error_t : public mesh_error_t {
public:
  explicit hole_error_t(const std::vector<vec_t<3>>& points);
  ~hole_error_t() override;
  std::vector<vec_t<3>> points;
};

// "an intersection": where an edge crosses a face.
class intersection_error_t : public mesh_error_t {
public:
  intersection_error_t(const vec_t<3>& position, int edge, int face);
  ~intersection_error_t() override;
  vec_t<3> position;
  int edge;
  int face;
};

// "a vertex that is not a finite number" or "coordinates too large to
// compute with": the file's points cannot be sliced; the faces on such points
// do not survive the weld. `count` is the number of such points (for the
// second kind every point of the file).
class coordinate_error_t : public mesh_error_t {
public:
  coordinate_error_t(const std::string& message, std::size_t count);
  ~coordinate_error_t() override;
  std::size_t count;
};

// Faces of a file that the reader left out of the mesh, and how many:
// "faces dropped with a corner index past the vertex list: <count>",
// "faces dropped with fewer than three distinct corners: <count>" (corners
// repeated in the file or welded into one) or "faces dropped as repeats of
// another face: <count>" (in either orientation). The mesh read is usable.
class dropped_faces_error_t : public mesh_error_t {
public:
  dropped_faces_error_t(const std::string& what, std::size_t count);
  ~dropped_faces_error_t() override;
  std::size_t count;
};

}  // namespace kerfwork
