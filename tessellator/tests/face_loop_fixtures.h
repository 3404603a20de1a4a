#pragma once
// The face and loop tessellations of a kernel shell, built as the shell
// context builds them: one face tessellation per face, one loop per boundary,
// one edge tessellation per tedge, twins linked; sampled over each edge's
// whole domain with a chosen number of samples unless told otherwise.

#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/curves/lines.h"
#include "testing/brep_fixtures.h"
#include "tessellator/boundary_loop.h"
#include "tessellator/edge_sample_record.h"
#include "tessellator/face_boundary_checks.h"
#include "tessellator/tessellation_properties.h"

#include <map>
#include <vector>

namespace tessTest {

struct FaceLoops {
  explicit FaceLoops(nu_shell* s, int samples = 2) : shell(s)
  {
    settings->setIsAdaptive(false);
    settings->setSampleType(zeTess::sampleEntireDomain);
    settings->setNumSamples(samples);
    std::map<nu_tedge*, zeTess::ShellEdgeTesselation*> of;
    for (nu_face* f : nu_ring::members(shell->face)) {
      faces.emplace_back(new zeTess::ShellFaceTesselation(nullptr, f, settings.get(), &record));
      for (nu_boundary* b : nu_ring::members(f->ob)) {
        zeTess::ShellBoundaryTesselation* loop = new zeTess::ShellBoundaryTesselation(faces.back().get(), b);
        faces.back()->addLoop(loop);
        for (nu_tedge* te : nu_ring::members(b->te0)) {
          auto* e = new zeTess::ShellEdgeTesselation(loop, te);
          loop->addEdge(e);
          of[te] = e;
        }
      }
    }
    for (auto& [te, e] : of)
      if (te->twin && of.count(te->twin)) e->setTwin(of.at(te->twin));
  }
  ~FaceLoops()
  {
    faces.clear();
    nurbs_test::dropObject(shell);
  }
  FaceLoops(const FaceLoops&) = delete;
  FaceLoops& operator=(const FaceLoops&) = delete;

  // Classifies every face's loops and samples their edges.
  void classifyAndSample()
  {
    for (auto& f : faces) f->classifyLoops();
    for (auto& f : faces)
      for (int k = 0; k < f->getLoopCount(); ++k) f->getLoop(k)->tessellateEdges();
  }
  zeTess::ShellFaceTesselation& face(int i = 0) { return *faces[std::size_t(i)]; }
  zeTess::ShellBoundaryTesselation& loop(int face, int k) { return *faces[std::size_t(face)]->getLoop(k); }

  nu_shell* shell;
  ze::Reference<zeTess::TessellationProperties> settings{new zeTess::TessellationProperties(zeTess::tessellationMesh)};
  zeTess::EdgeSampleRecord record;
  std::vector<zeTess::ShellFaceTesselationRef> faces;
};

// The parameter-space box [u0, u1] x [v0, v1].
inline zeLinear::Range2d uvBox(double u0, double v0, double u1, double v1)
{
  return zeLinear::Range2d(zeLinear::Point2(u0, v0), zeLinear::Point2(u1, v1));
}

// The square [0, 1]^2 of the plane z = 0 whose first edge (pcurve and 3-D
// line) ends at (1, dy), short of the corner (1, 0) where the second edge
// starts.
inline nu_face* squareWithGap(double dy)
{
  nu_face* face = nurbs_test::polygonFace({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  nu_tedge* first = face->ob->te0;
  const double P[3] = {0, 0, 0}, Q[3] = {1, dy, 0};
  nu_delete(&first->edge);
  nu_delete(&first->pedge);
  first->edge = O(nu_crv_line_t2pt(0, 1, P, Q, 3));
  first->pedge = O(nu_crv_line_t2pt(0, 1, P, Q, 2));
  return face;
}

// A shell holding one face.
inline nu_shell* shellOf(nu_face* face) { return nu_bld_sh(nullptr, nullptr, nullptr, 0, face); }

}  // namespace tessTest
