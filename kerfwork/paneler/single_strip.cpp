// Single-strip panels: a panel over the whole mesh whose tree is a path of
// triangles, cut open into one sheet and then straightened along the x axis
// with darts folded under the surface where the strip turns.
//
// cut_open(out, glue): copies the mesh and splits it along every cut edge
// with faces on both sides (a vertex gets one copy per wedge of faces between
// cut edges), so the strip's tree edges are its only interior edges; `out` is
// the panel over the new mesh and `glue` pairs the face-side halfedges of the
// two sides of every split edge, both ways. O(F) plus hash look-ups.
//
// straighten(out, halfedge_map, dart_glue): on a cut-open strip, walks from
// the root across its first tree edge and copies the faces one by one into a
// new mesh under a rigid motion that keeps the strip along +x; where the
// strip turns by more than 30 degrees the rest is turned back about a hinge
// vertex and two dart triangles (apex below the surface) fill the gap.
// halfedge_map takes the cut mesh's border halfedges to the new mesh's;
// dart_glue pairs the outer edges of each dart. A one-face strip comes back
// unchanged with empty maps. Throws data_error when a face of the walk has
// no border edge (the panel is not a strip). O(F).

#include "kerfwork/base/error.h"
#include "kerfwork/geom/geom_helpers.h"
#include "kerfwork/intersect/mesh_topology.h"
#include "kerfwork/mesh/vertex_wedges.h"
#include "kerfwork/paneler/panel.h"

#include <cmath>
#include <set>

namespace kerfwork {

namespace {

using HH = mesh_t::HalfedgeHandle;
using FH = mesh_t::FaceHandle;
using VH = mesh_t::VertexHandle;
using EH = mesh_t::EdgeHandle;

// 30 degrees; a turn counts as larger only past a rounding margin, so that a
// band turned by exactly 30 degrees gets no dart.
constexpr double max_turn = 0.5235987755982988;
constexpr double turn_margin = 1e-9;

bool on_border(const mesh_t& m, HH h) { return !m.face_handle(m.opposite_halfedge_handle(h)).is_valid(); }

// The one of the edge's halfedges that has a face.
HH face_side(const mesh_t& m, EH e)
{
  const HH h = m.halfedge_handle(e, 0);
  return m.face_handle(h).is_valid() ? h : m.halfedge_handle(e, 1);
}

FH add_face_or_throw(mesh_t& m, VH a, VH b, VH c)
{
  const FH f = m.add_face(a, b, c);
  if (!f.is_valid())
    throw data_error("panel_t: the strip's mesh refused a face");
  return f;
}

// Re-creates each face of the wedge with `copy` in place of v.
void move_wedge(mesh_t& m, const face_list_t& wedge, VH v, VH copy, int& root)
{
  for (FH f : wedge) {
    auto c = face_vertices(m, f);
    for (VH& x : c)
      if (x == v)
        x = copy;
    m.delete_face(f, false);
    const FH g = add_face_or_throw(m, c[0], c[1], c[2]);
    if (f.idx() == root)
      root = g.idx();
  }
}

// Splits every cut vertex into one vertex per wedge; returns the source of
// every vertex that was split or made (a vertex not listed is its own).
int_map_t split_cut_vertices(mesh_t& m, const std::unordered_set<EH>& cut, const std::set<int>& cut_vertices,
                             int& root)
{
  int_map_t source;
  for (int vi : cut_vertices) {
    const VH v(vi);
    const auto wedges = vertex_wedges(m, v, cut);
    if (wedges.size() < 2)
      continue;
    source[vi] = vi;
    const mesh_t::Point at = m.point(v);  // a copy: adding a vertex may move the points
    for (std::size_t w = 1; w < wedges.size(); ++w) {
      const VH copy = m.add_vertex(at);
      source[copy.idx()] = vi;
      move_wedge(m, wedges[w], v, copy, root);
    }
  }
  return source;
}

// Pairs the two border edges that each split edge of `original` became.
int_map_t glue_split_edges(const mesh_t& m, const mesh_t& original, const int_map_t& source)
{
  const auto source_of = [&](VH v) {
    const auto it = source.find(v.idx());
    return it == source.end() ? v : VH(it->second);
  };
  std::unordered_map<int, std::vector<EH>> sides;
  std::vector<int> order;
  for (EH e : m.edges()) {
    if (!m.is_boundary(e))
      continue;
    const auto v = edge_vertices(m, e);
    if (!source.count(v[0].idx()) && !source.count(v[1].idx()))
      continue;
    const EH s = find_edge(original, source_of(v[0]), source_of(v[1]));
    if (!s.is_valid())
      continue;
    auto& list = sides[s.idx()];
    if (list.empty())
      order.push_back(s.idx());
    list.push_back(e);
  }
  int_map_t glue;
  for (int s : order) {
    const auto& list = sides[s];
    if (list.size() != 2)
      continue;
    const int a = face_side(m, list[0]).idx(), b = face_side(m, list[1]).idx();
    glue[a] = b;
    glue[b] = a;
  }
  return glue;
}

// A rotation and a translation of the plane: p -> R p + t.
struct motion_t {
  double c = 1, s = 0;  // R = ((c, -s), (s, c))
  vec_t<2> t;

