// Tedge chain lists: adding, removing, de-duplicating, checking, freeing.

#include "nurbs/brep/tedge_chain_lists.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/ring_walk.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace {

// The tedges of the chain from first (included) along next until null or
// back to first; a chain that runs into a loop elsewhere stops at its first
// repeated tedge.
std::vector<nu_tedge*> chainOf(nu_tedge* first)
{
  std::vector<nu_tedge*> out;
  std::unordered_set<nu_tedge*> seen;
  for (nu_tedge* t = first; t && seen.insert(t).second; t = t->next) out.push_back(t);
  return out;
}

void removeNode(nu_tel* node, nu_tel** list)
{
  nu_ring::leaveRing(node, list);
  void* block = node;
  nu_dal_mem(&block, sizeof(nu_tel));
}

}  // namespace

nu_tel* nu_tel_add(nu_tedge* te, nu_tel** list)
{
  if (!list) return nullptr;
  auto* node = static_cast<nu_tel*>(nu_al_loop(nullptr, *list, sizeof(nu_tel)));
  node->te = te;
  if (!*list) *list = node;
  return node;
}

void nu_tel_delete(nu_tedge* te, nu_tel** list)
{
  if (!list || !*list) return;
  for (nu_tel* n : nu_ring::members(*list))
    if (n->te == te) {
      removeNode(n, list);
      return;
    }
}

void nu_tes_clean(nu_tel** list)
{
  if (!list || !*list) return;
  std::vector<nu_tel*> nodes = nu_ring::members(*list);
  std::vector<bool> removed(nodes.size(), false);
  for (std::size_t a = 0; a < nodes.size(); ++a) {
    if (removed[a]) continue;
    std::vector<nu_tedge*> chain = chainOf(nodes[a]->te);
    if (!chain.empty()) chain.erase(chain.begin());  // the node's own tedge is not compared
    for (std::size_t b = a + 1; b < nodes.size(); ++b)
      if (!removed[b] && std::find(chain.begin(), chain.end(), nodes[b]->te) != chain.end()) {
        removeNode(nodes[b], list);
        removed[b] = true;
      }
  }
}

int nu_check_delete_start(nu_tel** list1, nu_tel** list2, int* result)
{
  int found = 0;
  if (list1 && *list1 && list2 && *list2) {
    std::unordered_set<nu_tedge*> starts;
    for (nu_tel* n : nu_ring::members(*list2)) starts.insert(n->te);
    for (nu_tel* n : nu_ring::members(*list1)) {
      for (nu_tedge* t : chainOf(n->te)) {
        if (starts.count(t)) found = 1;
        else if (t->next && t->next->prev != t) found = 2;
        if (found) break;
      }
      if (found) break;
    }
  }
  if (result) *result = found;
  return found;
}

void nu_tedl_del(nu_tel** list)
{
  if (!list || !*list) return;
  // Gather first: chains may share tedges, and freeing one touches its
  // neighbours' links.
  std::vector<nu_tedge*> all;
  std::unordered_set<nu_tedge*> seen;
  for (nu_tel* n : nu_ring::members(*list))
    for (nu_tedge* t : chainOf(n->te))
      if (seen.insert(t).second) all.push_back(t);
  nu_db_loop(reinterpret_cast<void**>(list), [](void** r) {
    void* block = *r;
    nu_dal_mem(&block, sizeof(nu_tel));
    *r = nullptr;
  });
  for (nu_tedge* t : all) nu_db_te(&t);
}
