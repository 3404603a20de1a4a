// The NU_TSS_MESH class: check, compare, print, boxes and the object-file
// body of tessellation meshes. The reader takes every number from the
// stream before it links anything, checks each element number against the
// counts, and accepts the mesh only when the class check passes.

#include "nurbs/builtin_tess/tss_mesh.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/finite_values.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/slot_helpers.h"
#include "nurbs/core/startup.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Supplies the class functions of tessellation meshes and the record through which a class table
// reaches them. The check walks the polygon, edge and vertex rings by their stored counts and
// reports a failed test by its number, which is the place of its text in the table below. The
// writer numbers the elements and stores links as those numbers; the reader turns them back into
// pointers and ends with the same check. The bounding box is kept in the mesh and rebuilt from the
// vertices when it is not valid. Registration completes the record and puts it in the table.
const char* const checkMessages[] = {
    "0: 26 (number of valid NU_TSS_MESH nu_check() messages)",
    "1: The NU_TSS_MESH object class record is corrupt",
    "2: Polygon list is not a loop",
    "3: Polygon loop is corrupted",
    "4: Polygon has no edges",
    "5: Polygon edge list is not a loop",
    "6: Polygon edge loop is corrupted",
    "7: Edge has incorrect owner",
    "8: Polygon edge loop has wrong size",
    "9: Polygon loop has wrong size",
    "10: Edge list is not a loop",
    "11: Edge loop is corrupted",
    "12: Edge has no owner",
    "13: Edge twin relationship is corrupted",
    "14: Edge twin has different vertices",
    "15: Polygon edges don't meet (polygon may have multiple components)",
    "16: Cannot get domain of pedge",
    "17: Edge s is outside pedge curve domain",
    "18: Cannot get domain of edge",
    "19: Edge t is outside edge curve domain",
    "20: Cannot get domain of surface",
    "21: Edge uv is outside surface domain",
    "22: Vertex list is not a loop",
    "23: Vertex loop is corrupted",
    "24: Vertex has no incident edges",
    "25: Vertex is not present in incident edge",
    "26: Edge end parameter or vertex position is not finite",
};
// The place of a text equals the number compareMeshes returns for that difference, so a new test
// needs a new entry here and a higher count in entry 0.
const char* const compareMessages[] = {
    "0: 4 (number of valid NU_TSS_MESH nu_compare() messages)",
    "1: Meshes have different numbers of polygons",
    "2: Meshes have different numbers of edges",
    "3: Meshes have different numbers of vertices",
    "4: Meshes have different maximum subdivision levels",
};
const nu_message_tables messages = {checkMessages, compareMessages};

using nu_slot::Report;

// An end on a surface or face must lie in its domain (squared distance
// NU_tol_knot2); false after reporting.
bool endInDomain(const nu_tss_end& end, Report& r)
{
  // Ends that name no object, or name something other than a surface or face, such as a tedge,
  // pass without a test.
  if (!end.ob || (end.ob->id != NU_SURFACE_ID && end.ob->id != NU_FACE_ID)) return true;
  double d[4];
  // The result turns fail round: false tells runChecks to stop, while true lets it go on, even
  // when a problem has just been reported.
  if (nu_domain(end.ob, d) != 0) return !r.fail(20);
  // d holds the low corner in d[0], d[1] and the high corner in d[2], d[3]. du and dv are the
  // distances outside that box, zero within it. For the domain (0, 0) to (1, 1) and the uv (1.5,
  // -0.25) they are 0.5 and 0.25, so the squared distance is 0.3125.
  const double du = end.uv[0] < d[0] ? d[0] - end.uv[0] : end.uv[0] > d[2] ? end.uv[0] - d[2] : 0.0;
  const double dv = end.uv[1] < d[1] ? d[1] - end.uv[1] : end.uv[1] > d[3] ? end.uv[1] - d[3] : 0.0;
  if (du * du + dv * dv <= NU_tol_knot2) return true;
  std::printf("Object: %s\n", nu_name(end.ob->id));
  std::printf("Parameters: %d\n", nu_domain_dim(end.ob));
  std::printf("Domain: (%g, %g) to (%g, %g)\n", d[0], d[1], d[2], d[3]);
  std::printf("Point:  (%g, %g)\n", end.uv[0], end.uv[1]);
  return !r.fail(21);
}

