#pragma once
// Faces with new tedge segments as a Boolean leaves them before combining:
// a polygon face of the plane z = 0, and per-face segments of straight new
// tedges whose ends on the polygon's vertices name a boundary tedge holding
// the vertex, as the routing of segment ends does.

#include "nurbs/brep/new_tedge_segments.h"
#include "nurbs/brep/tedge_lists.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/face_face_records.h"
#include "nurbs/core/hooks.h"
#include "testing/brep_fixtures.h"

#include <array>
#include <utility>
#include <vector>

namespace nurbs_test {

// A point of a segment: a polygon vertex (its index, vertex id 100 +
// index) or an inner point with its own id.
struct SegPoint {
  int vid;
  double u, v;
  int corner = -1;  // polygon vertex index, or -1
};

struct PolygonScene {
  nu_face* face;
  std::vector<std::array<double, 2>> outer;
  std::vector<nu_tedge*> bnd;  // bnd[k] runs from outer[k] to outer[k + 1]
  nu_ftes* rec;
  bool ownsFace;

  explicit PolygonScene(const std::vector<std::array<double, 2>>& poly) : PolygonScene(polygonFace(poly), poly, true) {}

  // A face of a shell whose outer boundary runs through the (u, v) corners.
  PolygonScene(nu_face* f, const std::vector<std::array<double, 2>>& poly, bool owns = false)
      : face(f), outer(poly), ownsFace(owns)
  {
    nu_tedge* t = face->ob->te0;
    for (std::size_t k = 0; k < poly.size(); ++k, t = t->next) bnd.push_back(t);
    rec = static_cast<nu_ftes*>(nu_al_mem(sizeof(nu_ftes)));
    *rec = nu_ftes{rec, rec, face, nullptr};
  }

  SegPoint corner(int k) const { return {100 + k, outer[k][0], outer[k][1], k}; }

  // The boundary tedge holding polygon vertex k, with its edge parameter
  // there: the one arriving at the vertex, or with `after` the one leaving.
  std::pair<nu_tedge*, double> holder(int k, bool after) const
  {
    const int n = static_cast<int>(bnd.size());
    nu_tedge* te = after ? bnd[k] : bnd[(k + n - 1) % n];
    double d[2] = {0, 1};
    nu_domain(nu_edge_of_te(te), d);
    const bool edgeEnd = (te->revedge == face->flipnorm) != after;
    return {te, edgeEnd ? d[1] : d[0]};
  }

  // Appends a segment of straight new tedges through the points.
  nu_tesegl* segment(const std::vector<SegPoint>& pts, bool routeAfter = false)
  {
    nu_tesegl* s = static_cast<nu_tesegl*>(nu_al_mem(sizeof(nu_tesegl)));
    *s = nu_tesegl{};
    for (std::size_t k = 0; k + 1 < pts.size(); ++k) {
      const double p[2] = {pts[k].u, pts[k].v}, q[2] = {pts[k + 1].u, pts[k + 1].v};
      nu_tedge* te = lineTedge(face->srf, p, q);
      te->next = te->prev = nullptr;
      nu_tedl* r = nu_bld_tedl_data(nullptr, nullptr, pts[k].vid, pts[k + 1].vid, te, 0, 0, 1, -1);
      r->next = r->prev = nullptr;
      if (s->last) {
        s->last->next = r, r->prev = s->last;
        s->last->tedge->next = te, te->prev = s->last->tedge;
      } else {
        s->first = r;
      }
      s->last = r;
    }
    if (pts.front().corner >= 0) std::tie(s->first->te_start, s->first->t_start) = holder(pts.front().corner, routeAfter);
    if (pts.back().corner >= 0) std::tie(s->last->te_end, s->last->t_end) = holder(pts.back().corner, routeAfter);
    nu_tesegl** tail = &rec->segs;
    nu_tesegl* prev = nullptr;
    while (*tail) prev = *tail, tail = &(*tail)->next;
    *tail = s, s->prev = prev;
    return s;
  }

  int index(const nu_tedge* te) const
  {
    for (std::size_t k = 0; k < bnd.size(); ++k)
      if (bnd[k] == te) return static_cast<int>(k);
    return te ? -2 : -1;
  }

  // Frees the records (with their tedges while the records hold them) and
  // the face when it is the scene's own.
  void drop()
  {
    nu_db_ftes(&rec, 1);
    if (ownsFace) dropObject(face);
  }
};

}  // namespace nurbs_test
