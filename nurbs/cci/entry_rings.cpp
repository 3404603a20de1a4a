/*
 * Turns circular entry lists into vectors and back, so that a pass can reorder or drop entries
 * without touching links until the end.
 */
#include "nurbs/cci/entry_rings.h"

namespace {

template <class Entry>
std::vector<Entry*> ringToVector(Entry* head)
{
  std::vector<Entry*> v;
  if (!head) return v;
  Entry* e = head;
  do {
    v.push_back(e);
    e = e->next;
  } while (e && e != head);
  return v;
}

}  // namespace

std::vector<nu_ccxd*> nu_ccxd_ring_to_vector(nu_ccxd* head) { return ringToVector(head); }

std::vector<nu_ccxd_eps*> nu_ccxd_ring_to_vector(nu_ccxd_eps* head) { return ringToVector(head); }

void nu_ccxd_vector_to_ring(nu_ccxh* header, const std::vector<nu_ccxd*>& kept,
                            const std::vector<nu_ccxd*>& dropped)
{
  // Each dropped entry is made a ring of its own before it is freed, so its links no longer lead
  // to kept entries. The pointers in dropped dangle afterwards.
  for (nu_ccxd* e : dropped) {
    e->next = e->prev = e;
    nu_db_ccxd(&e);
  }
  const std::size_t n = kept.size();
  for (std::size_t i = 0; i < n; ++i) {
    kept[i]->next = kept[(i + 1) % n];
    kept[i]->prev = kept[(i + n - 1) % n];
  }
  header->data = n ? kept[0] : nullptr;
  header->count = static_cast<int>(n);
}