// The tests run from links to values, because later steps follow pointers that earlier ones have
// tested. Where fail returns true the check ends at once; where it returns false the walk goes on
// and may report more.
int runChecks(nu_ob* ob, Report& r)
{
  nu_tss_mesh* m = as<nu_tss_mesh>(ob);
  // The size of the struct is part of the test, so the record in the class table and this code
  // must agree on nu_tss_mesh.
  if (nu_check_class_rec(m->id, NU_GOB_ID, "NU_TSS_MESH", static_cast<int>(sizeof(nu_tss_mesh))) &&
      r.fail(1))
    return r.result();
  // 1. Polygons and their loops.
  nu_tss_poly* p = m->poly;
  // The walk takes num_poly steps instead of waiting to meet the first polygon again, so a ring
  // that never returns to its start cannot keep it running.
  for (int i = 0; i < m->num_poly; ++i) {
    if (!p || !p->next || !p->prev) {
      // The result of fail is not asked here: with a null link there is no way to go on, so the
      // check ends in either mode.
      r.fail(2);
      return r.result();
    }
    if (p->next->prev != p && r.fail(3)) return r.result();
    if (p->num_edge <= 0 && r.fail(4)) return r.result();
    nu_tss_edge* e = p->edge;
    for (int k = 0; k < p->num_edge; ++k) {
      if (!e || !e->pnext || !e->pprev) {
        if (r.fail(5)) return r.result();
        // Leaves this polygon's loop but not the check. As e stands at the broken place, the size
        // test after the loop may report message 8 as well.
        break;
      }
      if (e->pnext->pprev != e && r.fail(6)) return r.result();
      if (e->owner != p && r.fail(7)) return r.result();
      e = e->pnext;
    }
    // After num_edge steps a sound loop is back at its first edge. With num_edge 3 on a ring of
    // four edges, e stands on the fourth and message 8 follows.
    if (p->num_edge > 0 && e != p->edge && r.fail(8)) return r.result();
    p = p->next;
  }
  if (m->num_poly > 0 && p != m->poly && r.fail(9)) return r.result();
  // A mesh that counts no polygons must not hold a pointer to one either.
  if (m->num_poly == 0 && m->poly && r.fail(9)) return r.result();
  // 3. The edge list.
  nu_tss_edge* e = m->edge;
  for (int i = 0; i < m->num_edge; ++i) {
    // The loop links pnext and pprev are required here too, since pass 5 follows them from every
    // edge of the list without a null test.
    if (!e || !e->next || !e->prev || !e->pnext || !e->pprev) {
      r.fail(10);
      return r.result();
    }
    if (e->next->prev != e && r.fail(11)) return r.result();
    if (!e->owner && r.fail(12)) return r.result();
    e = e->next;
  }
  if (m->num_edge > 0 && e != m->edge && r.fail(10)) return r.result();
  // A printing check can arrive here after failures. The passes below follow next, pnext and pprev
  // without testing them, so it must not go on with a ring known to be broken.
  if (r.first && r.print) return r.result();  // the later walks need sound links
  // 4 to 6. Twins, meeting loop edges, end parameters.
  for (int pass = 4; pass <= 6; ++pass) {
    e = m->edge;
    for (int i = 0; i < m->num_edge; ++i, e = e->next) {
      if (pass == 4 && e->twin) {
        if (e->twin->twin != e && r.fail(13)) return r.result();
        // Twins run in opposite directions: if e goes from A to B, its twin has to go from B to A.
        // An edge without a twin is accepted.
        if ((e->twin->vert[0] != e->vert[1] || e->twin->vert[1] != e->vert[0]) && r.fail(14))
          return r.result();
      }
      // Compares vertex pointers, not positions, so two vertices at the same place do not count as
      // meeting.
      if (pass == 5 && (e->vert[0] != e->pprev->vert[1] || e->vert[1] != e->pnext->vert[0]) && r.fail(15))
        return r.result();
      // Finiteness is tested before the domain, because a NaN fails both comparisons in
      // endInDomain and would count there as distance zero.
      if (pass == 6)
        for (const nu_tss_end& end : e->end)
          if ((!nu_finite_values(end.uv, 2) || !std::isfinite(end.s) || !std::isfinite(end.t)) && r.fail(26))
            return r.result();
      if (pass == 6 && (!endInDomain(e->end[0], r) || !endInDomain(e->end[1], r))) return r.result();
    }
  }
  // 7. Vertices.
  nu_tss_vert* v = m->vert;
  for (int i = 0; i < m->num_vert; ++i) {
    if (!v || !v->next || !v->prev) {
      r.fail(22);
      return r.result();
    }
    if (v->next->prev != v && r.fail(23)) return r.result();
    if (!nu_finite_values(v->xyz, 3) && r.fail(26)) return r.result();
    // A vertex without an edge is a reported fault, and the branch also keeps the next test from
    // following the null pointer.
    if (!v->edge) {
      if (r.fail(24)) return r.result();
    } else if (v->edge->vert[0] != v && v->edge->vert[1] != v && r.fail(25)) {
      return r.result();
    }
    v = v->next;
  }
  if (m->num_vert > 0 && v != m->vert && r.fail(22)) return r.result();
  return r.result();
}

