#include "setup/plugin/payload_setup.h"

#include "setup/framework/log.h"
#include "setup/framework/tpayload.h"
#include "setup/framework/xml_node.h"

#include <QDir>
#include <QFile>

std::unique_ptr<TZecXmlNode> stpReadPayloadSetup(TPayload& payload, const QString& dir, const QStringList& entries,
                                                 const std::function<void(TZecXmlNode*)>& readMore)
{
  for (const QString& entry : entries) {
    if (!payload.unpack(TStr(entry), TStr(dir))) {
      zecLog(QStringLiteral("Payload could not unpack configuration"));
      return nullptr;
    }
  }
  zecLog(QStringLiteral("unpacked config to %1").arg(dir));
  const QString fileName = QDir(dir).absoluteFilePath(QStringLiteral("setup.xml"));
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    zecLog(QStringLiteral("Could not open %1 for read").arg(fileName));
    return nullptr;
  }
  TZecXmlNode document;
  document.parse(&file);
  std::unique_ptr<TZecXmlNode> setup(document.takeChild(QStringLiteral("setup")));
  if (setup->isNull()) setup.release();  // the shared null node is nobody's to delete
  if (setup && readMore) readMore(setup.get());
  zecLog(QStringLiteral("Successfully loaded configuration from %1").arg(fileName));
  file.close();
  for (const QString& entry : entries) payload.remove(TStr(entry), TStr(dir));
  return setup;
}
