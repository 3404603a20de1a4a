// The engine-backed stages through the recompute driver: a small closed mesh
// becomes slices with parts, a layout on sheets and an assembly order; the
// stock check, the assembly orders and the failure paths on their own.

#include "docmodel/alg/document_services.h"
#include "docmodel/alg/layout_printing.h"
#include "docmodel/alg/pipeline_commands.h"
#include "docmodel/alg/stage_assembly.h"
#include "docmodel/alg/stages.h"
#include "docmodel/alg/stage_layout.h"
#include "docmodel/alg/stage_slices.h"
#include "docmodel/alg/slice_positions.h"
#include "docmodel/alg/spline_path.h"
#include "nurbs/wrappers/compact_spline.h"
#include "corekit/debug.h"
#include "kerfwork/geom/polygon.h"
#include "docmodel/alg/tests/alg_fixture.h"
#include "docmodel/core/document_file.h"
#include "docmodel/core/transform.h"
#include "docmodel/fab/fab_assembly.h"
#include "docmodel/fab/fab_errors.h"
#include "docmodel/fab/fab_layout.h"
#include "docmodel/fab/fab_mesh.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/slicer/slice.h"
#include "platform/geomkit/compact_mesh.h"
#include "testing/captured_channel.h"
#include "testing/fnv_digest.h"
#include "testing/source_tree.h"
#include "testing/temp_folder.h"
#include "testing/test_model.h"
#include "testing/thread_runs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

