// Reading engine parameters by name, as the slicer and the paneler do at each
// use: one lookup in a manager of a few hundred properties and a type test.

#include "kerfwork/base/prop_manager.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// A manager about the size of a panelling computation's, with mixed types.
kerfwork::prop_manager& filled_manager()
{
  static kerfwork::prop_manager props;
  if (props.props().empty()) {
    for (int i = 0; i < 300; ++i) {
      const std::string name = "parameter_" + std::to_string(i);
      switch (i % 4) {
      case 0: props.add_prop(name, i * 0.5, true); break;
      case 1: props.add_prop(name, i, false); break;
      case 2: props.add_prop(name, i % 3 == 0, false); break;
      default: props.add_prop(name, kerfwork::vec_t<3>(0, 0, i), false); break;
      }
    }
    props.add_prop("slice_depth", 0.125, true);
    props.add_enum_prop("joinery", {"diamond", "puzzle", "seam"}, "puzzle", true);
  }
  return props;
}

void BM_get_double_by_literal(benchmark::State& state)
{
  const kerfwork::prop_manager& props = filled_manager();
  for (auto _ : state)
    benchmark::DoNotOptimize(props.get<double>("slice_depth"));
}
BENCHMARK(BM_get_double_by_literal);

void BM_get_double_by_std_string(benchmark::State& state)
{
  const kerfwork::prop_manager& props = filled_manager();
  const std::string name = "parameter_148";
  for (auto _ : state)
    benchmark::DoNotOptimize(props.get<double>(name));
}
BENCHMARK(BM_get_double_by_std_string);

// An enum property answers the std::string type test through its base.
void BM_get_enum_as_string(benchmark::State& state)
{
  const kerfwork::prop_manager& props = filled_manager();
  for (auto _ : state)
    benchmark::DoNotOptimize(props.get<std::string>("joinery"));
}
BENCHMARK(BM_get_enum_as_string);

// get_prop hands out shared ownership: the lookup plus a reference count.
void BM_get_prop_double(benchmark::State& state)
{
  const kerfwork::prop_manager& props = filled_manager();
  for (auto _ : state)
    benchmark::DoNotOptimize(props.get_prop<double>("slice_depth"));
}
BENCHMARK(BM_get_prop_double);

// An emitting set that changes the value, so the change record is written.
void BM_set_emitting_double(benchmark::State& state)
{
  kerfwork::prop_manager& props = filled_manager();
  double v = 0.0;
  for (auto _ : state) {
    v += 1.0;
    props.set("slice_depth", v);
  }
}
BENCHMARK(BM_set_emitting_double);

}  // namespace
