// Tessellation meshes as polyline curves and as index arrays.

#include "nurbs/builtin_tess/tss_mesh_export.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/curves/circular_arcs.h"
#include "nurbs/curves/curve_lists.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/multi_spline_curves.h"

#include <cstddef>

namespace {

// The edge as a line, or as a small circle about its start when it is too
// short for one.
nu_spline* edgeSpline(const nu_tss_edge* e, bool uv)
{
  // P and Q keep three slots even in uv, where the third stays 0 and dim alone tells the line and
  // circle builders how many coordinates count.
  const int dim = uv ? 2 : 3;
  double P[3] = {}, Q[3] = {};
  for (int k = 0; k < dim; ++k) {
    // In uv the ends come from the edge's own end records, in 3-D from its vertices; a missing
    // vertex stands at the origin.
    P[k] = uv ? e->end[0].uv[k] : (e->vert[0] ? e->vert[0]->xyz[k] : 0.0);
    Q[k] = uv ? e->end[1].uv[k] : (e->vert[1] ? e->vert[1]->xyz[k] : 0.0);
  }
  if (nu_spline* line = nu_bs_line_2pt(P, Q, dim)) return line;
  const double N[3] = {0, 0, 1};
  int status = 0;
  return nu_bs_cir_CrN(P, uv ? 0.001 : 0.01, N, dim, &status);
}

// The walk along pnext is stopped by num_edge, since a closed loop of edges has no null end. An
// edge that yields no spline is skipped, so the curve can hold fewer pieces than the polygon has
// edges.
nu_curve* polygonCurve(const nu_tss_poly* poly, bool uv)
{
  nu_curve* crv = nu_bld_crv(uv ? 2 : 3);
  const nu_tss_edge* e = poly->edge;
  for (int i = 0; i < poly->num_edge && e; ++i, e = e->pnext) {
    nu_spline* bs = edgeSpline(e, uv);
    if (!bs) continue;
    nu_crv_app_bs(crv, bs);
  }
  // The pieces need not join (a gap where the loop's records disagree, a
  // circle in place of a short edge).
  if (crv->nbs > 1) crv->form = -1;
  return crv;
}

template <class T>
T* allocate(int n)
{
  // The product is formed in size_t so that a large count does not overflow int. A count of zero
  // or less gives null, which release accepts.
  return n > 0 ? static_cast<T*>(nu_al_mem(sizeof(T) * static_cast<std::size_t>(n))) : nullptr;
}

// The pointer goes through a void* copy because nu_dal_mem takes a void**, and a T** does not
// convert to that. n must be the count the block was allocated with, since it gives the byte size
// handed back.
template <class T>
void release(T** block, int n)
{
  if (!block || !*block) return;
  void* b = *block;
  nu_dal_mem(&b, sizeof(T) * static_cast<std::size_t>(n > 0 ? n : 0));
  *block = nullptr;
}

}  // namespace

nu_crvs_list* nu_tss_mesh_crvL_linear(int mode, nu_tss_mesh* mesh)
{
  nu_crvs_list* list = nu_bld_crvl(nullptr);
  const nu_tss_poly* p = mesh->poly;
  for (int i = 0; i < mesh->num_poly && p; ++i, p = p->next) nu_crvl_app_crv(list, polygonCurve(p, mode == 2));
  return list;
}

