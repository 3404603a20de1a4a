#pragma once
// Plain curve/curve entry rings as ordered vectors, for the clean-up
// passes that reorder and drop entries.

#include "nurbs/core/ring_records.h"

#include <vector>

// The entries of the ring from head on (empty for null).
std::vector<nu_ccxd*> nu_ccxd_ring_to_vector(nu_ccxd* head);
std::vector<nu_ccxd_eps*> nu_ccxd_ring_to_vector(nu_ccxd_eps* head);

// Relinks the kept entries as header's ring in vector order (count
// follows) and frees the dropped ones.
void nu_ccxd_vector_to_ring(nu_ccxh* header, const std::vector<nu_ccxd*>& kept,
                            const std::vector<nu_ccxd*>& dropped);
