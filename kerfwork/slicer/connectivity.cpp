#include "kerfwork/slicer/connectivity.h"

#include "kerfwork/base/log.h"
#include "kerfwork/slicer/slicer_errors.h"

#include <map>
#include <stdexcept>
#include <string>

namespace kerfwork::slicer {

namespace {

// Step 1: the pieces of a split part are named "<name>:<n>"; the first piece
// of a part is joined with each of the others, in their order, where the
// first piece stands in the slice. Joining every later pair as well would
// change nothing: once the first is joined with each, the pieces are one
// group, and a join within a group keeps its representative and the ranks
// (it only shortens paths). So this costs a join per piece, not per pair.
void join_split_pieces(const slice_t& slice, partner_graph_t& graph)
{
  std::map<std::string, std::vector<part_t*>> pieces;
  std::vector<std::vector<part_t*>*> group_of;
  for (const auto& part : slice.parts) {
    const std::size_t colon = part->name.find(':');
    if (colon == std::string::npos) {
      group_of.push_back(nullptr);
      continue;
    }
    auto& group = pieces[part->name.substr(0, colon)];
    group.push_back(part.get());
    group_of.push_back(&group);
  }
  std::map<const std::vector<part_t*>*, std::size_t> seen;
  for (std::size_t i = 0; i < slice.parts.size(); ++i) {
    if (!group_of[i])
      continue;
    const std::vector<part_t*>& group = *group_of[i];
    if (seen[&group]++ > 0)  // not the first piece of its group
      continue;
    for (std::size_t k = 1; k < group.size(); ++k)
      graph.join(group[0], group[k]);
  }
}

}  // namespace

part_t* partner_graph_t::representative(part_t* p, bool shorten)
{
  part_t* r = p;
  for (auto it = parents_.find(r); it != parents_.end(); it = parents_.find(r))
    r = it->second;
  if (shorten)
    while (p != r) {
      part_t*& up = parents_[p];
      p = up;
      up = r;
    }
  return r;
}

part_t* partner_graph_t::join(part_t* p, part_t* q)
{
  part_t* const rp = representative(p);
  part_t* const rq = representative(q);
  const unsigned rank_p = ranks_[p];
  const unsigned rank_q = ranks_[q];
  part_t* const kept = rank_p < rank_q ? rq : rp;
  for (part_t* start : {p, q})
    for (part_t* x = start; x != kept;) {
      const auto it = parents_.find(x);
      part_t* const next = it == parents_.end() ? nullptr : it->second;
      parents_[x] = kept;
      if (!next)
        break;
      x = next;
    }
  if (rank_p == rank_q && rp != rq)
    ++ranks_[kept];
  return kept;
}

part_t* partner_graph_t::parent(part_t* p) const
{
  const auto it = parents_.find(p);
  return it == parents_.end() ? nullptr : it->second;
}

unsigned partner_graph_t::rank(part_t* p) const
{
  const auto it = ranks_.find(p);
  return it == ranks_.end() ? 0 : it->second;
}

void check_components(errors_t& errors, const std::vector<std::shared_ptr<slice_t>>& slices, partner_graph_t& graph)
{
  for (const auto& slice : slices)
    join_split_pieces(*slice, graph);

  std::unordered_map<part_t*, std::size_t> group_number;
  for (const auto& slice : slices)
    for (const auto& part : slice->parts)
      if (!graph.parent(part.get()))
        group_number.emplace(part.get(), group_number.size());
  const std::size_t count = group_number.size();
  if (count <= 1)
    return;

  std::vector<std::vector<std::shared_ptr<part_t>>> groups(count);
  for (const auto& slice : slices)
    for (const auto& part : slice->parts) {
      // A representative outside the slices gets a number past the groups.
      const std::size_t g = group_number.emplace(graph.representative(part.get(), true), group_number.size()).first->second;
      if (g >= groups.size())
        throw std::out_of_range("invalid vector<T> subscript");
      groups[g].push_back(part);
    }
  auto error = std::make_shared<multiple_components_error_t>(std::move(groups));
  // The error goes back in the list, and whoever holds the list reports it:
  // printed in the run's log too it would reach the user twice.
  debug_printf_flush("warning: %s\n", error->message().c_str());
  errors.push_back(std::move(error));
}

}  // namespace kerfwork::slicer
