/*
 * Offers the compiled-in pictures to the image collection once; one whose resource cannot be
 * opened is skipped and not retried.
 */
#include "setup/app/app_images.h"

#include "setup/framework/images.h"

#include <QFile>

void zecInitApplicationImages()
{
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (const char* name : {"zec.png", "defsidebar.png"}) {
    QFile file(QStringLiteral(":/setup/app/images/") + QLatin1String(name));
    if (file.open(QIODevice::ReadOnly)) zecRegisterImage(QLatin1String(name), file.readAll());
  }
}
