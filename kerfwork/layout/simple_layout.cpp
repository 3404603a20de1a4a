// The simple sheet layout: largest box first into the smallest free
// rectangle, guillotine cuts (a kd-tree of cuts per sheet).

#include "kerfwork/layout/simple_layout.h"

#include "kerfwork/base/log.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/layout/finite_parts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace kerfwork {

namespace {

vec_t<2> need_of(const part_t& part, const vec_t<2>& pad) { return part.box.dims() + pad * 2.0; }

double squared_length(const vec_t<2>& v) { return dot(v, v); }

vec_t<2> second_origin(const kd_tree_t& node, const vec_t<2>& origin)
{
  vec_t<2> o = origin;
  o[node.axis] += node.split;
  return o;
}

double box_area(const part_t& part)
{
  const vec_t<2> d = part.box.dims();
  return d.x() * d.y();
}

// A part larger than the sheet leaves free rectangles that reach past it;
// they are cut back to the sheet (a negative extent takes no part), so that
// only the oversize part itself sticks out.
void clip_free_rectangles(kd_tree_t& node, const vec_t<2>& origin, const vec_t<2>& page)
{
  if (node.is_empty()) {
    for (int i = 0; i < 2; ++i)
      node.size[i] = std::min(node.size[i], page[i] - origin[i]);
    node.largest_free = node.size;
    return;
  }
  if (!node.first)
    return;
  clip_free_rectangles(*node.first, origin, page);
  clip_free_rectangles(*node.second, second_origin(node, origin), page);
  // Only the free room changed; the node keeps the extent it covers.
  const vec_t<2> a = node.first->largest_free, b = node.second->largest_free;
  node.largest_free = squared_length(a) > squared_length(b) ? a : b;
  node.update_maximal_free();
}

bool holds(const vec_t<2>& room, const vec_t<2>& need) { return need.x() <= room.x() && need.y() <= room.y(); }

// The extents that stand for the free rectangles of a subtree: a free
// rectangle's own, a cut node's maximal_free, none for a part.
std::span<const vec_t<2>> free_extents(const kd_tree_t& node)
{
  if (node.is_empty())
    return {&node.size, 1};
  return {node.maximal_free.data(), node.maximal_free.size()};
}

// The extents of a and b that no other one of them holds, by increasing
// width; both inputs are such lists (or a single extent), extents that are
// not numbers are left out, since they hold nothing.
void merge_maximal(std::span<const vec_t<2>> a, std::span<const vec_t<2>> b, std::vector<vec_t<2>>& out)
{
  out.clear();
  // From the widest down, an extent is kept when it is taller than every
  // wider one.
  std::size_t i = a.size(), j = b.size();
  double tallest = -std::numeric_limits<double>::infinity();
  while (i > 0 || j > 0) {
    const bool from_a = j == 0 || (i > 0 && (a[i - 1].x() > b[j - 1].x() ||
                                             (a[i - 1].x() == b[j - 1].x() && a[i - 1].y() >= b[j - 1].y())));
    const vec_t<2>& e = from_a ? a[--i] : b[--j];
    if (std::isnan(e.x()) || std::isnan(e.y()))
      continue;
    if (out.empty() || e.y() > tallest) {
      out.push_back(e);
      tallest = e.y();
    }
  }
  std::reverse(out.begin(), out.end());
}

// Whether some free rectangle the extents stand for holds the need: the
// narrowest extent at least as wide as the need is the tallest of those.
bool any_holds(std::span<const vec_t<2>> extents, const vec_t<2>& need)
{
  auto it = std::lower_bound(extents.begin(), extents.end(), need.x(),
                             [](const vec_t<2>& e, double width) { return e.x() < width; });
  return it != extents.end() && need.y() <= it->y();
}

// find_best_region with the need computed once and, when asked, the cut
// nodes above the chosen rectangle, root first, whose index the
// replacement of that rectangle changes.
class region_search_t {
public:
  region_search_t(const vec_t<2>& need, bool keep_path) : need_(need), keep_path_(keep_path) {}

