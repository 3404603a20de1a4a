// Reading kernel objects and compact objects from packets.

#include "nurbs/wrappers/object_packets.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parts.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/wrappers/compact_spline.h"
#include "nurbs/wrappers/compact_surface.h"
#include "nurbs/wrappers/packet_rings.h"
#include "nurbs/wrappers/packet_values.h"
#include "nurbs/wrappers/read_knot_sharing.h"
#include "nurbs/wrappers/ring_repair.h"
#include "nurbs/wrappers/shared_objects.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace zeNU {

namespace {

// Absent is not an error: the caller fills in defaults. On Failed the caller must stop reading.
enum class Section { Present, Absent, Failed };

// Reads in list order, which is therefore the order in the packet. It stops at the first failure,
// leaving the later values as they were.
bool readInts(ioReadContext& r, std::initializer_list<std::int32_t*> values)
{
  for (std::int32_t* v : values)
    if (!r.readInt32(*v)) return false;
  return true;
}

bool validRational(std::int32_t rat) { return rat >= -1 && rat <= 1; }
bool validForm(std::int32_t form) { return form >= -2 && form <= 2; }

// A presence flag and, when set, a sub-packet of `count` control points of
// `width` doubles each; NaN values read as 1.0.
Section readPointSection(ioReadContext& r, std::int64_t count, int width, std::vector<double>& values)
{
  bool present = false;
  if (!r.readBool(present)) return Section::Failed;
  if (!present) return Section::Absent;
  if (!r.startSubPacket()) return Section::Failed;
  // The count derives from numbers in the packet, so it is tested before the resize; otherwise a
  // damaged count could demand an enormous allocation.
  if (!itemsFit(r, count, doublesValueBytes(width))) {
    r.refuse();
    return Section::Failed;
  }
  // Points lie one after another: 6 points of width 4 take 24 doubles, and point 2 starts at index
  // 8.
  values.resize(std::size_t(count) * std::size_t(width));
  for (std::int64_t k = 0; k < count; ++k)
    if (!r.readDoubles(values.data() + k * width, std::size_t(width))) return Section::Failed;
  // The replacement covers every value of a point, coordinates as well as a weight.
  for (double& v : values)
    if (std::isnan(v)) v = 1.0;
  // Values already read do not count if the sub-packet fails to close.
  return r.endSubPacket() ? Section::Present : Section::Failed;
}

// A presence flag and, when set, a sub-packet of `count` knots (the node
// list with the first and last knot repeated), finite and ascending.
Section readKnotSection(ioReadContext& r, std::int64_t count, std::vector<double>& knots)
{
  bool present = false;
  if (!r.readBool(present)) return Section::Failed;
  if (!present) return Section::Absent;
  if (!r.startSubPacket()) return Section::Failed;
  if (!itemsFit(r, count, doubleValueBytes)) {
    r.refuse();
    return Section::Failed;
  }
  knots.resize(std::size_t(count));
  for (double& t : knots)
    if (!r.readDouble(t)) return Section::Failed;
  // The order is tested once all knots are in, before any node is built from them.
  if (!knotsAscend(knots.data(), count)) {
    r.refuse();
    return Section::Failed;
  }
  return r.endSubPacket() ? Section::Present : Section::Failed;
}

// The node knots of one direction: the stored ones without the repeated
// ends, or 0, 1, 2, ... without a section; then shared and lifted.
void nodeKnots(const std::vector<double>& stored, std::int64_t nodes, int degree, int lastActive,
               std::vector<double>& values, std::vector<char>& shares)
{
  // The stored list has two entries more than there are nodes, and i + 1 skips the first. With 7
  // nodes it has entries 0 to 8, of which 1 to 7 are used; without a section the values are 0 to
  // 6.
  values.resize(std::size_t(nodes));
  for (std::int64_t i = 0; i < nodes; ++i) values[std::size_t(i)] = stored.empty() ? double(i) : stored[std::size_t(i) + 1];
  // The flags in shares tell the caller which nodes take over the knot of the node before them
  // instead of getting a new one.
  shareReadKnots(values, degree, lastActive, shares);
}

// Gives bs (built without nodes) the node chain of a spline of its
// degree, spans and width.
void attachNodes(nu_spline* bs)
{
  // A second spline is built just for its nodes. Its width follows from bs->rat, so that flag must
  // be final before this call.
  nu_spline* built = nu_bld_bs(bs->dim, nullptr, nullptr, bs->ctype, bs->m, bs->n, bs->rat, bs->form);
  bs->node0 = built->node0;
  bs->noden = built->noden;
  bs->node = built->node;
  // The nodes now belong to bs. Without clearing these pointers, deleting the helper spline would
  // take the nodes with it.
  built->node0 = built->noden = built->node = nullptr;
  nu_db_bs(&built);
}

// The records' links to other records cleared, so that each can be
// deleted on its own.
void detach(nu_ob* ob)
{
  switch (ob->id) {
  case NU_SPLINE_ID: {
    auto* bs = reinterpret_cast<nu_spline*>(ob);
    // A lone spline is a ring of one, so its links point to itself rather than to null.
    bs->next = bs->prev = bs;
    break;
  }
  case NU_CURVE_ID: {
    auto* crv = reinterpret_cast<nu_curve*>(ob);
    // The curve's splines are listed in made_ themselves and are deleted from there, not through
    // the curve.
    crv->bs0 = crv->bs = nullptr;
    crv->nbs = 0;
    break;
  }
  case NU_TEDGE_ID: {
    auto* te = reinterpret_cast<nu_tedge*>(ob);
    te->next = te->prev = te->twin = nullptr;
    te->owner = nullptr;
    // Both edge objects are records of their own, so these links are dropped as well.
    te->edge = te->pedge = nullptr;
    break;
  }
  case NU_BOUNDARY_ID: {
    auto* b = reinterpret_cast<nu_boundary*>(ob);
    b->next = b->prev = nullptr;
    b->owner = nullptr;
    b->te0 = nullptr;
    break;
  }
  case NU_FACE_ID: {
    auto* f = reinterpret_cast<nu_face*>(ob);
    f->next = f->prev = nullptr;
    f->owner = nullptr;
    f->srf = nullptr;
    f->ob = nullptr;
    break;
  }
  case NU_SHELL_ID: {
    auto* s = reinterpret_cast<nu_shell*>(ob);
    s->next = s->prev = nullptr;
    s->owner = nullptr;
    s->face = nullptr;
    break;
  }
  default:
    break;
  }
}

// Links the members into a ring in their order.
template <class T>
void linkRing(const ze::vector<T*>& members)
{
  // Three members link 0 to 1 to 2 and back to 0; a single one links to itself, and an empty list
  // does nothing.
  const std::size_t n = members.size();
  for (std::size_t i = 0; i < n; ++i) {
    members[i]->next = members[(i + 1) % n];
    members[(i + 1) % n]->prev = members[i];
  }
}

}  // namespace

