// NU_MESH: the object-model slots of a triangle mesh. The mesh owns its
// three rings and its cached box; a copy is rebuilt through label-indexed
// tables so that the copied arrays point at the copied elements.

#include "nurbs/core/boxes.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/mesh_records.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/slot_helpers.h"

#include <functional>
#include <vector>

namespace {

// Fills the class record through which the generic object calls work on a triangle mesh. Checking,
// comparing, copying, printing, sizing and moving walk the vertex, edge and face rings and call
// the matching generic operation on the members, so the work per element stays in the element
// classes. Copying labels the source first, copies the rings, then rewires the pointers through
// tables. The box is built on demand by boxMesh and marked stale by the moves, which share
// moveMesh. The registration function puts the record in the class table.
const char* const checkMessages[] = {
    "0: 4 (number of valid NU_MESH nu_check() messages)",
    "1: The NU_MESH object class record is corrupt.",
    "2: mesh contains a bad vertex",
    "3: mesh contains a bad edge",
    "4: mesh contains a bad face",
};
const char* const compareMessages[] = {
    "0: 6 (number of valid NU_MESH nu_compare() messages)",
    "1: vertices differ",
    "2: edges differ",
    "3: faces differ",
    "4: different number of vertices",
    "5: different number of edges",
    "6: different number of faces",
};
const nu_message_tables messages = {checkMessages, compareMessages};

template <class T>
bool anyFails(T* first)
{
  for (T* m : nu_ring::members(first))
    if (nu_check(O(m)) != 0) return true;
  return false;
}

int walkMesh(nu_mesh* mesh, nu_slot::Report& r)
{
  // fail answers true when the walk is to end at that rule; otherwise the later rules are still
  // tried. The last rule can drop the answer because nothing follows it.
  if (nu_check_class_rec(NU_MESH_ID, NU_GOB_ID, "NU_MESH", sizeof(nu_mesh)) && r.fail(1)) return r.result();
  if (anyFails(mesh->vertices) && r.fail(2)) return r.result();
  if (anyFails(mesh->edges) && r.fail(3)) return r.result();
  if (anyFails(mesh->faces)) r.fail(4);
  return r.result();
}

// 0 equal, 1 an element differs, 2 the lengths differ.
template <class T>
int compareRings(T* a, T* b)
{
  // Members are paired by ring position, not by label, so two rings with the same elements but a
  // different first member can compare as different.
  const std::vector<T*> x = nu_ring::members(a), y = nu_ring::members(b);
  if (x.size() != y.size()) return 2;
  for (std::size_t i = 0; i < x.size(); ++i)
    if (nu_compare(O(x[i]), O(y[i])) != 0) return 1;
  return 0;
}

int compareMesh(nu_ob* a, nu_ob* b)
{
  const int rings[3] = {compareRings(as<nu_mesh>(a)->vertices, as<nu_mesh>(b)->vertices),
                        compareRings(as<nu_mesh>(a)->edges, as<nu_mesh>(b)->edges),
                        compareRings(as<nu_mesh>(a)->faces, as<nu_mesh>(b)->faces)};
  // Vertices win over edges and edges over faces. Ring code 1 gives messages 1 to 3 and code 2
  // gives 4 to 6: for edges, k = 1, a differing element returns 2 and a differing length returns
  // 5.
  for (int k = 0; k < 3; ++k)
    if (rings[k]) return rings[k] == 1 ? 1 + k : 4 + k;
  return 0;
}

nu_ob* createMesh(int) { return nu_slot::newRecord<nu_mesh>(NU_MESH_ID); }

// Copies of a ring's members in ring order, appended to the new mesh's ring
// with the same labels; table[label] is the copy of the member so labelled.
template <class T>
std::vector<T*> copyRing(T* first, T*& into)
{
  // Entry 0 stays null, so the first member's copy lands at index 1, in step with labels that
  // count from 1.
  std::vector<T*> table(1, nullptr);
  for (T* m : nu_ring::members(first)) {
    T* copy = reinterpret_cast<T*>(nu_copy(O(m)));
    if (copy) nu_ring::appendToRing(into, copy);
    // A failed copy is stored as null too; leaving it out would shift the later entries away from
    // their labels.
    table.push_back(copy);
  }
  return table;
}

template <class T>
T* mapped(const std::vector<T*>& table, const T* source)
{
  // Five members give a table of six entries: label 5 finds the last copy, while 0, 6 or a
  // negative label gives null, as does a null source.
  if (!source || source->label < 0 || static_cast<std::size_t>(source->label) >= table.size()) return nullptr;
  return table[static_cast<std::size_t>(source->label)];
}

nu_ob* copyMesh(nu_ob* ob)
{
  nu_mesh* src = as<nu_mesh>(ob);
  // Must come before the copying: the tables are filled in ring order but read by label, so the
  // labels have to count each ring from 1 in ring order.
  nu_label_mesh(src, "vef");
  nu_mesh* mesh = as<nu_mesh>(createMesh(NU_MESH_ID));
  const auto vertices = copyRing(src->vertices, mesh->vertices);
  const auto edges = copyRing(src->edges, mesh->edges);
  const auto faces = copyRing(src->faces, mesh->faces);
  // Wiring waits until the three tables are complete, because vertices point to edges while edges
  // point back to vertices and on to faces.
  for (nu_meshvertex* v : nu_ring::members(src->vertices)) {
    nu_meshvertex* copy = mapped(vertices, v);
    for (unsigned i = 0; copy && copy->edge && i < v->edgecnt; ++i) copy->edge[i] = mapped(edges, v->edge[i]);
  }
  for (nu_meshedge* e : nu_ring::members(src->edges)) {
    nu_meshedge* copy = mapped(edges, e);
    if (!copy) continue;
    for (int k = 0; k < 2; ++k) copy->vertex[k] = mapped(vertices, e->vertex[k]);
    // copyEdge sized this array from the same facecnt but left the vertex pointers and face
    // entries to be set here.
    for (unsigned i = 0; copy->face && i < e->facecnt; ++i) copy->face[i] = mapped(faces, e->face[i]);
  }
  for (nu_meshface* f : nu_ring::members(src->faces)) {
    nu_meshface* copy = mapped(faces, f);
    for (int k = 0; copy && k < 3; ++k) copy->edge[k] = mapped(edges, f->edge[k]);
  }
  return O(mesh);
}

// Takes every member out of the ring and deletes it; -1 when any deletion
// reported a fault.
template <class T>
int deleteRing(T*& first)
{
  int result = 0;
  while (first) {
    T* m = first;
    nu_ring::leaveRing(m, &first);
    // A ring of one lets the member's own del slot unlink it again, as deleteEdge does, without
    // touching the members still in the mesh.
    m->next = m->prev = m;
    nu_ob* member = O(m);
    // A fault is remembered but the loop goes on, so one bad member does not keep the rest from
    // being freed.
    if (nu_get_class_record(member->id)->del(&member) != 0) result = -1;
  }
  return result;
}

// Faces first, then edges, then vertices: each level detaches itself from
// the arrays of the level below, and members that no vertex reaches are
// freed too.
int deleteMesh(nu_ob** ob)
{
  nu_mesh* mesh = as<nu_mesh>(*ob);
  nu_db_mmbox(&mesh->box, 3);
  // An edge's deletion also destroys the faces still in its array and has no access to the mesh's
  // ring heads, so with edges first mesh->faces could be left pointing at freed records.
  const int faces = deleteRing(mesh->faces);
  const int edges = deleteRing(mesh->edges);
  const int vertices = deleteRing(mesh->vertices);
  nu_slot::freeRecord<nu_mesh>(ob);
  return faces || edges || vertices ? -1 : 0;
}

int noFile(nu_ob*, void*) { return -1; }
int noRead(void*, nu_ob*) { return -1; }

// Tallies for the printed summary. classify adds each vertex to exactly one of them, so together
// they add up to the vertex count.
struct VertexKinds {
  int isolated = 0, start = 0, end = 0, bad1 = 0, through = 0, outward = 0, inward = 0, bad2 = 0, three = 0,
      more = 0;
};

void classify(const nu_meshvertex* v, VertexKinds& k)
{
  const unsigned n = v->edgecnt;
  if (n == 0) {
    ++k.isolated;
    return;
  }
  if (n >= 4) return void(++k.more);
  if (n == 3) return void(++k.three);
  if (!v->edge) return void(n == 1 ? ++k.bad1 : ++k.bad2);
  // An edge runs from vertex[0] to vertex[1]; a null edge satisfies neither test and so ends up
  // among the bad counts.
  auto starts = [v](const nu_meshedge* e) { return e && e->vertex[0] == v; };
  auto ends = [v](const nu_meshedge* e) { return e && e->vertex[1] == v; };
  const nu_meshedge* a = v->edge[0];
  if (n == 1) {
    if (starts(a)) ++k.start;
    else if (ends(a)) ++k.end;
    else ++k.bad1;
    return;
  }
  const nu_meshedge* b = v->edge[1];
  if ((ends(a) && starts(b)) || (starts(a) && ends(b))) ++k.through;
  else if (starts(a) && starts(b)) ++k.outward;
  else if (ends(a) && ends(b)) ++k.inward;
  else ++k.bad2;
}

struct EdgeKinds {
  int badFace = 0, wire = 0, boundary = 0, oriented = 0, unoriented = 0, three = 0, more = 0;
};

// The reverse flag with which f uses e, or -1 when it does not.
int useOf(const nu_meshface* f, const nu_meshedge* e)
{
  for (int i = 0; f && i < 3; ++i)
    if (f->edge[i] == e) return nu_meshface_reversed(f, i);
  return -1;
}

void classify(const nu_meshedge* e, EdgeKinds& k)
{
  const unsigned n = e->facecnt;
  if (n == 0) return void(++k.wire);
  if (n == 1) return void(++k.boundary);
  if (n >= 4) return void(++k.more);
  if (n == 3) return void(++k.three);
  // Two faces that agree in orientation run along their shared edge in opposite directions: flags
  // 0 and 1 count as oriented, 1 and 1 as unoriented. A missing array or a face that does not list
  // e gives -1 and counts as bad.
  const int a = e->face ? useOf(e->face[0], e) : -1;
  const int b = e->face ? useOf(e->face[1], e) : -1;
  if (a < 0 || b < 0) ++k.badFace;
  else if (a != b) ++k.oriented;
  else ++k.unoriented;
}

void line(const char* format, int count)
{
  if (count) nu_printf(format, count);
}

void printSummary(nu_mesh* mesh)
{
  const auto vertices = nu_ring::members(mesh->vertices);
  const auto edges = nu_ring::members(mesh->edges);
  const auto faces = nu_ring::members(mesh->faces);
  nu_printf("%u vertices\n", static_cast<unsigned>(vertices.size()));
  VertexKinds v;
  for (const nu_meshvertex* m : vertices) classify(m, v);
  line("  %3d isolated   *\n", v.isolated);
  line("  %3d start  *--->---\n", v.start);
  line("  %3d end    --->---*\n", v.end);
  line("  %3d bad vertices with edgecnt = 1\n", v.bad1);
  line("  %3d middle --->---*--->---\n", v.through);
  line("  %3d middle ---<---*--->---\n", v.outward);
  line("  %3d middle --->---*---<---\n", v.inward);
  line("  %3d bad vertices with edgecnt = 2\n", v.bad2);
  line("  %3d vertices with three edges.\n", v.three);
  line("  %3d vertices with four or more edges.\n", v.more);
  nu_printf("%u edges\n", static_cast<unsigned>(edges.size()));
  EdgeKinds e;
  for (const nu_meshedge* m : edges) classify(m, e);
  line("  %3d edges with a bad face attached.\n", e.badFace);
  line("  %3d wire edges.\n", e.wire);
  line("  %3d manifold boundary edges (one face)\n", e.boundary);
  line("  %3d oriented manifold interior edges (two faces)\n", e.oriented);
  line("  %3d non-oriented manifold interior edges (two faces)\n", e.unoriented);
  line("  %3d edges with three faces.\n", e.three);
  line("  %3d edges with four or more faces.\n", e.more);
  // The sizes are made signed before subtracting, since the result can be negative. A closed
  // tetrahedron gives 4 - 6 + 4 = 2.
  const int euler = static_cast<int>(vertices.size()) - static_cast<int>(edges.size()) +
                    static_cast<int>(faces.size());
  nu_printf("%u faces\nEuler Number: %d\n", static_cast<unsigned>(faces.size()), euler);
}

template <class T>
void printMembers(T* first, const char* announce, int level)
{
  int number = 0;
  for (T* m : nu_ring::members(first)) {
    nu_printf(announce, ++number);
    // Members print two levels below the mesh: at level 3 they get 1, while at level 2 they get 0,
    // for which printEdge prints nothing, leaving just the announcement.
    nu_print(O(m), level - 2);
  }
}

int printMesh(nu_ob* ob, int level)
{
  if (level == 0) return 0;
  nu_mesh* mesh = as<nu_mesh>(ob);
  if (mesh->box) nu_box_print(mesh->box, 3);
  printSummary(mesh);
  if (level < 2) return 0;
  printMembers(mesh->vertices, "Mesh Vertex #%3d ", level);
  printMembers(mesh->edges, "Mesh Edge #%3d ", level);
  printMembers(mesh->faces, "Mesh Face #%3d ", level);
  return 0;
}

nu_ob* noObject(nu_ob*) { return nullptr; }
int countMesh(nu_ob*) { return 3; }

nu_ob* indexMesh(nu_ob* ob, int i)
{
  nu_mesh* mesh = as<nu_mesh>(ob);
  if (i == 0) return O(mesh->vertices);
  if (i == 1) return O(mesh->edges);
  if (i == 2) return O(mesh->faces);
  return nullptr;
}

template <class T>
int ringSize(T* first)
{
  int total = 0;
  for (T* m : nu_ring::members(first)) total += nu_size(O(m));
  return total;
}

int sizeMesh(nu_ob* ob)
{
  nu_mesh* mesh = as<nu_mesh>(ob);
  return static_cast<int>(sizeof(nu_mesh)) + ringSize(mesh->vertices) + ringSize(mesh->edges) +
         ringSize(mesh->faces);
}

template <class T>
int displayRing(T* first, bool (*wanted)(T*))
{
  int result = 0;
  for (T* m : nu_ring::members(first))
    if (wanted(m) && nu_display(O(m)) != 0) result = -1;
  return result;
}

int displayMesh(nu_ob* ob)
{
  nu_mesh* mesh = as<nu_mesh>(ob);
  const int edges = displayRing<nu_meshedge>(mesh->edges, [](nu_meshedge*) { return true; });
  // Only vertices without edges are drawn, as the others lie at the ends of drawn edges.
  const int lone = displayRing<nu_meshvertex>(mesh->vertices, [](nu_meshvertex* v) { return v->edgecnt == 0; });
  return edges || lone ? -1 : 0;
}

// The cached box, rebuilt over every vertex when missing or stale; null for
// a mesh without vertices.
nu_mmbox* boxMesh(nu_ob* ob)
{
  nu_mesh* mesh = as<nu_mesh>(ob);
  if (!mesh->vertices) return nullptr;
  if (!mesh->box) mesh->box = nu_bld_mmbox(3);
  else if (mesh->box->max[0] >= mesh->box->min[0]) return mesh->box;
  bool first = true;
  for (nu_meshvertex* v : nu_ring::members(mesh->vertices))
    if (first) nu_slot::grow(mesh->box, v->coord, 3, first);
    else nu_box_V_join(mesh->box, v->coord, mesh->box, 3);
  return mesh->box;
}

int boxdelMesh(nu_ob* ob) { return nu_slot::markStale(as<nu_mesh>(ob)->box); }
int boxGetMesh(nu_ob* ob, double* min, double* max) { return nu_slot::getBox(boxMesh(ob), 3, min, max); }
int boxSetMesh(nu_ob* ob, const double* min, const double* max)
{
  return nu_slot::setBox(&as<nu_mesh>(ob)->box, 3, min, max);
}
int dimMesh(nu_ob*) { return 3; }

template <class T>
int moveRing(T* first, const std::function<int(nu_ob*)>& op)
{
  int result = 0;
  // A failing member does not stop the walk, so after -1 the ring may be partly moved.
  for (T* m : nu_ring::members(first))
    if (op(O(m)) != 0) result = -1;
  return result;
}

int moveMesh(nu_ob* ob, const std::function<int(nu_ob*)>& op)
{
  nu_mesh* mesh = as<nu_mesh>(ob);
  const int faces = moveRing(mesh->faces, op);
  // The edge class's move slots do nothing, so an edge follows its vertices.
  const int edges = moveRing(mesh->edges, op);
  const int vertices = moveRing(mesh->vertices, op);
  // Done even after a failure, because some vertices may already have moved.
  nu_slot::markStale(mesh->box);
  return faces || edges || vertices ? -1 : 0;
}

int mirrorMesh(nu_ob* ob, const double* point, const double* normal)
{
  return moveMesh(ob, [&](nu_ob* m) { return nu_mirror(m, point, normal); });
}
int scaleMesh(nu_ob* ob, const double* point, double factor)
{
  return moveMesh(ob, [&](nu_ob* m) { return nu_scale(m, point, factor); });
}
int transformMesh(nu_ob* ob, double** rows)
{
  return moveMesh(ob, [&](nu_ob* m) { return nu_transform(m, rows); });
}
int translateMesh(nu_ob* ob, const double* vector)
{
  return moveMesh(ob, [&](nu_ob* m) { return nu_translate(m, vector); });
}

// Built at compile time, so the record is complete before any start-up code runs, except for the
// parent set at registration.
constinit nu_class_record record = []() constexpr {
  nu_class_record r = nu__class_record("NU_MESH", static_cast<int>(sizeof(nu_mesh)), &messages);
  r.check = nu_slot::checkSlot<nu_mesh, walkMesh>;
  r.check_print = nu_slot::checkPrintSlot<nu_mesh, walkMesh>;
  r.compare = compareMesh;
  r.copy = copyMesh;
  r.create = createMesh;
  r.del = deleteMesh;
  r.print = printMesh;
  r.read = noRead;
  r.write = noFile;
  r.next = noObject;
  r.prev = noObject;
  r.owner = noObject;
  r.index = indexMesh;
  r.count = countMesh;
  r.size_of = sizeMesh;
  r.display = displayMesh;
  r.box = boxMesh;
  r.boxdel = boxdelMesh;
  r.box_get = boxGetMesh;
  r.box_set = boxSetMesh;
  r.dim = dimMesh;
  r.mirror = mirrorMesh;
  r.scale = scaleMesh;
  r.transform = transformMesh;
  r.translate = translateMesh;
  return r;
}();

}  // namespace

nu_class_record** nu__register_MESH_ID(nu_class_record** table)
{
  record.parent = NU_GOB_ID;
  table[NU_MESH_ID] = &record;
  return table;
}