// The quiet form of the check; readMesh uses it too, as its last test.
int checkMesh(nu_ob* ob)
{
  Report r{ob, false};
  return runChecks(ob, r);
}

int checkPrintMesh(nu_ob* ob, int indent)
{
  Report r{ob, true, indent};
  return runChecks(ob, r);
}

// Returns the first difference as an index into compareMessages. Zero means equal counts and equal
// maximum level; positions and links are not compared.
int compareMeshes(nu_ob* oa, nu_ob* ob)
{
  nu_tss_mesh* a = as<nu_tss_mesh>(oa);
  nu_tss_mesh* b = as<nu_tss_mesh>(ob);
  if (a->num_poly != b->num_poly) return 1;
  if (a->num_edge != b->num_edge) return 2;
  if (a->num_vert != b->num_vert) return 3;
  if (a->max_subd_level != b->max_subd_level) return 4;
  return 0;
}

// Passes on nothing but the pool block sizes: this function copies no polygons, edges or vertices
// into the mesh it returns.
nu_ob* copyMesh(nu_ob* ob)
{
  int sizes[3];
  nu__tss_mesh_block_sizes(as<nu_tss_mesh>(ob), sizes);
  return O(nu_tss_fetch_mesh(sizes[0], sizes[1], sizes[2]));
}

// The argument is ignored. The three numbers take the places that copyMesh fills with the block
// sizes of an existing mesh.
nu_ob* createMesh(int) { return O(nu_tss_fetch_mesh(20, 40, 20)); }

int deleteMesh(nu_ob** ob)
{
  auto* m = as<nu_tss_mesh>(*ob);
  // The call receives the address of the local m, so the caller's own pointer has to be cleared
  // separately.
  nu_tss_return_mesh(&m);
  *ob = nullptr;
  return 0;
}

// Gives an edge's flag as text, or NULL for a missing edge. The buffer must hold 16 characters,
// and a second call with the same buffer overwrites the first text, so a print statement may use
// it once.
const char* number(const nu_tss_edge* e, char* buffer)
{
  if (!e) return "NULL";
  std::snprintf(buffer, 16, "%d", e->flag);
  return buffer;
}