  static motion_t rotation(double a) { return {std::cos(a), std::sin(a), vec_t<2>()}; }
  vec_t<2> rotate(const vec_t<2>& p) const { return {c * p.x() - s * p.y(), s * p.x() + c * p.y()}; }
  vec_t<2> operator()(const vec_t<2>& p) const { return rotate(p) + t; }
  flat_tri_t operator()(flat_tri_t tri) const
  {
    for (auto& p : tri.points)
      p = (*this)(p);
    return tri;
  }
  // Turns the motion by r about the point H (already moved).
  void turn_about(const motion_t& r, const vec_t<2>& H)
  {
    t = r.rotate(t) + (H - r.rotate(H));
    const double c2 = r.c * c - r.s * s, s2 = r.s * c + r.c * s;
    c = c2;
    s = s2;
  }
};

// The flat triangle of a face of `m` whose corners take their positions from
// `position` (by vertex).
template <typename Position>
flat_tri_t place_face(const mesh_t& m, FH f, Position position)
{
  flat_tri_t tri(f.idx());
  const auto c = face_vertices(m, f);
  for (int k = 0; k < 3; ++k)
    tri.points[k] = position(c[k]);
  return tri;
}

// The first halfedge after h in its face, in next order, that passes `test`;
// invalid when neither does.
template <typename Test>
HH next_such(const mesh_t& m, HH h, Test test)
{
  const HH a = m.next_halfedge_handle(h), b = m.next_halfedge_handle(a);
  return test(a) ? a : test(b) ? b : HH();
}

// The border halfedge of a dart face: the one on the edge from d to x, or the
// next border halfedge round the face.
HH dart_border(const mesh_t& n, FH f, VH d, VH x)
{
  HH h = n.halfedge_handle(f);
  for (int k = 0; k < 3; ++k, h = n.next_halfedge_handle(h)) {
    const VH a = n.from_vertex_handle(h), b = n.to_vertex_handle(h);
    if ((a == d && b == x) || (a == x && b == d))
      break;
  }
  for (int k = 0; k < 3 && !on_border(n, h); ++k)
    h = n.next_halfedge_handle(h);
  return h;
}

// The new mesh of straighten with its old/new vertex maps.
struct strip_builder_t {
  const mesh_t& old_mesh;
  mesh_ptr mesh = std::make_shared<mesh_t>();
  std::unordered_map<int, int> new_of, old_of;

  VH add(VH old)
  {
    const VH v = mesh->add_vertex(old_mesh.point(old));
    new_of[old.idx()] = v.idx();
    old_of[v.idx()] = old.idx();
    return v;
  }
  VH now(VH old) { return VH(new_of.try_emplace(old.idx(), -1).first->second); }
};

// A halfedge of the strip's walk: one with a face on its other side.
bool crosses(const mesh_t& m, HH h) { return !on_border(m, h); }

// How the strip turns at the face across a tree edge: the angle of the face's
// border side in the moved frame, the hinge vertex h it turns about and the
// vertex o on the tree edge's other end.
struct turn_t {
  HH V;  // the tree edge, seen from the face
  FH F;
  double a = 0;
  VH h, o;
  bool dart = false;
};

// The walk of straighten: copies the strip's faces one by one into a new mesh
// under a rigid motion that keeps the strip along +x; where the strip turns by
// more than max_turn the rest is turned back about a hinge vertex and two dart
// triangles (apex below the surface) fill the gap.
class strip_straightener_t {
public:
  strip_straightener_t(const panel_t& strip, HH cross_h)
      : strip_(strip), m_(*strip.mesh), n_{m_, std::make_shared<mesh_t>(), {}, {}}, motion_(start_motion(cross_h))
  {
    place_root();
  }

