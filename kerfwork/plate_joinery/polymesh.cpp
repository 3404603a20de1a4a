// Construction of a polygon mesh from indexed polygons, copying, merging and
// the topological edits (collapsing edges, merging coplanar faces, reversing).
#include "kerfwork/plate_joinery/polymesh.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/error.h"
#include "kerfwork/geom/plane.h"

#include <map>

namespace kerfwork {

namespace {

constexpr unsigned polymesh_seed = 683;

// An ordered pair of point indices: one directed edge of the input polygons.
struct index_pair_t {
  int a, b;
  index_pair_t reverse() const { return {b, a}; }
  bool operator<(const index_pair_t& o) const { return a != o.a ? a < o.a : b < o.b; }
};

// Empties a hash set and gives it the starting bucket count back.
template <typename Set>
void reset_set(Set& set)
{
  // Swapping matters because clear() may keep the grown bucket array; iteration order depends on
  // the bucket count, and renumber hands out ids in that order.
  Set fresh(8);
  fresh.max_load_factor(1.0);
  set.swap(fresh);
}

}  // namespace

// The other constructors delegate here. Once this one has finished, the object counts as
// constructed, so an exception in their bodies runs the destructor, which frees the faces and
// edges inserted by then.
polymesh_t::polymesh_t() : faces(8), edges(8), points(8), random(polymesh_seed)
{
  faces.max_load_factor(1.0);
  edges.max_load_factor(1.0);
}

polymesh_t::polymesh_t(const std::vector<vec_t<3>>& input, const std::vector<std::vector<std::vector<int>>>& polygons)
  : polymesh_t()
{
  // Ordered so that the opposites are linked in a fixed order.
  std::map<index_pair_t, edge_t*> edge_map;
  const auto point_at = [&](int i) -> const vec_t<3>& {
    if (i < 0 || static_cast<std::size_t>(i) >= input.size())
      throw data_error("invalid vector<T> subscript");
    return input[i];
  };
  for (const auto& polys : polygons) {
    KERFWORK_ASSERT(polys.size() && polys[0].size());
    face_t* face = new face_t;
    face->id = static_cast<int>(faces.size());
    faces.insert(face);  // owned before anything below can throw
    face->point = point_at(polys[0][0]);
    for (const auto& poly : polys) {
      KERFWORK_ASSERT(poly.size() > 2);
      const std::size_t n = poly.size();
      std::vector<edge_t*> loop;
      for (std::size_t i = 0; i < n; ++i) {
        const int a = poly[i], b = poly[(i + 1) % n];
        // Adds the cross products of a fan of triangles, which sum to twice the area vector of the
        // loops. The square (0,0), (1,0), (1,1), (0,1) contributes 0, 1, 1, 0, giving (0, 0, 2); a
        // clockwise hole subtracts its share.
        face->normal += cross(point_at(a) - face->point, point_at(b) - face->point);
        // A new pair gets a null entry, so a non-null one was already walked in this direction, as
        // when neighbouring polygons are wound inconsistently.
        edge_t*& edge = edge_map[{a, b}];
        KERFWORK_ASSERT(!edge);
        edge = new edge_t;
        edge->id = static_cast<int>(edges.size());
        edge->face = face;
        edges.insert(edge);
        loop.push_back(edge);
      }
      for (std::size_t i = 0; i < n; ++i) {
        loop[i]->next = loop[(i + 1) % n];
        loop[i]->prev = loop[(i + n - 1) % n];
      }
      face->loops.push_back(loop[0]);
    }
    // Points that are not numbers, infinite or so large that their products
    // overflow leave no plane to compute positions from.
    if (!is_finite(face->normal))
      throw data_error("polymesh_t: face normal is not finite");
    face->normal = normalized(face->normal);
  }
  // Waits until all polygons are read, since the reverse of a pair may come from a later one.
  for (auto& [pair, edge] : edge_map) {
    const auto reverse = edge_map.find(pair.reverse());
    KERFWORK_ASSERT_AS(reverse != edge_map.end(), "edge_map.count(edge.first.reverse())==1");
    edge->opposite = reverse->second;
  }
}

polymesh_t::polymesh_t(const polymesh_t& other) : polymesh_t()
{
  copy_from(other, false);
  tag = other.tag;
  random = other.random;
}

polymesh_t::~polymesh_t()
{
  for (face_t* face : faces)
    delete face;
  for (edge_t* edge : edges)
    delete edge;
  purge_deleted();
}

void polymesh_t::copy_from(const polymesh_t& other, bool with_points)
{
  // Copies are made first and rewired second: until its links go through these maps, a copied
  // element still points into the source.
  std::unordered_map<const face_t*, face_t*> face_of;
  std::unordered_map<const edge_t*, edge_t*> edge_of;
  for (const face_t* face : other.faces)
    face_of[face] = new face_t(*face);
  for (const edge_t* edge : other.edges)
    edge_of[edge] = new edge_t(*edge);
  const auto map_edge = [&](edge_t* e) { return e ? edge_of.at(e) : nullptr; };
  for (auto& [old, face] : face_of) {
    for (edge_t*& e : face->loops)
      e = map_edge(e);
  }
  for (auto& [old, edge] : edge_of) {
    edge->face = edge->face ? face_of.at(edge->face) : nullptr;
    edge->opposite = map_edge(edge->opposite);
    edge->next = map_edge(edge->next);
    edge->prev = map_edge(edge->prev);
  }
  // Inserted in the source's order so that iteration repeats.
  for (const face_t* face : other.faces)
    faces.insert(face_of[face]);
  for (const edge_t* edge : other.edges)
    edges.insert(edge_of[edge]);
  if (with_points)
    points = other.points;
}

polymesh_ptr polymesh_t::clone() const
{
  auto copy = std::make_shared<polymesh_t>();
  copy->copy_from(*this, true);
  copy->tag = tag;
  return copy;
}

void polymesh_t::merge(const polymesh_t& mesh)
{
  KERFWORK_ASSERT(!mesh.deleted.size());
  for (face_t* face : mesh.faces)
    KERFWORK_ASSERT(!faces.count(face));
  for (edge_t* edge : mesh.edges)
    KERFWORK_ASSERT(!edges.count(edge));
  polymesh_t copy(mesh);
  copy.renumber(static_cast<int>(faces.size()), static_cast<int>(edges.size()));
  clear_points();
  for (face_t* face : copy.faces)
    faces.insert(face);
  for (edge_t* edge : copy.edges)
    edges.insert(edge);
  // The elements now belong to this mesh; emptying the copy's sets keeps its destructor from
  // freeing them.
  copy.faces.clear();
  copy.edges.clear();
}

void polymesh_t::renumber(int first_face_id, int first_edge_id)
{
  clear_points();
  // Both sets are listed and emptied before an id changes: the hash reads the id, and changing it
  // inside the set would leave the element in the wrong bucket.
  std::vector<face_t*> face_list(faces.begin(), faces.end());
  std::vector<edge_t*> edge_list(edges.begin(), edges.end());
  reset_set(faces);
  reset_set(edges);
  for (face_t* face : face_list) {
    face->id = first_face_id++;
    faces.insert(face);
  }
  for (edge_t* edge : edge_list) {
    edge->id = first_edge_id++;
    edges.insert(edge);
  }
}

void polymesh_t::clear_points() { reset_set(points); }

const polymesh_t::point_map_t& polymesh_t::compute_points()
{
  if (!points.empty())
    return points;
  // Joining each edge with the next edge of its opposite links all edges that leave the same
  // vertex. A cube's 24 directed edges fall into 8 classes of three.
  disjoint_sets_t sets;
  for (edge_t* e : edges)
    sets.join(e->id, e->opposite->next->id);
  std::unordered_map<int, std::vector<plane_t>> info;
  std::vector<int> order;  // vertex ids in first-seen order, for a repeatable cache
  for (edge_t* e : edges) {
    e->vertex = static_cast<int>(sets.find(e->id));
    auto& planes = info[e->vertex];
    if (planes.empty())
      order.push_back(e->vertex);
    planes.push_back({e->face->point, e->face->normal});
  }
  clear_points();
  for (int v : order) {
    const auto& planes = info[v];
    KERFWORK_ASSERT_AS(planes.size() >= 3, "info.second.size() >= 3");
    points[v] = least_squares_point(planes, 1e-10);
  }
  return points;
}

// Removes one side only, so the caller must also collapse the opposite. In a triangle e, c, d,
// removing e leaves c and d following each other; the face then vanishes and the edges across c
// and d become each other's opposites.
void polymesh_t::collapse_halfedge(edge_t* e)
{
  face_t* face = e->face;
  edges.erase(e);
  deleted.insert(e);
  e->prev->next = e->next;
  e->next->prev = e->prev;
  for (edge_t*& entry : face->loops) {
    if (entry == e) {
      entry = e->next;
      break;
    }
  }
  for (edge_t* c : face->loops) {
    edge_t* d = c->next;
    KERFWORK_ASSERT_AS(c != d, "edge0 != edge1");
    if (d->next != c)
      continue;
    if (face->loops.size() > 1)
      throw data_error("polymesh_t: Trying to collapse a face with holes");
    faces.erase(face);
    edges.erase(c);
    edges.erase(d);
    deleted.insert(face);
    deleted.insert(c);
    deleted.insert(d);
    c->opposite->opposite = d->opposite;
    d->opposite->opposite = c->opposite;
    break;
  }
}

// Needs a filled cache, as points[] would insert a missing vertex. Both vertex numbers get the
// midpoint because the edges around them keep their old `vertex`: (0,0,0) and (2,0,0) both become
// (1,0,0).
void polymesh_t::collapse_edge(edge_t* edge)
{
  const vec_t<3> p = points[edge->vertex];
  const vec_t<3> q = points[edge->next->vertex];
  points[edge->vertex] = points[edge->next->vertex] = (p + q) / 2.0;
  edge_t* opposite = edge->opposite;
  collapse_halfedge(edge);
  collapse_halfedge(opposite);
}

int polymesh_t::collapse_short_edges(double length)
{
  compute_points();
  int count = 0;
  // Passes repeat because moving vertices to midpoints can shorten other edges.
  for (bool changed = true; changed;) {
    changed = false;
    const std::vector<edge_t*> snapshot(edges.begin(), edges.end());
    for (edge_t* e : snapshot) {
      // The snapshot still names edges removed by earlier contractions; they stay allocated until
      // the purge, so this lookup works.
      if (deleted.count(e))
        continue;
      if (length_squared(points[e->vertex] - points[e->next->vertex]) <= length * length) {
        collapse_edge(e);
        ++count;
        changed = true;
      }
    }
  }
  // This also drops the midpoints, which served only for measuring: the next compute_points takes
  // positions from the planes of the remaining faces.
  purge_deleted();
  return count;
}

int polymesh_t::merge_coplanar_faces(double tolerance)
{
  int count = 0;
  const std::vector<edge_t*> snapshot(edges.begin(), edges.end());
  for (edge_t* d : snapshot) {
    edge_t* e = d->opposite;
    // Each undirected edge once: through the directed edge of smaller id.
    if (deleted.count(d) || e->id < d->id || (e->id == d->id && e < d))
      continue;
    face_t* a = d->face;
    face_t* b = e->face;
    // An edge inside one face (left by an earlier join) is no join candidate.
    if (a == b)
      continue;
    // Written as a negated less-than so that a NaN difference joins nothing. The normals are
    // normalized here because a->normal holds a running sum after earlier joins.
    if (!(length_squared(normalized(a->normal) - normalized(b->normal)) < tolerance * tolerance))
      continue;
    ++count;
    // Splice the two loops into one across the removed pair.
    edge_t *dp = d->prev, *dn = d->next, *ep = e->prev, *en = e->next;
    dp->next = en;
    en->prev = dp;
    ep->next = dn;
    dn->prev = ep;
    // Loop entries must name surviving edges.
    for (edge_t*& entry : a->loops)
      if (entry == d)
        entry = d->next;
    for (edge_t*& entry : b->loops)
      if (entry == e)
        entry = e->next;
    for (edge_t* u : b->loops) {
      bool touches_a = false;
      edge_t* x = u;
      do {
        // Tested before x->face is overwritten. A loop that already holds an edge of a is the
        // spliced one, which a->loops names already; b's other loops are appended as further loops
        // of a.
        touches_a = touches_a || x->face == a;
        x->face = a;
        x = x->next;
      } while (x != u);
      if (!touches_a)
        a->loops.push_back(u);
    }
    // Unit normals add up with equal weight for each face joined so far; unit length returns only
    // after the loop.
    a->normal += b->normal;
    faces.erase(b);
    edges.erase(d);
    edges.erase(e);
    deleted.insert(b);
    deleted.insert(d);
    deleted.insert(e);
  }
  for (face_t* face : faces)
    face->normal = normalized(face->normal);
  purge_deleted();
  return count;
}

void polymesh_t::deleted_set_t::free_all()
{
  // These sets hash the pointer rather than the id, so emptying them afterwards reads no freed
  // element.
  for (face_t* face : faces_)
    delete face;
  for (edge_t* edge : edges_)
    delete edge;
  reset_set(faces_);
  reset_set(edges_);
}

void polymesh_t::purge_deleted()
{
  deleted.free_all();
  clear_points();
}

void polymesh_t::reverse_orientation()
{
  // Swapping next and prev makes each edge run from its former end to its former start, so the
  // cached `vertex` numbers no longer hold. The opposites stay paired.
  clear_points();
  for (face_t* face : faces)
    face->normal = -face->normal;
  for (edge_t* edge : edges)
    std::swap(edge->next, edge->prev);
}

}  // namespace kerfwork
