#include "nurbs/api/round_wrappers.h"

#include "nurbs/api/object_files.h"
#include "nurbs/api/tolerances.h"
#include "nurbs/blends/round_records.h"
#include "nurbs/blends/round_visible_edges.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/object_list.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/parts.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/curves/lines.h"
#include "nurbs/project/seam_closest_points.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// ---- debug dumps -------------------------------------------------------

std::string& dumpDirectory()
{
  static std::string dir;
  return dir;
}

// Writes the object as "<dump directory>/<base>" when dumps are on.
void dump(nu_ob* ob, const char* base)
{
  if (dumpDirectory().empty() || !ob) return;
  const std::string path = dumpDirectory() + "/" + base;
  NUI_writeToNuFile(ob, path.c_str());
}

// ---- small queries -----------------------------------------------------

nu_list* newList() { return reinterpret_cast<nu_list*>(nu_create(NU_LIST_ID)); }

// The point at the middle of the one-parameter object's domain.
bool middlePoint(nu_ob* curve, double* P)
{
  double d[2] = {};
  if (!curve || nu_domain(curve, d) != 0) return false;
  return nu_eval1_0((d[0] + d[1]) / 2, curve, P) >= 0;
}

// The first spline of a 3-D edge (a spline itself or a curve's first).
nu_ob* firstSpline(nu_ob* edge)
{
  if (!edge) return nullptr;
  if (edge->id == NU_CURVE_ID) return O(reinterpret_cast<nu_curve*>(edge)->bs0);
  return edge;
}

double distance3(const double* a, const double* b)
{
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The shell's first twinned tedge, in face, boundary and tedge order,
// whose edge has its middle point within tol of M.
nu_tedge* matchingTedge(nu_shell* shell, const double* M, double tol)
{
  for (nu_face* f : nu_ring::members(shell->face))
    for (nu_boundary* b : nu_ring::members(f->ob))
      for (nu_tedge* te : nu_ring::members(b->te0)) {
        double E[4] = {};
        if (te->twin && middlePoint(firstSpline(te->edge), E) && distance3(M, E) < tol) return te;
      }
  return nullptr;
}

bool holds(const yh_vis_ed* vis, const nu_tedge* te)
{
  for (yh_ori_te* o : nu_ring::members(vis->ori))
    if (o->tedge && (o->tedge == te || o->tedge->twin == te)) return true;
  return false;
}

bool inRing(yh_profil* first, const yh_profil* p)
{
  for (yh_profil* q : nu_ring::members(first))
    if (q == p) return true;
  return false;
}

// A line from the curve's point at t to P, added to the list.
void addLineTo(nu_list* list, nu_ob* curve, double t, const double* P)
{
  double Q[4] = {};
  nu_eval1_0(t, curve, Q);
  nu_add_link(list, O(nu_bs_line_2pt(Q, P, 3)), 0);
}

}  // namespace

int NUI_setRoundDumpDirectory(const char* directory)
{
  dumpDirectory() = directory ? directory : "";
  return 0;
}

const char* NUI_getRoundDumpDirectory() { return dumpDirectory().empty() ? nullptr : dumpDirectory().c_str(); }

int NUI_buildRound(yh_rnd_h** out)
{
  if (!out) return -1;
  *out = nullptr;
  nu_shell* shell = nu_bld_sh(nullptr, nullptr, nullptr, 1, nullptr);
  if (!shell) return -1;
  double tol = 0;
  NUI_getFittingTolerance(&tol);
  *out = yh_rnd_bld_rnd_h(shell, tol, 0.99);
  if (!*out) {
    nu_ob* ob = O(shell);
    nu_delete(&ob);
    return -1;
  }
  return 0;
}

int NUI_debuildRound(yh_rnd_h** hdr)
{
  if (!hdr || !*hdr) return 0;
  nu_ob* shell = O((*hdr)->shell);
  yh_rnd_dbl_rnd_h(hdr);
  if (shell) nu_delete(&shell);
  return 0;
}

