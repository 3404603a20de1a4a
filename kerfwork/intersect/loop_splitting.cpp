/*
 * Finds which parts of a mesh lie behind one another along the intersection curves, and selects
 * faces by it. For a single loop, label_loop_sides floods the faces into regions, mark_inner_sides
 * marks the regions found only behind the other surface, and delete_marked_faces removes them;
 * they must run in that order, since each reads a mesh property the one before has filled. For
 * patches, crossing_depths turns the same side test into depths, from which
 * keep_largest_volume_depth picks one depth per cluster. combine_meshes puts two meshes into one
 * and hands it to resolve_intersections.
 */
#include "kerfwork/intersect/loop_splitting.h"

#include "kerfwork/base/error.h"
#include "kerfwork/geom/geom_helpers.h"
#include "kerfwork/intersect/resolve_intersections.h"
#include "kerfwork/mesh/mesh_measures.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

namespace kerfwork {

using VH = mesh_t::VertexHandle;
using FH = mesh_t::FaceHandle;
using HH = mesh_t::HalfedgeHandle;

namespace {

bool live(const mesh_t& mesh, FH f) { return !mesh.status(f).deleted() && !mesh.status(f).hidden(); }

OpenMesh::VPropHandleT<int> owner_property(const mesh_t& mesh)
{
  OpenMesh::VPropHandleT<int> owner;
  if (!mesh.get_property_handle(owner, intersection_property))
    throw data_error("the mesh has no property \"intersection\"");
  return owner;
}

std::string side_name(int n) { return "side_" + std::to_string(n); }

// Having both ends on loop n is not enough, since a mesh edge can join two points of the curve
// that do not follow each other; the records must be neighbours too. The -1 tests come first
// because they guard the indexing.
bool on_loop(const mesh_t& mesh, const intersections_t& records, OpenMesh::VPropHandleT<int> owner, HH h, int n)
{
  const int a = mesh.property(owner, mesh.to_vertex_handle(mesh.opposite_halfedge_handle(h)));
  const int b = mesh.property(owner, mesh.to_vertex_handle(h));
  return a != -1 && b != -1 && records[a].loops.count(n) && records[b].loops.count(n) &&
         records[a].neighbours.count(b);
}

// The first outgoing halfedge of v, not deleted, that points into `targets`,
// walking from v's own halfedge to next(opposite(h)).
template <typename Accept>
void walk_outgoing(const mesh_t& mesh, VH v, Accept&& accept)
{
  const HH start = mesh.halfedge_handle(v);
  if (!start.is_valid())
    return;
  HH h = start;
  // The guard ends the walk when the links never lead back to the start. Deleted edges are not
  // offered to accept, but the walk still goes on through them.
  std::size_t guard = 0;
  do {
    if (!mesh.status(mesh.edge_handle(h)).deleted() && accept(h))
      return;
    h = mesh.next_halfedge_handle(mesh.opposite_halfedge_handle(h));
  } while (h != start && ++guard <= mesh.n_halfedges());
}

// An invalid a or b matches nothing, so a record with an unset vertex can be passed as it is. The
// result is invalid when v has no edge to either.
HH first_outgoing_to(const mesh_t& mesh, VH v, VH a, VH b)
{
  HH found;
  walk_outgoing(mesh, v, [&](HH h) {
    const VH to = mesh.to_vertex_handle(h);
    if ((a.is_valid() && to == a) || (b.is_valid() && to == b)) {
      found = h;
      return true;
    }
    return false;
  });
  return found;
}

// Taken from the present corner positions, so stored face normals need not be up to date. Its
// direction follows the corner order of the face.
vec_t<3> corner_normal(const mesh_t& mesh, FH f)
{
  const triangle_t t = face_triangle(mesh, f);
  return normalized(cross(t[1] - t[0], t[2] - t[0]));
}

// side_test reads the faces on both sides of an edge, so a boundary edge has to be rejected before
// it gets there.
bool usable(const mesh_t& mesh, HH h)
{
  return h.is_valid() && mesh.face_handle(h).is_valid() && mesh.face_handle(mesh.opposite_halfedge_handle(h)).is_valid();
}

// (face of E, face across E, face of H, face across H): behind the other
// surface at P.
std::array<bool, 4> side_test(const mesh_t& mesh, const vec_t<3>& P, HH E, HH H)
{
  const vec_t<3> nE = corner_normal(mesh, mesh.face_handle(E)), nH = corner_normal(mesh, mesh.face_handle(H));
  // Looks at the corner of h's face opposite h. With P at the origin and n = (0, 0, 1), a corner
  // at (1, 0, -2) gives -2 and is behind; a corner exactly in the plane gives 0 and counts as in
  // front.
  const auto behind = [&](HH h, const vec_t<3>& n) {
    const VH c = mesh.to_vertex_handle(mesh.next_halfedge_handle(h));
    return dot(vertex_point(mesh, c) - P, n) < 0;
  };
  return {behind(E, nH), behind(mesh.opposite_halfedge_handle(E), nH), behind(H, nE),
          behind(mesh.opposite_halfedge_handle(H), nE)};
}

// The sign is dropped because keep_largest_volume_depth negates the number of faces it does not
// choose: 3 and -3 both lead to patches[2]. Zero and numbers beyond the list throw.
patch_t& patch_of(const mesh_t& mesh, OpenMesh::FPropHandleT<int> patch, std::vector<patch_t>& patches, FH f)
{
  const int p = std::abs(mesh.property(patch, f));
  if (p < 1 || std::size_t(p) > patches.size())
    throw data_error("a face names no patch");
  return patches[p - 1];
}

}  // namespace

// Flood fill that does not step over an edge of loop n. Regions are numbered from 0 in the order
// of their first face, and the count is returned. A curve that does not cut the surface apart
// leaves both of its sides in one region.
int label_loop_sides(mesh_t& mesh, const intersections_t& records, int n)
{
  const auto owner = owner_property(mesh);
  const auto side = get_or_add_property<OpenMesh::FPropHandleT<int>>(mesh, side_name(n).c_str());
  for (FH f : mesh.faces())
    mesh.property(side, f) = -1;
  int region = 0;
  for (FH seed : mesh.faces()) {
    if (mesh.property(side, seed) != -1)
      continue;
    // A waiting face is held once however many neighbours reach it, and it gets its number when it
    // is taken out. The order of taking out does not affect the regions.
    std::unordered_set<FH> work(8);
    work.max_load_factor(1.0f);
    work.insert(seed);
    while (!work.empty()) {
      const FH g = *work.begin();
      work.erase(work.begin());
      mesh.property(side, g) = region;
      for (HH h : mesh.fh_range(g)) {
        const FH f = mesh.opposite_face_handle(h);
        if (f.is_valid() && live(mesh, f) && mesh.property(side, f) == -1 && !on_loop(mesh, records, owner, h, n))
          work.insert(f);
      }
    }
    ++region;
  }
  return region;
}

// Each usable curve edge votes on the regions beside it, and only regions with votes for behind
// and none for in front are marked. If 1 and 2 were seen behind and 2 and 3 in front, the result
// is region 1 alone. The order of the returned regions is unspecified.
std::vector<int> mark_inner_sides(mesh_t& mesh, const intersections_t& records, int n)
{
  OpenMesh::FPropHandleT<int> side;
  if (!mesh.get_property_handle(side, side_name(n)))
    throw data_error("mark_inner_sides: the sides of loop " + std::to_string(n) + " are not labelled");
  std::unordered_set<int> behind, in_front;
  for (const intersection_t& A : records) {
    if (A.kind != 0 || !A.loops.count(n))
      continue;
    for (int m : A.neighbours) {
      const intersection_t& M = records[m];
      const HH E = first_outgoing_to(mesh, A.edge_vertex, M.edge_vertex, M.face_vertex);
      if (!E.is_valid())
        continue;
      const HH H = first_outgoing_to(mesh, A.face_vertex, M.edge_vertex, M.face_vertex);
      if (!H.is_valid() || !usable(mesh, E) || !usable(mesh, H))
        continue;
      const auto b = side_test(mesh, A.point, E, H);
      const auto sort_sides = [&](HH h, bool first, bool second) {
        // When both faces lie on the same side, the surface does not pass through the other one
        // here, so the edge says nothing about inside and outside.
        if (first == second)
          return;
        (first ? behind : in_front).insert(mesh.property(side, mesh.face_handle(h)));
        (second ? behind : in_front).insert(mesh.property(side, mesh.opposite_face_handle(h)));
      };
      sort_sides(E, b[0], b[1]);
      sort_sides(H, b[2], b[3]);
    }
  }
  std::vector<int> regions;
  for (int r : behind)
    if (!in_front.count(r))
      regions.push_back(r);
  // Marks are only ever set here, so calls for several loops add up until the faces are deleted.
  const auto marked = get_or_add_property<OpenMesh::FPropHandleT<bool>>(mesh, to_be_deleted_property);
  const std::unordered_set<int> doomed(regions.begin(), regions.end());
  for (FH f : mesh.all_faces())
    if (doomed.count(mesh.property(side, f)))
      mesh.property(marked, f) = true;
  return regions;
}

int delete_marked_faces(mesh_t& mesh)
{
  OpenMesh::FPropHandleT<bool> marked;
  if (!mesh.get_property_handle(marked, to_be_deleted_property))
    throw data_error("delete_marked_faces: no face is marked");
  int count = 0;
  for (FH f : mesh.faces())
    if (mesh.property(marked, f)) {
      mesh.delete_face(f, true);
      ++count;
    }
  // Collecting may renumber the elements, so handles kept from before, including those in the
  // intersection records, must not be used afterwards.
  mesh.garbage_collection();
  return count;
}

// Gives one pair per neighbour, in the set's order, even when nothing was found; a loop vertex
// gives an empty list. Callers have to check both halfedges before using them.
std::vector<halfedge_pair_t> curve_edges(const mesh_t& mesh, const intersections_t& records, int i)
{
  const intersection_t& r = records[i];
  std::vector<halfedge_pair_t> pairs;
  if (r.kind == 1)
    return pairs;
  const std::vector<VH> own = r.kind == 0 ? std::vector<VH>{r.edge_vertex, r.face_vertex} : r.vertices;
  for (int m : r.neighbours) {
    const intersection_t& M = records[m];
    std::vector<VH> targets;
    if (M.kind == 0)
      targets = {M.edge_vertex, M.face_vertex};
    else if (M.kind == 1)
      targets = {M.edge_vertex};
    else
      targets = M.vertices;
    halfedge_pair_t pair;
    for (VH v : own) {
      HH found;
      walk_outgoing(mesh, v, [&](HH h) {
        if (std::find(targets.begin(), targets.end(), mesh.to_vertex_handle(h)) == targets.end())
          return false;
        found = h;
        return true;
      });
      if (!found.is_valid())
        continue;
      // Filled in the order of discovery: if the edge vertex has no matching edge, the one from
      // the face vertex becomes first and second stays invalid.
      if (!pair.first.is_valid())
        pair.first = found;
      else if (!pair.second.is_valid())
        pair.second = found;
    }
    pairs.push_back(pair);
  }
  return pairs;
}

int crossing_depths(mesh_t& mesh, const intersections_t& records, const std::vector<intersection_loop_t>& loops,
                    std::vector<patch_t>& patches)
{
  OpenMesh::FPropHandleT<int> patch;
  if (!mesh.get_property_handle(patch, patch_property))
    throw data_error("crossing_depths: the mesh has no property \"patch\"");
  std::map<std::pair<int, int>, double> graph;  // (outer, inner) -> length
  for (int i = 0; i < int(records.size()); ++i)
    for (const auto& [E, H] : curve_edges(mesh, records, i)) {
      if (!usable(mesh, E) || !usable(mesh, H))
        continue;
      const double len = (mesh.point(mesh.to_vertex_handle(E)) - mesh.point(mesh.from_vertex_handle(E))).norm();
      auto b = side_test(mesh, records[i].point, E, H);
      const int c = edge_curve(mesh, records, mesh.to_vertex_handle(E), mesh.from_vertex_handle(E));
      // On a curve flagged as inverted, behind and in front change places for all four faces
      // before anything is added up.
      if (c >= 0 && std::size_t(c) < loops.size() && loops[c].inverted)
        for (bool& x : b)
          x = !x;
      // The patch that is behind is the inner one: if h's face is in patch 2 and behind, with
      // patch 3 across, the length goes to (3, 2). The patches' own lengths grow only where the
      // two sides differ.
      const auto account = [&](HH h, bool here, bool across) {
        const FH f = mesh.face_handle(h), g = mesh.opposite_face_handle(h);
        patch_t& pf = patch_of(mesh, patch, patches, f);
        patch_t& pg = patch_of(mesh, patch, patches, g);
        if (here)
          graph[{pg.id, pf.id}] += len;
        else
          graph[{pf.id, pg.id}] += len;
        if (here != across) {
          (here ? pf.behind_length : pf.front_length) += len;
          (across ? pg.behind_length : pg.front_length) += len;
        }
      };
      account(E, b[0], b[1]);
      account(H, b[2], b[3]);
    }
  for (patch_t& p : patches)
    p.depth = 0;
  int result = 0;
  // Relies on the patch with number id standing at patches[id - 1], the same rule patch_of
  // follows.
  const auto depth_of = [&](int id) -> int& { return patches[id - 1].depth; };
  for (std::size_t pass = 0;; ++pass) {
    bool changed = false;
    for (const auto& [edge, len] : graph) {
      const int want = depth_of(edge.first) + 1;
      if (depth_of(edge.second) != want) {
        depth_of(edge.second) = want;
        result = std::max(result, want);
        changed = true;
      }
    }
    if (!changed)
      return result;
    if (pass + 1 >= patches.size())
      throw data_error("crossing_depths: the patches lie behind one another in a cycle; no depths");
  }
}

void keep_largest_volume_depth(mesh_t& mesh, const intersections_t& records,
                               const std::vector<intersection_loop_t>& loops, std::vector<patch_t>& patches)
{
  const int maximum = crossing_depths(mesh, records, loops, patches);
  OpenMesh::FPropHandleT<int> patch;
  // The result needs no check, because crossing_depths has already thrown if the property is
  // missing.
  mesh.get_property_handle(patch, patch_property);

  // Patches belong to one cluster when shared curves link them, directly or through others. The
  // scan restarts after each addition because new curves can reach a patch passed over before:
  // with curves {0}, {1} and {0, 1}, the third patch joins the first and then brings in the
  // second.
  std::vector<int> cluster_of(patches.size(), -1);
  int clusters = 0;
  for (std::size_t seed = 0; seed < patches.size(); ++seed) {
    if (cluster_of[seed] != -1)
      continue;
    cluster_of[seed] = clusters;
    std::set<int> curves = patches[seed].curves;
    for (bool moved = true; moved;) {
      moved = false;
      for (std::size_t p = 0; p < patches.size() && !moved; ++p) {
        if (cluster_of[p] != -1)
          continue;
        for (int c : patches[p].curves)
          if (curves.count(c)) {
            cluster_of[p] = clusters;
            curves.insert(patches[p].curves.begin(), patches[p].curves.end());
            moved = true;
            break;
          }
      }
    }
    ++clusters;
  }

  for (int cluster = 0; cluster < clusters; ++cluster) {
    int chosen = 0;
    double best = 0;
    for (int t = 0; t <= maximum; ++t) {
      face_list_t faces;
      for (FH f : mesh.faces()) {
        const patch_t& p = patch_of(mesh, patch, patches, f);
        if (cluster_of[p.id - 1] == cluster && p.depth == t)
          faces.push_back(f);
      }
      const double v = std::abs(measure_volume(mesh, faces));
      // The strict comparison lets the lowest depth win a tie: volumes 2, 5, 5 choose depth 1. If
      // every volume is zero, depth 0 stays chosen.
      if (v > best) {
        best = v;
        chosen = t;
      }
    }
    for (FH f : mesh.faces()) {
      const patch_t& p = patch_of(mesh, patch, patches, f);
      if (cluster_of[p.id - 1] != cluster)
        continue;
      // The absolute value is taken first so that a repeated call starts from the plain patch
      // number. A face of patch 3 at another depth than the chosen one ends up as -3.
      const int value = std::abs(mesh.property(patch, f));
      mesh.property(patch, f) = p.depth == chosen ? value : -value;
    }
  }
}

mesh_t combine_meshes(const mesh_t& a, const mesh_t& b, int keep)
{
  mesh_t result = a;
  // b's vertices are added where its faces first reach them.
  std::vector<VH> copied(b.n_vertices());
  for (FH f : b.faces()) {
    std::array<VH, 3> v;
    int k = 0;
    for (HH h : b.fh_range(f)) {
      const VH source = b.to_vertex_handle(h);
      VH& copy = copied[source.idx()];
      if (!copy.is_valid())
        copy = result.add_vertex(b.point(source));
      v[k++] = copy;
    }
    result.add_face(v[0], v[1], v[2]);
  }
  // Runs once all of b is in place, because crossings between the two surfaces exist only in the
  // joined mesh; a and b stay unchanged.
  resolve_intersections(result, keep, false);
  return result;
}

}  // namespace kerfwork
