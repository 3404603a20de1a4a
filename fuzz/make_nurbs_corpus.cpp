// Writes the seed corpora of the NURBS kernel's fuzz targets with the
// kernel's own writers: object files of a spline, a curve, surfaces
// (polynomial, rational, with poles), a surface list, point records (a
// point, a point list, a list of point lists, a grid, each with its box),
// compact-surface and compact-spline records and a tessellation mesh, and a
// tessellation set-up file.
// Usage: fuzz_make_nurbs_corpus <corpus folder>; the targets' folders are
// made below it.
#include "nurbs/builtin_tess/tss_mesh.h"
#include "nurbs/builtin_tess/tss_setup.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/surface_list.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/wrappers/compact_spline_class.h"
#include "nurbs/wrappers/compact_surface_class.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

void save(nu_ob* ob, const fs::path& file)
{
  nu_databuffer* buffer = nu_write_buffer(ob);
  if (!buffer) return;
  std::ofstream out(file, std::ios::binary);
  out.write(static_cast<const char*>(buffer->data), buffer->length);
  nu_db_databuffer(&buffer);
}

// A clamped surface with knots 0 .. n in both directions and a wavy net.
nu_surface* surface(int mu, int mv, int nu, int nv, int rat)
{
  nu_surface* s = nu_bld_srf(3, 0, mu, mv, nu, nv, rat, rat, 0, 0);
  nu_snode* first = nu_srf_first_node(s);
  int i = 1 - mu;
  for (nu_snode* col = first; col; col = col->unext, ++i) {
    const double u = std::min(std::max(i, 0), nu);
    if (col->uprev && *col->uprev->u == u) {
      for (nu_snode* n = col; n; n = n->vnext) n->u = col->uprev->u;
    } else {
      nu_snode_bld_u(col, u);
      for (nu_snode* n = col->vnext; n; n = n->vnext) n->u = col->u;
    }
  }
  int j = 1 - mv;
  for (nu_snode* row = first; row; row = row->vnext, ++j) {
    const double v = std::min(std::max(j, 0), nv);
    if (row->vprev && *row->vprev->v == v) {
      for (nu_snode* n = row; n; n = n->unext) n->v = row->vprev->v;
    } else {
      nu_snode_bld_v(row, v);
      for (nu_snode* n = row->unext; n; n = n->unext) n->v = row->v;
    }
  }
  j = 0;
  for (nu_snode* row = s->node0; row; row = row->vnext, ++j) {
    i = 0;
    for (nu_snode* n = row; n; n = n->unext, ++i) {
      n->Pw[0] = i;
      n->Pw[1] = j;
      n->Pw[2] = std::sin(i + 2.0 * j);
      if (rat) n->Pw[3] = 1.0 + 0.25 * ((i + j) % 2);
    }
  }
  return s;
}

// A record of class id holding a compact copy of the kernel object.
template <class Record, class Compact, class Kernel>
void save_compact(int id, const Kernel* kernel, const fs::path& file)
{
  nu_ob* ob = nu_create(id);
  auto* record = reinterpret_cast<Record*>(ob);
  record->compact = new Compact(kernel);
  record->compact->ref();
  save(ob, file);
  nu_delete(&ob);
}