namespace algtest {
namespace {

using kerfwork::vec_t;
using PartPtr = voDMD::FabSlices::PartPtr;

// An axis-aligned box [0, size]^3 as 8 vertices and 12 outward triangles.
ze::Reference<zeGeom::CompactMesh> boxMesh(double sx, double sy, double sz)
{
  ze::Reference<zeGeom::CompactMesh> m(new zeGeom::CompactMesh(8));
  for (int i = 0; i < 8; ++i)
    m->getVertices()[i] = zeLinear::PointFlt(float(i & 1 ? sx : 0), float(i & 2 ? sy : 0), float(i & 4 ? sz : 0));
  const int faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                            {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
  m->resizeTriangles(12);
  for (int t = 0; t < 12; ++t) m->getTriangle(t) = zeGeom::MeshTri(faces[t][0], faces[t][1], faces[t][2]);
  return m;
}

// A torus about the z axis: major radius R, minor r, n x m quads split in two.
ze::Reference<zeGeom::CompactMesh> torusMesh(double R, double r, int n, int m)
{
  ze::Reference<zeGeom::CompactMesh> t(new zeGeom::CompactMesh(n * m));
  const double pi = std::numbers::pi;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j) {
      const double u = 2 * pi * i / n, v = 2 * pi * j / m, rho = R + r * std::cos(v);
      t->getVertices()[i * m + j] =
          zeLinear::PointFlt(float(rho * std::cos(u)), float(rho * std::sin(u)), float(r * std::sin(v)));
    }
  t->resizeTriangles(2 * n * m);
  const auto at = [&](int i, int j) { return (i % n) * m + j % m; };
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j) {
      t->getTriangle(2 * (i * m + j)) = zeGeom::MeshTri(at(i, j), at(i + 1, j), at(i + 1, j + 1));
      t->getTriangle(2 * (i * m + j) + 1) = zeGeom::MeshTri(at(i, j), at(i + 1, j + 1), at(i, j + 1));
    }
  return t;
}

// A 2 x 1 rectangle part whose box starts at (5, 5).
PartPtr rectanglePart(double w = 2, double h = 1)
{
  auto part = std::make_shared<kerfwork::part_t>(1.0, 0.01);
  part->install_polygon({{5, 5}, {5 + w, 5}, {5 + w, 5 + h}, {5, 5 + h}}, {0, 0, 1}, 0);
  return part;
}

class StagesTest : public PipelineTest {
public:
  void run(ze::Reference<zeGeom::CompactMesh> mesh)
  {
    if (!driver) buildDriver();
    // Without the uniform slice depths a new prepared mesh goes straight on
    // to slicing, with the slicer's own spacing.
    driver->enableUniformSlicing(false);
    modify(model, [&](auto&) { model->addSubMesh(mesh); });
    step([&] {
      driver->enableStages(voDMA::FabPipeline::allStages);
      driver->enable(true);
    });
  }
  std::string errorText(int i) const { return data->getError(i)->message(); }
};

TEST_F(StagesTest, ABoxBecomesSlicesPartsALayoutAndAnAssemblyOrder)
{
  run(boxMesh(4, 3, 2));
  ASSERT_EQ(driver->getDirtyStages(), 0);
  EXPECT_EQ(prepared->numSubMeshes(), 1);
  const voDMD::FabMesh* fab = driver->fabMesh();
  ASSERT_TRUE(fab->mesh());
  EXPECT_EQ(fab->meshVertexCount(), 8);
  EXPECT_EQ(fab->decimatedMeshVertexCount(), 8);  // below the decimation target: unchanged
  ASSERT_GT(slices->getNumSlices(), 0);
  EXPECT_EQ(slices->getNumParts(), int(slices->allParts().size()));
  // Every part is displayed by its caps and its side walls, half a sheet
  // above and below the slice plane.
  ASSERT_GT(slices->scalarHalfThickness(), 0);
  for (int i = 0; i < slices->getNumSlices(); ++i) {
    ASSERT_EQ(slices->sliceTessellation(i).size(), slices->getSlice(i)->parts.size());
    for (const auto& part : slices->sliceTessellation(i)) {
      ASSERT_FALSE(part->caps().empty());
      ASSERT_FALSE(part->ribbons().empty());
      EXPECT_TRUE(part->lines().empty());
      EXPECT_FLOAT_EQ(part->ribbons()[0]->getVertices()[0].z, float(slices->scalarHalfThickness()));
    }
  }
  EXPECT_GE(driver->layout()->getNumSheets(), 1);
  EXPECT_EQ(driver->assembly()->numParts(), slices->getNumParts());
  EXPECT_FALSE(voDMD::hasPartTooLarge(slices->allParts()));
}

TEST_F(StagesTest, APartLargerThanTheStockCarriesTheTooLargeErrorOnce)
{
  // Interlocked slicing splits no part: 30 inches on a 16 x 12 stock.
  buildDriver();
  auto* params = param<voDMD::FabSliceParams>();
  modify(params, [&](auto&) { params->setMode(voDMD::FabSliceParams::LinearPath); });
  run(boxMesh(30, 3, 2));
  ASSERT_GT(slices->getNumParts(), 0);
  // Notched parts with partners, each in the assembly exactly once.
  EXPECT_TRUE(std::any_of(slices->allParts().begin(), slices->allParts().end(),
                          [](const PartPtr& p) { return !p->neighbors.empty(); }));
  std::set<int> numbers;
  for (const auto& e : driver->assembly()->assembledParts()) numbers.insert(e->partNum());
  EXPECT_EQ(int(numbers.size()), slices->getNumParts());
  EXPECT_EQ(driver->assembly()->numParts(), slices->getNumParts());
  EXPECT_TRUE(voDMD::hasPartTooLarge(slices->allParts()));
  // Running the layout again keeps one mark per part.
  step([&] { voDMA::fabUpdateLayout(driver); });
  for (const PartPtr& part : slices->allParts())
    EXPECT_LE(std::count_if(part->errors.begin(), part->errors.end(), voDMD::isPartTooLarge), 1);
  EXPECT_TRUE(voDMD::hasPartTooLarge(slices->allParts()));
}

TEST_F(StagesTest, StackedPartsLargerThanTheStockAreSplitToFitIt)
{
  // A 4-inch square on 2.5 x 2.5 stock: pages narrower than two connectors.
  buildDriver();
  auto* fp = driver->fabParams();
  modify(fp, [&](auto& mod) {
    fp->stockWidth.set(2.5, &mod);
    fp->stockHeight.set(2.5, &mod);
  });
  run(boxMesh(4, 4, 1));
  // Only the connector names the narrow pieces have no room for, told of.
  for (int i = 0; i < data->getNumErrors(); ++i)
    EXPECT_TRUE(errorText(i).find(" of split pieces have no room on their piece and are left off, on parts ") !=
                    std::string::npos ||
                errorText(i).find(" of a split piece has no room on its piece and is left off, on part ") !=
                    std::string::npos)
      << errorText(i);
  EXPECT_LE(data->getNumErrors(), 1);
  ASSERT_GT(slices->getNumParts(), slices->getNumSlices());
  for (const PartPtr& part : slices->allParts())
    EXPECT_NE(part->name.find(':'), std::string::npos) << part->name;
  EXPECT_GE(driver->layout()->getNumSheets(), 1);
  EXPECT_FALSE(voDMD::hasPartTooLarge(slices->allParts()));
}

TEST_F(StagesTest, AnOpenMeshGivesOneSlicingErrorAndEmptyResults)
{
  ze::Reference<zeGeom::CompactMesh> open = boxMesh(4, 3, 2);
  open->resizeTriangles(10);  // two faces missing: cross-sections do not close
  run(open);
  ASSERT_EQ(data->getNumErrors(), 1);
  EXPECT_EQ(errorText(0).rfind("slicing error: ", 0), 0u) << errorText(0);
  EXPECT_EQ(slices->getNumSlices(), 0);
  EXPECT_EQ(driver->getDirtyStages(), 0);  // layout and assembly ran on the empty slices
  EXPECT_EQ(driver->layout()->getNumSheets(), 0);
  EXPECT_EQ(driver->assembly()->numParts(), 0);
}

TEST_F(StagesTest, AStageAfterSlicingRecordsItsOwnExceptionInsteadOfThrowingItThroughTheSlicesSend)
{
  struct Case {
    const char* what;
    bool (*throwsOn)(const voDMD::Modification&);
    const char* error;
  };
  const Case cases[] = {
    {"layout", [](const voDMD::Modification& m) { return dynamic_cast<const voDMD::FabLayout*>(m.getAttribute()) != nullptr; },
     "part layout: storing failed"},
    {"assembly", [](const voDMD::Modification& m) { return dynamic_cast<const voDMD::FabAssembly*>(m.getAttribute()) != nullptr; },
     "assembly error: storing failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    driver = nullptr;
    buildDriver();
    // A listener of the stage's own store fails.
    zeRTB::SignalBase listener;
    listener.addCallback(slices->owner()->modified, [&](const voDMD::Modification& m) {
      if (c.throwsOn(m)) throw std::runtime_error("storing failed");
    });
    ASSERT_NO_THROW(run(boxMesh(4, 3, 2)));
    EXPECT_GT(slices->getNumSlices(), 0);
    EXPECT_EQ(driver->getDirtyStages(), 0);
    std::vector<std::string> errors;
    for (int i = 0; i < data->getNumErrors(); ++i) errors.push_back(errorText(i));
    EXPECT_EQ(errors, std::vector<std::string>{c.error});
  }
}

// Every error of the pipeline's list, as text.
std::vector<std::string> errorTexts(const voDMD::FabPipeline& data)
{
  std::vector<std::string> texts;
  for (int i = 0; i < data.getNumErrors(); ++i) texts.push_back(data.getError(i)->message());
  return texts;
}

TEST_F(StagesTest, ADocumentBeyondTheSliceBoundOpensOrIsImportedReportsItAndSlicesNothing)
{
  const std::string refusal = "slicing error: too many slices: a spacing of 1e-05 in across 2 in gives 200000 slices";
  const auto expectRefused = [&](const voDMD::FabPipeline* pipeline) {
    ASSERT_NE(pipeline, nullptr);
    const std::vector<std::string> errors = errorTexts(*pipeline);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind(refusal, 0), 0u) << errors[0];
    EXPECT_EQ(pipeline->slices()->getNumSlices(), 0);
    const auto* layout = pipeline->slices()->owner()->findAttribute<voDMD::FabLayout>();
    EXPECT_EQ(layout->getNumSheets(), 0);
  };
  // Stacked slices of a 2-inch-high box on stock 1e-5 inch thick.
  buildDriver();
  auto* general = driver->fabParams();
  modify(general, [&](auto& mod) { general->stockDepth.set(1e-5, &mod); });
  auto* params = param<voDMD::FabSliceParams>();
  modify(params, [&](auto&) { params->setMode(voDMD::FabSliceParams::Stacked); });
  run(boxMesh(4, 3, 2));
  expectRefused(data);

  const quillon::test::TempFolder folder;
  const zeString::IString file((folder / "thin.qdoc").string().c_str());
  ASSERT_TRUE(voDMD::save(doc(), pftest::savingHeader(), file));
  ASSERT_TRUE(session.openDocument(file));
  expectRefused(voDMA::firstDocumentAttribute<voDMD::FabPipeline>(doc()));

  session.newDocument();
  step([&] {
    voPF::Header header;
    ASSERT_TRUE(voDMD::import(session.txnManager(), doc(), header, file));
    voDMA::fabFindPipeline()->enable(true);
  });
  expectRefused(voDMA::firstDocumentAttribute<voDMD::FabPipeline>(doc()));
}

TEST_F(StagesTest, AStoredDocumentWithAThinStockOpensWithTheRefusalAtOnce)
{
  // A millimetre document of a 60 mm model on stock 0.002 mm thick.
  const std::string path = quillon::test::sourcePath("docmodel/alg/tests/data/stacked-stock-depth-0.002.qdoc");
  ASSERT_TRUE(session.openDocument(zeString::IString(path.c_str())));
  const voDMD::FabPipeline* pipeline = voDMA::firstDocumentAttribute<voDMD::FabPipeline>(doc());
  ASSERT_NE(pipeline, nullptr);
  const std::vector<std::string> errors = errorTexts(*pipeline);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("slicing error: too many slices: a spacing of 0.002 mm across 60 mm gives 30000 slices", 0),
            0u)
      << errors[0];
  EXPECT_EQ(pipeline->slices()->getNumSlices(), 0);
}