  void search(const kd_tree_ptr& node, kd_tree_ptr* slot)
  {
    if (!holds(node->size, need_))
      return;
    if (node->is_empty()) {
      if (best.x() >= node->size.x() && best.y() >= node->size.y()) {
        best = node->size;
        best_node = node;
        best_slot = slot;
        if (keep_path_)
          best_path = path_;
      }
      return;
    }
    if (!node->first || !any_holds(free_extents(*node), need_))
      return;
    if (keep_path_)
      path_.push_back(node.get());
    // Often no room lies below the first child and the second is next.
    __builtin_prefetch(node->second.get());
    search(node->first, &node->first);
    search(node->second, &node->second);
    if (keep_path_)
      path_.pop_back();
  }

  vec_t<2> best{1e8, 1e8};
  kd_tree_ptr best_node;
  kd_tree_ptr* best_slot = nullptr;
  std::vector<kd_tree_t*> best_path;

private:
  vec_t<2> need_;
  bool keep_path_;
  std::vector<kd_tree_t*> path_;
};

// Beside the sheets' trees, a copy of each root's size and free extents
// (free_extents), side by side in one array, so that a part passes a sheet
// without room for it by a look at a few numbers instead of a visit of the
// sheet's tree in memory: the same two tests the region search makes first
// at the root, so the same sheets are searched.
class sheet_index_t {
public:
  // The first sheet from `from` on whose root may hold the need; the sheet
  // count when none may.
  std::size_t first_holding(const vec_t<2>& need, std::size_t from) const
  {
    for (std::size_t s = from; s < sheets_.size(); ++s)
      if (holds(sheets_[s].size, need) && any_holds({sheets_[s].extents.data(), sheets_[s].extents.size()}, need))
        return s;
    return sheets_.size();
  }