ReadInterface::ReadInterface(ioReadContext& context) : ioClientReadContext(context) {}

ReadInterface::~ReadInterface() = default;

// Readers call this directly after creating a record, before anything else can fail, so
// discardObjectsRead also finds records that were only half read.
void ReadInterface::made(nu_ob* ob)
{
  made_.push_back(ob);
  kinds_[ob] = ob->id;
}

// Looks the pointer up without dereferencing it. Null, compact objects and NUShared owners are not
// entered by made and give 0; readers rely on this before casting a reference.
int ReadInterface::kindOf(const void* object) const
{
  auto at = kinds_.find(object);
  return at == kinds_.end() ? 0 : at->second;
}

// Lets each record have one owner only. A second claim refuses the packet, since two owners would
// each delete the record.
bool ReadInterface::claim(const void* ob)
{
  return claimed_.insert(ob).second || context().refuse();
}

template <class T>
bool ReadInterface::claimRing(T* first, ze::vector<T*>* members)
{
  ze::vector<T*> ring;
  // A null first is an empty ring and is accepted; a chain that starts but does not close is
  // refused.
  if (ringMembers(first, ring) != RingEnd::Closed && first) return context().refuse();
  // The walk followed the next links, so the prev links are checked here before each member is
  // claimed.
  for (T* m : ring)
    if (m->next->prev != m || !claim(m)) return context().refuse();
  if (members) *members = std::move(ring);
  return true;
}

