// Gathering the 100 nearest points of a cloud (ascending distance, equal
// distances in the order of the set) through the kernel's k-d tree of
// point sets, beside CGAL's Orthogonal_k_neighbor_search on the same
// cloud, for clouds of 1e5 and 1e6 points: the tree's construction with
// 1000 queries around points of a fixed sequence near the cloud, and the
// 1000 queries alone on a tree built beforehand. Counters:
// the points per query, and for the kernel's tree how many queries
// differed from the linear walk of the gathering (checked once, outside
// the timing, on the smaller cloud), which must be 0.

#include "nurbs/blends/point_set_neighbourhoods.h"
#include "nurbs/blends/point_set_tree.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/startup.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#ifdef QUILLON_PEER_CGAL
#include <CGAL/Orthogonal_k_neighbor_search.h>
#include <CGAL/Search_traits_3.h>
#include <CGAL/Simple_cartesian.h>
#endif

namespace {

constexpr int kQueries = 1000;

// A wavy sheet of n scattered points over the unit square (a fixed linear
// congruential sequence), shared by both sides, and the query centres.
struct Cloud {
  std::vector<std::array<double, 3>> P;
  std::vector<std::array<double, 3>> Q;
  nu_cp_list* list = nullptr;
  explicit Cloud(int n)
  {
    nu_init();
    std::uint64_t s = 987654321;
    auto next = [&] {
      s = s * 6364136223846793005ULL + 1442695040888963407ULL;
      return static_cast<double>(s >> 11) / 9007199254740992.0;
    };
    P.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      const double x = next(), y = next();
      P.push_back({x, y, 0.1 * std::sin(6 * x) * std::cos(4 * y) + 0.002 * next()});
    }
    for (int i = 0; i < kQueries; ++i) Q.push_back({next(), next(), 0.05 * next()});
    list = nu_bld_cpl(nullptr, nullptr, n, 3);
    nu_cpoint* c = list->cp1;
    for (const auto& p : P) {
      for (int k = 0; k < 3; ++k) c->P[k] = p[static_cast<std::size_t>(k)];
      c = c->next;
    }
  }
  ~Cloud() { nu_db_cpl(&list); }
};

Cloud& cloud(int n)
{
  static Cloud small(100000), large(1000000);
  return n == 100000 ? small : large;
}

void gather_kernel_tree(benchmark::State& state)
{
  Cloud& c = cloud(static_cast<int>(state.range(0)));
  double* nbhd[PSET_NEAR_MAX];
  long found = 0;
  for (auto _ : state) {
    pset_kd* tree = pset_kd_bld(c.list);
    found = 0;
    for (const auto& q : c.Q) found += pset_kd_near(tree, q.data(), HUGE_VAL, PSET_NEAR_MAX, nbhd, nullptr);
    pset_kd_db(&tree);
    benchmark::DoNotOptimize(found);
  }
  state.counters["points_per_query"] = static_cast<double>(found) / kQueries;
  if (state.range(0) == 100000) {
    pset_kd* tree = pset_kd_bld(c.list);
    int differ = 0;
    for (int i = 0; i < 100; ++i) {
      double* walk[PSET_NEAR_MAX];
      double* fast[PSET_NEAR_MAX];
      const int a = pset_pts_near_pt(c.list, c.Q[static_cast<std::size_t>(i)].data(), 0.02, walk);
      const int b = pset_pts_near_pt(c.list, c.Q[static_cast<std::size_t>(i)].data(), 0.02, fast, tree);
      bool same = a == b;
      for (int k = 0; same && k < a; ++k) same = walk[k] == fast[k];
      differ += same ? 0 : 1;
    }
    pset_kd_db(&tree);
    state.counters["differ_from_walk"] = differ;
  }
}
BENCHMARK(gather_kernel_tree)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void gather_kernel_queries(benchmark::State& state)
{
  Cloud& c = cloud(static_cast<int>(state.range(0)));
  double* nbhd[PSET_NEAR_MAX];
  pset_kd* tree = pset_kd_bld(c.list);
  long found = 0;
  for (auto _ : state) {
    found = 0;
    for (const auto& q : c.Q) found += pset_kd_near(tree, q.data(), HUGE_VAL, PSET_NEAR_MAX, nbhd, nullptr);
    benchmark::DoNotOptimize(found);
  }
  pset_kd_db(&tree);
  state.counters["points_per_query"] = static_cast<double>(found) / kQueries;
}
BENCHMARK(gather_kernel_queries)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

#ifdef QUILLON_PEER_CGAL
using Kernel = CGAL::Simple_cartesian<double>;
using Traits = CGAL::Search_traits_3<Kernel>;
using Search = CGAL::Orthogonal_k_neighbor_search<Traits>;

// The points found by the 100-nearest searches around every query centre.
long cgalQueries(Search::Tree& tree, const Cloud& c)
{
  long found = 0;
  for (const auto& q : c.Q) {
    Search search(tree, Kernel::Point_3(q[0], q[1], q[2]), PSET_NEAR_MAX);
    for (auto it = search.begin(); it != search.end(); ++it) ++found;
  }
  return found;
}

void gather_cgal(benchmark::State& state)
{
  Cloud& c = cloud(static_cast<int>(state.range(0)));
  std::vector<Kernel::Point_3> pts;
  pts.reserve(c.P.size());
  for (const auto& p : c.P) pts.emplace_back(p[0], p[1], p[2]);
  long found = 0;
  for (auto _ : state) {
    Search::Tree tree(pts.begin(), pts.end());
    tree.build();
    found = cgalQueries(tree, c);
    benchmark::DoNotOptimize(found);
  }
  state.counters["points_per_query"] = static_cast<double>(found) / kQueries;
}
BENCHMARK(gather_cgal)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void gather_cgal_queries(benchmark::State& state)
{
  Cloud& c = cloud(static_cast<int>(state.range(0)));
  std::vector<Kernel::Point_3> pts;
  pts.reserve(c.P.size());
  for (const auto& p : c.P) pts.emplace_back(p[0], p[1], p[2]);
  Search::Tree tree(pts.begin(), pts.end());
  tree.build();
  long found = 0;
  for (auto _ : state) {
    found = cgalQueries(tree, c);
    benchmark::DoNotOptimize(found);
  }
  state.counters["points_per_query"] = static_cast<double>(found) / kQueries;
}
BENCHMARK(gather_cgal_queries)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
