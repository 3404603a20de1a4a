// triangle_soup_t::manifoldify and its steps: orienting patches, finding and
// zipping chains of non-manifold edges, and splitting vertices into fans.
// The repair works in the manner of cutting and stitching (A. Gueziec,
// G. Taubin, F. Lazarus, W. Horn, "Cutting and Stitching: Converting Sets of
// Polygons to Manifold Surfaces", IEEE Transactions on Visualization and
// Computer Graphics 7(2), 2001): the faces around a singular edge are paired
// into manifold sheets (best-aligned pairs first, none that would close a
// loop), and each singular vertex is cut into one vertex per fan. Patches
// are oriented by breadth-first propagation across manifold edges.
#include "kerfwork/mesh/triangle_soup.h"

#include "kerfwork/base/log.h"
#include "kerfwork/geom/geom_helpers.h"

#include <algorithm>
#include <deque>
#include <ostream>
#include <queue>
#include <unordered_set>

namespace kerfwork {

namespace {

constexpr unsigned pending = 1, taken = 2;

template <typename List, typename Pred>
void erase_where(List& list, Pred pred)
{
  list.erase(std::remove_if(list.begin(), list.end(), pred), list.end());
}

}  // namespace

// Membership marks over face indices, reset in O(1) by starting a new
// generation; keeps fan and walk bookkeeping linear even around a vertex with
// a huge fan.
void triangle_soup_t::new_marks() const
{
  face_mark_.resize(faces.size(), 0);
  ++mark_generation_;
}

void triangle_soup_t::mark(int f, unsigned value) const { face_mark_[f] = mark_generation_ * 4 + value; }

bool triangle_soup_t::marked(int f, unsigned value) const { return face_mark_[f] == mark_generation_ * 4 + value; }

int triangle_soup_t::side_into(int f, int v) const
{
  const face_t& F = faces[f];
  return F.c[0] == v ? F.s[2] : (F.c[1] == v ? F.s[0] : F.s[1]);
}

int triangle_soup_t::side_out_of(int f, int v) const
{
  const face_t& F = faces[f];
  return F.c[0] == v ? F.s[0] : (F.c[1] == v ? F.s[1] : F.s[2]);
}

int triangle_soup_t::partner(int e, int f) const
{
  for (const auto& [x, y] : edges[e].pairs) {
    if (x == f)
      return y;
    if (y == f)
      return x;
  }
  return -1;
}

// From face f across its other side at v (not c): the face reached and the
// edge crossed; face -1 when the step is not allowed (the edge is still
// reported, so walks can tell where they ended).
triangle_soup_t::step_t triangle_soup_t::step(int f, int c, int v, bool pairs_allowed) const
{
  const int a = side_into(f, v), b = side_out_of(f, v);
  const int next = a == c ? b : a;
  const edge_t& E = edges[next];
  if (E.faces.size() == 2) {
    const int g = E.faces[0] == f ? E.faces[1] : E.faces[0];
    return {consistent(f, g) ? g : -1, next};
  }
  return {pairs_allowed ? partner(next, f) : -1, next};
}

std::vector<triangle_soup_t::fan_t> triangle_soup_t::vertex_fans(int v) const
{
  std::vector<fan_t> fans;
  const vertex_list_t& around = vertex_faces[v];
  if (around.empty())
    return fans;
  new_marks();
  for (int f : around)
    mark(f, pending);

  for (int f : around) {
    if (!marked(f, pending))
      continue;
    fan_t fan{f};
    mark(f, taken);
    // Walks round v from f, first leaving across the side out of v, then (if
    // that did not close the fan) across the side into v.
    bool closed = false;
    for (int walk = 0; walk < 2 && !closed; ++walk) {
      int cur = f, edge = walk == 0 ? side_into(f, v) : side_out_of(f, v);
      while (true) {
        const step_t s = step(cur, edge, v, true);
        if (s.face == -1)
          break;
        if (s.face == f) {
          closed = true;
          break;
        }
        if (!marked(s.face, pending))
          break;  // met again: only inconsistent pair data can lead here
        mark(s.face, taken);
        fan.push_back(s.face);
        cur = s.face;
        edge = s.edge;
      }
    }
    fans.push_back(std::move(fan));
  }
  return fans;
}

bool triangle_soup_t::has_loop(int v) const
{
  for (const fan_t& fan : vertex_fans(v)) {
    new_marks();
    for (int f : fan)
      mark(f, taken);
    for (int f : fan)
      for (int e : {side_into(f, v), side_out_of(f, v)}) {
        if (!is_nonmanifold(e))
          continue;
        int count = 0;
        for (int g : edges[e].faces)
          count += marked(g, taken);
        if (count > 2)
          return true;
      }
  }
  return false;
}

// --- patches ------------------------------------------------------------------

void triangle_soup_t::orient_patches(bool verbose)
{
  patches.clear();
  std::vector<char> waiting(faces.size(), 0), in_work(faces.size(), 0);
  for (std::size_t f = 0; f < faces.size(); ++f) {
    const auto& c = faces[f].c;
    faces[f].patch = -1;
    waiting[f] = c[0] >= 0 && c[1] >= 0 && c[2] >= 0 && c[0] != c[1] && c[1] != c[2] && c[2] != c[0];
  }

  std::deque<int> work;
  for (std::size_t seed = 0; seed < faces.size(); ++seed) {
    if (!waiting[seed])
      continue;
    const int k = int(patches.size());
    std::vector<int> patch;
    std::size_t flips = 0;
    work.push_back(int(seed));
    in_work[seed] = 1;
    while (!work.empty()) {
      const int f = work.front();
      work.pop_front();
      in_work[f] = 0;
      waiting[f] = 0;
      patch.push_back(f);
      faces[f].patch = k;
      for (int e : faces[f].s) {
        if (edges[e].faces.size() > 2)
          continue;
        for (int g : edges[e].faces) {
          if (g == f || faces[g].patch == k || !waiting[g])
            continue;
          if (!consistent(f, g)) {
            flip_face(g);
            ++flips;
          }
          if (!in_work[g]) {
            in_work[g] = 1;
            work.push_back(g);
          }
        }
      }
    }
    // The majority of a patch keeps the orientation it came with.
    if (flips > patch.size() / 2)
      for (int f : patch)
        flip_face(f);
    patches.push_back(std::move(patch));
  }
  if (verbose)
    log_out() << "found " << patches.size() << " manifold patches." << std::endl;
}

// --- zips -----------------------------------------------------------------------

// Extends the chain past v while v has exactly two non-manifold edges and
// every sheet of the last edge leads round v to the next one. True when the
// chain closed on itself.
bool triangle_soup_t::extend_chain(chain_t& chain, int& v, const std::vector<char>& pending_edge)
{
  while (true) {
    std::vector<int> nonmanifold;
    for (int e : vertex_edges[v])
      if (is_nonmanifold(e))
        nonmanifold.push_back(e);
    if (nonmanifold.size() != 2)
      return false;
    const int last = chain.edges.back();
    const int o = nonmanifold[0] != last ? nonmanifold[0] : nonmanifold[1];
    if (o == chain.edges.front())
      return true;
    if (!pending_edge[o])
      return false;

    std::vector<int> next_list;
    std::unordered_set<int> seen;
    for (int f : chain.lists.back()) {
      int cur = f, edge = last;
      step_t s;
      // A walk crosses each face round v at most once.
      for (std::size_t n = 0; n <= vertex_faces[v].size(); ++n) {
        s = step(cur, edge, v, false);
        if (s.face == -1)
          break;
        cur = s.face;
        edge = s.edge;
      }
      // Each sheet must arrive at o, and on a face of its own.
      if (s.face != -1 || s.edge != o || !seen.insert(cur).second)
        return false;
      next_list.push_back(cur);
    }
    chain.edges.push_back(o);
    chain.lists.push_back(std::move(next_list));
    v = edges[o].a == v ? edges[o].b : edges[o].a;
  }
}

std::vector<triangle_soup_t::chain_t> triangle_soup_t::find_zips(bool verbose)
{
  std::vector<char> pending_edge(edges.size(), 0);
  std::size_t count = 0;
  for (std::size_t e = 0; e < edges.size(); ++e)
    if (is_nonmanifold(int(e))) {
      pending_edge[e] = 1;
      ++count;
    }
  if (verbose)
    log_out() << "found " << count << " non-manifold edges." << std::endl;

  std::vector<chain_t> chains;
  for (std::size_t s = 0; s < edges.size(); ++s) {
    if (!pending_edge[s])
      continue;
    pending_edge[s] = 0;
    chain_t chain{{int(s)}, {std::vector<int>(edges[s].faces.begin(), edges[s].faces.end())}};
    int v = edges[s].a;
    bool closed = extend_chain(chain, v, pending_edge);
    for (std::size_t k = 1; k < chain.edges.size(); ++k)
      pending_edge[chain.edges[k]] = 0;
    if (!closed) {
      std::reverse(chain.edges.begin(), chain.edges.end());
      std::reverse(chain.lists.begin(), chain.lists.end());
      v = edges[s].b;
      const std::size_t before = chain.edges.size();
      extend_chain(chain, v, pending_edge);
      for (std::size_t k = before; k < chain.edges.size(); ++k)
        pending_edge[chain.edges[k]] = 0;
    }
    chains.push_back(std::move(chain));
  }
  if (verbose)
    log_out() << "found " << chains.size() << " zips." << std::endl;
  return chains;
}

bool triangle_soup_t::would_loop(int v, const std::unordered_map<int, std::pair<int, int>>& tentative)
{
  std::vector<int> changed;
  for (int e : vertex_edges[v])
    if (auto it = tentative.find(e); it != tentative.end()) {
      edges[e].pairs.push_back(it->second);
      changed.push_back(e);
    }
  const bool loop = has_loop(v);
  for (int e : changed)
    edges[e].pairs.pop_back();
  return loop;
}

bool triangle_soup_t::try_zip(const chain_t& chain, int i, int j)
{
  std::unordered_map<int, std::pair<int, int>> tentative;
  std::vector<int> chain_vertices;
  for (std::size_t k = 0; k < chain.edges.size(); ++k) {
    const int e = chain.edges[k];
    const int a = chain.lists[k][i], b = chain.lists[k][j];
    if (partner(e, a) != -1 || partner(e, b) != -1)
      return false;
    tentative[e] = {a, b};
    for (int v : {edges[e].a, edges[e].b})
      if (std::find(chain_vertices.begin(), chain_vertices.end(), v) == chain_vertices.end())
        chain_vertices.push_back(v);
  }
  std::vector<int> bad;
  for (int v : chain_vertices)
    if (would_loop(v, tentative))
      bad.push_back(v);
  auto contains = [](const std::vector<int>& list, int v) {
    return std::find(list.begin(), list.end(), v) != list.end();
  };
  for (int v : bad)
    for (int e : vertex_edges[v]) {
      const int g = edges[e].a == v ? edges[e].b : edges[e].a;
      if (contains(bad, g))
        return false;
      if (!contains(chain_vertices, g) && would_loop(g, tentative))
        return false;
    }
  return true;
}

void triangle_soup_t::zip(const std::vector<chain_t>& chains, bool verbose)
{
  struct candidate_t {
    double score;
    int z, i, j;
    // Highest score first; ties in chain and position order, so runs repeat.
    bool operator<(const candidate_t& o) const
    {
      if (score != o.score)
        return score < o.score;
      return std::tie(o.z, o.i, o.j) < std::tie(z, i, j);
    }
  };
  auto unit_normal = [&](int f) {
    const auto& c = faces[f].c;
    return triangle_normal(points[c[0]], points[c[1]], points[c[2]]);
  };

  std::priority_queue<candidate_t> heap;
  for (std::size_t z = 0; z < chains.size(); ++z) {
    const chain_t& chain = chains[z];
    const int m = int(chain.lists[0].size());
    for (int i = 0; i < m; ++i)
      for (int j = i + 1; j < m; ++j) {
        double score = 0.0;
        for (std::size_t k = 0; k < chain.edges.size(); ++k) {
          const edge_t& e = edges[chain.edges[k]];
          const double len = length(points[e.b] - points[e.a]);
          score += len * std::abs(dot(unit_normal(chain.lists[k][i]), unit_normal(chain.lists[k][j])));
        }
        heap.push({score, int(z), i, j});
      }
  }

  while (!heap.empty()) {
    const candidate_t c = heap.top();
    heap.pop();
    const chain_t& chain = chains[c.z];
    const int fi = chain.lists[0][c.i], fj = chain.lists[0][c.j];
    const bool agree = consistent(fi, fj);
    if (faces[fi].patch == faces[fj].patch && !agree)
      continue;
    if (!try_zip(chain, c.i, c.j))
      continue;
    const int pi = faces[fi].patch, pj = faces[fj].patch;
    if (pi != pj && pi >= 0 && pj >= 0) {
      // The smaller patch turns to match and joins the larger one.
      const bool i_smaller = patches[pi].size() < patches[pj].size();
      const int S = i_smaller ? pi : pj, B = i_smaller ? pj : pi;
      if (!agree)
        for (int f : patches[S])
          flip_face(f);
      for (int f : patches[S]) {
        faces[f].patch = B;
        patches[B].push_back(f);
      }
      patches[S].clear();
    }
    for (std::size_t k = 0; k < chain.edges.size(); ++k)
      edges[chain.edges[k]].pairs.push_back({chain.lists[k][c.i], chain.lists[k][c.j]});
  }
  if (verbose)
    log_out() << "zipping done." << std::endl;
}

// --- vertex splitting -----------------------------------------------------------

void triangle_soup_t::split_vertex(int v, const fan_t& fan)
{
  const int G = add_point(points[v]);
  origin[G] = origin[v];
  new_marks();
  for (int f : fan)
    mark(f, taken);

  std::vector<int> fan_edges;
  std::unordered_set<int> seen;
  for (int f : fan)
    for (int e : faces[f].s)
      if ((edges[e].a == v || edges[e].b == v) && seen.insert(e).second)
        fan_edges.push_back(e);

  std::unordered_set<int> moved_edges;
  for (int e : fan_edges) {
    const int a = edges[e].a == v ? G : edges[e].a;
    const int b = edges[e].b == v ? G : edges[e].b;
    const bool all_in_fan =
      std::all_of(edges[e].faces.begin(), edges[e].faces.end(), [&](int f) { return marked(f, taken); });
    if (all_in_fan) {
      rekey_edge(e, a, b);
      moved_edges.insert(e);
      vertex_edges[G].push_back(e);
      continue;
    }
    // The edge stays with the faces outside the fan; the fan's faces get a
    // copy ending at G.
    const int copy = int(edges.size());
    edges.push_back({a, b, {}, {}});
    edge_map_.assign(edge_key(a, b), copy);
    vertex_edges[a].push_back(copy);
    vertex_edges[b].push_back(copy);
    edge_faces_t stay;
    for (int f : edges[e].faces) {
      if (!marked(f, taken)) {
        stay.push_back(f);
        continue;
      }
      edges[copy].faces.push_back(f);
      for (int& side : faces[f].s)
        if (side == e)
          side = copy;
    }
    edges[e].faces = std::move(stay);
    auto& pairs = edges[e].pairs;
    for (std::size_t k = 0; k < pairs.size();) {
      if (marked(pairs[k].first, taken) || marked(pairs[k].second, taken)) {
        pairs[k] = pairs.back();
        pairs.pop_back();
      } else {
        ++k;
      }
    }
  }
  erase_where(vertex_edges[v], [&](int e) { return moved_edges.count(e) > 0; });

  for (int f : fan) {
    std::array<int, 3> c = faces[f].c;
    for (int& corner : c)
      if (corner == v)
        corner = G;
    faces[f].c = c;
    vertex_faces[G].push_back(f);
  }
  erase_where(vertex_faces[v], [&](int f) { return marked(f, taken); });
}

// --- driver -----------------------------------------------------------------------

void triangle_soup_t::report_nonmanifold_edges() const
{
  for (std::size_t i = 0; i < edges.size(); ++i) {
    if (!is_nonmanifold(int(i)))
      continue;
    const edge_t& e = edges[i];
    log_err() << "edge " << i << " is still not manifold: " << std::endl;
    log_err() << "  incident vertices: [" << e.a << ',' << e.b << "] (loop: " << has_loop(e.a) << ' '
              << has_loop(e.b) << ")" << std::endl;
    for (int v : {e.a, e.b}) {
      log_err() << "  vertex " << v << " incident faces: " << std::endl;
      for (int f : vertex_faces[v]) {
        const auto& c = faces[f].c;
        log_err() << "    face " << f << ": [" << c[0] << ',' << c[1] << ',' << c[2] << ']' << std::endl;
      }
    }
  }
}

void triangle_soup_t::manifoldify(bool verbose)
{
  if (verbose)
    log_out() << "manifoldifying mesh with " << faces.size() << " faces and " << points.size() << " vertices."
              << std::endl;
  orient_patches(verbose);
  zip(find_zips(verbose), verbose);

  // All fans are taken before any split: a split re-keys edges that the fans
  // of the neighbouring vertices are found through.
  const int n = int(points.size());
  std::vector<std::pair<int, std::vector<fan_t>>> split;
  for (int v = 0; v < n; ++v) {
    std::vector<fan_t> fans = vertex_fans(v);
    if (fans.size() > 1)
      split.emplace_back(v, std::move(fans));
  }
  for (const auto& [v, fans] : split)
    for (std::size_t k = 1; k < fans.size(); ++k)
      split_vertex(v, fans[k]);

  report_nonmanifold_edges();
  if (verbose)
    log_out() << "produced manifold mesh with " << faces.size() << " faces and " << points.size() << " vertices."
              << std::endl;
}

}  // namespace kerfwork
