// Re-triangulating one face along the intersection curves: collect the
// crossing points of the face's edges and interior, chain them into curve
// pieces, and triangulate the face with its split border and the pieces as
// constraints.

#include "kerfwork/intersect/retriangulate_face.h"

#include "kerfwork/base/error.h"
#include "kerfwork/geom/constrained_delaunay.h"
#include "kerfwork/geom/geom_helpers.h"

#include <algorithm>
#include <unordered_set>

namespace kerfwork {

using VH = mesh_t::VertexHandle;
using FH = mesh_t::FaceHandle;
using EH = mesh_t::EdgeHandle;
using HH = mesh_t::HalfedgeHandle;

namespace {

std::array<HH, 3> face_halfedges(const mesh_t& mesh, FH f)
{
  const HH h0 = mesh.halfedge_handle(f), h1 = mesh.next_halfedge_handle(h0), h2 = mesh.next_halfedge_handle(h1);
  return {h0, h1, h2};
}

bool borders(const mesh_t& mesh, EH e, FH f)
{
  // A border halfedge has an invalid face handle, which would equal an invalid f; testing f first
  // keeps two missing faces from counting as a match.
  return f.is_valid() && (mesh.face_handle(mesh.halfedge_handle(e, 0)) == f || mesh.face_handle(mesh.halfedge_handle(e, 1)) == f);
}

// The frame on the face's first edge, or on the next one that gives finite
// axes; false when none does (a face of zero area).
bool face_frame(const mesh_t& mesh, FH f, face_tables_t& t)
{
  const vec_t<3> n = to_vec(mesh.calc_face_normal(f));
  for (HH h : face_halfedges(mesh, f)) {
    const vec_t<3> p0 = vertex_point(mesh, mesh.to_vertex_handle(h));
    const vec_t<3> p1 = vertex_point(mesh, mesh.to_vertex_handle(mesh.next_halfedge_handle(h)));
    // An edge of zero length, or a zero normal in the division below, gives axes that are not
    // finite, and the next edge is tried.
    const vec_t<3> e0 = (p1 - p0) / length(p1 - p0);
    const vec_t<3> side = cross(n, e0);
    const vec_t<3> e1 = side / length(side);
    if (is_finite(e0) && is_finite(e1) && length(side) > 0) {
      t.p0 = p0;
      t.e0 = e0;
      t.e1 = e1;
      return true;
    }
  }
  return false;
}

// Works on one face: collect_points must run first, then build. Crossing points take the indices 0
// to n_ - 1 in points, vertices and face_records alike; add_corners then appends the three corners
// as n_ to n_ + 2, without entries in face_records. With 4 crossings, point 5 is therefore a
// corner.
class face_retriangulator {
public:
  face_retriangulator(mesh_t& mesh, FH f, intersections_t& records, const intersection_properties_t& props)
    : mesh_(mesh), f_(f), records_(records), props_(props), halfedges_(face_halfedges(mesh, f))
  {
    t_.face = f;
  }

  // False when the face carries no crossing.
  bool collect_points()
  {
    for (HH h : halfedges_)
      for (int r : mesh_.property(props_.edge_lists, mesh_.edge_handle(h)))
        add_record_point(r, records_[r].edge_vertex);
    for (int r : mesh_.property(props_.face_lists, f_))
      add_record_point(r, records_[r].face_vertex);
    return !t_.points.empty();
  }

  void build(std::vector<face_triangulation_t>& results)
  {
    // The frame is needed from the first point on; points were collected in
    // record order, so map them now.
    if (!face_frame(mesh_, f_, t_))
      throw data_error("retriangulate_face: a face of zero area carries intersections");
    for (std::size_t k = 0; k < t_.points.size(); ++k)
      t_.points[k] = t_.to_frame(records_[t_.face_records[k]].point);
    n_ = int(t_.face_records.size());
    add_corners();
    add_border();
    add_chains();
    auto triangles = constrained_delaunay_nointersection(t_.points, t_.segments, true, {});
    insert_crossing_points(mesh_, records_, props_, t_);
    results.push_back({f_, t_.vertices, std::move(triangles)});
  }

private:
  void add_record_point(int r, VH v)
  {
    t_.record_point[r] = int(t_.points.size());
    t_.vertices.push_back(v);
    // A placeholder that keeps the indices in step until build can map the coordinates.
    t_.points.emplace_back();
    t_.face_records.push_back(r);
  }

