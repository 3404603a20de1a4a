// Turning the crossings that a face's triangulation found into vertices and
// kind-2 records, and merging the records of one crossing.

#include "kerfwork/intersect/crossing_points.h"

#include "kerfwork/intersect/face_tables.h"

#include <unordered_set>

namespace kerfwork {

namespace {

// Links are symmetric: both records change together. A negative index stands for no record, and
// the call then changes nothing.
void link(intersections_t& records, int a, int b)
{
  if (a < 0 || b < 0)
    return;
  records[a].neighbours.insert(b);
  records[b].neighbours.insert(a);
}

void unlink(intersections_t& records, int a, int b)
{
  if (a < 0 || b < 0)
    return;
  records[a].neighbours.erase(b);
  records[b].neighbours.erase(a);
}

// Local indices number the face's points and vertices; record indices number `records_`. New
// points must have their vertices and records before record_of can take them. All crossings are
// linked and paired before the first merge, because curve_end may walk through several of them and
// because a merge renumbers records without updating `t_.record_point`, which the pairing reads.
class crossing_inserter {
public:
  crossing_inserter(mesh_t& mesh, intersections_t& records, const intersection_properties_t& props, face_tables_t& t)
    : mesh_(mesh), records_(records), props_(props), t_(t), first_new_(int(t.vertices.size()))
  {
  }

  void run()
  {
    add_new_points();
    for (const vec_t<2, int>& s : t_.segments)
      segment_set_.insert(std::minmax(s[0], s[1]));
    unlink_split_pieces();
    for (int k = first_new_; k < int(t_.points.size()); ++k)
      link_and_pair(k);
    link_remaining_pieces();
    for (int k = first_new_; k < int(t_.points.size()); ++k)
      collect_faces_and_merge(k);
  }

private:
  // Read afresh from the vertex property at each call, so the index stays right after a merge has
  // moved records.
  int record_of(int local) const { return mesh_.property(props_.owner, t_.vertices[local]); }

  // Brings `t_.vertices` up to the length of `t_.points`. With 5 vertices, 7 points and 10
  // records, points 5 and 6 get records 10 and 11.
  void add_new_points()
  {
    for (int k = first_new_; k < int(t_.points.size()); ++k) {
      const vec_t<3> P = t_.from_frame(t_.points[k]);
      const mesh_t::VertexHandle v = mesh_.add_vertex(to_point(P));
      t_.vertices.push_back(v);
      mesh_.property(props_.type, v) = Intersection;
      intersection_t record;
      record.kind = 2;
      record.point = P;
      record.vertices = {v};
      const int index = int(records_.size());
      records_.push_back(std::move(record));
      mesh_.property(props_.owner, v) = index;
      t_.record_point[index] = k;
    }
  }

  // A piece 0-1 crossed at point 6 is now the segments 0-6 and 6-1. The pair (0, 1) is missing
  // from the set, so the direct link goes; link_and_pair makes the new ones.
  void unlink_split_pieces()
  {
    for (const auto& [a, b] : t_.curve_pieces)
      if (!segment_set_.count(std::minmax(a, b)))
        unlink(records_, record_of(a), record_of(b));
  }

  void link_and_pair(int k)
  {
    const int R = record_of(k);
    for (const vec_t<2, int>& s : t_.segments)
      if (s[0] == k || s[1] == k)
        link(records_, R, record_of(s[0] == k ? s[1] : s[0]));
    intersection_t& r = records_[R];
    // at() throws for a record without a point in this face, so a new crossing may only have
    // neighbours from this face here.
    const auto local = [&](int record) { return t_.points[t_.record_point.at(record)]; };
    for (int X : r.neighbours) {
      if (r.through.count(X))
        continue;
      const vec_t<2> out = normalized(local(X) - local(R));
      int best = -1;
      double best_score = 0;
      for (int Y : r.neighbours) {
        if (Y == X || r.through.count(Y))
          continue;
        // Cosine of the turn from Y through R to X: 1 is straight on, 0 a right angle. With R at
        // (0,0) and X at (1,0), Y at (-1,-1) scores about 0.71 and Y at (0,-1) scores 0, which the
        // strict test rejects.
        const double score = dot(normalized(local(R) - local(Y)), out);
        if (score > best_score) {
          best = Y;
          best_score = score;
        }
      }
      // The -1 is stored too, which marks X as settled. The score is the same from either end, so
      // no later branch loses a partner by this.
      r.through[X] = best;
      if (best >= 0)
        r.through[best] = X;
    }
  }

  void link_remaining_pieces()
  {
    for (const vec_t<2, int>& s : t_.segments) {
      if (t_.border.count(std::minmax(s[0], s[1])))
        continue;
      const int ra = record_of(s[0]), rb = record_of(s[1]);
      if (ra >= 0 && rb >= 0 && !records_[ra].neighbours.count(rb))
        link(records_, ra, rb);
    }
  }

