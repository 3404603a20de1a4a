#include "kerfwork/paneler/joint_room.h"
#include "kerfwork/paneler/tests/panel_test_support.h"

#include <gtest/gtest.h>

namespace kerfwork::test {
namespace {

using namespace panel_joinery;

// The six triangles of a flat fan in one panel, cut open along the spoke
// between faces 0 and 5 (a slit whose border runs in to the centre and back),
// with the rim end of the way back laid `shift` across the spoke, as an
// unfolding leaves it a rounding error aside; and that spoke's edge.
std::pair<panel_ptr, int> slit_fan_shifted(const mesh_cptr& m, double shift)
{
  int spoke = -1;
  for (const auto h : m->fh_range(mesh_t::FaceHandle(0)))
    if (m->face_handle(m->opposite_halfedge_handle(h)).idx() == 5)
      spoke = m->edge_handle(h).idx();
  int_set_t faces, boundary{spoke};
  for (const auto f : m->faces())
    faces.insert(f.idx());
  for (const auto e : m->edges())
    if (m->is_boundary(e))
      boundary.insert(e.idx());
  flat_tris_t tris = std::make_shared<panel_t>(m, 0, faces, boundary)->tris;
  // Vertex 1 is the spoke's rim end (the fan's first rim corner, at (1, 0)).
  for (vec_t<2>& p : tris.at(5).points)
    if (length(p - vec_t<2>(1, 0)) < 1e-9)
      p = p + vec_t<2>(0, shift);
  return {std::make_shared<panel_t>(m, 0, tris, boundary), spoke};
}

// The fan of flat_fan(6) with a vertex of no face 100 away from it: a mesh
// of that size, whose unfolding rounds as such.
mesh_t fan_of_a_large_mesh()
{
  std::vector<vec_t<3>> p = {{0, 0, 0}};
  std::vector<tri_indices_t> f;
  for (int i = 0; i < 6; ++i)
    p.push_back({std::cos(M_PI * i / 3), std::sin(M_PI * i / 3), 0});
  for (int i = 0; i < 6; ++i)
    f.push_back({0, 1 + i, 1 + (i + 1) % 6});
  p.push_back({100, 0, 0});
  return make_mesh(p, f);
}

// A joint on either side of a slit has no room on either side of its edge,
// whichever side of the edge line the way back lies on within a hair of the
// mesh's size (not the panel's); an edge of the rim keeps its room inside.
TEST(JointRoom, TheWayBackAlongASlitLeavesNoRoomOnEitherSide)
{
  const struct {
    mesh_cptr mesh;
    std::vector<double> shifts;
  } cases[] = {
    {share(flat_fan(6)), {0.0, 1e-9, -1e-9, 1e-6, -1e-6}},
    {share(fan_of_a_large_mesh()), {1e-5, -1e-5, 5e-5, -5e-5}},
  };
  for (const auto& [m, shifts] : cases)
    for (const double shift : shifts) {
      SCOPED_TRACE(shift);
      const auto [panel, spoke] = slit_fan_shifted(m, shift);
      const panel_outline_t outline(*panel, unfolding_hair(*panel));
      int along = 0;
      for (const flat_edge_t& e : panel->border_edges()) {
        const vec_t<2> M = (e.from.point + e.to.point) / 2;
        const edge_room_t room = outline.room(e, M, 0.1, 0.2);
        if (e.halfedge / 2 == spoke) {
          ++along;
          EXPECT_EQ(room.inside, 0);
          EXPECT_EQ(room.outside, 0);
        } else {
          EXPECT_GT(room.inside, 0.05);
        }
      }
      EXPECT_EQ(along, 2);
    }
}

// Measured once for a mesh's panels, the hair is each panel's own, whichever
// mesh came before, and a new mesh at a freed one's address is measured anew.
TEST(JointRoom, TheHairMeasuredOnceForAMeshIsEachPanelsOwn)
{
  unfolding_hair_t hair_of;
  const mesh_cptr small = share(flat_fan(6)), large = share(fan_of_a_large_mesh());
  const panel_ptr a = std::make_shared<panel_t>(small, 0), b = std::make_shared<panel_t>(small, 3),
                  c = std::make_shared<panel_t>(large, 2);
  ASSERT_NE(unfolding_hair(*a), unfolding_hair(*c));
  for (const panel_ptr& p : {a, b, c, a, c, c, b})
    EXPECT_EQ(hair_of(*p), unfolding_hair(*p));
  for (int i = 0; i < 3; ++i) {
    const panel_t fresh(share(i % 2 ? flat_fan(6) : fan_of_a_large_mesh()), 0);
    EXPECT_EQ(hair_of(fresh), unfolding_hair(fresh));
  }
}

}  // namespace
}  // namespace kerfwork::test
