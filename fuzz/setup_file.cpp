// The setup file: bytes through the setup manager's loading, its handler
// list and the value lookups every handler and page makes.
#include "fuzz/fuzz_input.h"
#include "setup/plugin/handler.h"
#include "setup/plugin/setup_manager.h"

#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

TStpHandler* makeDefault(TStpManager* manager, TZecXmlNode* node)
{
  return new TStpHandler(node, manager, QStringLiteral("default"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  // A function-local static is initialised once per process, so the factory is registered on the
  // first input and stays in place for the later ones the fuzzer feeds to the same process.
  static const bool registered = [] {
    TStpManager::registerHandlerFactory(QStringLiteral("default"), makeDefault);
    return true;
  }();
  (void)registered;
  const std::string& file = quillon::fuzz::input_file(data, size, ".xml");
  TStpManager manager(nullptr, QString());
  // The manager is built with an empty string and is given the input's path here, ahead of every
  // lookup below.
  manager.setConfigPath(QString::fromStdString(file));
  (void)manager.sidebarImage();
  (void)manager.pageValue(QStringLiteral("welcome"), QStringLiteral("title"), QStringLiteral("x"));
  // The count is asked for again on each pass, and an input that yields no handlers skips the
  // loop, leaving only the two manager lookups above.
  for (int i = 0; i < manager.handlerCount(); ++i) {
    TStpHandler* h = manager.handler(i);
    (void)h->name();
    (void)h->isDisabled();
    (void)h->displayName();
    (void)h->description();
    (void)h->uiStyle();
    (void)h->role();
    (void)h->failShort();
    (void)h->hasGroup();
    (void)h->value(QStringLiteral("installer"), QStringLiteral("none"));
    (void)h->errorText(2);
  }
  return 0;
}
