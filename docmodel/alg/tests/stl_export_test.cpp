// ASCII STL exports: the slices as one solid per part (and per-slice files in
// the archive), the model at a chosen size in millimetres, the unit table,
// degenerate facets and axes, failures reported; and the slices of a real
// pipeline read back by the engine's STL reader, welded, as closed outward
// solids of the parts' volume inside the prepared model's box.

#include "docmodel/alg/stl_export.h"
#include "docmodel/alg/obj_export.h"

#include "docmodel/alg/tests/export_fixture.h"
#include "docmodel/core/bounding_box.h"
#include "docmodel/core/object.h"
#include "docmodel/fab/fab_params.h"
#include "docmodel/alg/slice_setup.h"
#include "docmodel/fab/fab_slice_params.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/mesh/mesh_measures.h"
#include "kerfwork/mesh/stl_io.h"
#include "kerfwork/mesh/triangle_soup.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace algtest {
namespace {

// An ASCII STL file as read by the test.
struct StlFile {
  struct Facet {
    std::array<double, 3> normal;
    std::array<std::array<double, 3>, 3> corners;
  };
  struct Solid {
    std::string name;
    std::vector<Facet> facets;
  };
  std::vector<Solid> solids;
  bool wellFormed = true;

  explicit StlFile(const std::string& text)
  {
    const std::vector<std::string> all = lines(text);
    for (std::size_t i = 0; i < all.size(); ++i) {
      const std::string& line = all[i];
      if (line.rfind("solid ", 0) == 0) {
        solids.push_back({line.substr(6), {}});
      } else if (line.rfind("  facet normal ", 0) == 0 && i + 6 < all.size()) {
        Facet f{};
        wellFormed &= std::sscanf(line.c_str(), "  facet normal %lf %lf %lf", &f.normal[0], &f.normal[1],
                                  &f.normal[2]) == 3;
        wellFormed &= all[i + 1] == "    outer loop" && all[i + 5] == "    endloop" && all[i + 6] == "  endfacet";
        for (int k = 0; k < 3; ++k)
          wellFormed &= std::sscanf(all[i + 2 + k].c_str(), "      vertex %lf %lf %lf", &f.corners[k][0],
                                    &f.corners[k][1], &f.corners[k][2]) == 3;
        solids.back().facets.push_back(f);
        i += 6;
      } else if (line != "endsolid") {
        wellFormed = false;
      }
    }
  }

  std::vector<std::string> names() const
  {
    std::vector<std::string> out;
    for (const Solid& s : solids) out.push_back(s.name);
    return out;
  }
};

// The kinds of facets of a slice solid in order: 'T' facing +z (top caps),
// 'R' horizontal normals (ribbons), 'B' facing -z, each run once.
std::string facetRuns(const StlFile::Solid& solid)
{
  std::string runs;
  for (const StlFile::Facet& f : solid.facets) {
    const char kind = f.normal[2] > 0.5 ? 'T' : f.normal[2] < -0.5 ? 'B' : 'R';
    if (runs.empty() || runs.back() != kind) runs += kind;
  }
  return runs;
}

class SlicesStlTest : public ExportTest {
public:
  SlicesStlTest()
  {
    create();
    setSlices({{rectanglePart(0, 0, 2, 1), rectanglePart(3, 0, 1, 1), rectanglePart(5, 0, 2, 2, true)},
               {rectanglePart(0, 0, 1, 3), rectanglePart(2, 0, 1, 1)}});
  }

  bool exportSlices(bool zip)
  {
    return voDMA::FabSlicesStlExport(*slices(), driver->assembly(), "base", out().string().c_str())
        .exportSlices(zip);
  }