int printMesh(nu_ob* ob, int level)
{
  nu_tss_mesh* m = as<nu_tss_mesh>(ob);
  nu_printf("Number of polygons:        %d\n", m->num_poly);
  nu_printf("Number of edges:           %d\n", m->num_edge);
  nu_printf("Number of vertices:        %d\n", m->num_vert);
  nu_printf("Maximum subdivision level: %d\n", m->max_subd_level);
  if (level <= 1) return 0;
  // The flags printed below serve as element numbers, so a detailed print renumbers the mesh and
  // any other use of the flags is lost.
  nu_tss_mesh_number_parts(m);
  char a[16];
  nu_tss_poly* p = m->poly;
  // Both the count and the null test bound this walk and those below, so a mesh with a list cut
  // short can still be printed.
  for (int i = 0; i < m->num_poly && p; ++i, p = p->next) {
    nu_printf("Polygon %d:\n", p->flag);
    nu_printf("   Subdivision level:  %d\n", p->level);
    nu_printf("   Number of edges:    %d\n", p->num_edge);
    nu_printf("   Edges:             ");
    nu_tss_edge* e = p->edge;
    for (int k = 0; k < p->num_edge && e; ++k, e = e->pnext) nu_printf(" %d", e->flag);
    nu_printf("\n");
  }
  nu_tss_edge* e = m->edge;
  for (int i = 0; i < m->num_edge && e; ++i, e = e->next) {
    nu_printf("Edge %d:\n", e->flag);
    nu_printf("   Next in polygon:     %s\n", number(e->pnext, a));
    nu_printf("   Previous in polygon: %s\n", number(e->pprev, a));
    nu_printf("   Along boundary:      %s\n", e->boundary ? "yes" : "no");
    if (e->owner)
      nu_printf("   Owner polygon:       %d\n", e->owner->flag);
    else
      nu_printf("   Owner polygon:       NULL\n");
    nu_printf("   Twin edge:           %s\n", number(e->twin, a));
    // A missing vertex shows as -1, which cannot be mistaken for an element number counted from
    // zero.
    nu_printf("   Start vertex:        %d (%g, %g)\n", e->vert[0] ? e->vert[0]->flag : -1, e->end[0].uv[0], e->end[0].uv[1]);
    nu_printf("   End vertex:          %d (%g, %g)\n", e->vert[1] ? e->vert[1]->flag : -1, e->end[1].uv[0], e->end[1].uv[1]);
  }
  nu_tss_vert* v = m->vert;
  for (int i = 0; i < m->num_vert && v; ++i, v = v->next) {
    nu_printf("Vertex %d:\n", v->flag);
    nu_printf("   First incident edge: %s\n", number(v->edge, a));
    nu_printf("   Position:            (%g, %g, %g)\n", v->xyz[0], v->xyz[1], v->xyz[2]);
  }
  return 0;
}

int writeMesh(nu_ob* ob, void* stream)
{
  nu_tss_mesh* m = as<nu_tss_mesh>(ob);
  // Links are stored as flags, so the numbering must come first and must follow list order, the
  // order in which the reader creates the elements.
  nu_tss_mesh_number_parts(m);
  // Stops at the first value that cannot be written. What went out before it stays in the stream,
  // so a failed write leaves an incomplete body.
  auto ints = [&](std::initializer_list<int> values) {
    for (int v : values)
      if (nu_fwrite_ints(&v, 1, stream) != 1) return false;
    return true;
  };
  auto doubles = [&](std::initializer_list<double> values) {
    for (double v : values)
      if (nu_fwrite_doubles(&v, 1, stream) != 1) return false;
    return true;
  };
  if (!ints({m->num_poly, m->num_edge, m->num_vert, m->max_subd_level})) return -1;
  nu_tss_poly* p = m->poly;
  for (int i = 0; i < m->num_poly; ++i, p = p->next) {
    if (!p || !ints({p->level, p->num_edge})) return -1;
    // The first edge is written just for polygons that have edges; the reader makes the same
    // distinction by the count it has read.
    if (p->num_edge > 0 && (!p->edge || !ints({p->edge->flag}))) return -1;
  }
  nu_tss_edge* e = m->edge;
  for (int i = 0; i < m->num_edge; ++i, e = e->next) {
    if (!e || !e->pnext || !e->vert[0] || !e->vert[1]) return -1;
    // The twin is stored as its number plus one so that 0 can mean none: twin 0 is written as 1,
    // twin 7 as 8. The other links are stored as they are, since they must exist.
    if (!ints({e->pnext->flag, e->boundary, e->twin ? e->twin->flag + 1 : 0, e->vert[0]->flag, e->vert[1]->flag}))
      return -1;
    // The object named by the end record is not stored, so it is lost on a round trip.
    for (const nu_tss_end& end : e->end)
      if (!doubles({end.uv[0], end.uv[1], end.s, end.t})) return -1;
  }
  nu_tss_vert* v = m->vert;
  for (int i = 0; i < m->num_vert; ++i, v = v->next) {
    // A vertex without an incident edge makes the whole write fail, as the format has no value for
    // a missing one.
    if (!v || !v->edge || !ints({v->edge->flag}) || !doubles({v->xyz[0], v->xyz[1], v->xyz[2]})) return -1;
  }
  int sizes[3];
  nu__tss_mesh_block_sizes(m, sizes);
  return ints({sizes[0], sizes[1], sizes[2]}) ? 0 : -1;
}

