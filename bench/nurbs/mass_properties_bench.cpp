// Mass properties of closed solids: volume, surface area and centre of mass
// of a box, a cylinder (radius 1, height 2) and a sphere (radius 1) by the
// kernel's face integration (the ten moment integrals summed over the
// faces, nu_mp_area_fac per face). Reported per run: the volume, the
// area, the centre and the largest relative difference from the closed
// forms, to stay below 1e-6.

#include "nurbs/brep/areas_volumes.h"
#include "nurbs/builtin_tess/face_integration.h"
#include "nurbs/builtin_tess/mass_properties.h"
#include "nurbs/core/startup.h"
#include "testing/brep_fixtures.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Known {
  double volume, area;
  std::array<double, 3> centre;
};

// The box [1, 4] x [-1, 1] x [0.5, 1.5], the cylinder about z on [0, 2],
// the sphere about the origin.
Known closedForm(int solid)
{
  if (solid == 0) return {6, 22, {2.5, 0, 1}};
  if (solid == 1) return {2 * kPi, 6 * kPi, {0, 0, 1}};
  return {4 * kPi / 3, 4 * kPi, {0, 0, 0}};
}

struct Measured {
  double volume = 0, area = 0;
  std::array<double, 3> centre{};
};

void report(benchmark::State& state, const Measured& m)
{
  const Known k = closedForm(static_cast<int>(state.range(0)));
  double worst = std::max(std::fabs(m.volume - k.volume) / k.volume, std::fabs(m.area - k.area) / k.area);
  for (int i = 0; i < 3; ++i) worst = std::max(worst, std::fabs(m.centre[i] - k.centre[i]) / std::cbrt(k.volume));
  state.counters["volume"] = m.volume;
  state.counters["area"] = m.area;
  state.counters["cx"] = m.centre[0];
  state.counters["cy"] = m.centre[1];
  state.counters["cz"] = m.centre[2];
  state.counters["worst_rel"] = worst;
}

std::vector<nu_face*> kernelSolid(int solid, nu_shell** box)
{
  *box = nullptr;
  if (solid == 0) {
    *box = nurbs_test::boxShell({1, -1, 0.5}, {3, 0, 0}, {0, 2, 0}, {0, 0, 1});
    return nu_ring::members((*box)->face);
  }
  if (solid == 1) return {nurbs_test::cylinderFace(), nurbs_test::discFace(0, false), nurbs_test::discFace(2, true)};
  return {nurbs_test::sphereFace()};
}

Measured kernelMeasure(const std::vector<nu_face*>& faces)
{
  const double O[3] = {0, 0, 0};
  std::array<double, 10> abstol, reltol, sums{};
  abstol.fill(1e-10);
  reltol.fill(1e-12);
  Measured m;
  for (nu_face* f : faces) {
    nu_srf_ref_data data{nullptr, O};
    std::array<double, 10> v{}, e{};
    nu_vintgr_face(f, nu_mp_stdmmt_vol_fn, &data, &data.srf, abstol.data(), reltol.data(), 0, v.data(), e.data(), 10);
    for (int k = 0; k < 10; ++k) sums[k] += v[k];
    double a = 0, err = 0;
    nu_mp_area_fac(f, 1e-10, 1e-12, &a, &err);
    m.area += a;
  }
  m.volume = sums[0] / 3;
  for (int i = 0; i < 3; ++i) m.centre[i] = sums[i + 1] / 4 / m.volume;
  return m;
}

void BM_KernelMassProperties(benchmark::State& state)
{
  nu_init();
  nu_shell* box = nullptr;
  const std::vector<nu_face*> faces = kernelSolid(static_cast<int>(state.range(0)), &box);
  Measured m;
  for (auto _ : state) m = kernelMeasure(faces);
  report(state, m);
  if (box)
    nurbs_test::dropObject(box);
  else
    for (nu_face* f : faces) nurbs_test::dropObject(f);
}

}  // namespace

BENCHMARK(BM_KernelMassProperties)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
