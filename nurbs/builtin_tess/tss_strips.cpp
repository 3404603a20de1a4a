// Triangle strips of tessellation meshes: the strip sort and the strip
// walk.

#include "nurbs/builtin_tess/tss_strips.h"

#include "nurbs/builtin_tess/tss_poly_queries.h"
#include "nurbs/core/heap_sort.h"
#include "nurbs/core/object.h"
#include "nurbs/core/startup.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace {

using Strip = std::vector<nu_tss_poly*>;

// Orders the triangles of a mesh into strips and lets a caller walk them afterwards. The triangles
// are sorted by least u, taken greedily into strips that advance towards larger u, lone triangles
// are hung on neighbouring strips, and the strips are then ordered by least v. Polygon flags carry
// the state: negative while a triangle is still free, positive once taken, and finally running
// numbers with a gap between strips, by which the strip walk finds the ends. The starting edge of
// each triangle's loop matters as much, since a strip leaves by a fixed loop position.
nu_tss_edge* loopEdge(const nu_tss_poly* poly, int i)
{
  nu_tss_edge* e = poly->edge;
  for (int k = 0; k < i; ++k) e = e->pnext;
  return e;
}

// Counts from poly->edge, so the answer changes whenever the triangle is turned; an edge of
// another polygon gives -1.
int loopIndex(const nu_tss_poly* poly, const nu_tss_edge* edge)
{
  nu_tss_edge* e = poly->edge;
  for (int k = 0; k < poly->num_edge; ++k, e = e->pnext)
    if (e == edge) return k;
  return -1;
}

bool onTedge(const nu_tss_edge* e)
{
  const nu_ob* ob = e->end[0].ob;
  // Both ends must name the same tedge; an edge merely touching a tedge at one end does not count.
  return ob && ob->id == NU_TEDGE_ID && e->end[1].ob == ob;
}

bool sameUv(const double* a, const double* b)
{
  return std::fabs(a[0] - b[0]) <= NU_tol_knot && std::fabs(a[1] - b[1]) <= NU_tol_knot;
}

// The edge's twin when the two can be crossed by a strip: off any tedge
// and meeting in uv at both ends.
nu_tss_edge* crossableTwin(const nu_tss_edge* e)
{
  nu_tss_edge* t = e->twin;
  if (!t || !t->owner || onTedge(e)) return nullptr;
  // Twins run opposite ways, so each start is compared with the other's end. Twins that meet in
  // space but not in uv are not crossed.
  if (!sameUv(e->end[0].uv, t->end[1].uv) || !sameUv(e->end[1].uv, t->end[0].uv)) return nullptr;
  return t;
}

// The shared edge belongs to the triangle being left; its twin lies in the neighbour.
struct Next {
  nu_tss_poly* poly = nullptr;
  nu_tss_edge* shared = nullptr;
};

// The neighbour that continues a strip of length n from its last triangle.
Next nextTriangle(const nu_tss_poly* last, int n)
{
  double c[2] = {};
  nu_tss_poly_get_uv_centroid(last, &c[0], &c[1]);
  Next best;
  double bestScore = 0;
  for (int i = 0; i < 3; ++i) {
    // After the first triangle the way out is fixed: loop edge 2 for even n, 1 for odd n. This
    // counts from the entry edge, which buildStrips makes loop edge 0.
    if (n > 1 && i != (n % 2 == 0 ? 2 : 1)) continue;
    nu_tss_edge* e = loopEdge(last, i);
    nu_tss_edge* t = crossableTwin(e);
    // A flag of 0 or more marks a triangle already in a strip.
    if (!t || t->owner->flag >= 0) continue;
    double d[2] = {0.5 * (e->end[0].uv[0] + e->end[1].uv[0]) - c[0], 0.5 * (e->end[0].uv[1] + e->end[1].uv[1]) - c[1]};
    const double len = std::hypot(d[0], d[1]);
    if (len > 0) d[0] /= len, d[1] /= len;
    if (n == 1 && !(d[0] > 0)) continue;
    // The direction from centroid to side must point right and down for odd n, right and up for
    // even n. For n = 1, (0.6, -0.8) scores 1.4, while (0.6, 0.8) stays at -0.5, below the
    // starting best of 0, and is refused.
    double score = -0.5;
    if (n % 2 == 1 && d[0] > 0 && d[1] < 0) score = d[0] - d[1];
    if (n % 2 == 0 && d[0] > 0 && d[1] > 0) score = d[0] + d[1];
    if (score > bestScore) {
      bestScore = score;
      best = {t->owner, e};
    }
  }
  return best;
}