  // Facets of part j of slice i: its caps twice and its ribbons.
  int facetCount(int i, int j) const
  {
    const auto& part = *slices()->sliceTessellation(i)[j];
    int n = 0;
    for (const auto& m : part.caps()) n += 2 * m->numTriangles();
    for (const auto& m : part.ribbons()) n += m->numTriangles();
    return n;
  }
};

TEST_F(SlicesStlTest, EveryPartIsOneSolidOfTopCapsRibbonsAndBottomCaps)
{
  ASSERT_TRUE(exportSlices(false));
  EXPECT_EQ(filesIn(out()), (std::set<std::string>{"base.stl"}));
  EXPECT_TRUE(filesIn(tmp()).empty());
  const std::string text = readText(out() / "base.stl");
  const StlFile file(text);
  EXPECT_TRUE(file.wellFormed);
  ASSERT_EQ(file.names(),
            (std::vector<std::string>{"Slice0Part0", "Slice0Part1", "Slice0Part2", "Slice1Part0", "Slice1Part1"}));
  const int parts[][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}};
  for (int s = 0; s < 5; ++s) {
    EXPECT_EQ(facetRuns(file.solids[s]), "TRB") << file.solids[s].name;
    EXPECT_EQ(int(file.solids[s].facets.size()), facetCount(parts[s][0], parts[s][1])) << file.solids[s].name;
  }
  // The top cap of slice 1 (depth 1) lies at 1 + h.
  const double h = slices()->scalarHalfThickness();
  EXPECT_NEAR(file.solids[3].facets[0].corners[0][2], 1 + h, 1e-6);
  EXPECT_EQ(text.rfind("solid Slice0Part0\n  facet normal 0 0 1\n    outer loop\n      vertex ", 0), 0u)
      << text.substr(0, 100);
}

TEST_F(SlicesStlTest, TheArchiveAddsOneFileForEachSlice)
{
  ASSERT_TRUE(voDMA::fabSlicesSTLExport((out() / "base.zip").string().c_str()));
  EXPECT_EQ(filesIn(out()), (std::set<std::string>{"base.zip"}));
  EXPECT_TRUE(filesIn(tmp()).empty());
  const fs::path archive = out() / "base.zip";
  EXPECT_EQ(zipEntries(archive), "base.stl\nbase-Slice-1.stl\nbase-Slice-2.stl\n");
  const std::string first = zipMember(archive, "base-Slice-1.stl"), second = zipMember(archive, "base-Slice-2.stl");
  EXPECT_EQ(StlFile(first).names(), (std::vector<std::string>{"Slice0Part0", "Slice0Part1", "Slice0Part2"}));
  EXPECT_EQ(StlFile(second).names(), (std::vector<std::string>{"Slice1Part0", "Slice1Part1"}));
  EXPECT_EQ(first + second, zipMember(archive, "base.stl"));
}

TEST_F(SlicesStlTest, FailedWritesAndDeliveriesAreReportedAsFailures)
{
  for (const char* name : {"base.stl", "base.zip"}) {
    SCOPED_TRACE(name);
    bool done = true;
    const std::string printed = fabricationLines(
        [&] { done = voDMA::fabSlicesSTLExport((out() / "missing" / name).string().c_str()); });
    EXPECT_FALSE(done);
    EXPECT_NE(printed.find("voDMA::FabSlicesStlExport Failed"), std::string::npos) << printed;
    EXPECT_TRUE(filesIn(tmp()).empty());
  }
  const double size[3] = {1, 1, 1};
  bool done = true;
  const std::string printed =
      fabricationLines([&] { done = voDMA::fabSTLExport((out() / "missing" / "m.zip").string().c_str(), size); });
  EXPECT_FALSE(done);
  EXPECT_NE(printed.find("voDMA::FabStlExport Failed"), std::string::npos) << printed;
  EXPECT_TRUE(filesIn(tmp()).empty());
}

