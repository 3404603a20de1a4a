/*
 * Lays a tree of mesh triangles flat, then walks round it to get the outline that the measuring
 * and testing methods read. The constructors differ in how they obtain `tris` and `boundary`; both
 * must be complete before unfold, which fills in corner positions, and init comes last because it
 * copies those positions into `border` and `box`. Both walks cross an edge exactly when it is
 * missing from `boundary`, so that set decides how the panel hangs together. Panels given flat
 * positions, mirrored ones included, skip unfold and need init alone.
 */
#include "kerfwork/paneler/panel.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/mesh/mirror.h"

#include <cmath>
#include <ostream>
#include <stdexcept>

namespace kerfwork {

namespace {

using HH = mesh_t::HalfedgeHandle;
using FH = mesh_t::FaceHandle;
using VH = mesh_t::VertexHandle;
using EH = mesh_t::EdgeHandle;

// The three halfedges of f from its stored one: halfedge i + 1 runs along
// edge i (corner i to corner i + 1).
std::array<HH, 3> face_halfedges(const mesh_t& mesh, int f)
{
  const HH h0 = mesh.halfedge_handle(FH(f));
  const HH h1 = mesh.next_halfedge_handle(h0);
  return {h0, h1, mesh.next_halfedge_handle(h1)};
}

// Gives -1 for a vertex of another face. flat_tri_t::point and mirrored test for that; unfold need
// not, since its vertex comes from a halfedge of the same face.
int corner_index(const mesh_t& mesh, int f, VH v)
{
  const auto c = face_vertices(mesh, FH(f));
  for (int k = 0; k < 3; ++k)
    if (c[k] == v)
      return k;
  return -1;
}

// One pending face of the unfolding: entered across h, whose ends lie at P
// (from) and Q (to).
struct unfold_entry_t {
  // The face on the left of h, so h is one of its own halfedges and P, Q are two of its corners.
  int face;
  HH h;
  vec_t<2> P, Q;
};

// Places the corner of f opposite the entry edge on the left of P -> Q.
vec_t<2> place_third_corner(const mesh_t& mesh, const std::array<VH, 3>& c, int k, const vec_t<2>& P,
                            const vec_t<2>& Q)
{
  const vec_t<3> X0 = vertex_point(mesh, c[k]), X1 = vertex_point(mesh, c[(k + 1) % 3]),
                 X2 = vertex_point(mesh, c[(k + 2) % 3]);
  const vec_t<3> e1 = X1 - X0, e2 = X2 - X0;
  const vec_t<2> d = Q - P;
  const double U = length_squared(d);
  // V is the share of P -> Q at which the foot of the height falls, and S / U the height as a
  // share of the same length. For corners (0,0,0), (4,0,0), (1,3,0) with P = (0,0), Q = (4,0): U =
  // 16, V = 4 / 16 = 0.25, S = 12, S / U = 0.75, giving (1,0) + (0,3) = (1,3).
  const double V = dot(e1, e2) / U;
  const double S = length(cross(e1, e2));
  return P + V * d + (S / U) * vec_t<2>(-d.y(), d.x());
}

[[noreturn]] void not_a_tree() { throw std::runtime_error("panel_t: triangle set does not form a tree"); }

}  // namespace

flat_edge_t::flat_edge_t(const mesh_t& mesh, const flat_point_t& from, const flat_point_t& to) : from(from), to(to)
{
  for (HH h : mesh.voh_range(VH(from.vertex)))
    if (mesh.to_vertex_handle(h).idx() == to.vertex) {
      halfedge = h.idx();
      return;
    }
}

flat_point_t flat_tri_t::point(const mesh_t& mesh, int vertex) const
{
  const int k = corner_index(mesh, face, VH(vertex));
  if (k < 0)
    throw data_error("flat_tri_t::point: vertex does not belong to triangle");
  return {vertex, points[k]};
}

flat_edge_t flat_tri_t::edge(const mesh_t& mesh, int i) const
{
  KERFWORK_ASSERT_AS(0 <= i && i < 3, "0<=i && i<3");
  const auto c = face_vertices(mesh, FH(face));
  return flat_edge_t(mesh, {c[i].idx(), points[i]}, {c[(i + 1) % 3].idx(), points[(i + 1) % 3]});
}

panel_t::panel_t(mesh_cptr mesh_in, int face) : mesh(std::move(mesh_in)), id(face), root(face)
{
  // With all three edges in the boundary neither walk leaves this face, and the border gets its 1
  // + 2 points.
  tris.emplace(face, flat_tri_t(face));
  for (HH h : face_halfedges(*mesh, face))
    boundary.insert(mesh->edge_handle(h).idx());
  unfold();
  init();
}

panel_t::panel_t(mesh_cptr mesh_in, const std::vector<int>& faces) : mesh(std::move(mesh_in))
{
  if (faces.empty())
    throw std::out_of_range("invalid vector<T> subscript");
  id = root = faces[0];
  // Keyed by face, so a face listed twice counts once in the checks below.
  for (int f : faces)
    tris.emplace(f, flat_tri_t(f));
  for (const auto& [f, tri] : tris)
    for (HH h : face_halfedges(*mesh, f)) {
      const FH across = mesh->face_handle(mesh->opposite_halfedge_handle(h));
      if (!across.is_valid() || !tris.count(across.idx()))
        boundary.insert(mesh->edge_handle(h).idx());
    }
  // n triangles have 3n sides, and a tree hides two of them at each of its n - 1 internal edges:
  // 3n - 2(n - 1) = n + 2. Two triangles sharing an edge leave 6 - 2 = 4.
  if (boundary.size() != tris.size() + 2)
    not_a_tree();
  // The count alone lets a cycle in one piece balance a second piece: a tree
  // reaches every face from the root.
  std::vector<int> stack = {root};
  int_set_t reached = {root};
  while (!stack.empty()) {
    const int f = stack.back();
    stack.pop_back();
    for (HH h : face_halfedges(*mesh, f)) {
      // g is read only after the boundary test: an edge that is not in the boundary has a panel
      // face on its other side, so the handle is valid there.
      const FH g = mesh->face_handle(mesh->opposite_halfedge_handle(h));
      if (!boundary.count(mesh->edge_handle(h).idx()) && reached.insert(g.idx()).second)
        stack.push_back(g.idx());
    }
  }
  if (reached.size() != tris.size())
    not_a_tree();
  unfold();
  init();
}

panel_t::panel_t(mesh_cptr mesh_in, int root_in, const int_set_t& faces, const int_set_t& boundary_in)
  : mesh(std::move(mesh_in)), id(root_in), root(root_in), boundary(boundary_in)
{
  for (int f : faces)
    tris.emplace(f, flat_tri_t(f));
  unfold();
  init();
}

panel_t::panel_t(mesh_cptr mesh_in, int root_in, const flat_tris_t& tris_in, const int_set_t& boundary_in)
  : mesh(std::move(mesh_in)), id(root_in), root(root_in), tris(tris_in), boundary(boundary_in)
{
  // No unfold here: it would overwrite the positions just given.
  init();
}

panel_t::panel_t(mesh_cptr mesh_in, int edge, const panel_ptr& tour1, const panel_ptr& tour2)
  : mesh(std::move(mesh_in)), id(std::min(tour1->id, tour2->id)), root(tour1->root)
{
  KERFWORK_ASSERT_AS(tour1->boundary.count(edge), "tour1->boundary.count(edge)");
  KERFWORK_ASSERT_AS(tour2->boundary.count(edge), "tour2->boundary.count(edge)");
  tris = tour1->tris;
  // The insertion itself happens inside the assertion, so the macro must evaluate its argument in
  // every build.
  for (const auto& entry : tour2->tris)
    KERFWORK_ASSERT_AS(tris.insert(entry).second, "const_cast_(tris).insert(tri).second");
  boundary = tour1->boundary;
  boundary.insert(tour2->boundary.begin(), tour2->boundary.end());
  // Only the joining edge is dropped. Another edge the two share stays as a single entry and
  // becomes a slit: two triangles with two common edges have 4 distinct edges, leaving 3 in the
  // boundary but 4 points on the border.
  boundary.erase(edge);
  unfold();
  init();
}

panel_t::panel_t(int id_in) : id(id_in) {}

void panel_t::unfold()
{
  const mesh_t& m = *mesh;
  const HH h0 = m.halfedge_handle(FH(root));
  const double L = length(vertex_point(m, m.to_vertex_handle(h0)) - vertex_point(m, m.from_vertex_handle(h0)));
  // The root's stored halfedge starts at the origin and runs along the x axis, which puts the root
  // above it.
  std::vector<unfold_entry_t> stack = {{root, h0, vec_t<2>(0, 0), vec_t<2>(L, 0)}};
  if (!boundary.count(m.edge_handle(h0).idx())) {
    // The walk below never goes back over the edge it came in by, so the neighbour across the
    // root's first edge has to be entered here, with the ends swapped because its halfedge runs
    // the other way.
    const HH o = m.opposite_halfedge_handle(h0);
    stack.push_back({m.face_handle(o).idx(), o, vec_t<2>(L, 0), vec_t<2>(0, 0)});
  }
  // Each face is entered once when the internal edges form a tree; a cycle
  // would loop for ever, so the walk stops after laying more entries than
  // there are faces and leaves the border check to report it.
  std::size_t laid = 0;
  while (!stack.empty() && laid++ <= tris.size()) {
    const unfold_entry_t e = stack.back();
    stack.pop_back();
    const auto it = tris.find(e.face);
    // An edge left out of the boundary must lead to a face of the panel.
    KERFWORK_ASSERT(it != tris.end());
    auto& points = it->second.points;
    const auto c = face_vertices(m, FH(e.face));
    const int k = corner_index(m, e.face, m.from_vertex_handle(e.h));
    points[k] = e.P;
    points[(k + 1) % 3] = e.Q;
    points[(k + 2) % 3] = place_third_corner(m, c, k, e.P, e.Q);
    const HH Y1 = m.next_halfedge_handle(e.h);
    const HH Y2 = m.next_halfedge_handle(Y1);
    // W picks the ends of the opposite halfedge, which runs against Y. Across Y1 (Q to the new
    // corner) it starts at the new corner, k + 2, and ends at Q, k + 1; across Y2 it starts at P,
    // k + 3 wrapping to k, and ends at the new corner.
    for (const auto& [Y, W] : {std::pair{Y1, k + 2}, std::pair{Y2, k + 3}}) {
      const HH o = m.opposite_halfedge_handle(Y);
      const FH g = m.face_handle(o);
      if (!boundary.count(m.edge_handle(Y).idx()) && g.is_valid())
        stack.push_back({g.idx(), o, points[W % 3], points[(W - 1) % 3]});
    }
  }
}

// Appends to `border` and extends `box` without clearing them, so it may run only once on a panel.
void panel_t::init()
{
  const mesh_t& m = *mesh;
  const HH a0 = m.halfedge_handle(FH(root));
  HH a = a0;
  // A well-formed panel meets each of its halfedges once (three per face).
  for (std::size_t steps = 0; steps <= 3 * tris.size(); ++steps) {
    if (boundary.count(m.edge_handle(a).idx())) {
      border.push_back(flat_tri(m.face_handle(a).idx()).point(m, m.from_vertex_handle(a).idx()));
      a = m.next_halfedge_handle(a);
    } else {
      // Crossing an internal edge turns about the vertex where `a` starts and adds no point; the
      // next halfedge starts at that same vertex.
      a = m.next_halfedge_handle(m.opposite_halfedge_handle(a));
    }
    if (a == a0)
      break;
  }
  // Holds with slits too, since a slit is walked once along each side. A walk that closes early or
  // runs on fails here.
  KERFWORK_ASSERT_AS(border.size() == tris.size() + 2, "border.size() == tris.size() + 2");
  for (const flat_point_t& p : border)
    box.extend(p.point);
}

const flat_tri_t& panel_t::flat_tri(int face) const
{
  const auto it = tris.find(face);
  KERFWORK_ASSERT(it != tris.end());
  return it->second;
}

flat_edge_t panel_t::internal_edge(int edge) const
{
  KERFWORK_ASSERT(!boundary.count(edge));
  const mesh_t& m = *mesh;
  // A tree edge has a panel face on both sides, so its first halfedge has one. The positions are
  // read from that face's flat triangle.
  const HH h = m.halfedge_handle(EH(edge), 0);
  const int f = m.face_handle(h).idx();
  const auto hs = face_halfedges(m, f);
  for (int i = 0; i < 3; ++i)
    if (hs[(i + 1) % 3] == h)
      return flat_tri(f).edge(m, i);
  throw data_error("panel_t::internal_edge: impossible");
}

std::array<vec_t<2>, 2> panel_t::internal_edge_segment(int edge) const
{
  const flat_edge_t e = internal_edge(edge);
  return {e.from.point, e.to.point};
}

// The two sides of a slit come out as separate edges, with opposite directions and different
// halfedges.
std::vector<flat_edge_t> panel_t::border_edges() const
{
  std::vector<flat_edge_t> edges;
  const std::size_t n = border.size();
  for (std::size_t i = 0; i < n; ++i)
    edges.emplace_back(*mesh, border[i], border[(i + 1) % n]);
  return edges;
}

// A slit adds its length twice, once for each side.
double panel_t::perimeter() const
{
  double sum = 0;
  const std::size_t n = border.size();
  for (std::size_t i = 0; i < n; ++i)
    sum += length(border[(i + 1) % n].point - border[i].point);
  return sum;
}

// Summed over triangles, not from the outline, so parts that overlap when flat count each time.
double panel_t::area() const
{
  double sum = 0;
  for (const auto& [f, t] : tris)
    sum += std::abs(cross(t.points[1] - t.points[0], t.points[2] - t.points[0])) / 2;
  return sum;
}

double panel_t::compactness() const
{
  const double p = perimeter();
  // A square of side 1 gives 12.566 / 16, about 0.785.
  return 12.566370614359172 * area() / (p * p);
}

double panel_t::mean_border_angle() const
{
  const std::size_t n = border.size();
  if (n == 0)
    return 0;
  // A side of no length has no direction, so the x axis stands in for it instead of a division by
  // zero.
  const auto unit = [](const vec_t<2>& v) { return length(v) == 0 ? vec_t<2>(1, 0) : normalized(v); };
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const vec_t<2>& p = border[i].point;
    const vec_t<2>& r = border[(i + 1) % n].point;
    const vec_t<2>& s = border[(i + 2) % n].point;
    // Rounding can push the product of two unit vectors just past 1, where acos gives NaN. The
    // angle is unsigned, so a corner of 270 degrees counts as 90: an L of six corners gives 6 * 90
    // / 4 = 135 degrees, against 180 for a square.
    sum += std::acos(std::clamp(dot(unit(s - r), unit(p - r)), -1.0, 1.0));
  }
  return sum / (static_cast<double>(n) - 2);
}