int NUI_buildVisualEdges(yh_rnd_h* hdr)
{
  if (!hdr) return -1;
  return yh_rnd_vis_ed_init(hdr) != 0 ? -1 : 0;
}

int NUI_getVisualSplines(yh_rnd_h* hdr, nu_list** out)
{
  if (out) *out = nullptr;
  if (!hdr || !out) return -1;
  nu_list* list = newList();
  if (!list) return -1;
  for (yh_vis_ed* v : nu_ring::members(hdr->vis)) nu_add_link(list, v->kind > 0 ? O(v->spine) : nullptr, 0);
  *out = list;
  return 0;
}

int NUI_findVisualEdge(yh_rnd_h* hdr, int index, yh_vis_ed** out)
{
  if (out) *out = nullptr;
  if (!hdr || !out || index < 0 || index >= hdr->nvis || !hdr->vis) return -1;
  yh_vis_ed* v = hdr->vis;
  for (int k = 0; k < index; ++k) v = v->next;
  *out = v;
  return 0;
}

int NUI_getProfiles(yh_vis_ed* vis, nu_list** out)
{
  if (out) *out = nullptr;
  if (!vis || !out || !vis->bldef || !vis->bldef->prof) return -1;
  nu_list* list = newList();
  if (!list) return -1;
  for (yh_profil* p : nu_ring::members(vis->bldef->prof)) {
    double d[2] = {}, S[4] = {};
    nu_ob* section = O(p->curve);
    if (!section || nu_domain(section, d) != 0 || nu_eval1_0(p->t, O(vis->spine), S) < 0) continue;
    nu_add_link(list, section, 0);
    addLineTo(list, section, d[0], S);
    addLineTo(list, section, d[1], S);
  }
  *out = list;
  return 0;
}

int NUI_findProfile(yh_vis_ed* vis, double t, yh_profil** out)
{
  if (out) *out = nullptr;
  if (!vis || !out || !vis->bldef || !vis->bldef->prof) return -1;
  for (yh_profil* p : nu_ring::members(vis->bldef->prof))
    if (p->t == t) {
      *out = p;
      return 0;
    }
  return -2;
}

int NUI_removeProfile(yh_vis_ed* vis, yh_profil* profile)
{
  if (!vis || !profile || !vis->bldef || !inRing(vis->bldef->prof, profile)) return -1;
  yh_rnd_profil_extract_from_loop(profile, &vis->bldef->prof);
  yh_rnd_dbl_profil(&profile);
  --vis->bldef->nprof;
  return 0;
}

int NUI_mapToVisualEdge(nu_shell* shell, yh_vis_ed* first, nu_spline* bs, double x, int* index, double* t)
{
  if (!shell || !first || !bs || !index || !t) return -1;
  double tol = 0;
  NUI_getObjectTolerance(&tol);
  dump(O(shell), "shell");
  if (shell->face) {
    dump(O(shell->face), "face1");
    dump(O(shell->face->next), "face2");
  }
  dump(O(bs), "bs");

  double M[4] = {};
  if (bs->dim > 3 || !middlePoint(O(bs), M)) return -1;
  nu_tedge* match = matchingTedge(shell, M, tol);
  if (!match) return -1;
  int k = 0;
  for (yh_vis_ed* v : nu_ring::members(first)) {
    if (holds(v, match)) {
      *index = k;
      double P[4] = {};
      nu_eval1_0(x, O(bs), P);
      *t = (v->t0 + v->t1) / 2;
      jxw_clspt_crv(O(v->spine), P, 1, t);
      return 0;
    }
    ++k;
  }
  return -2;
}

int NUI_getSurfaces(yh_rnd_h* hdr, nu_list** out)
{
  if (out) *out = nullptr;
  if (!hdr || !out) return -1;
  nu_list* list = newList();
  if (!list) return -1;
  for (yh_vis_ed* v : nu_ring::members(hdr->vis))
    if (v->blftd && v->blftd->faces) {
      dump(O(v->blftd->faces), "fillet");
      nu_add_link(list, O(v->blftd->faces), 0);
    }
  *out = list;
  return 0;
}

int NUI_roundShell() { return 0; }
