// The simple sheet layout: largest box first into the smallest free
// rectangle, guillotine cuts (a kd-tree of cuts per sheet).

#include "kerfwork/layout/simple_layout.h"

#include "kerfwork/base/log.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/layout/finite_parts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>

namespace kerfwork {

namespace {

// The box of everything drawn for the part: its outlines' box and its label
// strokes, which may reach past it (numbers on a seam).
box_t<2> drawn_box(const part_t& part)
{
  box_t<2> box = part.box;
  if (!box.empty())
    box.extend(bounding_box(part.labels));
  return box;
}

vec_t<2> need_of(const part_t& part, const vec_t<2>& pad) { return drawn_box(part).dims() + pad * 2.0; }

// How far the part's drawing origin (its outlines' box corner) lies from
// the corner of its drawn box.
vec_t<2> label_reach(const part_t& part) { return part.box.min - drawn_box(part).min; }

// Where the part is drawn when its need's room starts at `origin`.
vec_t<2> placed_at(const part_t& part, const vec_t<2>& origin, const vec_t<2>& pad)
{
  return origin + pad + label_reach(part);
}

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

// find_best_region with the need computed once.
class region_search_t {
public:
  explicit region_search_t(const vec_t<2>& need) : need_(need) {}

  void search(const kd_tree_ptr& node, kd_tree_ptr* slot)
  {
    if (!holds(node->size, need_))
      return;
    if (node->is_empty()) {
      if (best.x() >= node->size.x() && best.y() >= node->size.y()) {
        best = node->size;
        best_node = node;
        best_slot = slot;
      }
      return;
    }
    if (!node->first || !any_holds(free_extents(*node), need_))
      return;
    search(node->first, &node->first);
    search(node->second, &node->second);
  }

  vec_t<2> best{1e8, 1e8};
  kd_tree_ptr best_node;
  kd_tree_ptr* best_slot = nullptr;

private:
  vec_t<2> need_;
};

// One sheet's cut tree in one block of nodes linked by index, as the layout
// builds it: the nodes a search reads (size, links, free extents) side by
// side, 64 bytes each, a cut node's two children next to each other; the
// cut's axis and split and the largest free rectangle, which the search does
// not read, in a second array of the same order. The same tree as kd_tree_t
// (to_shared() makes one), node for node, and the same arithmetic: a part is
// placed on it where it is placed on a kd_tree_t.
class sheet_tree_t {
public:
  // An empty sheet: one free rectangle of the page's size.
  explicit sheet_tree_t(const vec_t<2>& page)
  {
    nodes_.emplace_back();
    cold_.emplace_back();
    set_free(0, page);
  }

  static constexpr std::uint32_t inline_extents = 2;
  // 64 bytes: more extents in the node cost more than the spilled ones.
  struct alignas(64) node_t {
    vec_t<2> size;
    std::uint32_t first = 0;     // the first child; the second is next to it; 0 in leaves
    std::int32_t part = -1;      // the part of a part leaf (an index into the layout's list), else -1
    std::uint32_t extent_count = 0;
    std::uint32_t spill = 0;     // 1 + the slot in spilled_ that holds more extents than fit here, or 0
    vec_t<2> extents[inline_extents];  // maximal_free of a cut node, when it fits
  };
  struct cold_t {
    double split = 0;
    int axis = -1;
    vec_t<2> largest_free;
  };

  const node_t& node(std::uint32_t i) const { return nodes_[i]; }
  const node_t* nodes() const { return nodes_.data(); }

  static bool is_empty(const node_t& n) { return n.part < 0 && n.first == 0; }

  // As free_extents() of kd_tree_t.
  std::span<const vec_t<2>> extents(const node_t& n) const
  {
    if (is_empty(n))
      return {&n.size, 1};
    if (n.extent_count > inline_extents)
      return {spilled_[n.spill - 1].data(), n.extent_count};
    return {n.extents, n.extent_count};
  }

  // As update_maximal_free() of kd_tree_t, on cut node i.
  bool update_maximal_free(std::uint32_t i)
  {
    thread_local std::vector<vec_t<2>> merged;
    const node_t& n = nodes_[i];
    merge_maximal(extents(nodes_[n.first]), extents(nodes_[n.first + 1]), merged);
    const std::span<const vec_t<2>> old = extents(n);
    if (std::equal(merged.begin(), merged.end(), old.begin(), old.end()))
      return false;
    set_extents(i, merged);
    return true;
  }

  // As kd_tree_t::place on free rectangle i, with the part leaf's size
  // `need`: node i becomes the subtree's top cut.
  void place(std::uint32_t i, std::int32_t part, const vec_t<2>& need)
  {
    const double W = nodes_[i].size.x(), H = nodes_[i].size.y();
    const double nx = need.x(), ny = need.y();
    const double column_first = std::max(nx * (H - ny), (W - nx) * H);
    const double row_first = std::max((W - nx) * ny, (H - ny) * W);
    const std::uint32_t outer = add_pair(), inner = add_pair();
    if (column_first > row_first) {
      set_free(inner, vec_t<2>(nx, H - ny));
      set_part(inner + 1, part, need);
      set_cut(outer, 1, H - ny, inner);
      set_free(outer + 1, vec_t<2>(W - nx, H));
      set_cut(i, 0, nx, outer);
    } else {
      set_part(inner, part, need);
      set_free(inner + 1, vec_t<2>(W - nx, ny));
      set_cut(outer, 0, nx, inner);
      set_free(outer + 1, vec_t<2>(W, H - ny));
      set_cut(i, 1, ny, outer);
    }
  }