  void add_corners()
  {
    for (HH h : halfedges_) {
      const VH v = mesh_.to_vertex_handle(h);
      t_.corner_point[v] = int(t_.points.size());
      t_.vertices.push_back(v);
      t_.points.push_back(t_.to_frame(vertex_point(mesh_, v)));
    }
  }

  void add_border()
  {
    for (HH h : halfedges_) {
      const EH e = mesh_.edge_handle(h);
      std::vector<int> list = mesh_.property(props_.edge_lists, e);
      // The chain starts at the vertex halfedge 0 points to, so t has to grow from that end.
      // Crossings at 0.7 and 0.2 give corner, 0.2, 0.7, corner, which makes three border segments.
      std::stable_sort(list.begin(), list.end(), [&](int a, int b) { return records_[a].t < records_[b].t; });
      std::vector<int> chain = {t_.corner_point.at(mesh_.to_vertex_handle(mesh_.halfedge_handle(e, 0)))};
      for (int r : list)
        chain.push_back(t_.record_point.at(r));
      chain.push_back(t_.corner_point.at(mesh_.to_vertex_handle(mesh_.halfedge_handle(e, 1))));
      for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        t_.segments.emplace_back(chain[i], chain[i + 1]);
        // The lower index goes first, so a border piece has the same key in whichever direction it
        // is walked.
        t_.border.insert(std::minmax(chain[i], chain[i + 1]));
      }
    }
  }

  // The element that continues the chain, -1 for none.
  int next_element(const std::vector<int>& chain)
  {
    const int last = chain.back();
    const int before = chain.size() >= 2 ? chain[chain.size() - 2] : -1;
    // The last element must be a crossing, as corners have no entry in face_records. add_chains
    // ensures this by ending a direction at a corner, after which the reversed chain ends in its
    // seed.
    const int ci = t_.face_records[last];
    const intersection_t& c = records_[ci];
    // Corners that own a record of kind 1 are tried before the crossings. Such a corner continues
    // the chain only if its curve reaches this crossing and the chain did not just come from it.
    for (HH h : halfedges_) {
      const VH v = mesh_.to_vertex_handle(h);
      const int L = mesh_.property(props_.owner, v);
      if (L == -1 || records_[L].kind != 1 || !loop_vertex_reaches(records_, L, ci))
        continue;
      const int corner = t_.corner_point.at(v);
      t_.record_point[L] = corner;
      if (corner != before)
        return corner;
    }
    for (int j = 0; j < n_; ++j) {
      if (j == last || j == before)
        continue;
      const intersection_t& d = records_[t_.face_records[j]];
      // Two crossings are ends of one piece when their edges share a face and pierce the same
      // other face, or when each edge borders the face that the other one pierces.
      const bool same_other_face = d.face == c.face && common_face(mesh_, c.edge, d.edge).is_valid();
      const bool each_crosses_the_other = borders(mesh_, c.edge, d.face) && borders(mesh_, d.edge, c.face);
      if (same_other_face || each_crosses_the_other)
        return j;
    }
    return -1;
  }

  void add_chains()
  {
    std::unordered_set<int> used;
    // Corners never enter `used`, so its size counts crossings alone, and several chains may end
    // at the same corner.
    while (int(used.size()) < n_) {
      int seed = 0;
      while (used.count(seed))
        ++seed;
      std::vector<int> chain = {seed};
      used.insert(seed);
      bool first_direction = true;
      for (;;) {
        const int next = next_element(chain);
        bool direction_ends = false;
        // The curve is closed: repeating the front lets add_pieces join the last element to the
        // first, so 0, 2, 1, 0 gives three pieces.
        if (next == chain.front()) {
          chain.push_back(next);
          break;
        }
        if (next >= n_) {
          chain.push_back(next);
          direction_ends = true;
        } else if (next < 0) {
          direction_ends = true;
        } else {
          chain.push_back(next);
          used.insert(next);
        }
        if (direction_ends) {
          if (!first_direction)
            break;
          first_direction = false;
          // The seed may lie in the middle of a curve, so the chain is turned round and grown from
          // its other end. With 0, 2 stuck at 2, it becomes 2, 0 and may go on to 2, 0, 1.
          std::reverse(chain.begin(), chain.end());
        }
      }
      add_pieces(chain);
    }
  }