TEST_F(StagesTest, ThePreparedMeshIsInWorldCoordinates)
{
  buildDriver();
  auto* transform = model->owner()->findAttribute<voDMD::MeshTransform>();
  zeLinear::AffineMatrix m;
  m.setTranslation({10, 0, 0});
  modify(transform, [&](auto&) { transform->assign(m); });
  run(boxMesh(1, 1, 1));
  const zeGeom::CompactMesh* p = prepared->getSubMesh(0);
  float minX = 1e9f;
  for (int i = 0; i < p->numVertices(); ++i) minX = std::min(minX, p->getVertices()[i].x);
  EXPECT_FLOAT_EQ(minX, 10.0f);
}

TEST_F(StagesTest, PreparationTakesSubMeshZeroAndDecimatesToTheTarget)
{
  buildDriver();
  modify(model, [&](auto&) { model->addSubMesh(torusMesh(3, 1, 20, 25)); });  // 500 vertices
  run(boxMesh(1, 1, 1));  // a second sub-mesh, ignored
  const voDMD::FabMesh* fab = driver->fabMesh();
  EXPECT_EQ(fab->meshVertexCount(), 500);
  EXPECT_EQ(prepared->getSubMesh(0)->numTriangles(), 1000);
  EXPECT_EQ(fab->decimatedMeshVertexCount(), 110);
  ASSERT_TRUE(fab->tree());
  EXPECT_EQ(fab->tree()->leaves.size(), 1000u);
}

