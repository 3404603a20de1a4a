// Contraction of edges whose ends practically coincide.

#include "nurbs/builtin_tess/tss_mesh_finish.h"

#include "nurbs/builtin_tess/tss_mesh_edits.h"
#include "nurbs/builtin_tess/tss_setup.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"

#include <algorithm>
#include <cmath>

namespace {

bool onTedge(const nu_tss_end& e) { return e.ob && e.ob->id == NU_TEDGE_ID; }

// How far s lies from the nearer end of its pcurve's range (0 to 0.5).
double fromEnds(const nu_tss_end& e)
{
  double dom[2] = {};
  const nu_tedge* te = reinterpret_cast<const nu_tedge*>(e.ob);
  // An end whose pcurve is missing or has no positive range scores 0, the same as an end lying
  // exactly at a limit of its pcurve.
  if (!te->pedge || nu_domain(te->pedge, dom) != 0 || dom[1] - dom[0] <= 0.0) return 0.0;
  const double x = (e.s - dom[0]) / (dom[1] - dom[0]);
  return std::min(x, 1.0 - x);
}

int keptVertex(const nu_tss_edge* e)
{
  if (!onTedge(e->end[0])) return 1;
  if (!onTedge(e->end[1])) return 0;
  return fromEnds(e->end[1]) >= fromEnds(e->end[0]) ? 1 : 0;
}

bool collapsed(const nu_tss_edge* e)
{
  if (!e->vert[0] || !e->vert[1]) return false;
  const double* a = e->vert[0]->xyz;
  const double* b = e->vert[1]->xyz;
  const double d2 = (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]);
  // Squared lengths are compared, which spares the root; a distance of exactly NU_tol_dist does
  // not count as collapsed.
  return d2 < NU_tol_dist * NU_tol_dist;
}

}  // namespace

int nu_tss_mesh_contract_edges(nu_ob* object, nu_tss_setup* setup, nu_tss_mesh* mesh)
{
  nu_surface* srf = nullptr;
  nu_tss_get_srf_face(object, nullptr, &srf);
  const bool pole = srf && (srf->poleu != 0 || srf->polev != 0);
  if (!mesh || !((setup && setup->use_min_edge_length) || pole)) return 0;
  int total = 0;
  // A contraction changes the edge list under the walk, so the scan restarts from mesh->edge after
  // each success and ends with a pass that contracts nothing.
  for (bool again = true; again;) {
    again = false;
    nu_tss_edge* e = mesh->edge;
    for (int k = 0; k < mesh->num_edge && e; ++k, e = e->next) {
      if (!collapsed(e)) continue;
      nu_tss_edge* x = e;
      const int result = nu_tss_edge_contract(&x, keptVertex(e), mesh);
      if (result > 0) {
        total += result;
        again = true;
        break;
      }
    }
  }
  return total;
}