// Works in passes whose order matters: count the corners, allocate, number the vertices through
// their flags, then fill the corner arrays by reading those flags back.
int nu_tss_vlist_vpar(nu_ob* object, nu_tss_mesh* mesh, int* num_vert, nu_tss_vert*** vertices,
                      nu_tss_end** ends, int* num_poly, int** starts, int** sizes, int* num_corner,
                      int** corner_vert, double** corner_u, double** corner_v, int normalise)
{
  *num_vert = *num_poly = *num_corner = 0;
  *vertices = nullptr;
  if (ends) *ends = nullptr;
  *starts = *sizes = *corner_vert = nullptr;
  *corner_u = *corner_v = nullptr;
  // The outputs are cleared before this return, so the release functions can be called after a -1
  // too.
  if (!mesh) return -1;
  const int nv = mesh->num_vert, np = mesh->num_poly;
  int nc = 0;
  const nu_tss_poly* p = mesh->poly;
  // A triangle followed by a quadrilateral gives 3 + 4 = 7 corners, with starts 0, 3 and sizes 3,
  // 4; a vertex they share appears once for each.
  for (int i = 0; i < np && p; ++i, p = p->next) nc += p->num_edge;
  *num_vert = nv;
  *num_poly = np;
  *num_corner = nc;
  *vertices = allocate<nu_tss_vert*>(nv);
  if (ends) *ends = allocate<nu_tss_end>(nc);
  *starts = allocate<int>(np);
  *sizes = allocate<int>(np);
  *corner_vert = allocate<int>(nc);
  *corner_u = allocate<double>(nc);
  *corner_v = allocate<double>(nc);
  nu_tss_vert* v = mesh->vert;
  for (int i = 0; i < nv && v; ++i, v = v->next) {
    // Whatever the flag held before is lost.
    v->flag = i;
    (*vertices)[i] = v;
  }
  double dom[4] = {0, 0, 1, 1};  // u0, v0, u1, v1
  // The two width tests guard the divisions below; if any condition fails, the uv go out unscaled.
  bool scale = normalise && object && nu_domain(object, dom) == 0 && dom[2] - dom[0] != 0.0 &&
               dom[3] - dom[1] != 0.0;
  int c = 0;
  p = mesh->poly;
  for (int i = 0; i < np && p; ++i, p = p->next) {
    (*starts)[i] = c;
    (*sizes)[i] = p->num_edge;
    const nu_tss_edge* e = p->edge;
    for (int k = 0; k < p->num_edge && e; ++k, e = e->pnext, ++c) {
      // The record is copied by value, so pointers inside it still refer to the mesh's objects.
      if (ends) (*ends)[c] = e->end[0];
      (*corner_vert)[c] = e->vert[0] ? e->vert[0]->flag : -1;
      double u = e->end[0].uv[0], w = e->end[0].uv[1];
      // With a u domain of 2 to 6, u = 3 becomes (3 - 2) / (6 - 2) = 0.25.
      if (scale) {
        u = (u - dom[0]) / (dom[2] - dom[0]);
        w = (w - dom[1]) / (dom[3] - dom[1]);
      }
      (*corner_u)[c] = u;
      (*corner_v)[c] = w;
    }
  }
  return 0;
}

int nu_tss_vlist(nu_ob* object, nu_tss_mesh* mesh, int* num_vert, nu_tss_vert*** vertices,
                 int* num_poly, int** starts, int** sizes, int* num_corner, int** corner_vert,
                 double** corner_u, double** corner_v, int normalise)
{
  return nu_tss_vlist_vpar(object, mesh, num_vert, vertices, nullptr, num_poly, starts, sizes, num_corner,
                           corner_vert, corner_u, corner_v, normalise);
}

void nu_tss_vlist_vpar_dealloc(int num_vert, nu_tss_vert*** vertices, nu_tss_end** ends,
                               int num_poly, int** starts, int** sizes, int num_corner,
                               int** corner_vert, double** corner_u, double** corner_v)
{
  // Only the array of pointers goes back here; the vertices themselves stay with the mesh.
  release(vertices, num_vert);
  release(ends, num_corner);
  release(starts, num_poly);
  release(sizes, num_poly);
  release(corner_vert, num_corner);
  release(corner_u, num_corner);
  release(corner_v, num_corner);
}

void nu_tss_vlist_dealloc(int num_vert, nu_tss_vert*** vertices, int num_poly, int** starts,
                          int** sizes, int num_corner, int** corner_vert, double** corner_u,
                          double** corner_v)
{
  nu_tss_vlist_vpar_dealloc(num_vert, vertices, nullptr, num_poly, starts, sizes, num_corner, corner_vert,
                            corner_u, corner_v);
}
