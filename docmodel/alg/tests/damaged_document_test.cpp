// Documents damaged in one place: the type name of one kind of packet was
// changed in the file, so the reader skips every packet of that kind, or a
// reference names a part the reader drops. Each
// opens the way the shell opens a document, with what it holds; the stages
// that need the missing part do not run, also when the shell asks for every
// stage and changes a parameter afterwards, and the pipeline's errors name
// the part.

#include "docmodel/alg/document_services.h"
#include "docmodel/alg/fab_pipeline.h"
#include "docmodel/core/document.h"
#include "docmodel/core/modification.h"
#include "docmodel/fab/fab_errors.h"
#include "docmodel/fab/fab_pipeline.h"
#include "docmodel/fab/fab_slice_params.h"
#include "docmodel/fab/fab_slices.h"
#include "platform/appshell/session.h"
#include "testing/source_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace algtest {
namespace {

struct DamagedDocument {
  const char* file;
  // The parts the errors name, in this order, and the result they hold back.
  std::vector<std::string> missing;
  const char* result;
  // Whether the slices are computed from what the document holds.
  bool sliced;
};

const DamagedDocument damagedDocuments[] = {
    {"unknown-packet-type-dmd-mesh.qdoc", {"model mesh", "prepared mesh"}, "the prepared mesh", false},
    {"unknown-packet-type-fab-layout.qdoc", {"sheet layout"}, "the sheet layout", true},
    {"unknown-packet-type-fab-params.qdoc", {"general parameters"}, "the slices", false},
    {"unknown-packet-type-fab-prep.qdoc", {"preparation parameters"}, "the prepared mesh", false},
    {"unknown-packet-type-fab-slices.qdoc", {"slices"}, "the slices", false},
    // The pipeline names its prepared mesh as its model too.
    {"model-mesh-is-prepared-mesh.qdoc", {"model mesh", "prepared mesh"}, "the prepared mesh", false},
};

std::vector<std::string> missingPartErrors(const voDMD::FabPipeline& data)
{
  std::vector<std::string> texts;
  for (int i = 0; i < data.getNumErrors(); ++i)
    if (dynamic_cast<const voDMD::missing_part_error_t*>(data.getError(i).get()))
      texts.push_back(data.getError(i)->message());
  return texts;
}

TEST(DamagedDocument, OpensWithWhatItHoldsAndNamesWhatIsMissing)
{
  for (const DamagedDocument& c : damagedDocuments) {
    SCOPED_TRACE(c.file);
    std::vector<std::string> expected;
    for (const std::string& part : c.missing) {
      std::string text = "document error: the document holds no ";
      text.append(part).append(", so ").append(c.result).append(" cannot be computed");
      expected.push_back(text);
    }
    voQUI::Session session;
    const std::string path = (quillon::test::sourceDir() / "docmodel/alg/tests/data" / c.file).string();
    ASSERT_TRUE(session.openDocument(zeString::IString(path.c_str())));
    voDMD::FabPipeline* data = voDMA::firstDocumentAttribute<voDMD::FabPipeline>(*session.document());
    ASSERT_NE(data, nullptr);
    auto* driver = dynamic_cast<voDMA::FabPipeline*>(data->algorithm());
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(missingPartErrors(*data), expected);
    EXPECT_EQ(data->slices() && data->slices()->getNumSlices() > 0, c.sliced);

    // The shell asks for every stage, then the user moves the slices.
    session.transaction([&] { driver->enableStages(voDMA::FabPipeline::allStages); });
    if (voDMD::FabSliceParams* slicing = driver->sliceParams())
      session.transaction([&] {
        voDMD::TypedMod<voDMD::FabSliceParams> mod(slicing);
        slicing->sliceOffset.set(slicing->sliceOffset.get() + 0.01, &mod);
        mod.send();
      });
    EXPECT_EQ(missingPartErrors(*data), expected);
    EXPECT_EQ(data->slices() && data->slices()->getNumSlices() > 0, c.sliced);
  }
}

}  // namespace
}  // namespace algtest
