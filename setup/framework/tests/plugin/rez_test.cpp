// A tiny wizard plug-in library for the discovery tests. It makes one
// plug-in named by its configuration's "name" attribute ("test" without
// one) and logs "rez_test init: <name>", so a test sees when and in which
// order it ran. It resolves the framework from the program that loads it.
// Loading it at all appends its file's path to the file named by
// REZ_TEST_MARKER (when set), before any entry point is called: what a
// planted library would run.
#include "setup/framework/log.h"
#include "setup/framework/plugin.h"
#include "setup/framework/plugin_manager.h"
#include "setup/framework/xml_node.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

__attribute__((constructor)) void markLoaded()
{
  const char* marker = std::getenv("REZ_TEST_MARKER");
  Dl_info self {};
  if (!marker || !::dladdr(reinterpret_cast<void*>(&markLoaded), &self) || !self.dli_fname) return;
  if (std::FILE* out = std::fopen(marker, "a")) {
    std::fprintf(out, "%s\n", self.dli_fname);
    std::fclose(out);
  }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) bool zec_plugin_init(TZecPluginManager* manager, TZecXmlNode* node)
{
  QString name = node ? node->attribute(QStringLiteral("name")) : QString();
  if (name.isEmpty()) name = QStringLiteral("test");
  zecLog(QStringLiteral("rez_test init: %1").arg(name));
  new TZecPlugin(manager, node, name.toLatin1().constData());
  return true;
}
