// Opening a saved document in the session: the restored document and its
// manager take over, the libraries hear of it, and a file that cannot be
// read leaves the open document alone.

#include "platform/appshell/session.h"

#include "corekit/broadcaster.h"
#include "corekit/call_info.h"
#include "docmodel/core/document.h"
#include "docmodel/core/document_file.h"
#include "docmodel/core/history.h"
#include "docmodel/core/messages.h"
#include "docmodel/core/modification.h"
#include "docmodel/core/txn_manager.h"
#include "testing/temp_folder.h"
#include "testing/test_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Set by onRestored and shared by the tests through the fixture; null means no restored document
// has been announced since the fixture was built.
voDMD::Document* announced = nullptr;
void onRestored(voDMD::DocumentRestoredMsg& message) { announced = &message.document(); }

// Each test starts with a new, open document, a listener for the restore message and a path inside
// its own temporary folder.
class OpenDocumentTest : public ::testing::Test {
protected:
  OpenDocumentTest()
  {
    // A global outlives each fixture, so without this reset a pointer from an earlier test could
    // pass for a new announcement.
    announced = nullptr;
    session.broadcaster().connect(&onRestored, 0);
    session.newDocument();
  }

  voDMD::Document& doc() { return *session.document(); }
  zeString::IString file() const { return zeString::IString(path.c_str()); }

  // Adds a history item holding `value`; its key.
  voDMD::History::Key addItem(std::int32_t value)
  {
    // Declared outside the lambda, which captures it by reference, so the key allocated inside the
    // transaction can be returned afterwards.
    voDMD::History::Key key = 0;
    session.transaction([&] {
      voDMD::History* history = doc().getHistory();
      voDMD::TypedMod<voDMD::History> mod(history);
      key = history->allocKey(value);
      mod.send();
    });
    return key;
  }

  voQUI::Session session;
  const quillon::test::TempFolder folder;
  // Built from folder, so it has to stay declared after it: members are initialised in declaration
  // order.
  const std::string path = (folder / "document.qdoc").string();
};

TEST_F(OpenDocumentTest, TheRestoredDocumentTakesOverAndIsAnnounced)
{
  const voDMD::History::Key key = addItem(42);
  ASSERT_TRUE(voDMD::save(doc(), pftest::savingHeader(), file()));
  // Puts another document in place, so the key found after opening can only have come from the
  // file.
  session.newDocument();

  ASSERT_TRUE(session.openDocument(file()));
  ASSERT_NE(session.document(), nullptr);
  EXPECT_EQ(announced, session.document());
  EXPECT_EQ(voSupport::ci().find<voDMD::Document>(), session.document());
  EXPECT_EQ(&voDMD::currentTxnManager(), &session.txnManager());
  EXPECT_EQ(&doc().getHistory()->getTxnManager(), &session.txnManager());
  EXPECT_EQ(doc().getHistory()->getItemMap().count(key), 1u);

  // Changes to the opened document are undoable, and only they are.
  EXPECT_TRUE(session.txnManager().isEnabled());
  // The item with value 42 was added in a transaction before saving, yet that step does not come
  // back with the file.
  EXPECT_FALSE(session.canUndo());
  const voDMD::History::Key second = addItem(7);
  EXPECT_EQ(doc().getHistory()->getItemMap().count(second), 1u);
  // One undo takes away the second item and leaves the restored one, after which no step remains.
  ASSERT_TRUE(session.undo());
  EXPECT_EQ(doc().getHistory()->getItemMap().count(second), 0u);
  EXPECT_EQ(doc().getHistory()->getItemMap().count(key), 1u);
  EXPECT_FALSE(session.canUndo());
}

TEST_F(OpenDocumentTest, AFileThatCannotBeReadLeavesTheOpenDocumentAlone)
{
  const voDMD::History::Key key = addItem(1);
  voDMD::Document* open = session.document();
  for (const char* bytes : {"", "not a document"}) {
    SCOPED_TRACE(bytes);
    std::filesystem::remove(path);
    // The temporary stream closes at the end of this statement, so the bytes are written before
    // openDocument reads them. When bytes is empty no file is made, and the open meets a missing
    // path.
    if (*bytes) std::ofstream(path, std::ios::binary) << bytes;
    EXPECT_FALSE(session.openDocument(file()));
    EXPECT_EQ(session.document(), open);
    EXPECT_EQ(announced, nullptr);
    EXPECT_EQ(doc().getHistory()->getItemMap().count(key), 1u);
    // The step made by addItem must survive the failed open, along with the document it belongs
    // to.
    EXPECT_TRUE(session.canUndo());
  }
}

}  // namespace