void ReadInterface::readNUSpline()
{
  ioReadContext& r = context();
  std::int32_t ctype = 0, dim = 0, m = 0, n = 0, rat = 0, form = 0;
  if (!readInts(r, {&ctype, &dim, &m, &n, &rat, &form})) return;
  // These limits come before the numbers are used for counts and before anything is built.
  if (!validDegreeAndSpans(m, n) || dim < 1 || dim > 4 || !validRational(rat) || !validForm(form)) {
    r.refuse();
    return;
  }
  // The record is built without nodes, so that it can be listed and linked while it is still open
  // whether the sections are valid.
  nu_spline* bs = nu_bld_bs_won(dim, nullptr, nullptr, ctype, m, n, rat, form);
  made(O(bs));
  if (!r.readReferencePair(bs->next, bs->prev)) return;

  // Degree 3 with 2 spans gives 5 points, 7 nodes and 9 stored knots. The sums are made in 64 bits
  // so that large inputs do not overflow.
  const std::int64_t points = std::int64_t(n) + m, nodes = std::int64_t(n) + 2 * std::int64_t(m) - 1;
  std::vector<double> P, K;
  const Section cp = readPointSection(r, points, nu_bs_width(bs), P);
  if (cp == Section::Failed) return;
  // Without points the spline becomes non-rational. This has to precede attachNodes, because it
  // changes the width of the nodes.
  if (cp == Section::Absent) bs->rat = 0;
  const Section kn = readKnotSection(r, nodes + 2, K);
  if (kn == Section::Failed) return;
  // When both sections are missing, nothing in the packet bears out the node count, so a fixed
  // limit applies. A section that is present has already been tested by itemsFit.
  if (cp == Section::Absent && kn == Section::Absent && nodes > maxUnbackedNodes) {
    r.refuse();
    return;
  }

  attachNodes(bs);
  const int width = nu_bs_width(bs);
  // Control points start at node0 and follow next. There are m - 1 more nodes than points, and
  // those carry knots only.
  nu_cnode* c = bs->node0;
  for (std::int64_t k = 0; k < points; ++k, c = c->next)
    for (int i = 0; i < width; ++i) c->Pw[i] = P.empty() ? 0.0 : P[std::size_t(k * width + i)];
  std::vector<double> values;
  std::vector<char> shares;
  // The last argument is the node where the domain ends: for degree 3 and 2 spans it is 4, two
  // spans after node 2.
  nodeKnots(K, nodes, m, m - 1 + n, values, shares);
  // Knots cover the whole chain, which can begin before node0, so the walk first goes back to its
  // head.
  c = bs->node0;
  while (c->prev) c = c->prev;
  // A shared knot is the same object as its predecessor's, not an equal copy. The head has no
  // predecessor, so its flag must be clear.
  for (std::size_t i = 0; c; c = c->next, ++i) c->t = shares[i] ? c->prev->t : nu_bld_knot(values[i]);
  // Every return above leaves the spline undeclared but still listed in made_.
  r.declareObject(bs);
}

void ReadInterface::readNUCurve()
{
  ioReadContext& r = context();
  std::int32_t dim = 0, nbs = 0, form = 0;
  if (!r.readInt32(dim)) return;
  if (dim < 1 || dim > 4) {
    r.refuse();
    return;
  }
  nu_curve* crv = nu_bld_crv(dim);
  made(O(crv));
  if (!r.declareObject(crv) || !readInts(r, {&nbs, &form})) return;
  nu_spline* first = nullptr;
  if (!r.readEarlierReference(first)) return;
  // The kind is tested before claimRing, which follows the links as those of splines.
  if (first && kindOf(first) != NU_SPLINE_ID) {
    r.refuse();
    return;
  }
  ze::vector<nu_spline*> splines;
  if (!claimRing(first, &splines)) return;
  crv->bs0 = crv->bs = first;
  // The stored count must equal the ring's length; a curve without splines therefore needs nbs 0.
  if (std::int64_t(nbs) != std::int64_t(splines.size())) {
    r.refuse();
    return;
  }
  // All splines of a curve must share its dimension.
  for (nu_spline* bs : splines)
    if (bs->dim != dim) {
      r.refuse();
      return;
    }
  crv->nbs = nbs;
  crv->form = form;
}

