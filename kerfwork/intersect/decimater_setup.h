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
// The reference for decimate.cpp, which makes the same collapses on mesh_t
// with its own loop: the tests run this on a twin mesh type, whose
// decimater and garbage collection are OpenMesh's own, and compare.

#include "kerfwork/base/log.h"
#include "kerfwork/intersect/face_quality_module.h"

#include <OpenMesh/Tools/Decimater/DecimaterT.hh>
#include <OpenMesh/Tools/Decimater/ModNormalFlippingT.hh>
#include <OpenMesh/Tools/Decimater/ModQuadricT.hh>

#include <algorithm>
#include <limits>

namespace kerfwork {

// Face normals requested and computed for the length of a decimation,
// released on every exit (a caller's own request stays).
template <class Mesh>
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

template <class Mesh>
void decimate_on(Mesh& mesh, int n, double max_angle, double max_error)
{
  {
    face_normals_scope<Mesh> normals(mesh);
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
  mesh.garbage_collection();
}

}  // namespace kerfwork