// A fresh pipeline in `mode`, run on `mesh` with `stages` in place, and its
// EPS, DXF and PDF plans printed into a new folder under `folder`, as one text.
class PlanRunTest : public StagesTest {
public:
  std::string plans(voDMD::FabSliceParams::Mode mode, ze::Reference<zeGeom::CompactMesh> mesh,
                    const voDMA::FabStageFunctions& stages = voDMA::fabStageFunctions())
  {
    driver = nullptr;
    buildDriver();
    auto* params = param<voDMD::FabSliceParams>();
    modify(params, [&](auto&) { params->setMode(mode); });
    {
      const voDMA::ScopedFabStages scoped(stages);
      run(mesh);
    }
    return printed();
  }

  // A fresh pipeline in panels mode run on `mesh`, and its plans as one text.
  std::string panelPlans(ze::Reference<zeGeom::CompactMesh> mesh)
  {
    driver = nullptr;
    runPanels(mesh);
    return printed();
  }

  static constexpr voDMD::FabSliceParams::Mode slicingModes[] = {
    voDMD::FabSliceParams::Stacked, voDMD::FabSliceParams::LinearPath, voDMD::FabSliceParams::RadialPath};

private:
  // The driver's EPS, DXF and PDF plans printed into a new folder, one file
  // a sheet (one PDF), as one text in file name order.
  std::string printed()
  {
    const std::filesystem::path plans = folder.path() / std::to_string(++runs);
    std::filesystem::create_directory(plans);
    EXPECT_TRUE(voDMA::fabPrintLayoutEPS(driver, (plans / "plan.eps").c_str(), false));
    EXPECT_TRUE(voDMA::fabPrintLayoutDXF(driver, (plans / "plan.dxf").c_str(), false));
    EXPECT_TRUE(voDMA::fabPrintLayoutPDF(driver, (plans / "plan.pdf").c_str()));
    std::set<std::filesystem::path> files;  // one file a sheet, in name order
    for (const auto& entry : std::filesystem::directory_iterator(plans)) files.insert(entry.path());
    std::string text;
    for (const auto& file : files) {
      std::ifstream in(file, std::ios::binary);
      text += file.filename().string() + ":" + std::string(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_GT(text.size(), 1000u);
    return text;
  }

  const quillon::test::TempFolder folder;
  int runs = 0;
};

// The costly decimated copy is read by panelling alone: slicing runs (which
// make the tree) never make it, and their plans are byte for byte those of
// a run that did.
TEST_F(PlanRunTest, SlicingRunsLeaveTheDecimatedCopyUnmadeAndTheirPlansAsWithIt)
{
  voDMA::FabStageFunctions reading = voDMA::fabStageFunctions();
  reading.prepMesh = [](voDMA::FabPipeline* d) {
    voDMA::fabUpdatePrepMesh(d);
    d->fabMesh()->decimatedMesh();
  };
  for (auto mode : slicingModes) {
    SCOPED_TRACE(int(mode));
    const std::string without = plans(mode, torusMesh(3, 1, 40, 20));  // 800 vertices
    EXPECT_FALSE(driver->fabMesh()->decimatedMeshMade());
    EXPECT_TRUE(driver->fabMesh()->treeMade());
    // Read at last, the copy is the one the preparation asked for.
    EXPECT_EQ(driver->fabMesh()->decimatedMeshVertexCount(), 110);
    const std::string with = plans(mode, torusMesh(3, 1, 40, 20), reading);
    EXPECT_TRUE(driver->fabMesh()->decimatedMeshMade());
    EXPECT_TRUE(without == with);
  }
}

// Planes, parts and the triangle tree (large enough to be built on several
// threads) made on one thread and on four give the same plans.
TEST_F(PlanRunTest, OneThreadAndManyGiveTheSamePlans)
{
  for (auto mode : slicingModes) {
    SCOPED_TRACE(int(mode));
    const auto run = [&] { return plans(mode, torusMesh(3, 1, 256, 160)); };  // 81,920 triangles
    const std::string one = quillon::test::onThreads(1, run), many = quillon::test::onThreads(4, run);
    EXPECT_TRUE(one == many);
  }
}

// The plans of one torus in every construction, pinned bit for bit, so that
// work on the road's speed leaves what is cut exactly as it was.
TEST_F(PlanRunTest, TorusPlansInEveryConstructionAreAsRecorded)
{
  const auto digest = [](const std::string& text) {
    quillon::test::Fnv1aDigest h;
    h.add(text);
    char hex[20];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h.value()));
    return std::string(hex);
  };
  const auto torus = [] { return torusMesh(3, 1, 96, 48); };  // 9,216 triangles
  EXPECT_EQ(digest(plans(voDMD::FabSliceParams::Stacked, torus())), "24f0a67b76c77336") << "stacked";
  EXPECT_EQ(digest(plans(voDMD::FabSliceParams::LinearPath, torus())), "0fdc8e5f186b44d3") << "interlocked";
  EXPECT_EQ(digest(plans(voDMD::FabSliceParams::RadialPath, torus())), "b0b2f1949900386d") << "radial";
  EXPECT_EQ(digest(panelPlans(torus())), "ec878c93d9e8eb04") << "panels";
}

