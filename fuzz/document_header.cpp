// The document file header alone (voDMD::readHeader).
#include "docmodel/core/document_file.h"
#include "fuzz/fuzz_input.h"
#include "platform/appshell/session.h"
#include "platform/histkit/history_module.h"

// The session is made on the first call and kept for the life of the process, so later inputs skip
// that cost. Whatever readHeader makes of the file, the return value is 0.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  static voQUI::Session* session = [] {
    auto* made = new voQUI::Session;
    voHST::initialize();
    return made;
  }();
  (void)session;
  const std::string& path = quillon::fuzz::input_file(data, size, ".qdoc");
  voPF::Header header;
  voDMD::readHeader(header, zeString::IString(path.c_str()));
  return 0;
}
