// Decimation on OpenMesh's decimater with the engine's face-quality module.

#include "kerfwork/intersect/decimate.h"

#include "kerfwork/base/log.h"
#include "kerfwork/intersect/collapse_legality.h"
#include "kerfwork/intersect/face_quality_module.h"

#include <OpenMesh/Tools/Decimater/DecimaterT.hh>
#include <OpenMesh/Tools/Decimater/ModNormalFlippingT.hh>
#include <OpenMesh/Tools/Decimater/ModQuadricT.hh>

#include <algorithm>
#include <limits>

namespace kerfwork {

namespace {

using decimater_t = OpenMesh::Decimater::DecimaterT<mesh_t>;

// Face normals for the length of the call, released on every exit.
struct face_normals_scope {
  explicit face_normals_scope(mesh_t& m) : mesh(m)
  {
    mesh.request_face_normals();
    mesh.update_face_normals();
  }
  ~face_normals_scope() { mesh.release_face_normals(); }
  face_normals_scope(const face_normals_scope&) = delete;
  face_normals_scope& operator=(const face_normals_scope&) = delete;
  mesh_t& mesh;
};

}  // namespace

void decimate(mesh_t& mesh, int n, double max_angle, double max_error)
{
  {
    face_normals_scope normals(mesh);
    decimater_t decimater(mesh);

    OpenMesh::Decimater::ModQuadricT<mesh_t>::Handle quadric;
    decimater.add(quadric);
    if (max_error == std::numeric_limits<double>::infinity())
      decimater.module(quadric).unset_max_err();
    else
      decimater.module(quadric).set_max_err(max_error, true);

    OpenMesh::Decimater::ModNormalFlippingT<mesh_t>::Handle flipping;
    decimater.add(flipping);
    decimater.module(flipping).set_max_normal_deviation(float(max_angle));

    FaceQualityModule<mesh_t>::Handle quality;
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