  // Copies the face across the tree edge mh (folding a dart before it when the
  // strip turns too far); returns the next tree edge, invalid at the end.
  HH copy_next_face(HH mh, int_map_t& dart_glue)
  {
    const turn_t turn = turn_at(m_.opposite_halfedge_handle(mh));
    const HH V = turn.V;
    const VH A = n_.now(m_.to_vertex_handle(V)), B = n_.now(m_.from_vertex_handle(V));
    const VH W = m_.to_vertex_handle(m_.next_halfedge_handle(V));
    VH D;
    FH dart1, dart2;
    if (turn.dart) {
      D = add_dart_apex(turn);
      dart1 = add_face_or_throw(*n_.mesh, D, B, A);
    }
    n_.add(W);
    const VH A2 = n_.now(m_.to_vertex_handle(V)), B2 = n_.now(m_.from_vertex_handle(V));
    if (turn.dart) {
      dart2 = add_face_or_throw(*n_.mesh, A2, B2, D);
      dart_faces_.insert(dart1.idx());
      dart_faces_.insert(dart2.idx());
    }
    const FH copy = add_face_or_throw(*n_.mesh, B2, A2, n_.now(W));
    const flat_tri_t placed = motion_(strip_.flat_tri(turn.F.idx()));
    const flat_tri_t next =
      place_face(*n_.mesh, copy, [&](VH v) { return placed.point(m_, n_.old_of.at(v.idx())).point; });
    new_tris_.emplace(next.face, next);

    if (turn.dart) {
      // o's copy before the step is A or B; its new copy is A2 or B2.
      const bool o_is_to = turn.o == m_.to_vertex_handle(V);
      place_dart(next, o_is_to ? A : B, o_is_to ? A2 : B2, D, {dart1, dart2}, B, B2, dart_glue);
    }
    prev_ = next;
    prev_old_ = turn.F;
    return next_such(m_, V, [&](HH h) { return crosses(m_, h); });
  }

  // The straightened panel; halfedge_map takes the cut mesh's border
  // halfedges to the new mesh's (dart borders have no source).
  panel_ptr finish(int_map_t& halfedge_map)
  {
    const mesh_t& nm = *n_.mesh;
    int_set_t new_boundary;
    for (EH c : nm.edges()) {
      if (!nm.is_boundary(c))
        continue;
      new_boundary.insert(c.idx());
      const HH g = face_side(nm, c);
      if (dart_faces_.count(nm.face_handle(g).idx()))
        continue;
      const EH old = find_edge(m_, VH(n_.old_of.at(nm.from_vertex_handle(g).idx())),
                               VH(n_.old_of.at(nm.to_vertex_handle(g).idx())));
      if (old.is_valid())
        halfedge_map[face_side(m_, old).idx()] = g.idx();
    }
    return std::make_shared<panel_t>(n_.mesh, new_root_.idx(), new_tris_, new_boundary);
  }

private:
  // The root's first tree edge, seen from the opposite corner, points along +x.
  motion_t start_motion(HH cross_h) const
  {
    const VH apex = common_vertex(m_, m_.edge_handle(m_.next_halfedge_handle(cross_h)),
                                  m_.edge_handle(m_.next_halfedge_handle(m_.next_halfedge_handle(cross_h))));
    const flat_tri_t& root_tri = strip_.flat_tri(strip_.root);
    const vec_t<2> dir =
      root_tri.point(m_, m_.to_vertex_handle(cross_h).idx()).point - root_tri.point(m_, apex.idx()).point;
    return motion_t::rotation(-std::atan2(dir.y(), dir.x()));
  }

  void place_root()
  {
    const auto rc = face_vertices(m_, FH(strip_.root));
    new_root_ = add_face_or_throw(*n_.mesh, n_.add(rc[0]), n_.add(rc[1]), n_.add(rc[2]));
    const flat_tri_t moved_root = motion_(strip_.flat_tri(strip_.root));
    prev_ = place_face(*n_.mesh, new_root_, [&](VH v) { return moved_root.point(m_, n_.old_of.at(v.idx())).point; });
    new_tris_.emplace(prev_.face, prev_);
    prev_old_ = FH(strip_.root);
  }

  // The turn at the face across V; past max_turn the motion is turned back
  // about the hinge.
  turn_t turn_at(HH V)
  {
    turn_t t;
    t.V = V;
    t.F = m_.face_handle(V);
    const HH b = next_such(m_, V, [&](HH h) { return on_border(m_, h); });
    if (!b.is_valid())
      throw data_error("panel_t::straighten: the panel is not a strip");
    const VH p = common_vertex(m_, m_.edge_handle(V), m_.edge_handle(b));
    const VH q = m_.from_vertex_handle(b) == p ? m_.to_vertex_handle(b) : m_.from_vertex_handle(b);
    const flat_tri_t moved = motion_(strip_.flat_tri(t.F.idx()));
    const vec_t<2> side = moved.point(m_, q.idx()).point - moved.point(m_, p.idx()).point;
    t.a = std::atan2(side.y(), side.x());
    t.h = t.a >= 0 ? m_.to_vertex_handle(V) : m_.from_vertex_handle(V);
    t.o = t.h == m_.to_vertex_handle(V) ? m_.from_vertex_handle(V) : m_.to_vertex_handle(V);
    t.dart = std::abs(t.a) > max_turn + turn_margin;
    if (t.dart)
      motion_.turn_about(motion_t::rotation(-t.a), moved.point(m_, t.h.idx()).point);
    return t;
  }