  // As clip_free_rectangles on a kd_tree_t.
  void clip_free_rectangles(std::uint32_t i, const vec_t<2>& origin, const vec_t<2>& page)
  {
    node_t& n = nodes_[i];
    if (is_empty(n)) {
      for (int k = 0; k < 2; ++k)
        n.size[k] = std::min(n.size[k], page[k] - origin[k]);
      cold_[i].largest_free = n.size;
      return;
    }
    if (!n.first)
      return;
    const std::uint32_t first = n.first;
    clip_free_rectangles(first, origin, page);
    clip_free_rectangles(first + 1, second_origin(i, origin), page);
    const vec_t<2> a = cold_[first].largest_free, b = cold_[first + 1].largest_free;
    cold_[i].largest_free = squared_length(a) > squared_length(b) ? a : b;
    update_maximal_free(i);
  }

  // As kd_tree_t::collect from node i.
  void collect(std::uint32_t i, const vec_t<2>& origin, const std::vector<part_ptr>& parts, const vec_t<2>& pad,
               std::vector<LayoutInfo>& out) const
  {
    const node_t& n = nodes_[i];
    if (n.part >= 0) {
      const part_ptr& part = parts[std::size_t(n.part)];
      out.emplace_back(placed_at(*part, origin, pad), 0.0, part, polys_t());
    } else if (n.first) {
      collect(n.first, origin, parts, pad, out);
      collect(n.first + 1, second_origin(i, origin), parts, pad, out);
    }
  }

  // The kd_tree_t of node i and below, every field as this tree holds it.
  kd_tree_ptr to_shared(std::uint32_t i, const std::vector<part_ptr>& parts, const vec_t<2>& pad) const
  {
    const node_t& n = nodes_[i];
    auto out = std::make_shared<kd_tree_t>(n.size.x(), n.size.y());
    out->size = n.size;
    out->largest_free = cold_[i].largest_free;
    if (n.part >= 0) {
      out->part = parts[std::size_t(n.part)];
      out->pad = pad;
    } else if (n.first) {
      out->axis = cold_[i].axis;
      out->split = cold_[i].split;
      out->first = to_shared(n.first, parts, pad);
      out->second = to_shared(n.first + 1, parts, pad);
      const std::span<const vec_t<2>> e = extents(n);
      out->maximal_free.assign(e.begin(), e.end());
    }
    return out;
  }

private:
  vec_t<2> second_origin(std::uint32_t i, const vec_t<2>& origin) const
  {
    vec_t<2> o = origin;
    o[cold_[i].axis] += cold_[i].split;
    return o;
  }

  std::uint32_t add_pair()
  {
    const auto at = static_cast<std::uint32_t>(nodes_.size());
    nodes_.resize(nodes_.size() + 2);
    cold_.resize(cold_.size() + 2);
    return at;
  }

  void set_free(std::uint32_t i, const vec_t<2>& size)
  {
    nodes_[i].size = size;
    nodes_[i].extent_count = 0;
    cold_[i].largest_free = size;
  }

  void set_part(std::uint32_t i, std::int32_t part, const vec_t<2>& need)
  {
    nodes_[i].size = need;
    nodes_[i].part = part;
    nodes_[i].extent_count = 0;
    cold_[i].largest_free = vec_t<2>();
  }

  // A cut node, updated from its children as kd_tree_t::update does.
  void set_cut(std::uint32_t i, int axis, double split, std::uint32_t first)
  {
    node_t& n = nodes_[i];
    const node_t &a = nodes_[first], &b = nodes_[first + 1];
    n.first = first;
    cold_[i].axis = axis;
    cold_[i].split = split;
    const int across = 1 - axis;
    n.size[axis] = a.size[axis] + b.size[axis];
    n.size[across] = a.size[across];
    const vec_t<2> fa = cold_[first].largest_free, fb = cold_[first + 1].largest_free;
    cold_[i].largest_free = squared_length(fa) > squared_length(fb) ? fa : fb;
    n.extent_count = 0;
    update_maximal_free(i);
  }

  void set_extents(std::uint32_t i, const std::vector<vec_t<2>>& e)
  {
    node_t& n = nodes_[i];
    n.extent_count = static_cast<std::uint32_t>(e.size());
    if (e.size() <= inline_extents) {
      std::copy(e.begin(), e.end(), n.extents);
      return;
    }
    if (!n.spill) {
      spilled_.emplace_back();
      n.spill = static_cast<std::uint32_t>(spilled_.size());
    }
    spilled_[n.spill - 1].assign(e.begin(), e.end());
  }