  void add_pieces(const std::vector<int>& chain)
  {
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
      const int a = chain[i], b = chain[i + 1];
      t_.segments.emplace_back(a, b);
      t_.curve_pieces.emplace_back(a, b);
      // Records are looked up through the vertices because a corner has no entry in face_records;
      // each vertex joined here must therefore have its owner set already.
      const int ra = mesh_.property(props_.owner, t_.vertices[a]), rb = mesh_.property(props_.owner, t_.vertices[b]);
      t_.connecting_faces.push_back(find_connecting_face(mesh_, records_[ra], records_[rb], f_));
      // Linked both ways, since loop_vertex_reaches follows these links when chains are built,
      // also for faces handled later.
      records_[ra].neighbours.insert(rb);
      records_[rb].neighbours.insert(ra);
    }
  }

  mesh_t& mesh_;
  FH f_;
  intersections_t& records_;
  const intersection_properties_t& props_;
  std::array<HH, 3> halfedges_;
  face_tables_t t_;
  int n_ = 0;
};

// For a loop vertex a and a record b joined inside f.
FH face_with_loop_vertex(const mesh_t& mesh, const intersection_t& a, const intersection_t& b, FH f)
{
  // When b's edge pierces another face, that face is the answer. Otherwise the edge pierces f, and
  // the answer is whichever of its two faces has the loop vertex opposite the edge.
  if (b.face != f)
    return b.face;
  const HH h = mesh.halfedge_handle(b.edge, 0);
  return opposite_vertex(mesh, h) == a.edge_vertex ? mesh.face_handle(h) : mesh.face_handle(mesh.halfedge_handle(b.edge, 1));
}

}  // namespace

// A face without crossings adds nothing to `results`.
void retriangulate_face(mesh_t& mesh, FH f, intersections_t& records, const intersection_properties_t& props,
                        std::vector<face_triangulation_t>& results)
{
  face_retriangulator face(mesh, f, records, props);
  if (face.collect_points())
    face.build(results);
}

// Finds the face other than f that the piece from a to b also lies in, by which faces the two
// edges pierce. Records of kind 1 are handled first, by their vertex.
FH find_connecting_face(const mesh_t& mesh, const intersection_t& a, const intersection_t& b, FH f)
{
  if (a.kind == 1)
    return face_with_loop_vertex(mesh, a, b, f);
  if (b.kind == 1)
    return face_with_loop_vertex(mesh, b, a, f);
  const FH fa = a.face, fb = b.face;
  // One of the two may pierce f itself; the face wanted is the other one.
  if (fa != fb)
    return fa == f ? fb : fa;
  if (fa != f)
    return fa;
  // Both edges pierce f, so the piece runs across a face that they both border.
  for (int side = 0; side < 2; ++side) {
    const FH g = mesh.face_handle(mesh.halfedge_handle(a.edge, side));
    if (borders(mesh, b.edge, g))
      return g;
  }
  throw data_error("find_connecting_face: no connecting face found");
}

FH common_face(const mesh_t& mesh, EH e1, EH e2)
{
  for (int i = 0; i < 2; ++i) {
    const FH g = mesh.face_handle(mesh.halfedge_handle(e1, i));
    if (borders(mesh, e2, g))
      return g;
  }
  return FH();
}

VH opposite_vertex(const mesh_t& mesh, HH h)
{
  if (!mesh.face_handle(h).is_valid())
    return VH();
  // For h from a to b in triangle a, b, c, the next halfedge runs from b to c, so its end is the
  // corner opposite h.
  return mesh.to_vertex_handle(mesh.next_halfedge_handle(h));
}

// Follows the curve from each neighbour of l through records of kind 2. The target is compared
// before the kind is checked, so a target of another kind is still found.
bool loop_vertex_reaches(const intersections_t& records, int l, int target)
{
  for (int n : records[l].neighbours) {
    int prev = l, cur = n;
    // The step limit ends the walk on a closed curve that does not contain the target.
    for (std::size_t steps = 0; cur >= 0 && steps <= records.size(); ++steps) {
      if (cur == target)
        return true;
      if (records[cur].kind != 2)
        break;
      const int next = next_on_curve(records, prev, cur);
      prev = cur;
      cur = next;
    }
  }
  return false;
}

}  // namespace kerfwork
