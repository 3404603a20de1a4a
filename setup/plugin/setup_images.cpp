/*
 * Hands the pictures compiled in below :/setup/images/ to the installer's image collection and
 * takes them out again; one process-wide flag turns repeated calls into no-ops.
 */
#include "setup/plugin/setup_images.h"

#include "setup/framework/images.h"

#include <QFile>

namespace {

bool& installed()
{
  static bool done = false;
  return done;
}

}  // namespace

QStringList stpImageNames()
{
  return {QStringLiteral("setup.png"),          QStringLiteral("setup_box.png"),
          QStringLiteral("setup_ok.png"),       QStringLiteral("setup_uninstalled.png"),
          QStringLiteral("setup_fail.png"),     QStringLiteral("setup_installing.png"),
          QStringLiteral("setup_pending.png"),  QStringLiteral("sidebar.png")};
}

void qInitImages_plugins_setup_qrc()
{
  if (installed()) return;
  installed() = true;
  for (const QString& name : stpImageNames()) {
    QFile file(QStringLiteral(":/setup/images/") + name);
    // A picture that cannot be opened is skipped without a message, and since the flag is already
    // set, it is not retried before a clean-up.
    if (file.open(QIODevice::ReadOnly)) zecRegisterImage(name, file.readAll());
  }
}

void qCleanupImages_plugins_setup_qrc()
{
  if (!installed()) return;
  installed() = false;
  for (const QString& name : stpImageNames()) zecRegisterImage(name, QByteArray());
}