bool panel_t::has_dart() const
{
  const std::size_t n = border.size();
  // Equal counts mean no edge is walked twice, hence no slit.
  if (n == 0 || n == boundary.size())
    return false;
  for (std::size_t i = 0; i < n; ++i)
    if (border[i].vertex == border[(i + 2) % n].vertex)
      return true;
  return false;
}

bool panel_t::touches_self() const
{
  // An edge of the boundary set that is walked on both sides gives two border points but one
  // entry.
  if (boundary.size() < border.size())
    return true;
  int_set_t seen;
  for (const flat_point_t& p : border)
    if (!seen.insert(p.vertex).second)
      return true;
  return false;
}

// Looks at flat positions, where touches_self compares mesh vertices: triangles far apart on the
// mesh can still overlap once unfolded.
bool panel_t::border_crosses_itself() const
{
  poly_t poly;
  for (const flat_point_t& p : border)
    poly.push_back(p.point);
  return poly_self_intersects(poly);
}

panel_ptr panel_t::mirrored(int new_id, const mirror_map_t& map, int side) const
{
  auto out = std::make_shared<panel_t>(new_id);
  // Set before the loop, which looks up corners in the mirrored mesh, and before init. The
  // recorded errors are not carried over.
  out->mesh = map.mirrored;
  const auto pick = [side](const auto& pair) { return (side == 0 ? pair.first : pair.second).idx(); };
  out->root = pick(map[FH(root)]);
  // Each point goes to the corner of the image face that holds its vertex's
  // image, so the result does not depend on where the image face starts.
  for (const auto& [f, t] : tris) {
    flat_tri_t copy(pick(map[FH(f)]));
    const auto source = face_vertices(*mesh, FH(f));
    for (int k = 0; k < 3; ++k) {
      const int j = corner_index(*out->mesh, copy.face, VH(pick(map[source[k]])));
      KERFWORK_ASSERT(j >= 0);
      copy.points[j] = side == 0 ? t.points[k] : vec_t<2>(-t.points[k].x(), t.points[k].y());
    }
    out->tris.emplace(copy.face, copy);
  }
  for (int e : boundary)
    out->boundary.insert(pick(map[EH(e)]));
  out->init();
  return out;
}

void panel_t::print(std::ostream& out) const
{
  const mesh_t& m = *mesh;
  out << "panel: id " << id << ", root " << root << ", tris " << tris.size() << ", boundary " << boundary.size()
      << ", border " << border.size() << '\n';
  for (const auto& [f, t] : tris) {
    const auto c = face_vertices(m, FH(f));
    const auto hs = face_halfedges(m, f);
    // Halfedges are listed from the second so that edge i, from corner i to corner i + 1, stands
    // in the place of corner i.
    out << "  tri " << f << ": points " << c[0].idx() << ' ' << c[1].idx() << ' ' << c[2].idx() << ", edges "
        << m.edge_handle(hs[1]).idx() << ' ' << m.edge_handle(hs[2]).idx() << ' ' << m.edge_handle(hs[0]).idx()
        << '\n';
  }
  for (int e : boundary) {
    const auto v = edge_vertices(m, EH(e));
    out << "  edge " << e << ": points " << v[0].idx() << ' ' << v[1].idx() << '\n';
  }
  for (const flat_point_t& p : border)
    out << "  point " << p.vertex << ": " << p.point << '\n';
}

}  // namespace kerfwork
