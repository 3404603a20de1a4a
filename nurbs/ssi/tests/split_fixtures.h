#pragma once
// Fixtures of the span-split tests: a surface built from a catalogue
// fixture with the Bezier patch of one of its spans (as the bispan trees
// hold it), a span working record over it, hand-made intersection points,
// and a span pair record with common-normal and inactive points.

#include "nurbs/cci/working_records.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/surface_lookup.h"
#include "nurbs/project/surface_spans.h"
#include "nurbs/ssi/span_halves.h"
#include "nurbs/ssi/tests/data_point_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <utility>
#include <vector>

namespace split_test {

using nurbs_test::ReferenceSurface;
using nurbs_test::SurfaceFixture;

// A flat degree-1 patch over [0, w] x [0, 1] in the plane z = 0 (x = u,
// y = v); stype 1 makes it a plane, 0 a general surface.
inline SurfaceFixture flat(double w = 1, int stype = 0)
{
  SurfaceFixture f = nurbs_test::gridSurface("flat", 1, 1, {0, w}, {0, 1}, [&](int i, int j) {
    return std::array<double, 3>{i * w, static_cast<double>(j), 0.0};
  });
  f.stype = stype;
  return f;
}

// A surface with the patch of one span; the record borrows the patch.
struct SpanPatch {
  SurfaceFixture f;
  nu_surface* srf = nullptr;
  nu_biply* biply = nullptr;
  nu_xss_spwork rec{};
  // The span holding (u, v).
  SpanPatch(SurfaceFixture fixture, double u, double v) : f(std::move(fixture))
  {
    srf = nurbs_test::buildSurface(f);
    nu_snode* node = nu_snd_srf_uv(srf, u, v);
    srf->node = node;
    int status = 0;
    nu_pdat_srf(srf, &biply, &status);
    EXPECT_EQ(status, 0);
    nu_xss_spwork_init(&rec, srf, node);
    rec.patch = nu_Bez_biply(biply);
  }
  SpanPatch(const SpanPatch&) = delete;
  SpanPatch& operator=(const SpanPatch&) = delete;
  ~SpanPatch()
  {
    rec.patch = nullptr;
    nu_xss_spwork_free(&rec);
    nu_db_biply(&biply);
    nurbs_test::drop(srf);
  }
  nu_surface* patch() const { return rec.patch; }
};

// A point in a ring of one, from the memory hooks, with its parameters on
// A and B and its parameter directions.
inline nu_xssd* point(int V_id, int s_e_i, std::pair<double, double> uvA, std::pair<double, double> uvB,
                      std::pair<double, double> dirA = {1, 0}, std::pair<double, double> dirB = {1, 0})
{
  auto* p = static_cast<nu_xssd*>(nu_al_mem(sizeof(nu_xssd)));
  std::memset(static_cast<void*>(p), 0, sizeof(nu_xssd));
  p->next = p->prev = p;
  p->V_id = V_id;
  p->s_e_i = s_e_i;
  p->pdA.pV[0] = uvA.first, p->pdA.pV[1] = uvA.second;
  p->pdB.pV[0] = uvB.first, p->pdB.pV[1] = uvB.second;
  p->pdA.dpV[0] = dirA.first, p->pdA.dpV[1] = dirA.second;
  p->pdB.dpV[0] = dirB.first, p->pdB.dpV[1] = dirB.second;
  return p;
}

// Appends a ring of one to *ring.
inline void append(nu_xssd** ring, nu_xssd* p)
{
  if (!*ring) {
    *ring = p;
    return;
  }
  p->prev = (*ring)->prev, p->next = *ring;
  (*ring)->prev->next = p, (*ring)->prev = p;
}

using data_point_test::ids;

// A span pair record outside any header (no span records); its rings are
// freed with it.
struct LonePair {
  nu_spAspB* pair = nullptr;
  LonePair() { pair = nu_bld_spAspB(nullptr, nullptr, nullptr); }
  LonePair(const LonePair&) = delete;
  LonePair& operator=(const LonePair&) = delete;
  ~LonePair() { nu_db_spAspBl(&pair); }
  nu_cnormd* addCnorm(std::pair<double, double> uvA, std::pair<double, double> uvB, double dist)
  {
    const double pVa[2] = {uvA.first, uvA.second}, pVb[2] = {uvB.first, uvB.second};
    nu_cnormd* c = nu_bld_cnorm_data_rec(pair->cnorm0, 0, 1, nullptr, nullptr, nullptr, nullptr, pVa, pVb,
                                         nullptr, nullptr);
    if (!pair->cnorm0) pair->cnorm0 = c;
    c->dist = dist;
    return c;
  }
  nu_inactd* addInactive(std::pair<double, double> uvA, std::pair<double, double> uvB)
  {
    nu_inactd* p = nu_bld_inactd(pair->inact0, pair);
    if (!pair->inact0) pair->inact0 = p;
    p->pVa[0] = uvA.first, p->pVa[1] = uvA.second;
    p->pVb[0] = uvB.first, p->pVb[1] = uvB.second;
    return p;
  }
};

}  // namespace split_test