// Here all sections are read before the surface is built, whereas readNUSpline builds its record
// first. A failure in a section thus leaves no surface behind.
void ReadInterface::readNUSurface()
{
  ioReadContext& r = context();
  std::int32_t dim = 0, stype = 0, mu = 0, mv = 0, nu = 0, nv = 0, ratu = 0, ratv = 0, formu = 0, formv = 0,
               poleu = 0, polev = 0;
  if (!readInts(r, {&dim, &stype, &mu, &mv, &nu, &nv, &ratu, &ratv, &formu, &formv, &poleu, &polev})) return;
  const bool flags = validRational(ratu) && validRational(ratv) && validForm(formu) && validForm(formv) &&
                     poleu >= 0 && poleu <= 3 && polev >= 0 && polev <= 3;
  if (!validDegreeAndSpans(mu, nu) || !validDegreeAndSpans(mv, nv) || dim < 1 || dim > 4 || !flags) {
    r.refuse();
    return;
  }
  // Degree 3 with 2 spans in u gives 5 columns and 7 nodes; degree 1 with 1 span in v gives 2 rows
  // and 2 nodes, 10 points in all.
  const std::int64_t columns = std::int64_t(nu) + mu, rows = std::int64_t(nv) + mv;
  const std::int64_t uNodes = std::int64_t(nu) + 2 * std::int64_t(mu) - 1;
  const std::int64_t vNodes = std::int64_t(nv) + 2 * std::int64_t(mv) - 1;
  // A rational flag in either direction adds one weight, so dimension 3 gives width 4. It is
  // worked out here because no surface exists yet, and must agree with nu_srf_width below, which
  // steps through the same values.
  const int width = dim + (ratu || ratv ? 1 : 0);
  std::vector<double> P, U, V;
  // Each factor is below 2^31: the products cannot overflow.
  const Section cp = readPointSection(r, columns * rows, width, P);
  if (cp == Section::Failed) return;
  const Section ku = readKnotSection(r, uNodes + 2, U);
  if (ku == Section::Failed) return;
  const Section kv = readKnotSection(r, vNodes + 2, V);
  if (kv == Section::Failed) return;
  // Knots cannot bear out the node count, because it is a product: 1000 nodes in each direction
  // make 1,000,000 from about 2000 knots. So missing points alone bring in the limit.
  if (cp == Section::Absent && uNodes * vNodes > maxUnbackedNodes) {
    r.refuse();
    return;
  }
  // Cleared before the build, so that the nodes get no weight.
  if (cp == Section::Absent) ratu = ratv = 0;

  nu_surface* srf = nu_bld_srf(dim, stype, mu, mv, nu, nv, ratu, ratv, formu, formv);
  made(O(srf));
  srf->poleu = poleu;
  srf->polev = polev;
  const int w = nu_srf_width(srf);
  // The column index runs fastest. With 5 columns and width 4, column 2 of row 1 starts at value
  // (5 + 2) * 4 = 28.
  nu_snode* row = srf->node0;
  for (std::int64_t j = 0; j < rows; ++j, row = row->vnext) {
    nu_snode* node = row;
    for (std::int64_t i = 0; i < columns; ++i, node = node->unext)
      for (int k = 0; k < w; ++k) node->Pw[k] = P.empty() ? 0.0 : P[std::size_t(((j * columns) + i) * w + k)];
  }
  // Knots also belong to nodes without control points, so these walks start at the grid's first
  // node instead of node0.
  nu_snode* corner = nu_srf_first_node(srf);
  std::vector<double> values;
  std::vector<char> shares;
  nodeKnots(U, uNodes, mu, nu + mu - 1, values, shares);
  std::size_t i = 0;
  for (nu_snode* top = corner; top; top = top->unext, ++i) {
    // Each column has one u knot: the top node gets it, and all nodes below refer to the same
    // object.
    top->u = shares[i] ? top->uprev->u : nu_bld_knot(values[i]);
    for (nu_snode* below = top->vnext; below; below = below->vnext) below->u = top->u;
  }
  nodeKnots(V, vNodes, mv, nv + mv - 1, values, shares);
  i = 0;
  // Likewise for v: the first node of each row gets the knot and the rest of the row refers to it.
  for (nu_snode* start = corner; start; start = start->vnext, ++i) {
    start->v = shares[i] ? start->vprev->v : nu_bld_knot(values[i]);
    for (nu_snode* right = start->unext; right; right = right->unext) right->v = start->v;
  }
  r.declareObject(srf);
}

// The reference is stored before reading, so the object outlives this call; later handles reach it
// through the plain pointer declared here.
void ReadInterface::readNUCompactSpline()
{
  ze::Reference<nuCompactSpline> cs(new nuCompactSpline);
  compactSplines_.push_back(cs);
  if (readCompactSpline(context(), *cs)) context().declareObject(cs.get());
}

