#pragma once
// Moving the vertices of a closed mesh by tiny reproducible random steps
// until it is in general position with respect to a tolerance a: no two
// edges without a common vertex closer than a, no vertex closer than a to a
// face that does not contain it, and no edge crossing two faces that share no
// edge at points closer than a along it. Near-coincident crossings, which the
// crossing search could not tell apart, are so prevented.
//
// perturb_degeneracies(mesh, a, b): every step is a draw from [a, b) of an
// MT19937 seeded 5489 afresh per call (one 32-bit output per draw), so the
// same mesh is always moved the same way; a mesh already in general position
// is not touched. Three tests (edge/edge, vertex/face, close crossings) run
// over point, segment and triangle trees that are updated in place after
// each correction. Each test is first run on every element at once on all
// cores (parallel_for.h); the sweeps then only re-test what failed or what a
// correction moved near, so the moves are those of a single-threaded sweep.
// The first verdicts of a round (before anything moves) come from one query
// per face of the triangle tree and the tests between the faces it returns
// (proximity_verdicts, by face pairs); the point and segment trees are built
// only when some element fails.
// A close pair of crossings near a shared corner may cut
// that corner off its faces (split_corner), which adds vertices and faces and
// starts the whole search again. Throws data_error when the corrections
// exceed `max_corrections` (by default generous: 1000 + 100 per element, so a
// degenerate scan cannot keep the shell busy for ever), or when a cut-off
// corner face cannot be found again.
//
// The steps are public for the tests and the later stages.

#include "kerfwork/geom/geom_helpers.h"
#include "kerfwork/intersect/intersection.h"
#include "kerfwork/mesh/mesh.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace kerfwork {

void perturb_degeneracies(mesh_t& mesh, double a, double b);
void perturb_degeneracies(mesh_t& mesh, double a, double b, std::size_t max_corrections);

// The same (default bound), and when no correction was made since the last
// corner split or the start, so that the last sweep searched the geometry it
// leaves on trees built for it, sets `crossings` to what
// edge_face_intersections(mesh) returns for that mesh, records in the same
// order with the same bits, without searching again, and returns true.
// Otherwise returns false and leaves `crossings` empty.
bool perturb_degeneracies(mesh_t& mesh, double a, double b, intersections_t& crossings);

// The verdicts of the three tests on the mesh as it stands, which is not
// changed: per edge whether no edge without a common vertex comes closer
// than a (`edges_apart`), per face whether no vertex off it does
// (`vertices_off_faces`), per edge whether no two of its crossings lie closer
// than a (`crossings_apart`), 1 for a pass and 0 for a failure or a deleted
// element; and the crossings, as edge_face_intersections lists them. With
// `by_face_pairs` the tests run between the faces whose boxes come within a
// of each other, one triangle-tree query per face, each element tested
// against the edges and vertices of its face's neighbours; otherwise each
// element queries a tree of its own kind. Both give the same verdicts and
// records, bit for bit. `by_face_pairs` in the result says whether the face
// pairs were used: not when some live edge or vertex lies in no live face.
struct proximity_verdicts_t {
  std::vector<char> edges_apart, vertices_off_faces, crossings_apart;
  intersections_t crossings;
  bool by_face_pairs = false;
};
proximity_verdicts_t proximity_verdicts(mesh_t& mesh, double a, bool by_face_pairs);

// Moves both ends of e1 by +r and both ends of e2 by -r along the unit normal
// of the two edges (for parallel edges a normal of their common plane, or any
// normal when they lie on one line).
void separate_edges(mesh_t& mesh, mesh_t::EdgeHandle e1, mesh_t::EdgeHandle e2, double r);

// Where the edge crosses face f, as a fraction of the way from corner v to the
// opposite side along the ray from v through the crossing: 0 at v, 1 on the
// side.
double crossing_fraction(const mesh_t& mesh, mesh_t::EdgeHandle e, mesh_t::FaceHandle f, mesh_t::VertexHandle v);

// Cuts a small triangle off corner v of face f, around the point x: splits
// the two edges of f at v at new vertices, which it returns (on the edge to
// the next corner first).
std::pair<mesh_t::VertexHandle, mesh_t::VertexHandle> split_corner(mesh_t& mesh, mesh_t::FaceHandle f,
                                                                   mesh_t::VertexHandle v, const vec_t<3>& x);

}  // namespace kerfwork