// The numbers of one edge as read.
struct EdgeNumbers {
  // twin counts from one with 0 for none; next, start and end count from zero.
  int next, boundary, twin, start, end;
};

int readMesh(void* stream, nu_ob* ob)
{
  nu_tss_mesh* m = as<nu_tss_mesh>(ob);
  int head[4];
  // The header holds the polygon, edge and vertex counts and the maximum subdivision level, in the
  // order writeMesh puts them.
  if (nu_fread_ints(head, 4, stream) != 4) return -1;
  const int np = head[0], ne = head[1], nv = head[2];
  if (np < 0 || ne < 0 || nv < 0) return -1;
  m->max_subd_level = head[3];
  auto readInt = [&](int& v) { return nu_fread_ints(&v, 1, stream) == 1; };
  auto inRange = [](int k, int n) { return k >= 0 && k < n; };
  // Elements are fetched as their bytes arrive, so a count the stream
  // does not back costs nothing.
  std::vector<nu_tss_poly*> polys;
  std::vector<int> firstEdge;
  for (int i = 0; i < np; ++i) {
    int level = 0, count = 0, first = -1;
    if (!readInt(level) || !readInt(count) || count < 0) return -1;
    // first stays -1 for a polygon without edges and is then never used as an index, because the
    // linking loop skips such polygons.
    if (count > 0 && (!readInt(first) || !inRange(first, ne))) return -1;
    nu_tss_poly* p = nu_tss_fetch_poly(m);
    p->level = level;
    p->num_edge = count;
    p->flag = i;
    nu_tss_mesh_add_poly(m, p);
    polys.push_back(p);
    firstEdge.push_back(first);
  }
  std::vector<nu_tss_edge*> edges;
  std::vector<EdgeNumbers> numbers;
  for (int i = 0; i < ne; ++i) {
    EdgeNumbers n{};
    if (!readInt(n.next) || !readInt(n.boundary) || !readInt(n.twin) || !readInt(n.start) || !readInt(n.end))
      return -1;
    // The twin may equal ne, unlike the others. With three edges, 0 to 3 are valid and 3 means the
    // edge at index 2.
    if (!inRange(n.next, ne) || n.twin < 0 || n.twin > ne || !inRange(n.start, nv) || !inRange(n.end, nv))
      return -1;
    nu_tss_edge* e = nu_tss_fetch_edge(m);
    e->flag = i;
    e->boundary = n.boundary;
    for (nu_tss_end& end : e->end) {
      double values[4];
      if (nu_fread_doubles(values, 4, stream) != 4) return -1;
      // The end names no object, so the domain tests of the final check pass over edges that were
      // read.
      end = nu_tss_end{nullptr, {values[0], values[1]}, values[2], values[3]};
    }
    nu_tss_mesh_add_edge(m, e);
    edges.push_back(e);
    numbers.push_back(n);
  }
  std::vector<nu_tss_vert*> verts;
  std::vector<int> incident;
  for (int i = 0; i < nv; ++i) {
    int edge = 0;
    double xyz[3];
    if (!readInt(edge) || !inRange(edge, ne) || nu_fread_doubles(xyz, 3, stream) != 3) return -1;
    nu_tss_vert* v = nu_tss_fetch_vert(m);
    v->flag = i;
    nu_tss_vert_set_xyz(v, xyz);
    nu_tss_mesh_add_vert(m, v);
    verts.push_back(v);
    incident.push_back(edge);
  }
  int sizes[3];
  // The block sizes are read before any linking but applied at the very end, after the loops have
  // been accepted.
  if (nu_fread_ints(sizes, 3, stream) != 3) return -1;

  for (int i = 0; i < ne; ++i) {
    nu_tss_edge* e = edges[static_cast<std::size_t>(i)];
    const EdgeNumbers& n = numbers[static_cast<std::size_t>(i)];
    e->pnext = edges[static_cast<std::size_t>(n.next)];
    // The previous link is not in the stream and is derived here. If two edges name the same
    // successor, the later one wins and the test on pprev below rejects the mesh.
    e->pnext->pprev = e;
    e->twin = n.twin > 0 ? edges[static_cast<std::size_t>(n.twin - 1)] : nullptr;
    e->vert[0] = verts[static_cast<std::size_t>(n.start)];
    e->vert[1] = verts[static_cast<std::size_t>(n.end)];
    // The owner has to start as null, since the loop walk uses it as the mark of an edge already
    // taken.
    e->owner = nullptr;
  }
  for (int i = 0; i < nv; ++i) verts[static_cast<std::size_t>(i)]->edge = edges[static_cast<std::size_t>(incident[static_cast<std::size_t>(i)])];
  // Each loop must close in exactly its count of steps, every edge in one.
  for (int i = 0; i < np; ++i) {
    nu_tss_poly* p = polys[static_cast<std::size_t>(i)];
    if (p->num_edge == 0) continue;
    nu_tss_edge* first = edges[static_cast<std::size_t>(firstEdge[static_cast<std::size_t>(i)])];
    p->edge = first;
    nu_tss_edge* e = first;
    for (int k = 0; k < p->num_edge; ++k, e = e->pnext) {
      // Meeting an owned edge means the loop is shorter than its count or shares an edge with
      // another. A count of 4 on a loop of three finds the first edge owned at the fourth step; a
      // count of 2 ends away from first and fails after the walk.
      if (e->owner) return -1;
      e->owner = p;
    }
    if (e != first) return -1;
  }
  // An owned edge lies on a closed loop, so some edge names it as successor and pprev is set;
  // testing the owner first therefore guards the second test.
  for (nu_tss_edge* e : edges)
    if (!e->owner || e->pprev->pnext != e) return -1;
  nu__tss_mesh_set_block_sizes(m, sizes);
  // What the loops above do not cover, such as twins that do not point back at each other, is left
  // to the class check.
  return checkMesh(ob) == 0 ? 0 : -1;
}
int three(nu_ob*) { return 3; }

