// Documents from outside, through the packet layer: restored and saved
// again, then imported into the open document.
#include "fuzz/document_input.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  voQUI::Session& s = quillon::fuzz::document_session();
  const zeString::IString file(quillon::fuzz::input_file(data, size, ".qdoc").c_str());
  const zeString::IString copy(quillon::fuzz::input_file(nullptr, 0, ".copy.qdoc").c_str());
  quillon::fuzz::with_restored(file, [&](voDMD::Document& document, const voPF::Header& header) {
    voDMD::save(document, header, copy);
  });
  voPF::Header header;
  s.transaction([&] { voDMD::import(s.txnManager(), *s.document(), header, file); });
  s.newDocument();
  return 0;
}