// A point, a point list, a list of two point lists and a grid, with boxes.
void save_points(const fs::path& objects)
{
  auto* point = reinterpret_cast<nu_point*>(nu_create(NU_POINT_ID));
  point->dim = 3;
  point->array = nu_al_dbl(3);
  for (int x = 0; x < 3; ++x) point->array[x] = x + 0.5;
  nu_box(reinterpret_cast<nu_ob*>(point));
  save(reinterpret_cast<nu_ob*>(point), objects / "point.nu");
  nu_ob* ob = reinterpret_cast<nu_ob*>(point);
  nu_delete(&ob);

  auto* lists = reinterpret_cast<nu_cpl_list*>(nu_create(NU_CPL_LIST_ID));
  for (int l = 0; l < 2; ++l) {
    nu_cp_list* list = nu_bld_cpl(nullptr, nullptr, 0, 3);
    for (int i = 0; i < 4; ++i) {
      const double p[3] = {double(i), std::sin(i + l), double(l)};
      nu_cpl_app_pt(list, p);
    }
    nu_box(reinterpret_cast<nu_ob*>(list));
    if (l == 0) save(reinterpret_cast<nu_ob*>(list), objects / "point_list.nu");
    nu_cpll_app_cpl(lists, list);
  }
  nu_box(reinterpret_cast<nu_ob*>(lists));
  save(reinterpret_cast<nu_ob*>(lists), objects / "point_lists.nu");
  ob = reinterpret_cast<nu_ob*>(lists);
  nu_delete(&ob);

  nu_sp_array* grid = nu_bld_sp_ary(3, 2, 3);
  int k = 0;
  for (nu_spt* row = grid->sp1; row; row = row->vnext)
    for (nu_spt* p = row; p; p = p->unext, ++k)
      for (int x = 0; x < 3; ++x) p->P[x] = std::cos(k + x);
  nu_box(reinterpret_cast<nu_ob*>(grid));
  save(reinterpret_cast<nu_ob*>(grid), objects / "grid.nu");
  ob = reinterpret_cast<nu_ob*>(grid);
  nu_delete(&ob);
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_make_nurbs_corpus <corpus folder>\n");
    return 2;
  }
  nu_init();
  const fs::path objects = fs::path(argv[1]) / "nurbs_object";
  const fs::path setups = fs::path(argv[1]) / "tss_setup_file";
  fs::create_directories(objects);
  fs::create_directories(setups);

  nu_spline* bs = nu_bld_bs_kn(3, nullptr, nullptr, 0, 3, 4, 0, 0, 1);
  int k = 0;
  for (nu_cnode* c = bs->node0; c; c = c->next, ++k)
    for (int x = 0; x < 3; ++x) c->Pw[x] = std::cos(k + x);
  nu_box(reinterpret_cast<nu_ob*>(bs));
  save(reinterpret_cast<nu_ob*>(bs), objects / "spline.nu");
  save_compact<nu_compact_spline_rec, zeNU::nuCompactSpline>(NU_COMPACT_SPLINE_ID, bs, objects / "compact_spline.nu");
  nu_curve* crv = nu_crv_bs(bs);
  nu_box(reinterpret_cast<nu_ob*>(crv));
  save(reinterpret_cast<nu_ob*>(crv), objects / "curve.nu");
  nu_db_crv(&crv);

  save_points(objects);

  nu_surface* s = surface(3, 3, 1, 1, 0);
  save(reinterpret_cast<nu_ob*>(s), objects / "bicubic.nu");
  save_compact<nu_compact_surface_rec, zeNU::nuCompactSurface>(NU_COMPACT_SURFACE_ID, s,
                                                               objects / "compact_surface.nu");
  nu_surface* r = surface(2, 3, 3, 2, 1);
  r->polev = 1;
  save(reinterpret_cast<nu_ob*>(r), objects / "rational.nu");
  nu_srfs_list* list = nu_bld_srfl(s);
  nu_srfl_app_srf(list, r);
  save(reinterpret_cast<nu_ob*>(list), objects / "surface_list.nu");
  nu_db_srfl(&list);

  nu_tss_mesh* mesh = nu_tss_fetch_mesh(4, 4, 4);
  nu_tss_poly* poly = nu_tss_fetch_poly(mesh);
  nu_tss_mesh_add_poly(mesh, poly);
  nu_tss_vert* v[3];
  for (int i = 0; i < 3; ++i) {
    v[i] = nu_tss_fetch_vert(mesh);
    const double p[3] = {double(i == 1), double(i == 2), 0.0};
    nu_tss_vert_set_xyz(v[i], p);
    nu_tss_mesh_add_vert(mesh, v[i]);
  }
  for (int i = 0; i < 3; ++i) {
    nu_tss_edge* e = nu_tss_fetch_edge(mesh);
    nu_tss_edge_set_vert(e, 0, v[i]);
    nu_tss_edge_set_vert(e, 1, v[(i + 1) % 3]);
    nu_tss_mesh_add_edge(mesh, e);
    nu_tss_poly_add_edge(poly, e, nullptr);
  }
  save(reinterpret_cast<nu_ob*>(mesh), objects / "tss_mesh.nu");
  nu_tss_return_mesh(&mesh);

  nu_tss_setup* setup = nu_tss_fetch_setup();
  const double isos[2] = {0.25, 0.75};
  nu_tss_setup_forced_u_isos(setup, 2, isos);
  nu_tss_setup_subd_crit_max_edge_length(setup, 2.0);
  nu_tss_setup_subd_crit_min_uv_size(setup, 0.01, 0.02);
  nu_tss_setup_subd_crit_fsrf_edge_as_crv(setup, 1, 8, 0.5, 1, 0.001, 1, 0.5);
  if (std::FILE* f = std::fopen((setups / "setup.txt").string().c_str(), "w")) {
    nu_tss_write_setup(f, setup);
    std::fclose(f);
  }
  nu_tss_return_setup(&setup);
  return 0;
}