TEST_F(StagesTest, ShrinkWrappingReplacesTheModelsTriangles)
{
  buildDriver();
  auto* prep = param<voDMD::FabPrepParams>();
  modify(prep, [&](auto& mod) { prep->shrinkWrap.set(true, &mod); });
  run(boxMesh(4, 3, 2));
  const voDMD::FabMesh* fab = driver->fabMesh();
  ASSERT_TRUE(fab->mesh());
  EXPECT_GT(fab->meshVertexCount(), 8);
  EXPECT_EQ(prepared->getSubMesh(0)->numVertices(), fab->meshVertexCount());
  EXPECT_GT(slices->getNumParts(), 0);
}

TEST_F(StagesTest, StackedSlicesOfATorusHoldItsVolume)
{
  const double R = 3, r = 1;
  run(torusMesh(R, r, 64, 32));
  ASSERT_GT(slices->getNumSlices(), 2);
  const double spacing = slices->getSlice(1)->depth - slices->getSlice(0)->depth;
  double volume = 0;
  for (int i = 0; i < slices->getNumSlices(); ++i)
    for (const PartPtr& part : slices->getSlice(i)->parts) volume += kerfwork::signed_area(part->polygons) * spacing;
  const double expected = 2 * std::numbers::pi * std::numbers::pi * R * r * r;
  EXPECT_NEAR(volume, expected, 0.04 * expected);
  EXPECT_FALSE(voDMD::hasPartTooLarge(slices->allParts()));
}