void ReadInterface::readNUCompactSurface()
{
  ze::Reference<nuCompactSurface> cs(new nuCompactSurface);
  compactSurfaces_.push_back(cs);
  if (readCompactSurface(context(), *cs)) context().declareObject(cs.get());
}

// The pointer starts as null, so a reference that sets nothing gives an empty handle.
ze::Reference<nuCompactSpline> ReadInterface::readNUCompactSplineHandle()
{
  nuCompactSpline* cs = nullptr;
  context().readEarlierReference(cs);
  return ze::Reference<nuCompactSpline>(cs);
}

ze::Reference<nuCompactSurface> ReadInterface::readNUCompactSurfaceHandle()
{
  nuCompactSurface* cs = nullptr;
  context().readEarlierReference(cs);
  return ze::Reference<nuCompactSurface>(cs);
}

// An absent object is valid and leaves slot unchanged. A dim of 0 accepts any dimension.
bool ReadInterface::readEdgeObject(nu_ob*& slot, int dim)
{
  void* ob = nullptr;
  if (!context().readEarlierReference(ob)) return false;
  if (!ob) return true;
  const int kind = kindOf(ob);
  const int obDim = kind == NU_CURVE_ID    ? static_cast<nu_curve*>(ob)->dim
                    : kind == NU_SPLINE_ID ? static_cast<nu_spline*>(ob)->dim
                                           : 0;
  // The claim comes last, so an object of the wrong kind or dimension is never marked as owned.
  if (obDim == 0 || (dim != 0 && obDim != dim) || !claim(ob)) return context().refuse();
  slot = static_cast<nu_ob*>(ob);
  return true;
}

// The chain of reads follows the order in the packet and stops at the first failure. The edge may
// have any dimension, while pedge must be 2-D.
void ReadInterface::readNUTEdge()
{
  ioReadContext& r = context();
  auto* te = reinterpret_cast<nu_tedge*>(nu_create(NU_TEDGE_ID));
  made(O(te));
  // This integer is read only to move past it; its value is not used.
  std::int32_t reserved = 0;
  const bool ok = r.readReferencePair(te->next, te->prev) && r.readReference(te->owner) &&
                  readEdgeObject(te->edge, 0) && r.readDouble(te->e_tol) && r.readInt32(te->revedge) &&
                  r.readInt32(te->gcon) && readEdgeObject(te->pedge, 2) && r.readInt32(te->mono) &&
                  r.readDouble(te->pe_tol) && r.readReference(te->twin) && r.readInt32(reserved);
  if (ok) r.declareObject(te);
}

void ReadInterface::readNUBoundary()
{
  ioReadContext& r = context();
  auto* b = reinterpret_cast<nu_boundary*>(nu_create(NU_BOUNDARY_ID));
  made(O(b));
  bool ok = r.readReferencePair(b->next, b->prev) && r.readReference(b->owner) && r.readInt32(b->btype) &&
            r.readEarlierReference(b->te0);
  // Tested before claimRing, which would otherwise follow the links of another kind of record. A
  // boundary without trim edges passes.
  if (ok && b->te0 && kindOf(b->te0) != NU_TEDGE_ID) ok = r.refuse();
  if (ok && claimRing(b->te0)) r.declareObject(b);
}

void ReadInterface::readNUFace()
{
  ioReadContext& r = context();
  auto* f = reinterpret_cast<nu_face*>(nu_create(NU_FACE_ID));
  made(O(f));
  bool ok = r.readReferencePair(f->next, f->prev) && r.readReference(f->owner) && r.readEarlierReference(f->srf);
  // A surface can serve one face only, as the claim refuses a second; a face without a surface is
  // accepted.
  if (ok && f->srf && (kindOf(f->srf) != NU_SURFACE_ID || !claim(f->srf))) ok = r.refuse();
  ok = ok && r.readInt32(f->flipnorm) && r.readInt32(f->ftype) && r.readEarlierReference(f->ob);
  if (ok && f->ob && kindOf(f->ob) != NU_BOUNDARY_ID) ok = r.refuse();
  // The whole ring is claimed, not just its first boundary, so no boundary can belong to two
  // faces.
  if (ok && claimRing(f->ob)) r.declareObject(f);
}

