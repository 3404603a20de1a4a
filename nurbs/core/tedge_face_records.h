#pragma once
// The records of tedge/face intersection data: one data set per shell
// (nu_tefxdh) holding one entry per intersected tedge (nu_tefxde), each
// with the intersection points along that tedge (nu_tefxdp), each point
// with one record per face of the other shell that it touches (nu_tefxd);
// and the node of a tedge chain list (nu_tel). All are plain records from
// the memory hooks, rings doubly linked through next and prev (a ring of
// one points to itself). A set owns its entries, an entry its points, a
// point its face records and its singular-point record; a nu_tel node owns
// nothing. Builders, destroyers and operations: nurbs/brep/tedge_face_data.h,
// nurbs/brep/tedge_face_lookup.h, nurbs/brep/tedge_chain_lists.h.
//
// Markers of a value not yet determined: 11111 in code fields, 1e11 in
// parameter and uv fields, and in bte the placeholder nu_bte_undetermined()
// (null there means that the point lies on no boundary tedge). Values the
// caller does not give to a builder are 1e20.

struct nu_face;
struct nu_tedge;
struct nu_xss_sing_pt;

inline constexpr int NU_TEFX_CODE_UNSET = 11111;
inline constexpr double NU_TEFX_PARAM_UNSET = 1e11;
inline constexpr double NU_TEFX_NOT_GIVEN = 1e20;

// The point as seen on one face of the other shell.
struct nu_tefxd {
  nu_tefxd* next;
  nu_tefxd* prev;
  nu_face* face;
  double uv[2];    // on face's surface
  double sdir[3];  // at a singular tedge: the second vector of its branch record
  int tan;         // tangency with the face of the tedge: 0, +-1 tangent, +-2 overlap, 11111
  int tan_tw;      // the same against the face of the tedge's twin
  int side_b;      // side code of the tedge just before the point (smaller t)
  int side_a;      // just after it: +-1 cross, +-2 touch, 3 on, 4 along a boundary, 0 none, 100 open
  nu_tedge* bte;   // face's boundary tedge holding the point, null, or the placeholder
  double bdist;    // signed distance from face's boundary, clamped to [-1, 1]
  double bt;       // parameter on bte's edge; 1e11 when bte is null or undetermined
};

// One intersection point on a tedge.
struct nu_tefxdp {
  nu_tefxdp* next;
  nu_tefxdp* prev;
  nu_xss_sing_pt* sing;  // branch record at a singular tedge, owned; else null
  int vid;               // working value: a score, then 0, then a vertex id (0 none)
  double P[3];
  double aux[3];
  double uv[2];     // on the surface of the tedge's face
  double uv_tw[2];  // on the surface of the twin's face; 1e11 when unknown
  double sdir[3];   // at a singular tedge: the 3-D branch direction
  double aux2[3];
  double t;      // on the tedge's 3-D edge (a singular tedge: on its pedge)
  double pt;     // on the pedge: t, or -t with revedge; 1e11 unknown
  double pt_tw;  // on the twin's pedge: -t without revedge, t with it
  nu_tedge* piece;  // the tedge piece meeting the point after refinement
  nu_tefxd* fxl;    // first face record of the point
};

// One intersected tedge with its points in ascending t.
struct nu_tefxde {
  nu_tefxde* next;
  nu_tefxde* prev;
  nu_tedge* te;  // the tedge holding the 3-D edge (or a twinless singular one)
  nu_tefxdp* pts;
};

// One data set; entries in ascending identity order of their tedges
// (nu_identity_before, core/brep_records.h).
struct nu_tefxdh {
  nu_tefxde* first;
};

// A node of a tedge chain list: the chain is the run of tedges reached from
// te through the tedges' own next links (until null or back to te).
struct nu_tel {
  nu_tel* next;
  nu_tel* prev;
  nu_tedge* te;
};
