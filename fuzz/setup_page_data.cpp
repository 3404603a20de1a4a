// The outside data the setup pages read: the country index of the agreement
// files, the product information text and the requirements in a payload's
// custom data with their peak numbers.
#include "setup/framework/xml_node.h"
#include "setup/plugin/country_index.h"
#include "setup/plugin/extraction_path.h"
#include "setup/plugin/requirements_page.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QBuffer index(&bytes);
  index.open(QIODevice::ReadOnly);
  const QMap<QString, SStpCountry> countries = stpReadCountryIndex(&index);
  (void)stpDefaultCountry(countries, 1031);
  (void)stpMidRows(QString::fromUtf8(bytes));
  const std::unique_ptr<TZecXmlNode> requirements = stpParseRequirements(bytes);
  for (const char* path : {"storage.install.peak", "storage.system.peak", "storage.temp.peak"})
    (void)stpRequirementPeak(requirements.get(), QString::fromLatin1(path), nullptr);
  return 0;
}