// Returns the box held by the mesh, not a copy. A valid box is returned without looking at the
// vertices, so code that moves a vertex must have the box marked stale first.
nu_mmbox* boxMesh(nu_ob* ob)
{
  nu_tss_mesh* m = as<nu_tss_mesh>(ob);
  if (!m->box) m->box = nu_bld_mmbox(3);
  else if (nu_q_box_valid(m->box)) return m->box;
  bool first = true;
  nu_tss_vert* v = m->vert;
  for (int i = 0; i < m->num_vert && v; ++i, v = v->next) nu_slot::grow(m->box, v->xyz, 3, first);
  return m->box;
}

int boxdelMesh(nu_ob* ob) { return nu_slot::markStale(as<nu_tss_mesh>(ob)->box); }

int boxGetMesh(nu_ob* ob, double* min, double* max)
{
  nu_mmbox* box = boxMesh(ob);
  // A mesh without vertices gives boxMesh nothing to grow the box with, so validity is tested
  // again before the corners are read.
  if (!box || !nu_q_box_valid(box)) return -1;
  return nu_slot::getBox(box, 3, min, max);
}

int boxSetMesh(nu_ob* ob, const double* min, const double* max)
{
  // Passes the address of the box pointer, as the mesh may have no box yet. The limits are stored
  // without comparing them with the vertices.
  nu_slot::setBox(&as<nu_tss_mesh>(ob)->box, 3, min, max);
  return 0;
}

// Built at compile time, so the record does not depend on the order in which static objects are
// initialised. The parent is still open here and is set at registration.
constinit nu_class_record meshRecord = []() constexpr {
  nu_class_record r = nu__class_record("NU_TSS_MESH", static_cast<int>(sizeof(nu_tss_mesh)), &messages);
  r.check = checkMesh;
  r.check_print = checkPrintMesh;
  r.compare = compareMeshes;
  r.copy = copyMesh;
  r.create = createMesh;
  r.del = deleteMesh;
  r.print = printMesh;
  r.read = readMesh;
  r.write = writeMesh;
  r.box = boxMesh;
  r.boxdel = boxdelMesh;
  r.box_get = boxGetMesh;
  r.box_set = boxSetMesh;
  r.dim = three;
  return r;
}();

}  // namespace

nu_class_record** nu__register_TSS_MESH_ID(nu_class_record** table)
{
  // The parent is set before the record goes into the table, and the same table is returned so
  // that calls can be chained.
  meshRecord.parent = NU_GOB_ID;
  table[NU_TSS_MESH_ID] = &meshRecord;
  return table;
}