  // A new copy of o, and the dart's apex: below the surface (against the mean
  // normal of the faces on both sides), where the folded flap puts it.
  VH add_dart_apex(const turn_t& turn)
  {
    n_.add(turn.o);
    const vec_t<3> Xh = vertex_point(m_, turn.h), Xo = vertex_point(m_, turn.o);
    const double L = length(Xo - Xh);
    const vec_t<3> d = (Xo - Xh) / L;
    const vec_t<3> normal =
      normalized(triangle_normal(face_triangle(m_, turn.F)) + triangle_normal(face_triangle(m_, prev_old_)));
    const double f = std::abs(turn.a);
    return n_.mesh->add_vertex(to_point(Xh + L * std::cos(f / 2) * (std::cos(f / 2) * d - std::sin(f / 2) * normal)));
  }

  // Lays the two dart faces flat, each against the face it borders, with the
  // apex midway between o's copies, and glues their outer edges.
  void place_dart(const flat_tri_t& next, VH o_before, VH o_after, VH D, std::array<FH, 2> dart, VH B, VH B2,
                  int_map_t& dart_glue)
  {
    const auto& nm = *n_.mesh;
    const vec_t<2> d_point = (prev_.point(nm, o_before.idx()).point + next.point(nm, o_after.idx()).point) / 2.0;
    const auto dart_position = [&](const flat_tri_t& side_tri) {
      return [&, side_tri](VH v) { return v == D ? d_point : side_tri.point(nm, v.idx()).point; };
    };
    const flat_tri_t t1 = place_face(nm, dart[0], dart_position(prev_));
    const flat_tri_t t2 = place_face(nm, dart[1], dart_position(next));
    new_tris_.emplace(t1.face, t1);
    new_tris_.emplace(t2.face, t2);
    const HH g1 = dart_border(nm, dart[0], D, B), g2 = dart_border(nm, dart[1], D, B2);
    dart_glue[g1.idx()] = g2.idx();
    dart_glue[g2.idx()] = g1.idx();
  }

  const panel_t& strip_;
  const mesh_t& m_;
  strip_builder_t n_;
  motion_t motion_;
  flat_tris_t new_tris_;
  int_set_t dart_faces_;
  FH new_root_;
  flat_tri_t prev_;  // the last face placed, and its source face
  FH prev_old_;
};

}  // namespace

void panel_t::cut_open(panel_ptr& out, int_map_t& glue) const
{
  auto m = std::make_shared<mesh_t>(*mesh);
  std::unordered_set<EH> cut;
  std::set<int> cut_vertices;
  for (int e : boundary) {
    const auto v = edge_vertices(*mesh, EH(e));
    cut.insert(find_edge(*m, v[0], v[1]));
    cut_vertices.insert(v[0].idx());
    cut_vertices.insert(v[1].idx());
  }
  int new_root = root;
  const int_map_t source = split_cut_vertices(*m, cut, cut_vertices, new_root);
  const auto root_corners = face_vertices(*m, FH(new_root));
  m->garbage_collection();
  new_root = find_face(*m, root_corners[0], root_corners[1], root_corners[2]).idx();

  int_set_t faces, cut_boundary;
  for (FH f : m->faces())
    faces.insert(f.idx());
  for (EH e : m->edges())
    if (m->is_boundary(e))
      cut_boundary.insert(e.idx());
  glue = glue_split_edges(*m, *mesh, source);
  out = std::make_shared<panel_t>(m, new_root, faces, cut_boundary);
}

void panel_t::straighten(panel_ptr& out, int_map_t& halfedge_map, int_map_t& dart_glue) const
{
  const mesh_t& m = *mesh;
  if (tris.size() < 2) {
    out = std::make_shared<panel_t>(*this);
    return;
  }
  const HH h0 = m.halfedge_handle(FH(root));
  const HH cross_h = crosses(m, h0) ? h0 : next_such(m, h0, [&](HH h) { return crosses(m, h); });
  if (!cross_h.is_valid())
    throw data_error("panel_t::straighten: the panel is not a strip");

  strip_straightener_t walk(*this, cross_h);
  for (HH mh = cross_h; mh.is_valid();)
    mh = walk.copy_next_face(mh, dart_glue);
  out = walk.finish(halfedge_map);
}

}  // namespace kerfwork