// Turns the triangle so that its side rising most steeply to the upper
// right is its second loop edge; false (unchanged) when no side has a
// length.
bool rotateForStart(nu_tss_poly* poly)
{
  int bestSide = -1;
  double bestScore = -1;
  for (int i = 0; i < 3; ++i) {
    const nu_tss_edge* e = loopEdge(poly, i);
    const double* a = e->end[0].uv;
    const double* b = i < 2 ? e->end[1].uv : poly->edge->end[0].uv;
    double d[2] = {b[0] - a[0], b[1] - a[1]};
    const double len = std::hypot(d[0], d[1]);
    if (!(len > NU_tol_mach10)) continue;
    d[0] /= len;
    d[1] /= len;
    // A unit direction of (0.6, 0.8) scores 0.48. Other sides score 0, which still beats the
    // initial -1, so the first side with a length is the fallback.
    const double score = d[0] > NU_tol_mach10 && d[1] > NU_tol_mach10 ? d[0] * d[1] : 0.0;
    if (score > bestScore) {
      bestScore = score;
      bestSide = i;
    }
  }
  if (bestSide < 0) return false;
  // Starting one edge before the chosen side makes that side loop edge 1, the way out for odd n.
  poly->edge = loopEdge(poly, bestSide)->pprev;
  return true;
}

// The first remaining triangle that, turned for a start, has a neighbour
// for a strip of one; the first remaining one when none has.
nu_tss_poly* startTriangle(nu_tss_mesh* mesh)
{
  nu_tss_poly* head = mesh->poly;
  if (mesh->num_poly < 2) return head;
  nu_tss_poly* p = head;
  for (int i = 0; i < mesh->num_poly; ++i, p = p->next) {
    nu_tss_edge* before = p->edge;
    if (rotateForStart(p) && nextTriangle(p, 1).poly) return p;
    // A rejected triangle gets its old starting edge back, so only the returned one stays turned.
    p->edge = before;
  }
  return head;
}

void relink(nu_tss_mesh* mesh, const std::vector<Strip>& strips)
{
  // The list is rebuilt from the strips alone; a polygon missing from them would drop out of the
  // mesh.
  mesh->poly = nullptr;
  mesh->num_poly = 0;
  for (const Strip& s : strips)
    for (nu_tss_poly* p : s) nu_tss_mesh_add_poly(mesh, p);
}

// Two parallel arrays, one key per polygon; the sort sees them only through indices, so a swap
// must move both.
struct SortData {
  std::vector<nu_tss_poly*> polys;
  std::vector<double> keys;
};

void swapEntries(int i, int j, void* data)
{
  auto* d = static_cast<SortData*>(data);
  std::swap(d->polys[i], d->polys[j]);
  std::swap(d->keys[i], d->keys[j]);
}

int greaterEntry(int i, int j, void* data)
{
  auto* d = static_cast<SortData*>(data);
  return d->keys[i] > d->keys[j] ? 1 : 0;
}

// The polygon list ordered by least u, flagged -1, -2, ... in that order.
void sortByLeastU(nu_tss_mesh* mesh)
{
  SortData d;
  nu_tss_poly* p = mesh->poly;
  for (int i = 0; i < mesh->num_poly; ++i, p = p->next) {
    double u = 0;
    nu_tss_poly_get_u_min(p, &u);
    d.polys.push_back(p);
    d.keys.push_back(u);
  }
  nu_heap_sort_dat(swapEntries, greaterEntry, static_cast<int>(d.polys.size()), &d);
  relink(mesh, {d.polys});
  // Negative flags mark all triangles as free, which nextTriangle relies on.
  for (std::size_t i = 0; i < d.polys.size(); ++i) d.polys[i]->flag = -static_cast<int>(i) - 1;
}

// Takes the polygons out of the mesh into strips.
std::vector<Strip> buildStrips(nu_tss_mesh* mesh, int maxLen)
{
  std::vector<Strip> strips;
  int flag = -1;
  while (mesh->poly) {
    nu_tss_poly* t = startTriangle(mesh);
    nu_tss_poly_extract_from_mesh(t, mesh);
    // Starts at 1, and skips a number between strips: after a strip flagged 1, 2, 3 the next
    // begins at 5.
    t->flag = flag += 2;
    strips.push_back({t});
    Strip& s = strips.back();
    while (static_cast<int>(s.size()) < maxLen) {
      const Next next = nextTriangle(t, static_cast<int>(s.size()));
      if (!next.poly || next.poly->flag > 0) break;
      nu_tss_poly_extract_from_mesh(next.poly, mesh);
      // Entering by loop edge 0 is what makes the fixed exit positions in nextTriangle correct.
      next.poly->edge = next.shared->twin;
      // The first triangle is turned once its successor is known, so the shared side becomes loop
      // edge 1.
      if (s.size() == 1) t->edge = next.shared->pprev;
      next.poly->flag = ++flag;
      s.push_back(next.poly);
      t = next.poly;
    }
  }
  return strips;
}

