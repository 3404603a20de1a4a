#include "kerfwork/intersect/mesh_topology.h"
#include "kerfwork/paneler/panel.h"
#include "kerfwork/paneler/panel_set.h"
#include "kerfwork/paneler/tests/panel_test_support.h"

#include <gtest/gtest.h>

namespace kerfwork::test {
namespace {

using FH = mesh_t::FaceHandle;
using HH = mesh_t::HalfedgeHandle;
using EH = mesh_t::EdgeHandle;

// A band one unit wide of `quads` unit quads along +x that turns left by
// `degrees` in its plane after the third rung. Bottom vertex i is 2i, top 2i
// + 1; quad i holds faces 2i (b_i, b_i+1, t_i+1) and 2i + 1 (b_i, t_i+1, t_i).
mesh_t band(double degrees, int quads = 6)
{
  const double a = degrees * M_PI / 180;
  std::vector<vec_t<3>> p;
  vec_t<3> b(0, 0, 0);
  for (int i = 0; i <= quads; ++i) {
    if (i > 0)
      b += i > 3 ? vec_t<3>(std::cos(a), std::sin(a), 0) : vec_t<3>(1, 0, 0);
    p.push_back(b);
    p.push_back(b + vec_t<3>(0, 1, 0));
  }
  std::vector<tri_indices_t> f;
  for (int i = 0; i < quads; ++i) {
    f.push_back({2 * i, 2 * i + 2, 2 * i + 3});
    f.push_back({2 * i, 2 * i + 3, 2 * i + 1});
  }
  return make_mesh(p, f);
}

// The band as one strip panel rooted at its end face 1.
panel_ptr band_strip(const mesh_cptr& m)
{
  std::vector<int> faces = {1};
  for (int f = 0; f < static_cast<int>(m->n_faces()); ++f)
    if (f != 1)
      faces.push_back(f);
  return std::make_shared<panel_t>(m, faces);
}

vec_t<3> face_centroid(const mesh_t& m, int f)
{
  const triangle_t t = face_triangle(m, FH(f));
  return (t[0] + t[1] + t[2]) / 3.0;
}

vec_t<2> flat_centroid(const panel_t& p, int f)
{
  const auto& q = p.flat_tri(f).points;
  return (q[0] + q[1] + q[2]) / 3.0;
}

// The face of `m` whose centroid is at c.
int face_at(const mesh_t& m, const vec_t<3>& c)
{
  for (auto f : m.faces())
    if (length(face_centroid(m, f.idx()) - c) < 1e-9)
      return f.idx();
  return -1;
}

// Glued halfedges run between the same points, the other way round.
::testing::AssertionResult glue_is_consistent(const mesh_t& m, const int_map_t& glue)
{
  for (const auto& [a, b] : glue) {
    const HH ha(a), hb(b);
    if (glue.at(b) != a)
      return ::testing::AssertionFailure() << a << " -> " << b << " not glued back";
    if (!m.face_handle(ha).is_valid() || !m.face_handle(hb).is_valid())
      return ::testing::AssertionFailure() << a << " or " << b << " is not a face-side halfedge";
    if (length(vertex_point(m, m.from_vertex_handle(ha)) - vertex_point(m, m.to_vertex_handle(hb))) > 1e-9 ||
        length(vertex_point(m, m.to_vertex_handle(ha)) - vertex_point(m, m.from_vertex_handle(hb))) > 1e-9)
      return ::testing::AssertionFailure() << a << " and " << b << " do not meet";
  }
  return ::testing::AssertionSuccess();
}

TEST(SingleStrip, BandTurnsMakeDartsPastThirtyDegrees)
{
  struct row_t {
    double degrees;
    int darts;
  };
  for (const row_t& row : {row_t{0, 0}, row_t{20, 0}, row_t{30, 0}, row_t{31, 1}, row_t{80, 1}}) {
    SCOPED_TRACE(row.degrees);
    const mesh_cptr m = share(band(row.degrees));
    const panel_ptr strip = band_strip(m);
    panel_ptr cut, straight;
    int_map_t glue, halfedges, darts;
    strip->cut_open(cut, glue);
    EXPECT_TRUE(glue.empty());  // the band's cut edges are all the mesh's own border
    EXPECT_EQ(cut->mesh->n_vertices(), m->n_vertices());
    cut->straighten(straight, halfedges, darts);

    const mesh_t& n = *straight->mesh;
    EXPECT_EQ(n.n_faces(), m->n_faces() + 2 * row.darts);
    EXPECT_EQ(darts.size(), 2u * row.darts);
    EXPECT_TRUE(glue_is_consistent(n, darts));
    EXPECT_TRUE(unfolds_isometrically(*straight));
    EXPECT_EQ(straight->border.size(), straight->tris.size() + 2);

    // Every border halfedge of the cut mesh has its copy between the same points.
    EXPECT_EQ(halfedges.size(), m->n_faces() + 2);
    for (const auto& [k, g] : halfedges)
      EXPECT_EQ(length(vertex_point(*cut->mesh, cut->mesh->to_vertex_handle(HH(k))) -
                       vertex_point(n, n.to_vertex_handle(HH(g)))),
                0.0);

    // Side edges (both ends on one side of the band) stay near the x axis.
    for (const auto& [f, tri] : straight->tris) {
      const auto c = face_vertices(n, FH(f));
      for (int k = 0; k < 3; ++k) {
        const vec_t<3> a = vertex_point(n, c[k]), b = vertex_point(n, c[(k + 1) % 3]);
        if (std::abs(length(a - b) - 1) > 1e-9 || face_at(*m, face_centroid(n, f)) < 0)
          continue;
        const vec_t<2> d = tri.points[(k + 1) % 3] - tri.points[k];
        // A unit edge of a band face is a side or a rung; rungs are the ones
        // across the band (1 apart in the band's own frame).
        const bool rung = std::abs(std::abs(dot(normalized(b - a), vec_t<3>(0, 1, 0))) - 1) < 1e-9;
        if (!rung) {
          EXPECT_LE(std::abs(std::atan2(std::abs(d.y()), std::abs(d.x()))), M_PI / 6 + 1e-9);
        }
      }
    }

    // One apex per dart, under the band (its normals point up).
    int below = 0;
    for (auto v : n.vertices()) {
      EXPECT_LE(vertex_point(n, v).z(), 0);
      below += vertex_point(n, v).z() < 0;
    }
    EXPECT_EQ(below, row.darts);

    if (row.degrees == 0) {
      // Straight: the faces lie as in the cut panel, up to one rigid motion.
      for (int f = 0; f < static_cast<int>(m->n_faces()); ++f)
        for (int g = 0; g < f; ++g) {
          const int nf = face_at(n, face_centroid(*m, f)), ng = face_at(n, face_centroid(*m, g));
          EXPECT_NEAR(length(flat_centroid(*straight, nf) - flat_centroid(*straight, ng)),
                      length(flat_centroid(*cut, f) - flat_centroid(*cut, g)), 1e-12);
        }
    }
  }
}

// A path through all faces of the mesh's face graph, by backtracking.
bool extend_path(const mesh_t& m, std::vector<int>& path, std::vector<bool>& used)
{
  if (path.size() == m.n_faces())
    return true;
  for (auto h : m.fh_range(FH(path.back()))) {
    const int g = m.face_handle(m.opposite_halfedge_handle(h)).idx();
    if (g < 0 || used[g])
      continue;
    used[g] = true;
    path.push_back(g);
    if (extend_path(m, path, used))
      return true;
    path.pop_back();
    used[g] = false;
  }
  return false;
}

TEST(SingleStrip, CubeStripCutsOpenAndStraightens)
{
  const mesh_cptr m = share(unit_cube());
  std::vector<int> path = {0};
  std::vector<bool> used(m->n_faces());
  used[0] = true;
  ASSERT_TRUE(extend_path(*m, path, used));
  int_set_t faces(path.begin(), path.end()), tree, cut_edges;
  for (std::size_t i = 1; i < path.size(); ++i)
    tree.insert(common_edge(*m, FH(path[i - 1]), FH(path[i])).idx());
  for (auto e : m->edges())
    if (!tree.count(e.idx()))
      cut_edges.insert(e.idx());
  const panel_t strip(m, path[0], faces, cut_edges);

  // Not yet cut open, the walk meets faces without a border edge.
  {
    panel_ptr out;
    int_map_t halfedges, darts;
    EXPECT_THROW(strip.straighten(out, halfedges, darts), data_error);
  }

  panel_ptr cut;
  int_map_t glue;
  strip.cut_open(cut, glue);
  const mesh_t& c = *cut->mesh;
  EXPECT_EQ(c.n_faces(), m->n_faces());
  EXPECT_TRUE(unfolds_isometrically(*cut));
  // Every cut edge of the closed cube is split into two glued border edges,
  // and only the tree edges stay interior.
  EXPECT_EQ(glue.size(), 2 * cut_edges.size());
  EXPECT_TRUE(glue_is_consistent(c, glue));
  int interior = 0;
  for (auto e : c.edges())
    interior += !c.is_boundary(e);
  EXPECT_EQ(interior, static_cast<int>(tree.size()));
  EXPECT_EQ(cut->border.size(), cut->boundary.size());
  // Faces keep their orientation: each has its source's normal.
  for (auto f : c.faces()) {
    const int source = face_at(*m, face_centroid(c, f.idx()));
    ASSERT_GE(source, 0);
    EXPECT_LT(length(triangle_normal(face_triangle(c, f)) - triangle_normal(face_triangle(*m, FH(source)))), 1e-12);
  }

  panel_ptr straight;
  int_map_t halfedges, darts;
  cut->straighten(straight, halfedges, darts);
  EXPECT_TRUE(unfolds_isometrically(*straight));
  const mesh_t& n = *straight->mesh;
  EXPECT_EQ(n.n_faces(), c.n_faces() + darts.size());
  // The glue of the cut, carried to the straightened mesh, joins matching
  // edges, as do the darts.
  int_map_t all = darts;
  for (const auto& [k1, k2] : glue)
    all[halfedges.at(k1)] = halfedges.at(k2);
  EXPECT_TRUE(glue_is_consistent(n, all));
  panel_set_t set(straight->mesh, straight, [](const panel_ptr&) { return 1.0; }, 0);
  set.set_glue_map(all);
  for (auto e : n.edges())
    EXPECT_FALSE(set.is_border_edge(e.idx())) << "edge " << e.idx();  // the cube is closed
}

TEST(SingleStrip, OneFaceStripComesBackUnchanged)
{
  const mesh_cptr m = share(two_triangles());
  const panel_t one(m, 0);
  panel_ptr out;
  int_map_t halfedges, darts;
  one.straighten(out, halfedges, darts);
  EXPECT_EQ(out->tris.size(), 1u);
  EXPECT_EQ(out->flat_tri(0).points, one.flat_tri(0).points);
  EXPECT_TRUE(halfedges.empty());
  EXPECT_TRUE(darts.empty());
}

}  // namespace
}  // namespace kerfwork::test