TEST_F(StagesTest, InterlockedAndRadialTorusSlicingsGiveNotchedPartsAssembledOnce)
{
  for (auto mode : {voDMD::FabSliceParams::LinearPath, voDMD::FabSliceParams::RadialPath}) {
    SCOPED_TRACE(int(mode));
    driver = nullptr;
    buildDriver();
    auto* params = param<voDMD::FabSliceParams>();
    modify(params, [&](auto& mod) {
      params->setMode(mode);
      if (mode == voDMD::FabSliceParams::RadialPath) params->secondaryDepths.set({0.0, 1.0, 2.0, 3.0, 4.0, 5.0}, &mod);
    });
    run(torusMesh(3, 1, 32, 16));
    ASSERT_GT(slices->getNumParts(), 0);
    int notched = 0;
    for (const PartPtr& part : slices->allParts()) notched += !part->neighbors.empty();
    EXPECT_GT(notched, 0);
    std::set<int> numbers;
    for (const auto& e : driver->assembly()->assembledParts()) numbers.insert(e->partNum());
    EXPECT_EQ(driver->assembly()->numParts(), slices->getNumParts());
    EXPECT_EQ(int(numbers.size()), slices->getNumParts());
    EXPECT_GE(driver->layout()->getNumSheets(), 1);
  }
}

TEST_F(StagesTest, RadialSlicesTurnAboutTheModelUnlessTheFramePlacesTheAxis)
{
  // A 4 x 4 x 2 box with a corner at the origin, six radial slices: with the
  // frame left at the world origin they turn about the middle of the box and
  // all cut it; a frame placed at (1, 3) turns them about that point.
  const double pi = std::numbers::pi;
  for (const vec_t<3> placed : {vec_t<3>(0, 0, 0), vec_t<3>(1, 3, 0)}) {
    SCOPED_TRACE(placed.x());
    driver = nullptr;
    buildDriver();
    auto* params = param<voDMD::FabSliceParams>();
    modify(params, [&](auto& mod) {
      params->setMode(voDMD::FabSliceParams::RadialPath);
      params->primaryDepths.set({1.0}, &mod);
      params->secondaryDepths.set({0.1, pi / 3, 2 * pi / 3, pi, 4 * pi / 3, 5 * pi / 3}, &mod);
      zeLinear::AffineMatrix frame;
      frame.setTranslation(zeLinear::Vector(placed.x(), placed.y(), placed.z()));
      params->frame.set(frame, &mod);
    });
    run(boxMesh(4, 4, 2));
    const vec_t<3> axis = placed == vec_t<3>(0, 0, 0) ? vec_t<3>(2, 2, 1) : placed;
    int radial = 0;
    for (int i = 0; i < slices->getNumSlices(); ++i) {
      const auto& slice = *slices->getSlice(i);
      if (slice.prefix != "Y") continue;
      ++radial;
      EXPECT_NEAR(slice.depth, dot(slice.normal(), axis), 1e-6) << slice.name();
      EXPECT_FALSE(slice.parts.empty());
    }
    EXPECT_EQ(radial, 6);
  }
}

