// A plug-in another user of the machine leaves where a program might load
// it: a real Qt image-format plug-in (so that Qt's plug-in search takes it)
// and, renamed, a wizard plug-in of the installer. Whoever loads it runs its
// constructor, which writes the user id it ran as to the file
// $QUILLON_HOSTILE_MARKER: the tests look for that file afterwards.
#include <QImageIOPlugin>

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace {

__attribute__((constructor)) void markLoaded()
{
  const char* marker = std::getenv("QUILLON_HOSTILE_MARKER");
  if (!marker || !*marker) return;
  if (std::FILE* out = std::fopen(marker, "a")) {
    std::fprintf(out, "loaded as uid %d\n", static_cast<int>(::geteuid()));
    std::fclose(out);
  }
}

}  // namespace

class HostileImagePlugin : public QImageIOPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "hostile_plugin.json")
public:
  Capabilities capabilities(QIODevice*, const QByteArray&) const override { return {}; }
  QImageIOHandler* create(QIODevice*, const QByteArray& = QByteArray()) const override { return nullptr; }
};

#include "hostile_plugin.moc"