  // The first record that is not a crossing, walking from R through x.
  int curve_end(int R, int x) const
  {
    int prev = R, cur = x;
    // The step bound ends the walk on a closed loop of crossings; a branch that stops gives a
    // negative result.
    for (std::size_t steps = 0; cur >= 0 && records_[cur].kind == 2 && steps <= records_.size(); ++steps) {
      const int next = next_on_curve(records_, prev, cur);
      prev = cur;
      cur = next;
    }
    return cur;
  }

  // Faces identify a crossing: if its curves carry faces 7 and 9 in face 3, the set is {3, 7, 9},
  // and face 7 with curves of 3 and 9 gives the same.
  void collect_faces_and_merge(int k)
  {
    const int R = record_of(k);
    std::set<mesh_t::FaceHandle> faces = records_[R].faces;
    for (int X : records_[R].neighbours) {
      const auto q = records_[R].through.find(X);
      const int A = curve_end(R, X), B = q == records_[R].through.end() ? -1 : curve_end(R, q->second);
      for (std::size_t i = 0; i < t_.curve_pieces.size(); ++i) {
        const int ea = record_of(t_.curve_pieces[i].first), eb = record_of(t_.curve_pieces[i].second);
        if ((ea == A && eb == B) || (ea == B && eb == A))
          faces.insert(t_.connecting_faces[i]);
      }
    }
    faces.insert(t_.face);
    records_[R].faces = faces;
    for (int J = 0; J < int(records_.size()); ++J)
      if (J != R && records_[J].kind == 2 && records_[J].faces == faces) {
        // The other record is kept and R disappears, so the loop must stop: R and the last index
        // are no longer valid.
        merge_intersections(mesh_, records_, J, R);
        break;
      }
  }

  mesh_t& mesh_;
  intersections_t& records_;
  const intersection_properties_t& props_;
  face_tables_t& t_;
  int first_new_;
  std::unordered_set<std::pair<int, int>, pair_hash> segment_set_;
};

void rename_in_list(std::vector<int>& list, int from, int to)
{
  for (int& r : list)
    if (r == from)
      r = to;
}

}  // namespace

// Merges may move records, so record indices held from before the call can be out of date.
void insert_crossing_points(mesh_t& mesh, intersections_t& records, const intersection_properties_t& props,
                            face_tables_t& tables)
{
  crossing_inserter(mesh, records, props, tables).run();
}

void rename_intersection(mesh_t& mesh, intersections_t& records, int from, int to)
{
  if (from == to)
    return;
  OpenMesh::VPropHandleT<int> owner;
  if (mesh.get_property_handle(owner, intersection_property))
    for (mesh_t::VertexHandle v : mesh.all_vertices())
      if (mesh.property(owner, v) == from)
        mesh.property(owner, v) = to;
  OpenMesh::FPropHandleT<std::vector<int>> face_lists;
  if (mesh.get_property_handle(face_lists, intersections_property))
    for (mesh_t::FaceHandle f : mesh.all_faces())
      rename_in_list(mesh.property(face_lists, f), from, to);
  OpenMesh::EPropHandleT<std::vector<int>> edge_lists;
  if (mesh.get_property_handle(edge_lists, intersections_property))
    for (mesh_t::EdgeHandle e : mesh.all_edges())
      rename_in_list(mesh.property(edge_lists, e), from, to);
  // Neighbours are a set, so `from` and `to` become one entry. Map keys cannot be changed in
  // place, hence the rebuilt `through`.
  for (intersection_t& r : records) {
    if (r.neighbours.erase(from))
      r.neighbours.insert(to);
    std::unordered_map<int, int> through(8);
    through.max_load_factor(1.0f);
    for (const auto& [key, value] : r.through)
      through[key == from ? to : key] = value == from ? to : value;
    r.through = std::move(through);
  }
}

// `keep` and `gone` must differ. If `keep` is the last record, it ends up at index `gone`.
void merge_intersections(mesh_t& mesh, intersections_t& records, int keep, int gone)
{
  intersection_t& k = records[keep];
  const intersection_t& g = records[gone];
  k.neighbours.insert(g.neighbours.begin(), g.neighbours.end());
  for (const auto& [key, value] : g.through)
    k.through.emplace(key, value);
  k.vertices.insert(k.vertices.end(), g.vertices.begin(), g.vertices.end());
  // Must precede the move below, or references to the old and the new record in slot `gone` could
  // not be told apart.
  rename_intersection(mesh, records, gone, keep);
  const int last = int(records.size()) - 1;
  if (gone != last) {
    // With 12 records and `gone` 4, record 11 is copied to slot 4 and references to 11 become 4.
    records[gone] = records[last];
    rename_intersection(mesh, records, last, gone);
  }
  records.pop_back();
}

}  // namespace kerfwork