// The last word of every mesh export: a number that is not finite (here
// from a display unit that is none, or a model vertex) is never written; the
// export fails and leaves no file, in a folder or an archive.
TEST_F(SlicesStlTest, ANumberThatIsNotFiniteFailsEveryExportAndLeavesNoFile)
{
  session.transaction([&] { driver->pipelineData()->modelUnits().set(-1); });
  for (const char* name : {"s.stl", "s.zip"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(voDMA::fabSlicesSTLExport((out() / name).string().c_str()));
  }
  for (const char* name : {"s.obj", "s.zip"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(voDMA::fabSlicesOBJExport((out() / name).string().c_str()));
  }
  ze::Reference<zeGeom::CompactMesh> model = boxMesh(2, 2, 2);
  model->getVertices()[3].y = std::numeric_limits<float>::infinity();
  setModel({model}, voSupport::Units::Millimeters);
  const double size[3] = {1, 1, 1};
  for (const char* name : {"m.stl", "m.zip"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(voDMA::fabSTLExport((out() / name).string().c_str(), size));
  }
  for (const char* name : {"m.obj", "m.zip"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(voDMA::fabOriginalOBJExport((out() / name).string().c_str()));
  }
  EXPECT_TRUE(filesIn(out()).empty());
  EXPECT_TRUE(filesIn(tmp()).empty());
}

TEST_F(ExportTest, WithoutAPipelineNoStlIsWritten)
{
  const double size[3] = {1, 1, 1};
  EXPECT_FALSE(voDMA::fabSlicesSTLExport((out() / "a.stl").string().c_str()));
  EXPECT_FALSE(voDMA::fabSTLExport((out() / "b.stl").string().c_str(), size));
  EXPECT_TRUE(filesIn(out()).empty());
}

// ---- the model ------------------------------------------------------------------

ze::Reference<zeGeom::CompactMesh> cube(float x0, float y0, float z0, float size)
{
  ze::Reference<zeGeom::CompactMesh> mesh = boxMesh(size, size, size);
  for (int i = 0; i < mesh->numVertices(); ++i) {
    zeLinear::PointFlt& p = mesh->getVertices()[i];
    p = {p.x + x0, p.y + y0, p.z + z0};
  }
  return mesh;
}

TEST_F(ExportTest, TheModelIsWrittenAtItsSizeInMillimetres)
{
  create();
  setModel({cube(-1, -1, -1, 2)}, voSupport::Units::Centimeters);
  const double size[3] = {10, 20, 30};
  EXPECT_EQ(voDMA::stlModelScaleFactors(*driver->originalMesh(), size, voSupport::Units::Centimeters),
            (std::array<double, 3>{50, 100, 150}));
  ASSERT_TRUE(voDMA::fabSTLExport((out() / "model.stl").string().c_str(), size));
  const StlFile file(readText(out() / "model.stl"));
  ASSERT_TRUE(file.wellFormed);
  ASSERT_EQ(file.names(), std::vector<std::string>{"Mesh0"});
  ASSERT_EQ(file.solids[0].facets.size(), 12u);
  for (const StlFile::Facet& f : file.solids[0].facets)
    for (const auto& c : f.corners) EXPECT_EQ(c, (std::array<double, 3>{std::abs(c[0]) == 50 ? c[0] : NAN,
                                                                         std::abs(c[1]) == 100 ? c[1] : NAN,
                                                                         std::abs(c[2]) == 150 ? c[2] : NAN}));
}

TEST_F(ExportTest, SubMeshesAreSolidsOfTheirOwnMeasuredInOneBox)
{
  create();
  // x spans -1 .. 3 over both cubes; the second cube has a collinear
  // triangle more, which gives no facet.
  auto second = cube(1, -1, -1, 2);
  const int n = second->numTriangles();
  second->resizeTriangles(n + 1);
  second->getVertices()[0] = {1, -1, -1};
  second->getTriangle(n) = zeGeom::MeshTri(0, 0, 1);
  setModel({cube(-1, -1, -1, 2), second}, voSupport::Units::Millimeters);
  const double size[3] = {40, 20, 20};
  EXPECT_EQ(voDMA::stlModelScaleFactors(*driver->originalMesh(), size, 0), (std::array<double, 3>{10, 10, 10}));
  ASSERT_TRUE(voDMA::fabSTLExport((out() / "two.zip").string().c_str(), size));
  EXPECT_EQ(zipEntries(out() / "two.zip"), "two.stl\n");
  const std::string text = zipMember(out() / "two.zip", "two.stl");
  const StlFile file(text);
  EXPECT_EQ(file.names(), (std::vector<std::string>{"Mesh0", "Mesh1"}));
  EXPECT_EQ(file.solids[1].facets.size(), 12u);
  EXPECT_NE(text.find("endsolid\nsolid Mesh1\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 9), "endsolid\n");
}

TEST(StlUnits, EveryUnitCountsItsOwnMillimetres)
{
  const double expected[] = {1, 10, 1000, 1e6, 25.4, 304.8, 914.4, 1609344, 25.4 / 72};
  for (int unit = 0; unit < 9; ++unit) EXPECT_NEAR(voDMA::stlUnitFactor(unit), expected[unit], 1e-9 * expected[unit]);
  EXPECT_EQ(voDMA::stlUnitFactor(-1), 1);
  EXPECT_EQ(voDMA::stlUnitFactor(9), 1);
}

TEST_F(ExportTest, AFlatOrEmptyModelGetsFiniteFactors)
{
  create();
  // A square in z = 0 (no z extent) in metres, and a model of one point.
  auto square = ze::Reference<zeGeom::CompactMesh>(new zeGeom::CompactMesh(
      geomkit_test::makeMesh({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 3}})));
  setModel({square}, voSupport::Units::Meters);
  const double size[3] = {4, 2, 0};
  EXPECT_EQ(voDMA::stlModelScaleFactors(*driver->originalMesh(), size, voSupport::Units::Meters),
            (std::array<double, 3>{2000, 2000, 2000}));
  ASSERT_TRUE(voDMA::fabSTLExport((out() / "flat.stl").string().c_str(), size));
  const std::string text = readText(out() / "flat.stl");
  EXPECT_EQ(text.find("inf"), std::string::npos);
  EXPECT_EQ(text.find("nan"), std::string::npos);
  EXPECT_NE(text.find("vertex 4000 2000 0\n"), std::string::npos);

  auto point = ze::Reference<zeGeom::CompactMesh>(new zeGeom::CompactMesh(1));
  setModel({point}, voSupport::Units::Inches);
  EXPECT_EQ(voDMA::stlModelScaleFactors(*driver->originalMesh(), size, voSupport::Units::Inches),
            (std::array<double, 3>{25.4, 25.4, 25.4}));
}

TEST_F(ExportTest, UnequalFactorsKeepTheNormalPerpendicularToTheWrittenFacet)
{
  create();
  auto slope = ze::Reference<zeGeom::CompactMesh>(
      new zeGeom::CompactMesh(geomkit_test::makeMesh({{0, 0, 0}, {1, 0, 1}, {0, 1, 0}}, {{0, 1, 2}})));
  setModel({slope}, voSupport::Units::Millimeters);
  const double size[3] = {1, 3, 1};
  ASSERT_TRUE(voDMA::fabSTLExport((out() / "slope.stl").string().c_str(), size));
  const StlFile file(readText(out() / "slope.stl"));
  ASSERT_EQ(file.solids.at(0).facets.size(), 1u);
  const StlFile::Facet& f = file.solids[0].facets[0];
  EXPECT_EQ(f.corners[2], (std::array<double, 3>{0, 3, 0}));
  for (int e = 1; e < 3; ++e) {
    double dot = 0;
    for (int k = 0; k < 3; ++k) dot += f.normal[k] * (f.corners[e][k] - f.corners[0][k]);
    EXPECT_NEAR(dot, 0, 1e-6);
  }
  EXPECT_NEAR(std::hypot(f.normal[0], f.normal[1], f.normal[2]), 1, 1e-6);
}

// ---- the slices of a real pipeline, read back ----------------------------------

// The sphere sliced as stacked layers, as interlocked slices across x and
// y, or radially (parts notched, frames turned about the axis).
class RealSlicesStlTest : public ExportTest, public ::testing::WithParamInterface<voDMD::FabSliceParams::Mode> {};

TEST_P(RealSlicesStlTest, EveryExportedPartIsAClosedOutwardSolidOfItsVolumeInsideTheModel)
{
  stages.reset();  // the engine's own stages
  create(sphereMesh(1, 12, 24));
  const bool stacked = GetParam() == voDMD::FabSliceParams::Stacked;
  session.transaction([&] {
    voDMD::FabPipeline* data = driver->pipelineData();
    voDMD::TypedMod<voDMD::FabPipeline> mode(data);
    data->setMode(1);
    mode.send();
    voDMD::TypedMod<voDMD::FabSliceParams> slicing(driver->sliceParams());
    driver->sliceParams()->setMode(GetParam());
    slicing.send();
    if (stacked) {
      driver->enable(true);
      return;
    }
    driver->disableStages(voDMA::FabPipeline::ConstructionStage);
    driver->enable(true);
    voDMA::fabSliceUniform(driver, 4);
    driver->enableStages(voDMA::FabPipeline::ConstructionStage);
  });
  ASSERT_GT(slices()->getNumSlices(), 2);
  ASSERT_TRUE(voDMA::fabSlicesSTLExport((out() / "sphere.stl").string().c_str()));

  std::string error;
  const kerfwork::solids_t solids = kerfwork::read_stl((out() / "sphere.stl").string(), false, &error);
  EXPECT_EQ(error, "");
  const double depth = driver->fabParams()->stockDepth.get();
  const zeLinear::Range3d model =
      driver->preppedMesh()->owner()->findAttribute<voDMD::BoundingBox>()->getWorldSpace();
  std::size_t s = 0;
  for (int i = 0; i < slices()->getNumSlices(); ++i)
    for (const auto& part : slices()->getSlice(i)->parts) {
      SCOPED_TRACE("slice " + std::to_string(i) + " part " + part->name);
      ASSERT_LT(s, solids.size());
      const std::vector<kerfwork::triangle_t>& triangles = *solids[s++];
      // A stack of whole sheets may stand out of the model by up to half a
      // sheet at either end; slices of one sheet each stand out by half a
      // sheet on their sides.
      for (const auto& t : triangles)
        for (int c = 0; c < 3; ++c)
          EXPECT_TRUE(model.contains(zeLinear::Point(t[c].x(), t[c].y(), t[c].z()), depth / 2 + 1e-5));
      // Joined where corners are written alike, with no weld tolerance:
      // caps and ribbons meet exactly.
      kerfwork::triangle_soup_t soup(triangles, 0, 0);
      for (const auto& e : soup.edges) {
        ASSERT_EQ(e.faces.size(), 2u) << "every edge joins two facets";
        ASSERT_TRUE(soup.consistent(e.faces[0], e.faces[1]));
      }
      kerfwork::mesh_t mesh;
      soup.to_mesh(mesh, false);
      // The outline less its holes, the green biscuit slots among them.
      double area = 0;
      for (std::size_t j = 0; j < part->polygons.size(); ++j) {
        const double a = kerfwork::signed_poly_area(part->polygons[j]);
        area += j > 0 && part->colors[j] == kerfwork::vec_t<3>(0, 1, 0) ? -std::abs(a) : a;
      }
      EXPECT_NEAR(kerfwork::mesh_volume(mesh), area * depth, 1e-3 * area * depth);
    }
  EXPECT_EQ(s, solids.size());
}

INSTANTIATE_TEST_SUITE_P(Constructions, RealSlicesStlTest,
                         ::testing::Values(voDMD::FabSliceParams::Stacked, voDMD::FabSliceParams::LinearPath,
                                           voDMD::FabSliceParams::RadialPath));

}  // namespace
}  // namespace algtest