  std::vector<node_t> nodes_;
  std::vector<cold_t> cold_;
  std::vector<std::vector<vec_t<2>>> spilled_;
};

// The search of find_best_region on a sheet_tree_t, with the cut nodes above
// the chosen rectangle, root first.
class sheet_search_t {
public:
  sheet_search_t(const sheet_tree_t& tree, const vec_t<2>& need) : tree_(tree), nodes_(tree.nodes()), need_(need) {}

  void search(std::uint32_t i)
  {
    const sheet_tree_t::node_t& n = nodes_[i];
    if (!holds(n.size, need_))
      return;
    if (sheet_tree_t::is_empty(n)) {
      if (best.x() >= n.size.x() && best.y() >= n.size.y()) {
        best = n.size;
        best_node = i;
        found = true;
        best_path = path_;
      }
      return;
    }
    if (!n.first || !any_holds(tree_.extents(n), need_))
      return;
    path_.push_back(i);
    __builtin_prefetch(&nodes_[n.first + 1]);
    search(n.first);
    search(n.first + 1);
    path_.pop_back();
  }

  vec_t<2> best{1e8, 1e8};
  bool found = false;
  std::uint32_t best_node = 0;
  std::vector<std::uint32_t> best_path;

private:
  const sheet_tree_t& tree_;
  const sheet_tree_t::node_t* nodes_;
  vec_t<2> need_;
  std::vector<std::uint32_t> path_;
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
  void update(std::size_t s, const sheet_tree_t& tree)
  {
    if (s >= sheets_.size())
      sheets_.resize(s + 1);
    const sheet_tree_t::node_t& root = tree.node(0);
    const std::span<const vec_t<2>> e = tree.extents(root);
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

// The room a placed part takes on its sheet: its need, from its drawn box's
// lower left corner less the pad.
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
    const vec_t<2> corner = info.position - label_reach(*info.part) - pad;
    return taken_t{corner, corner + need_of(*info.part, pad)};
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
        placed.position = placed_at(*info.part, at, pad);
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

// The parts in the order of the layout and each sheet's tree, in order.
struct sheets_t {
  std::vector<part_ptr> parts;
  std::vector<sheet_tree_t> trees;
};

// The layout's trees (build_layout_tree), in blocks.
sheets_t build_sheets(std::vector<part_ptr> parts, const vec_t<2>& page, const vec_t<2>& pad)
{
  parts = drop_non_finite_parts(std::move(parts));
  // Stable, so parts of equal box area keep the caller's order. The areas
  // are taken once, beside their parts' places in the list.
  std::vector<std::pair<double, std::size_t>> by_area(parts.size());
  for (std::size_t i = 0; i < parts.size(); ++i)
    by_area[i] = {box_area(*parts[i]), i};
  std::stable_sort(by_area.begin(), by_area.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  sheets_t out;
  out.parts.resize(parts.size());
  for (std::size_t i = 0; i < parts.size(); ++i)
    out.parts[i] = std::move(parts[by_area[i].second]);
  sheet_index_t index;
  std::vector<sheet_tree_t>& trees = out.trees;
  for (std::size_t k = 0; k < out.parts.size(); ++k) {
    const auto part = static_cast<std::int32_t>(k);
    const vec_t<2> need = need_of(*out.parts[k], pad);
    bool placed = false;
    for (std::size_t s = index.first_holding(need, 0); s < trees.size(); s = index.first_holding(need, s + 1)) {
      sheet_search_t search(trees[s], need);
      search.search(0);
      if (search.found) {
        trees[s].place(search.best_node, part, need);
        // The new free rectangles are no larger than the one replaced: the
        // index changes from its parent up, until a node's stays the same.
        for (auto it = search.best_path.rbegin(); it != search.best_path.rend(); ++it)
          if (!trees[s].update_maximal_free(*it))
            break;
        index.update(s, trees[s]);
        placed = true;
        break;
      }
    }
    if (placed)
      continue;
    trees.emplace_back(page);
    trees.back().place(0, part, need);
    if (!holds(page, need))
      trees.back().clip_free_rectangles(0, vec_t<2>(), page);
    index.update(trees.size() - 1, trees.back());
  }
  return out;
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
    out.emplace_back(placed_at(*part, origin, pad), 0.0, part, polys_t());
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
  region_search_t search(need_of(*part, pad));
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
  const vec_t<2> pad(part_offset, part_offset);
  const sheets_t sheets = build_sheets(std::move(parts), vec_t<2>(page_width, page_height), pad);
  std::vector<kd_tree_ptr> roots;
  roots.reserve(sheets.trees.size());
  for (const sheet_tree_t& tree : sheets.trees)
    roots.push_back(tree.to_shared(0, sheets.parts, pad));
  return roots;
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
  const vec_t<2> pad(part_offset, part_offset), page(page_width, page_height);
  layout_t layout;
  {
    const sheets_t sheets = build_sheets(std::move(parts), page, pad);
    layout.resize(sheets.trees.size());
    for (std::size_t s = 0; s < sheets.trees.size(); ++s)
      sheets.trees[s].collect(0, vec_t<2>(), sheets.parts, pad, layout[s]);
  }
  fill_earlier_sheets(layout, page, pad);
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
