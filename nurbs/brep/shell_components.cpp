// Connected components of shells and the nesting of closed shells and
// voids.

#include "nurbs/brep/shell_components.h"

#include "nurbs/brep/shell_building.h"
#include "nurbs/brep/shell_containment.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"

#include <algorithm>
#include <vector>

namespace {

using nu_ring::members;

// Marks (flipnorm + 2) every face reachable from the first face through
// twins; the number of marked faces.
std::size_t markConnected(nu_shell* shell)
{
  std::vector<nu_face*> stack{shell->face};
  shell->face->flipnorm += 2;
  std::size_t marked = 1;
  while (!stack.empty()) {
    nu_face* f = stack.back();
    stack.pop_back();
    for (nu_boundary* b : members(f->ob))
      for (nu_tedge* te : members(b->te0)) {
        nu_face* g = te->twin ? nu_face_of_te(te->twin) : nullptr;
        if (!g || g->flipnorm >= 2) continue;
        g->flipnorm += 2;
        ++marked;
        stack.push_back(g);
      }
  }
  return marked;
}

void classify(nu_shell* shell, const nu_shell_classes& classes)
{
  shell->outer = 0;
  if (classes.side) classes.side(shell);
  else nu_sh_refresh_open(shell);
}

// Takes s out of the shell ring and links it in directly after (before)
// the anchor.
void moveAfter(nu_shell* s, nu_shell* anchor)
{
  if (s == anchor || anchor->next == s) return;
  nu_ring::leaveRing<nu_shell>(s, nullptr);
  s->prev = anchor;
  s->next = anchor->next;
  anchor->next->prev = s;
  anchor->next = s;
}
void moveBefore(nu_shell* s, nu_shell* anchor)
{
  if (s == anchor || anchor->prev == s) return;
  nu_ring::leaveRing<nu_shell>(s, nullptr);
  s->next = anchor;
  s->prev = anchor->prev;
  anchor->prev->next = s;
  anchor->prev = s;
}

nu_shell* firstOutward(nu_shell* from)
{
  for (nu_shell* s : members(from))
    if (s->outer == 1) return s;
  return nullptr;
}

// Closed shells with outer 1 gather after r (r first).
void gatherOutward(nu_shell* r)
{
  for (nu_shell* s : members(r))
    if (s != r && s->outer == 1) moveAfter(s, r);
}

// Every closed shell lying inside another gets outer 2; the closed shells
// are then ordered by how many shells contain them, so every container
// comes before what it contains. The new first closed shell.
nu_shell* nestClosed(nu_shell* r, const nu_shell_classes& classes, double tol)
{
  std::vector<nu_shell*> closed;
  for (nu_shell* s : members(r))
    if (s->outer > 0) closed.push_back(s);
  std::vector<int> depth(closed.size(), 0);
  for (std::size_t i = 0; i < closed.size(); ++i)
    for (std::size_t j = i + 1; j < closed.size(); ++j) {
      const int in = classes.inside(closed[i], closed[j], tol);
      if (in == 2) ++depth[i];
      if (in == 1) ++depth[j];
    }
  std::vector<std::size_t> order(closed.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return depth[x] < depth[y]; });
  for (std::size_t i = 0; i < closed.size(); ++i)
    if (depth[i] > 0) closed[i]->outer = 2;
  nu_shell* first = closed[order[0]];
  moveBefore(first, r);
  for (std::size_t k = 1; k < order.size(); ++k) moveAfter(closed[order[k]], closed[order[k - 1]]);
  return first;
}

// Voids follow the nearest earlier closed shell containing them; the rest
// get -2 and collect at the end of the ring.
void placeVoids(nu_shell* r, const nu_shell_classes& classes, double tol)
{
  std::vector<nu_shell*> ring = members(r);
  nu_shell* m = r;
  for (nu_shell* v : ring) {
    if (v->outer >= 0) continue;
    nu_shell* c = nullptr;
    for (nu_shell* p = v->prev; p && !c; p = p == r ? nullptr : p->prev)
      if (p != v && p->outer > 0 && classes.inside(v, p, tol) == 2) c = p;
    if (c) {
      moveAfter(v, c);
    } else {
      v->outer = -2;
      moveBefore(v, m);
      m = v;
    }
  }
}

void orderByNesting(nu_shell* shell, const nu_shell_classes& classes)
{
  const double tol = 10 * NU_tol_dist;
  nu_shell* r = firstOutward(shell);
  if (!r) return;
  gatherOutward(r);
  r = nestClosed(r, classes, tol);
  placeVoids(r, classes, tol);
}

// Classification from the shells' geometry.
const nu_shell_classes byGeometry{nu_sh_set_outer, nu_q_sh_in_sh};

}  // namespace

int nu_sh_conn_f0_by(nu_shell* shell, const nu_shell_classes& classes)
{
  if (!shell || !shell->face) return 1;
  const std::vector<nu_face*> faces = members(shell->face);
  const bool whole = markConnected(shell) == faces.size();
  nu_face *kept = nullptr, *rest = nullptr;
  for (nu_face* f : faces) {
    const bool marked = f->flipnorm >= 2;
    if (marked) f->flipnorm -= 2;
    if (whole) continue;
    nu_ring::appendToRing(marked ? kept : rest, f);
  }
  if (whole) return 1;
  shell->face = kept;
  nu_shell* split = nu_bld_sh(shell->next == shell ? nullptr : shell->next, shell, shell->owner, 0, rest);
  for (nu_shell* s : {shell, split}) {
    for (nu_face* f : members(s->face)) f->owner = s;
    nu_db_mmbox(&s->box, 3);
    classify(s, classes);
  }
  return 0;
}

int nu_sh_conn_f0(nu_shell* shell) { return nu_sh_conn_f0_by(shell, byGeometry); }

int nu_sh_conn_comp_by(nu_shell* shell, const nu_shell_classes& classes)
{
  if (!shell || !shell->face) return 0;
  int count = 1;
  for (nu_shell* s = shell; nu_sh_conn_f0_by(s, classes) == 0; s = s->next) ++count;
  // Two shells need ordering as much as three: a lone inner shell must
  // still be marked nested.
  if (shell->next != shell && classes.inside) orderByNesting(shell, classes);
  return count;
}

int nu_sh_conn_comp(nu_shell* shell) { return nu_sh_conn_comp_by(shell, byGeometry); }