  // Takes sheet s's root again (a placement on it, or a new sheet).
  void update(std::size_t s, const kd_tree_t& root)
  {
    if (s >= sheets_.size())
      sheets_.resize(s + 1);
    const std::span<const vec_t<2>> e = free_extents(root);
    sheets_[s].size = root.size;
    sheets_[s].extents.assign(e.begin(), e.end());
  }

private:
  struct sheet_t {
    vec_t<2> size;
    boost::container::small_vector<vec_t<2>, 2> extents;
  };
  std::vector<sheet_t> sheets_;
};

// The room a placed part takes on its sheet: its need, from its box's lower
// left corner less the pad.
struct taken_t {
  vec_t<2> min, max;
};

bool overlap(const taken_t& a, const taken_t& b)
{
  return a.min.x() < b.max.x() && b.min.x() < a.max.x() && a.min.y() < b.max.y() && b.min.y() < a.max.y();
}

// The lowest, then leftmost, corner where a need fits on a sheet of `page`
// beside the room already taken: candidates are the sheet's corner and the
// right and top sides of what is taken. False when there is none.
bool free_corner(const std::vector<taken_t>& taken, const vec_t<2>& page, const vec_t<2>& need, vec_t<2>& at,
                 std::size_t& budget)
{
  std::vector<double> xs{0}, ys{0};
  for (const taken_t& t : taken) {
    xs.push_back(t.max.x());
    ys.push_back(t.max.y());
  }
  std::sort(xs.begin(), xs.end());
  std::sort(ys.begin(), ys.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<taken_t> band;
  for (double y : ys) {
    if (y + need.y() > page.y())
      break;
    // Only what crosses the band of heights the need would take can stand in
    // its way.
    band.clear();
    for (const taken_t& t : taken)
      if (t.min.y() < y + need.y() && y < t.max.y())
        band.push_back(t);
    for (double x : xs) {
      if (x + need.x() > page.x())
        break;
      if (budget < band.size() + 1)
        return false;
      budget -= band.size() + 1;
      const taken_t room{{x, y}, {x + need.x(), y + need.y()}};
      if (std::none_of(band.begin(), band.end(), [&](const taken_t& t) { return overlap(room, t); })) {
        at = room.min;
        return true;
      }
    }
  }
  return false;
}

// The cut trees leave free room in pieces no part may span. Before the last
// sheet is kept for a few parts, they are tried, largest first, in the free
// room of the sheets before it, each where its need overlaps no other
// part's; a sheet whose parts all find room there is given up, and so on
// from the last sheet down to the first that keeps a part. Parts stay boxes,
// never turned, so the parts' offset holds as in the trees.
void fill_earlier_sheets(layout_t& layout, const vec_t<2>& page, const vec_t<2>& pad)
{
  // The tests of a place against the parts beside it that the search may
  // spend, so that thousands of sheets cost no more than a few: what was
  // moved when it runs out stays moved.
  std::size_t budget = 20'000'000;
  const auto taken_of = [&](const LayoutInfo& info) {
    return taken_t{info.position - pad, info.position - pad + need_of(*info.part, pad)};
  };
  std::vector<std::vector<taken_t>> taken(layout.size());
  std::vector<double> free_area(layout.size(), page.x() * page.y());
  for (std::size_t s = 0; s < layout.size(); ++s)
    for (const LayoutInfo& info : layout[s]) {
      taken[s].push_back(taken_of(info));
      const vec_t<2> d = taken[s].back().max - taken[s].back().min;
      free_area[s] -= d.x() * d.y();
    }
  while (layout.size() >= 2) {
    const std::size_t last = layout.size() - 1;
    std::vector<LayoutInfo> moving = layout[last];
    // Any part that does not fit the sheet keeps its own.
    if (std::any_of(moving.begin(), moving.end(), [&](const LayoutInfo& info) {
          return !holds(page, need_of(*info.part, pad));
        }))
      return;
    std::stable_sort(moving.begin(), moving.end(), [](const LayoutInfo& a, const LayoutInfo& b) {
      return box_area(*a.part) > box_area(*b.part);
    });
    std::vector<std::vector<taken_t>> tried(taken.begin(), taken.begin() + static_cast<std::ptrdiff_t>(last));
    std::vector<double> room(free_area.begin(), free_area.begin() + static_cast<std::ptrdiff_t>(last));
    std::vector<std::pair<std::size_t, LayoutInfo>> moved;
    for (const LayoutInfo& info : moving) {
      const vec_t<2> need = need_of(*info.part, pad);
      bool found = false;
      for (std::size_t s = 0; s < last && !found; ++s) {
        vec_t<2> at;
        if (room[s] < need.x() * need.y() || !free_corner(tried[s], page, need, at, budget))
          continue;
        LayoutInfo placed = info;
        placed.position = at + pad;
        tried[s].push_back(taken_of(placed));
        room[s] -= need.x() * need.y();
        moved.emplace_back(s, std::move(placed));
        found = true;
      }
      if (!found)
        return;
    }
    for (auto& [s, placed] : moved)
      layout[s].push_back(std::move(placed));
    std::copy(tried.begin(), tried.end(), taken.begin());
    std::copy(room.begin(), room.end(), free_area.begin());
    layout.pop_back();
    taken.pop_back();
    free_area.pop_back();
  }
}

}  // namespace

kd_tree_t::kd_tree_t(double width, double height) : size(width, height), largest_free(width, height) {}

kd_tree_t::kd_tree_t(part_ptr p, const vec_t<2>& pad_) : pad(pad_), part(std::move(p))
{
  size = need_of(*part, pad);
}

kd_tree_t::kd_tree_t(int axis_, double split_, kd_tree_ptr first_, kd_tree_ptr second_)
    : axis(axis_), split(split_), first(std::move(first_)), second(std::move(second_))
{
  update();
}

void kd_tree_t::update()
{
  if (part) {
    size = need_of(*part, pad);
    largest_free = vec_t<2>();
    maximal_free.clear();
  } else if (first) {
    const int across = 1 - axis;
    size[axis] = first->size[axis] + second->size[axis];
    size[across] = first->size[across];
    largest_free = squared_length(first->largest_free) > squared_length(second->largest_free)
                       ? first->largest_free
                       : second->largest_free;
    update_maximal_free();
  } else {
    largest_free = size;
    maximal_free.clear();
  }
}

bool kd_tree_t::update_maximal_free()
{
  thread_local std::vector<vec_t<2>> merged;
  merge_maximal(free_extents(*first), free_extents(*second), merged);
  if (std::equal(merged.begin(), merged.end(), maximal_free.begin(), maximal_free.end()))
    return false;
  maximal_free.assign(merged.begin(), merged.end());
  return true;
}

void kd_tree_t::update_all()
{
  if (first) {
    first->update_all();
    second->update_all();
  }
  update();
}

kd_tree_ptr kd_tree_t::place(part_ptr p, const vec_t<2>& pad_) const
{
  const double W = size.x(), H = size.y();
  auto leaf = std::make_shared<kd_tree_t>(std::move(p), pad_);
  const double nx = leaf->size.x(), ny = leaf->size.y();
  const double column_first = std::max(nx * (H - ny), (W - nx) * H);
  const double row_first = std::max((W - nx) * ny, (H - ny) * W);
  if (column_first > row_first) {
    auto column = std::make_shared<kd_tree_t>(1, H - ny, std::make_shared<kd_tree_t>(nx, H - ny), leaf);
    return std::make_shared<kd_tree_t>(0, nx, column, std::make_shared<kd_tree_t>(W - nx, H));
  }
  auto row = std::make_shared<kd_tree_t>(0, nx, leaf, std::make_shared<kd_tree_t>(W - nx, ny));
  return std::make_shared<kd_tree_t>(1, ny, row, std::make_shared<kd_tree_t>(W, H - ny));
}

void kd_tree_t::collect(std::vector<LayoutInfo>& out, const vec_t<2>& origin) const
{
  if (part) {
    out.emplace_back(origin + pad, 0.0, part, polys_t());
  } else if (first) {
    first->collect(out, origin);
    second->collect(out, second_origin(*this, origin));
  }
}

void kd_tree_t::dump(int depth, const vec_t<2>& origin) const
{
  printf_flush("%*s", 2 * depth, "");
  if (part) {
    const vec_t<2> d = part->box.dims();
    printf_flush("PART %s [%f,%f] AT [%f,%f]\n", part->name.c_str(), d.x(), d.y(), origin.x() + pad.x(),
                 origin.y() + pad.y());
    return;
  }
  printf_flush("[%f,%f] [%f,%f]", size.x(), size.y(), largest_free.x(), largest_free.y());
  if (first)
    printf_flush(" %f ON %s", split, axis == 0 ? "X" : "Y");
  printf_flush(" AT [%f,%f]\n", origin.x(), origin.y());
  if (first) {
    first->dump(depth + 1, origin);
    second->dump(depth + 1, second_origin(*this, origin));
  }
}

void kd_tree_t::walk(const vec_t<2>& origin) const
{
  if (part) {
    printf_flush("WALK PART %s AT [%f,%f]\n", part->name.c_str(), origin.x(), origin.y());
  } else if (first) {
    first->walk(origin);
    second->walk(second_origin(*this, origin));
  }
}

void find_best_region(const kd_tree_ptr& node, kd_tree_ptr* slot, const part_ptr& part, const vec_t<2>& pad,
                      vec_t<2>& best, kd_tree_ptr& best_node, kd_tree_ptr*& best_slot)
{
  region_search_t search(need_of(*part, pad), false);
  search.best = best;
  search.best_node = best_node;
  search.best_slot = best_slot;
  search.search(node, slot);
  best = search.best;
  best_node = search.best_node;
  best_slot = search.best_slot;
}

kd_tree_ptr find_layout_split(kd_tree_ptr node, const part_ptr& part, const vec_t<2>& pad)
{
  if (node->is_empty())
    return node->place(part, pad);
  const vec_t<2> need = need_of(*part, pad);
  const bool first_fits = node->first && holds(node->first->largest_free, need);
  const bool second_fits = node->second && holds(node->second->largest_free, need);
  kd_tree_ptr* slot = nullptr;
  if (first_fits && second_fits)
    slot = squared_length(node->second->largest_free) < squared_length(node->first->largest_free) ? &node->second
                                                                                                   : &node->first;
  else if (first_fits)
    slot = &node->first;
  else if (second_fits)
    slot = &node->second;
  if (slot) {
    *slot = find_layout_split(*slot, part, pad);
  } else {
    const vec_t<2> d = part->box.dims();
    printf_flush("BAD [%f,%f] [%f,%f] L %d G %d\n", d.x(), d.y(), need.x(), need.y(), 0, 0);
    node->dump(0, vec_t<2>());
    printf_flush("can't find split point");
  }
  node->update();
  return node;
}

std::vector<kd_tree_ptr> build_layout_tree(std::vector<part_ptr> parts, double page_width, double page_height,
                                           double part_offset)
{
  parts = drop_non_finite_parts(std::move(parts));
  // Stable, so parts of equal box area keep the caller's order. The areas
  // are taken once, beside their parts' places in the list.
  std::vector<std::pair<double, std::size_t>> by_area(parts.size());
  for (std::size_t i = 0; i < parts.size(); ++i)
    by_area[i] = {box_area(*parts[i]), i};
  std::stable_sort(by_area.begin(), by_area.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<part_ptr> sorted(parts.size());
  for (std::size_t i = 0; i < parts.size(); ++i)
    sorted[i] = std::move(parts[by_area[i].second]);
  parts = std::move(sorted);
  const vec_t<2> pad(part_offset, part_offset);
  const vec_t<2> page(page_width, page_height);
  std::vector<kd_tree_ptr> pages;
  sheet_index_t index;
  for (const part_ptr& part : parts) {
    const vec_t<2> need = need_of(*part, pad);
    bool placed = false;
    for (std::size_t s = index.first_holding(need, 0); s < pages.size(); s = index.first_holding(need, s + 1)) {
      kd_tree_ptr& root = pages[s];
      region_search_t search(need, true);
      search.search(root, &root);
      if (search.best_node) {
        *search.best_slot = search.best_node->place(part, pad);
        // The new free rectangles are no larger than the one replaced: the
        // index changes from its parent up, until a node's stays the same.
        for (auto it = search.best_path.rbegin(); it != search.best_path.rend(); ++it)
          if (!(*it)->update_maximal_free())
            break;
        index.update(s, *root);
        placed = true;
        break;
      }
    }
    if (placed)
      continue;
    kd_tree_ptr root = find_layout_split(std::make_shared<kd_tree_t>(page_width, page_height), part, pad);
    if (!holds(page, need))
      clip_free_rectangles(*root, vec_t<2>(), page);
    pages.push_back(root);
    index.update(pages.size() - 1, *root);
  }
  return pages;
}

layout_t collect_layout(const std::vector<kd_tree_ptr>& roots)
{
  layout_t layout;
  layout.reserve(roots.size());
  for (const kd_tree_ptr& root : roots) {
    layout.emplace_back();
    root->collect(layout.back(), vec_t<2>());
  }
  return layout;
}

layout_t layout_parts_simple(std::vector<part_ptr> parts, double page_width, double page_height,
                             double part_offset)
{
  layout_t layout = collect_layout(build_layout_tree(std::move(parts), page_width, page_height, part_offset));
  fill_earlier_sheets(layout, vec_t<2>(page_width, page_height), vec_t<2>(part_offset, part_offset));
  return layout;
}

std::vector<double> layout_coverage(const layout_t& layout, double page_width, double page_height)
{
  std::vector<double> coverage;
  coverage.reserve(layout.size());
  for (const std::vector<LayoutInfo>& page : layout) {
    double area = 0;
    for (const LayoutInfo& info : page)
      area += polys_area(info.part->polygons);
    coverage.push_back(area / (page_width * page_height));
  }
  return coverage;
}

}  // namespace kerfwork