TEST_F(StagesTest, SplineModeStandsTheSecondSlicesAcrossThePathAtItsArcLengths)
{
  // A curved path inside a 10 x 6 x 2 slab, in the plane of the first
  // slices (the frame is the identity: its x and y axes).
  const ze::vector<zeLinear::Point2> points{{1, 1}, {4, 2.5}, {7, 3.5}, {9, 5}};
  const double L = voDMA::fabSplineLength(points);
  const std::vector<double> positions = voDMA::splineByDistance(L, 2);
  ASSERT_GE(positions.size(), 4u);
  buildDriver();
  auto* params = param<voDMD::FabSliceParams>();
  modify(params, [&](auto& mod) {
    params->setMode(voDMD::FabSliceParams::SplinePath);
    params->splinePoints.set(points, &mod);
    params->primaryDepths.set({1.0}, &mod);
    params->secondaryDepths.set(positions, &mod);
  });
  run(boxMesh(10, 6, 2));

  // The reference: the same cubic as a dense polyline with its arc lengths.
  const auto spline = voDMA::createCubicSpline(points);
  double lo, hi;
  spline->getDomain(lo, hi);
  std::vector<vec_t<3>> dense;
  std::vector<double> arc{0};
  for (int i = 0; i <= 20000; ++i) {
    double P[3];
    spline->eval(lo + (hi - lo) * i / 20000, P);
    dense.emplace_back(P[0], P[1], P[2]);
    if (i > 0) arc.push_back(arc.back() + length(dense[i] - dense[i - 1]));
  }
  std::vector<voDMD::FabSlices::SlicePtr> across;
  for (int i = 0; i < slices->getNumSlices(); ++i)
    if (slices->getSlice(i)->prefix == "Y") across.push_back(slices->getSlice(i));
  ASSERT_EQ(across.size(), positions.size());
  for (std::size_t k = 0; k < across.size(); ++k) {
    SCOPED_TRACE(k);
    const auto& slice = *across[k];
    EXPECT_NEAR(slice.path_position, positions[k], 1e-9);
    const std::size_t j = std::lower_bound(arc.begin(), arc.end(), positions[k]) - arc.begin();
    const vec_t<3> q = dense[j], t = normalized(dense[j + 1] - dense[j - 1]);
    // The slice's normal is the path's direction there, its plane through
    // the path point at that arc length.
    EXPECT_NEAR(length(slice.normal() - t), 0, 0.01);
    EXPECT_NEAR(slice.depth, dot(t, q), 0.01);
    EXPECT_FALSE(slice.parts.empty());
  }
  EXPECT_EQ(data->getNumErrors(), 0);
}

TEST_F(StagesTest, TheDefaultSplineOfAnOffCentreModelRunsAcrossIt)
{
  // Uniform slicing on: the new prepared mesh brings the default spline and
  // five positions along it, every one of them standing a slice in the model.
  buildDriver();
  auto* params = param<voDMD::FabSliceParams>();
  modify(params, [&](auto& mod) {
    params->setMode(voDMD::FabSliceParams::SplinePath);
    params->primaryDepths.set({0.0}, &mod);
    params->secondaryDepths.set(std::vector<double>(5, 0.0), &mod);
  });
  auto box = boxMesh(10, 6, 2);
  for (int i = 0; i < box->numVertices(); ++i) box->getVertices()[i].x += 20;
  modify(model, [&](auto&) { model->addSubMesh(box); });
  step([&] {
    driver->enableStages(voDMA::FabPipeline::allStages);
    driver->enable(true);
  });
  ASSERT_EQ(params->splinePoints.get().size(), 4u);
  int across = 0;
  for (int i = 0; i < slices->getNumSlices(); ++i)
    across += slices->getSlice(i)->prefix == "Y" && !slices->getSlice(i)->parts.empty();
  EXPECT_EQ(across, 5);
}

TEST_F(StagesTest, PartErrorsArePrintedOnlyWhileTheChannelIsOn)
{
  auto part = rectanglePart();
  part->name = "Z-2";
  part->errors.push_back(std::make_shared<voDMD::part_too_large_error_t>());
  part->errors.push_back(std::make_shared<kerfwork::split_part_error_t>());
  const voDMD::FabSlices::SliceList list{
      std::make_shared<kerfwork::slice_t>("Z", kerfwork::mat_t<3>::id(), 2, 0.0, std::vector<PartPtr>{part})};
  auto& channel = CapturedChannel::of(voSupport::DebugCode::Fabrication);
  channel.take();
  voDMA::reportPartSpecificErrors(list);
  EXPECT_EQ(channel.take(), "");
  voSupport::Debug::getInstance().enable(voSupport::DebugCode::Fabrication);
  voDMA::reportPartSpecificErrors(list);
  voSupport::Debug::getInstance().disable(voSupport::DebugCode::Fabrication);
  const std::string text = channel.take();
  EXPECT_NE(text.find("Part Z-2 has 2 errors:\n"), std::string::npos) << text;
  EXPECT_NE(text.find(voDMD::part_too_large_error_t().message()), std::string::npos);
  EXPECT_NE(text.find(kerfwork::split_part_error_t().message()), std::string::npos);
}

