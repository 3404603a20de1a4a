/*
 * Fills in the records of mesh defects: the constructors pass a message down to mesh_error_t,
 * which has no setter for it, and copy the place or count into public fields. Nothing here
 * examines a mesh or checks the values given.
 */
#include "kerfwork/mesh/mesh_error.h"

namespace kerfwork {

mesh_error_t::~mesh_error_t() = default;

nonmanifold_vertex_error_t::nonmanifold_vertex_error_t(const vec_t<3>& position_)
  : mesh_error_t("a nonmanifold vertex"), position(position_)
{
}
nonmanifold_vertex_error_t::~nonmanifold_vertex_error_t() = default;

nonmanifold_edge_error_t::nonmanifold_edge_error_t(const vec_t<3>& a_, const vec_t<3>& b_)
  : mesh_error_t("a nonmanifold edge"), a(a_), b(b_)
{
}
// Lets a derived kind replace the text while a and b are still filled in here.
nonmanifold_edge_error_t::nonmanifold_edge_error_t(const std::string& message, const vec_t<3>& a_, const vec_t<3>& b_)
  : mesh_error_t(message), a(a_), b(b_)
{
}
nonmanifold_edge_error_t::~nonmanifold_edge_error_t() = default;

// Also matches a cast to nonmanifold_edge_error_t, so code that tells the two apart must test for
// this type first.
misoriented_edge_error_t::misoriented_edge_error_t(const vec_t<3>& a_, const vec_t<3>& b_)
  : nonmanifold_edge_error_t("an edge between faces of opposite orientation", a_, b_)
{
}
misoriented_edge_error_t::~misoriented_edge_error_t() = default;

hole_error_t::hole_error_t(const std::vector<vec_t<3>>& points_) : mesh_error_t("a hole"), points(points_) {}
hole_error_t::~hole_error_t() = default;

intersection_error_t::intersection_error_t(const vec_t<3>& position_, int edge_, int face_)
  : mesh_error_t("an intersection"), position(position_), edge(edge_), face(face_)
{
}
intersection_error_t::~intersection_error_t() = default;

coordinate_error_t::coordinate_error_t(const std::string& message, std::size_t count_)
  : mesh_error_t(message), count(count_)
{
}
coordinate_error_t::~coordinate_error_t() = default;

// `what` continues the sentence, so "as repeats of another face" with 3 gives "faces dropped as
// repeats of another face: 3".
dropped_faces_error_t::dropped_faces_error_t(const std::string& what, std::size_t count_)
  : mesh_error_t("faces dropped " + what + ": " + std::to_string(count_)), count(count_)
{
}
dropped_faces_error_t::~dropped_faces_error_t() = default;

}  // namespace kerfwork
