// The installer's configuration tree: parse, then the lookups the installer
// makes on what was read, with paths taken from the tree itself.
#include "setup/framework/xml_node.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace {

// A dotted path of the first element names down the tree, with a filter on
// the first attribute met, so lookups reach what the input holds.
QString pathInto(const TZecXmlNode& top)
{
  QString path;
  const TZecXmlNode* node = &top;
  for (int depth = 0; depth < 8; ++depth) {
    TZecXmlNodeIterator it = node->children();
    while (it != TZecXmlNode::end() && !it.element()) ++it;
    if (!it.element()) break;
    node = *it;
    if (!path.isEmpty()) path += '.';
    path += node->name();
    const QString name = node->attribute(QStringLiteral("name"));
    if (!name.isEmpty()) path += QStringLiteral("(name=%1)").arg(name);
  }
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  QBuffer buffer;
  buffer.setData(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  if (!buffer.open(QIODevice::ReadOnly)) return 0;
  TZecXmlNode top;
  top.parse(&buffer);
  const QString path = pathInto(top);
  for (const QString& p : {path, QStringLiteral("setup.component(name=docs).handler"), QStringLiteral("a.b"),
                           QStringLiteral("")}) {
    const TZecXmlNode* found = top.find(p);
    (void)found->text();
    (void)top.findText(p);
    (void)top.localizedText(p, QStringLiteral("de_DE"));
  }
  (void)top.text();
  return 0;
}