TEST(PartOutsideStock, PlacesTheOutlineWherePrintingPutsIt)
{
  const vec_t<2> stock{10, 10}, none{0, 0};
  struct Case {
    vec_t<2> position;
    double angle;
    vec_t<2> margin;
    bool outside;
  };
  const Case cases[] = {
      {{8, 0}, 0, none, false},           // right edge exactly on the stock's edge
      {{8 + 1e-3, 0}, 0, none, true},     // past it
      {{8, 0}, 0, {0.2, 0}, true},        // the page margin pushes it over
      {{0.5, 0}, 90, none, true},         // turned about its corner: x runs to -0.5
      {{1, 0}, 90, none, false},          // turned, x in [0, 1], y in [0, 2]
      {{1, 9}, 90, none, true},           // turned, y reaches 11
  };
  for (const Case& c : cases) {
    const kerfwork::LayoutInfo placement(c.position, c.angle, rectanglePart(), {});
    EXPECT_EQ(voDMA::partOutsideStock(placement, c.margin, stock), c.outside)
        << c.position.x() << "," << c.position.y() << " at " << c.angle;
  }
  EXPECT_FALSE(voDMA::partOutsideStock(kerfwork::LayoutInfo(), none, stock));
}

class AssemblyOrderTest : public PipelineTest {
public:
  // Slices (prefix, part count) stored in the slices attribute.
  std::vector<voDMD::FabSlices::SlicePtr> store(std::vector<std::pair<std::string, int>> names_and_counts)
  {
    build();
    voDMD::FabSlices::SliceList list;
    voDMD::FabSlices::PartList parts, biscuits;
    voDMD::FabSlices::PartToSlice map;
    for (std::size_t i = 0; i < names_and_counts.size(); ++i) {
      std::vector<PartPtr> ps;
      for (int j = 0; j < names_and_counts[i].second; ++j) ps.push_back(rectanglePart());
      auto s = std::make_shared<kerfwork::slice_t>(names_and_counts[i].first, kerfwork::mat_t<3>::id(), int(i) + 1, double(i), ps);
      for (const auto& p : ps) {
        parts.push_back(p);
        map[p] = s;
      }
      list.push_back(s);
    }
    auto copy = list;
    modify(slices, [&](auto&) { slices->reset(list, parts, biscuits, map); });
    return copy;
  }
  std::vector<std::pair<int, int>> order(voDMD::FabSliceParams::Mode mode)
  {
    voDMD::FabAssembly::Parts out;
    step([&] { voDMA::fabArrangeAssembly(slices, out, mode); });
    std::vector<std::pair<int, int>> result;
    for (const auto& e : out) result.emplace_back(e->sliceNum(), e->partNum());
    return result;
  }
};

void interlock(const PartPtr& a, const PartPtr& b)
{
  a->neighbors.push_back(b);
  b->neighbors.push_back(a);
}

TEST_F(AssemblyOrderTest, StackedFollowsTheSlices)
{
  store({{"", 2}, {"", 1}});
  using P = std::pair<int, int>;
  EXPECT_EQ(order(voDMD::FabSliceParams::Stacked), (std::vector<P>{{0, 0}, {0, 1}, {1, 2}}));
}

TEST_F(AssemblyOrderTest, InterlockedPutsTheBusiestPartFirstThenItsPartnersThenTheLoners)
{
  // Z slices 0, 1, 2; Y slices 3, 4; part numbers 0 | 1 | 2 | 3 | 4, 5.
  const auto s = store({{"Z", 1}, {"Z", 1}, {"Z", 1}, {"Y", 1}, {"Y", 2}});
  const PartPtr z0 = s[0]->parts[0], z1 = s[1]->parts[0], z2 = s[2]->parts[0], y3 = s[3]->parts[0];
  const PartPtr y4 = s[4]->parts[0];
  interlock(y4, z2);
  interlock(y4, z0);
  interlock(y4, z1);
  interlock(y3, z0);
  using P = std::pair<int, int>;
  // Linear path: y4 (three partners), then its partners by slice; then z0's
  // remaining partner y3; the loner last.
  EXPECT_EQ(order(voDMD::FabSliceParams::LinearPath),
            (std::vector<P>{{4, 4}, {0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 5}}));
  // Every interlocked mode places each part exactly once.
  for (auto mode : {voDMD::FabSliceParams::SplinePath, voDMD::FabSliceParams::RadialPath}) {
    auto o = order(mode);
    std::sort(o.begin(), o.end());
    EXPECT_EQ(o, (std::vector<P>{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {4, 5}}));
  }
}

TEST_F(AssemblyOrderTest, EmptySlicesGiveAnEmptyOrder)
{
  store({});
  EXPECT_TRUE(order(voDMD::FabSliceParams::LinearPath).empty());
}

}  // namespace
}  // namespace algtest