bool ReadInterface::gatherShellFaces(nu_shell* s)
{
  ze::vector<nu_face*> faces;
  // Only a looped chain is refused. An open one is accepted, unlike in claimRing, since linkRing
  // sets all links anew.
  if (ringMembers(s->face, faces) == RingEnd::Looped) return context().refuse();
  // Faces read without their list links still name their shell.
  ze::hash_set<const nu_face*> inRing(faces.begin(), faces.end());
  for (nu_ob* ob : made_) {
    // The cast pointer is used only after the kind test. The insertion stands last, so it records
    // only faces of this shell and drops those already found in the chain.
    auto* f = reinterpret_cast<nu_face*>(ob);
    if (ob->id == NU_FACE_ID && f->owner == s && inRing.insert(f).second) faces.push_back(f);
  }
  // A face already taken by another shell fails here, before any link is changed.
  for (nu_face* f : faces)
    if (!claim(f)) return false;
  if (faces.empty()) return true;
  // Faces from the chain come first, then the added ones in the order they were read.
  linkRing(faces);
  s->face = faces.front();
  return true;
}

void ReadInterface::readNUShell()
{
  ioReadContext& r = context();
  auto* s = reinterpret_cast<nu_shell*>(nu_create(NU_SHELL_ID));
  made(O(s));
  bool ok = r.readReferencePair(s->next, s->prev) && r.readReference(s->owner) && r.readInt32(s->outer) &&
            r.readEarlierReference(s->face);
  if (ok && s->face && kindOf(s->face) != NU_FACE_ID) ok = r.refuse();
  // Declaring fills the owner links of the shell's faces.
  if (!ok || !r.declareObject(s) || !gatherShellFaces(s)) return;
  // Runs last, when the shell's face ring is complete.
  nuPtrLoopFix(s);
}

void ReadInterface::readNUShared()
{
  ioReadContext& r = context();
  void* ob = nullptr;
  if (!r.readEarlierReference(ob)) return;
  // Any record entered by made will do; a compact object has kind 0 and is refused. A null
  // reference gives an owner holding nothing.
  if (ob && (kindOf(ob) == 0 || !claim(ob))) {
    r.refuse();
    return;
  }
  ze::Reference<NUShared> owner(new NUShared(static_cast<nu_ob*>(ob)));
  shared_.push_back(owner);
  r.declareObject(owner.get());
}

// Deletes what a failed or abandoned read has created. Records held by a NUShared are left to it,
// as deleting them here too would free them twice.
void ReadInterface::discardObjectsRead()
{
  ze::hash_set<const void*> ownedByShared;
  for (const auto& owner : shared_)
    if (owner->get()) ownedByShared.insert(owner->get());
  // All records are detached before the first is deleted, including those held by a NUShared;
  // otherwise a deletion could follow links into records already gone.
  for (nu_ob* ob : made_) detach(ob);
  for (nu_ob* ob : made_)
    if (!ownedByShared.count(ob)) nu_delete(&ob);
  // These lists hold pointers to deleted records by now and must be emptied before any further
  // use.
  made_.clear();
  kinds_.clear();
  claimed_.clear();
  shared_.clear();
  compactSplines_.clear();
  compactSurfaces_.clear();
}

// With a null ri the same packet types are registered with a callback that does nothing, so their
// contents are not read.
void registerPackets(ReadInterface* ri, ioPacketRegistry& registry)
{
  using Reader = void (ReadInterface::*)();
  // Ties each packet name to its reader; a new type needs a row here to be registered.
  const std::pair<const char*, Reader> types[] = {
      {splinePacketType, &ReadInterface::readNUSpline},
      {curvePacketType, &ReadInterface::readNUCurve},
      {surfacePacketType, &ReadInterface::readNUSurface},
      {compactSurfacePacketType, &ReadInterface::readNUCompactSurface},
      {compactSplinePacketType, &ReadInterface::readNUCompactSpline},
      {tedgePacketType, &ReadInterface::readNUTEdge},
      {boundaryPacketType, &ReadInterface::readNUBoundary},
      {facePacketType, &ReadInterface::readNUFace},
      {shellPacketType, &ReadInterface::readNUShell},
      {sharedPacketType, &ReadInterface::readNUShared},
  };
  for (const auto& [name, reader] : types)
    registry.supportedType(ioSimplePacketType(
        name, ri ? ioMemberReadCallback(ri, reader) : ioReadCallback([](ioClientReadContext&) {})));
}

}  // namespace zeNU
