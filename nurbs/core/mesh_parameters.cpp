// Mesh vertices on parametric objects: building them on two-parameter
// objects, moving a mesh into its parameter plane, edge midpoints on the
// underlying object, a face's surface parameters and its orientation there.

#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/mesh_records.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"

#include <cstring>

namespace {

bool isTedge(const nu_ob* ob) { return ob && ob->id == NU_TEDGE_ID; }

// The point of the tedge's pedge at t, as (u, v); false when it cannot be
// evaluated.
bool pedgePoint(nu_ob* tedge, double t, double* uv)
{
  nu_ob* pedge = nu_pedge_of_te(as<nu_tedge>(tedge));
  return pedge && nu_eval1_0(t, pedge, uv) >= 0;
}

// One end of an edge or corner of a face, as the parameter algorithms see it.
struct End {
  nu_ob* object = nullptr;
  int type = 0;
  unsigned singular = 0;
  double p[2] = {0, 0};
};

End endOf(nu_meshvertex* v)
{
  End end;
  nu_meshvertex_on* on = nu_meshvertex_object_part(v);
  if (!on) return end;
  end.object = on->object;
  end.type = v->type;
  end.singular = v->singular;
  end.p[0] = on->param[0];
  end.p[1] = on->param[1];
  return end;
}

// A vertex on a tedge seen as a vertex on the face owning its boundary.
bool onTedgeFace(End& end)
{
  nu_face* face = nu_face_of_te(as<nu_tedge>(end.object));
  double uv[2];
  if (!face || !pedgePoint(end.object, end.p[1], uv)) return false;
  end.object = O(face);
  end.type = 2;
  end.p[0] = uv[0];
  end.p[1] = uv[1];
  return true;
}

// At a singular side the parameter along the collapsed side means nothing:
// a singular end takes it from the other end.
void singularCorrection(End& a, End& b)
{
  const End a0 = a, b0 = b;
  if (a0.singular == 1 || a0.singular == 3) a.p[0] = b0.p[0];
  if (a0.singular == 2 || a0.singular == 4) a.p[1] = b0.p[1];
  if (b0.singular == 1 || b0.singular == 3) b.p[0] = a0.p[0];
  if (b0.singular == 2 || b0.singular == 4) b.p[1] = a0.p[1];
}

int evalAtAverage2(nu_ob* object, const End& a, const End& b, double* out, nu_ob** result, double* param)
{
  const double u = (a.p[0] + b.p[0]) / 2, v = (a.p[1] + b.p[1]) / 2;
  if (nu_eval2_0(u, v, object, out) < 0) return -1;
  *result = object;
  if (param) param[0] = u, param[1] = v;
  return 2;
}

// Both ends on one-parameter objects, the edge not along one tedge: the
// face under two tedges of one face.
int midpointAcrossFace(End a, End b, double* out, nu_ob** result, double* param)
{
  nu_face* face = nu_face_of_te(as<nu_tedge>(a.object));
  if (!face || face != nu_face_of_te(as<nu_tedge>(b.object))) return -1;
  if (!onTedgeFace(a) || !onTedgeFace(b)) return -1;
  singularCorrection(a, b);
  return evalAtAverage2(O(face), a, b, out, result, param);
}

int midpointOnCurve(const nu_meshedge* e, End a, End b, double* out, nu_ob** result, double* param)
{
  if (a.object != b.object) {
    // Only an end known to sit at an end of the other's object can move onto it.
    if ((e->at_end0 != 0) == (e->at_end1 != 0)) return -1;
    if (e->at_end0)
      a.object = b.object;
    else
      b.object = a.object;
  }
  if (e->at_end0 != 0 && e->at_end0 == e->at_end1) return -1;
  double domain[4];
  if ((e->at_end0 || e->at_end1) && nu_domain(a.object, domain) != 0) return -1;
  if (e->at_end0) a.p[0] = domain[e->at_end0 == 1 ? 0 : 1];
  if (e->at_end1) b.p[0] = domain[e->at_end1 == 1 ? 0 : 1];
  const double t = (a.p[0] + b.p[0]) / 2;
  if (nu_eval1_0(t, a.object, out) < 0) return -1;
  *result = a.object;
  if (param) param[0] = param[1] = t;
  return 1;
}

int midpointOnObjects(const nu_meshedge* e, double* out, nu_ob** object, double* param)
{
  End a = endOf(e->vertex[0]), b = endOf(e->vertex[1]);
  if (a.type != b.type) {
    if (a.type == 1 && isTedge(a.object) && O(nu_face_of_te(as<nu_tedge>(a.object))) == b.object) onTedgeFace(a);
    if (b.type == 1 && isTedge(b.object) && O(nu_face_of_te(as<nu_tedge>(b.object))) == a.object) onTedgeFace(b);
    if (a.type != b.type) return -1;
  }
  if (a.type == 2) {
    if (a.object != b.object) return -1;
    singularCorrection(a, b);
    return evalAtAverage2(a.object, a, b, out, object, param);
  }
  if (isTedge(a.object) && isTedge(b.object) && !e->on_tedge) return midpointAcrossFace(a, b, out, object, param);
  return midpointOnCurve(e, a, b, out, object, param);
}

// The corner's (u, v) on the object under the face: a vertex on a tedge
// moves onto the face owning the tedge. 0, or the failure code of corner i.
int cornerOf(nu_meshvertex* w, int i, End& corner)
{
  if (w->type == 0) return -1 - i;
  corner = endOf(w);
  if (!corner.object) return -1 - i;
  if (isTedge(corner.object)) {
    if (!nu_face_of_te(as<nu_tedge>(corner.object))) return -1 - i;
    if (!onTedgeFace(corner)) return -4 - i;
  }
  return 0;
}

// A singular corner takes the average of the other two corners' parameter
// along its collapsed side, when those differ.
void correctCorners(End c[3])
{
  double p[3][2];
  for (int i = 0; i < 3; ++i) p[i][0] = c[i].p[0], p[i][1] = c[i].p[1];
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3, k = (i + 2) % 3;
    const unsigned s = c[i].singular;
    const int along = s == 1 || s == 3 ? 0 : s == 2 || s == 4 ? 1 : -1;
    if (along >= 0 && p[j][along] != p[k][along]) c[i].p[along] = (p[j][along] + p[k][along]) / 2;
  }
}

}  // namespace