// Single triangles join the end of a neighbouring strip. The number joined.
int joinSingles(std::vector<Strip>& strips)
{
  std::unordered_map<nu_tss_poly*, std::size_t> owner;
  for (std::size_t i = 0; i < strips.size(); ++i) {
    Strip& s = strips[i];
    for (std::size_t k = 0; k < s.size(); ++k) {
      // Flags now give the place in the strip: 0 for the first, 1 for inner, 2 for the last; a
      // single triangle has 0.
      s[k]->flag = k == 0 ? 0 : (k + 1 == s.size() ? 2 : 1);
      owner[s[k]] = i;
    }
  }
  int joined = 0;
  for (std::size_t i = 0; i < strips.size(); ++i) {
    if (strips[i].size() != 1) continue;
    nu_tss_poly* P = strips[i][0];
    for (int k = 0; k < 3; ++k) {
      nu_tss_edge* e = loopEdge(P, k);
      nu_tss_edge* t = crossableTwin(e);
      if (!t) continue;
      nu_tss_poly* Q = t->owner;
      Strip& q = strips[owner[Q]];
      // Only the last triangle of another strip can be extended.
      if (&q == &strips[i] || q.empty() || q.back() != Q) continue;
      if (q.size() == 1) {
        // A strip of one can still be turned to leave by t; a longer one must already have t at
        // the exit its length demands.
        Q->edge = t->pprev;
      } else if (loopIndex(Q, t) != (q.size() % 2 == 0 ? 2 : 1)) {
        continue;
      }
      P->edge = e;
      if (Q->flag == 2) Q->flag = 1;
      P->flag = 2;
      q.push_back(P);
      owner[P] = owner[Q];
      // The slot is emptied, not erased, because owner stores indices that must hold until the
      // loop ends.
      strips[i].clear();
      ++joined;
      break;
    }
  }
  strips.erase(std::remove_if(strips.begin(), strips.end(), [](const Strip& s) { return s.empty(); }), strips.end());
  return joined;
}

void orderByLeastV(std::vector<Strip>& strips)
{
  std::vector<std::pair<double, std::size_t>> keys;
  for (std::size_t i = 0; i < strips.size(); ++i) {
    double v = 0;
    // A strip is ranked by its first triangle only; equal values keep their previous order through
    // the stable sort.
    nu_tss_poly_get_v_min(strips[i][0], &v);
    keys.emplace_back(v, i);
  }
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Strip> ordered;
  for (const auto& k : keys) ordered.push_back(std::move(strips[k.second]));
  strips = std::move(ordered);
}

void numberStrips(const std::vector<Strip>& strips)
{
  // Strips of 3 and 2 triangles get 1, 2, 3 and 5, 6; the missing 4 separates them.
  int flag = 1;
  for (const Strip& s : strips) {
    for (nu_tss_poly* p : s) p->flag = flag++;
    ++flag;
  }
}

bool trianglesOnly(const nu_tss_mesh* mesh)
{
  const nu_tss_poly* p = mesh->poly;
  for (int i = 0; i < mesh->num_poly && p; ++i, p = p->next)
    if (p->num_edge != 3 || !p->edge) return false;
  return true;
}

}  // namespace

int nu_tss_tri_strip_sort(nu_tss_mesh* mesh, int max_len)
{
  if (!mesh || !mesh->poly || mesh->num_poly < 1) return 0;
  // Refused before the sort, so a mesh with other polygons keeps its order and flags.
  if (!trianglesOnly(mesh)) return -1;
  const int triangles = mesh->num_poly;
  sortByLeastU(mesh);
  std::vector<Strip> strips = buildStrips(mesh, std::max(max_len, 1));
  const int count = static_cast<int>(strips.size());
  const int joined = joinSingles(strips);
  orderByLeastV(strips);
  numberStrips(strips);
  relink(mesh, strips);
  mesh->num_poly = triangles;
  // Each joined single removes one strip, so this is the number of strips left.
  return count - joined;
}

int nu_tss_get_next_strip(const nu_tss_mesh* mesh, nu_tss_poly** first, nu_tss_poly** last)
{
  nu_tss_poly* head = mesh ? mesh->poly : nullptr;
  if (!head) return 0;
  nu_tss_poly* start = head;
  if (*first) {
    // The next strip must begin exactly two above the last flag; otherwise, or at the end of the
    // ring, 0 is returned and first and last stay as they were.
    if (!*last || (*last)->next == head || (*last)->next->flag != (*last)->flag + 2) return 0;
    start = (*last)->next;
  }
  int length = 1;
  nu_tss_poly* end = start;
  // With flags 1, 2, 3, 5, 6 the first call stops after 3 and returns 3, the second returns 2, and
  // the third finds the head again and returns 0.
  while (end->next != head && end->next->flag == end->flag + 1) {
    end = end->next;
    ++length;
  }
  *first = start;
  *last = end;
  return length;
}
