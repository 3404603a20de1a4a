// The splice of two strand loops at a pair of neighbouring nodes: the link
// between two elements of node a facing b is cut, so is the link between
// their partners in the other loop, and the ends are joined crosswise, which
// makes one loop of the two.

#include "kerfwork/base/log.h"
#include "kerfwork/lattice/strand.h"

#include <ostream>

namespace kerfwork {

namespace {

using element_list = std::vector<strand_element_t>;

// Where the partners p and q are linked in b: the index k of the link
// (b[k], b[k + 1]), and whether it runs q to p (the reverse of the pair).
struct partner_link {
  int k = -1;
  bool reverse = false;
};

partner_link find_partner_link(const element_list& b, const strand_element_t& p, const strand_element_t& q)
{
  const int m = int(b.size());
  for (int k = 0; k < m; ++k) {
    const int k1 = (k + 1) % m;
    if (b[k] == p && b[k1] == q)
      return {k, false};
    if (b[k1] == p && b[k] == q)
      return {k, true};
  }
  return {};
}

// a[0..i], then b walked from p to q, then a[j..] (j = i + 1 mod n).
element_list join_loops(const element_list& a, int i, const element_list& b, const partner_link& link)
{
  const int n = int(a.size()), m = int(b.size());
  const int j = (i + 1) % n;
  const int k = link.k, k1 = (k + 1) % m;
  element_list joined(a.begin(), a.begin() + i + 1);
  if (link.reverse) {
    joined.insert(joined.end(), b.begin() + k1, b.end());
    if (k1 != 0)
      joined.insert(joined.end(), b.begin(), b.begin() + k + 1);
  } else {
    for (int r = k; r >= 0; --r)
      joined.push_back(b[r]);
    if (k1 != 0)
      for (int r = m - 1; r >= k1; --r)
        joined.push_back(b[r]);
  }
  if (j != 0)
    joined.insert(joined.end(), a.begin() + j, a.end());
  return joined;
}

}  // namespace

element_list strand_t::splice(const strand_t& other, const lattice_node_t& a, const lattice_node_t& b) const
{
  const int d = lattice_direction(a, b);
  const element_list& mine = elements;
  const int n = int(mine.size());
  for (int i = 0; i < n; ++i) {
    const strand_element_t& ei = mine[i];
    const strand_element_t& ej = mine[(i + 1) % n];
    if (element_node(ei) != a || element_node(ej) != a || !faces(ei[3], d) || !faces(ej[3], d))
      continue;
    const strand_element_t p = partner(ei, d), q = partner(ej, d);
    const partner_link link = find_partner_link(other.elements, p, q);
    if (link.k >= 0)
      return join_loops(mine, i, other.elements, link);
    std::ostream& out = log_out();
    out << "nodes ";
    print_element(out, p);
    out << " and ";
    print_element(out, q);
    out << " not found in ";
    print_elements(out, other.elements);
    out << '\n' << std::flush;
  }
  std::ostream& out = log_out();
  out << "could not merge strands ";
  print_elements(out, mine);
  out << " and ";
  print_elements(out, other.elements);
  out << '\n' << std::flush;
  return {};
}

tet_strand_t tet_strand_t::merge(const tet_strand_t& other, const lattice_node_t& a, const lattice_node_t& b) const
{
  tet_strand_t s;
  s.elements = splice(other, a, b);
  return s;
}

bcc_tet_strand_t bcc_tet_strand_t::merge(const bcc_tet_strand_t& other, const lattice_node_t& a,
                                         const lattice_node_t& b) const
{
  bcc_tet_strand_t s;
  s.elements = splice(other, a, b);
  return s;
}

cubic_strand_t cubic_strand_t::merge(const cubic_strand_t& other, const lattice_node_t& a,
                                     const lattice_node_t& b) const
{
  cubic_strand_t s;
  s.elements = splice(other, a, b);
  return s;
}

}  // namespace kerfwork