nu_meshvertex* nu__bld_meshvertex_on(nu_ob* object, int type, const double* point, double p0, double p1)
{
  auto* on = static_cast<nu_meshvertex_on*>(nu_al_mem(sizeof(nu_meshvertex_on)));
  std::memset(on, 0, sizeof *on);
  nu_meshvertex* v = &on->v;
  v->id = NU_MESHVERTEX_ID;
  v->next = v->prev = v;
  v->type = static_cast<unsigned>(type);
  std::memcpy(v->coord, point, sizeof v->coord);
  on->object = object;
  on->param[0] = p0;
  on->param[1] = p1;
  return v;
}

nu_meshvertex* nu_bld_meshvertex_two(nu_ob* object, double u, double v)
{
  if (!object || !nu_child(object->id, NU_POB2_ID)) return nullptr;
  double P[3] = {0, 0, 0};
  if (nu_eval2_0(u, v, object, P) < 0) return nullptr;
  return nu__bld_meshvertex_on(object, 2, P, u, v);
}

int nu_mesh_parameter_space(nu_mesh* mesh)
{
  if (!mesh) return 0;
  for (nu_meshvertex* v : nu_ring::members(mesh->vertices)) {
    nu_meshvertex_on* on = nu_meshvertex_object_part(v);
    if (!on) continue;
    double uv[2] = {on->param[0], 0};
    if (v->type == 2) uv[1] = on->param[1];
    if (v->type == 1 && isTedge(on->object) && !pedgePoint(on->object, on->param[1], uv)) continue;
    v->coord[0] = uv[0];
    v->coord[1] = uv[1];
    v->coord[2] = 0;
    v->flag = 1;
  }
  return 0;
}

int nu_get_meshedge_midpoint(nu_meshedge* e, double* out, nu_ob** object, double* param)
{
  if (!e || !out || !e->vertex[0] || !e->vertex[1]) return -1;
  const nu_meshvertex* a = e->vertex[0];
  const nu_meshvertex* b = e->vertex[1];
  if (!object || a->type == 0 || b->type == 0) {
    for (int c = 0; c < 3; ++c) out[c] = (a->coord[c] + b->coord[c]) / 2;
    return 0;
  }
  *object = nullptr;
  const int result = midpointOnObjects(e, out, object, param);
  if (result < 0) *object = nullptr;
  return result;
}

int jxw_get_meshface_uv(const nu_meshface* f, nu_ob** surface, int* flipped, double* uv0, double* uv1,
                        double* uv2)
{
  if (surface) *surface = nullptr;
  if (flipped) *flipped = 0;
  if (!surface || !flipped || !f) return -1;
  nu_meshvertex* w[3];
  if (nu_get_meshface_vertex(f, &w[0], &w[1], &w[2]) != 0 || !w[0] || !w[1] || !w[2]) return -8;
  End c[3];
  for (int i = 0; i < 3; ++i)
    if (const int code = cornerOf(w[i], i, c[i])) return code;
  if (c[0].object != c[1].object || c[1].object != c[2].object) return -7;
  correctCorners(c);
  double* out[3] = {uv0, uv1, uv2};
  for (int i = 0; i < 3; ++i) out[i][0] = c[i].p[0], out[i][1] = c[i].p[1];
  nu_ob* object = c[0].object;
  if (object->id == NU_SURFACE_ID) {
    *surface = object;
    return 0;
  }
  if (object->id != NU_FACE_ID) return -1;
  auto* face = reinterpret_cast<nu_face*>(object);
  if (!face->srf) return -1;
  *flipped = face->flipnorm ? 1 : 0;
  *surface = O(face->srf);
  return 0;
}

int jxw_check_meshface_orientation(const nu_meshface* f)
{
  nu_ob* surface = nullptr;
  int flipped = 0;
  double p[3][2];
  const int code = jxw_get_meshface_uv(f, &surface, &flipped, p[0], p[1], p[2]);
  if (code < 0) return code;
  double s = 0;
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;
    s += (p[i][0] - p[j][0]) * (p[i][1] + p[j][1]);
  }
  if (s == 0) return 2;
  if (flipped) s = -s;
  return s < 0 ? 1 : 0;
}
