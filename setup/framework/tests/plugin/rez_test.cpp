// A tiny wizard plug-in library for the discovery tests. It makes one
// plug-in named by its configuration's "name" attribute ("test" without
// one) and logs "rez_test init: <name>", so a test sees when and in which
// order it ran. It resolves the framework from the program that loads it.
#include "setup/framework/log.h"
#include "setup/framework/plugin.h"
#include "setup/framework/plugin_manager.h"
#include "setup/framework/xml_node.h"

extern "C" __attribute__((visibility("default"))) bool zec_plugin_init(TZecPluginManager* manager, TZecXmlNode* node)
{
  QString name = node ? node->attribute(QStringLiteral("name")) : QString();
  if (name.isEmpty()) name = QStringLiteral("test");
  zecLog(QStringLiteral("rez_test init: %1").arg(name));
  new TZecPlugin(manager, node, name.toLatin1().constData());
  return true;
}
