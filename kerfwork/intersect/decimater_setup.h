#pragma once
// The decimation of decimate.h on any OpenMesh triangle mesh with status
// attributes (private to kerfwork/intersect: it pulls in OpenMesh's
// decimater headers).
//
// decimate_on(mesh, n, max_angle, max_error): face normals requested and
// computed; a decimater with the quadric module (ranking when max_error is
// +inf, else binary with that bound), the normal-flipping module (max_angle
// rounded to float) and FaceQualityModule, in that order; at most n
// collapses; the normals released; garbage collected. When the decimater
// cannot be initialised: "ERROR: could not initialize decimation." on
// standard error, nothing collapsed, no garbage collection.
//
// decimate.cpp runs it on mesh_t, whose decimater uses the engine's compiled
// paths (collapse_ranking.h, included here so that every user sees them) and
// whose garbage is collected by collect_garbage below; the tests run it on a
// twin mesh type, whose decimater and garbage collection are OpenMesh's own,
// and compare.

#include "kerfwork/base/log.h"
#include "kerfwork/intersect/collapse_ranking.h"
#include "kerfwork/intersect/face_quality_module.h"

#include <OpenMesh/Tools/Decimater/DecimaterT.hh>
#include <OpenMesh/Tools/Decimater/ModNormalFlippingT.hh>
#include <OpenMesh/Tools/Decimater/ModQuadricT.hh>

#include <algorithm>
#include <array>
#include <limits>

namespace kerfwork {

// The mesh's garbage collection: OpenMesh's library entry point on any mesh;
// on mesh_t the same template from OpenMesh's header, compiled here (the
// library's copy runs with its assertions live, and every status read there
// builds a type-name string: a pass over every element).
template <class Mesh>
void collect_garbage(Mesh& mesh)
{
  mesh.garbage_collection();
}

inline void collect_garbage(mesh_t& mesh)
{
  std::array<mesh_t::VertexHandle*, 0> no_vertices;
  std::array<mesh_t::HalfedgeHandle*, 0> no_halfedges;
  std::array<mesh_t::FaceHandle*, 0> no_faces;
  mesh.garbage_collection(no_vertices, no_halfedges, no_faces, true, true, true);
}

template <class Mesh>
void decimate_on(Mesh& mesh, int n, double max_angle, double max_error)
{
  // Face normals for the length of the decimation, released on every exit.
  struct face_normals_scope {
    explicit face_normals_scope(Mesh& m) : mesh(m)
    {
      mesh.request_face_normals();
      mesh.update_face_normals();
    }
    ~face_normals_scope() { mesh.release_face_normals(); }
    face_normals_scope(const face_normals_scope&) = delete;
    face_normals_scope& operator=(const face_normals_scope&) = delete;
    Mesh& mesh;
  };

  {
    face_normals_scope normals(mesh);
    OpenMesh::Decimater::DecimaterT<Mesh> decimater(mesh);

    typename OpenMesh::Decimater::ModQuadricT<Mesh>::Handle quadric;
    decimater.add(quadric);
    if (max_error == std::numeric_limits<double>::infinity())
      decimater.module(quadric).unset_max_err();
    else
      decimater.module(quadric).set_max_err(max_error, true);

    typename OpenMesh::Decimater::ModNormalFlippingT<Mesh>::Handle flipping;
    decimater.add(flipping);
    decimater.module(flipping).set_max_normal_deviation(float(max_angle));

    typename FaceQualityModule<Mesh>::Handle quality;
    decimater.add(quality);

    if (!decimater.initialize()) {
      eprintf_flush("ERROR: could not initialize decimation.\n");
      return;
    }
    decimater.decimate(std::size_t(std::max(n, 0)));
  }
  collect_garbage(mesh);
}

}  // namespace kerfwork
