#pragma once
// The installer's images: a process-wide collection of named image data
// (decoded only when asked for), images written as hexadecimal PNG text,
// images kept in the program's payload, and branded variants chosen by the
// installation's branding tag. Image bytes are untrusted: they are decoded
// by the toolkit's image readers only, and anything that does not decode
// gives an empty image, never an error. Interface thread only (a
// QGuiApplication must exist).

#include <QByteArray>
#include <QPixmap>
#include <QString>

// Adds (or replaces) the encoded image `data` under `name` in the
// collection; empty data removes the name.
void zecRegisterImage(const QString& name, const QByteArray& data);

// The image named `name`: "PNG:" followed by hexadecimal text (whitespace
// anywhere ignored, a last odd digit dropped) decodes that text as PNG;
// any other name is looked up in the collection. Logs what it does; an
// empty image when nothing decodes.
QPixmap zecLoadPixmap(const QString& name);

// "<tag>_<name>" when the branding tag is set, the name does not already
// begin with it and that image exists; otherwise zecLoadPixmap(name).
QPixmap zecLoadBrandedPixmap(const QString& name);

// The image entry `name` (a ".png" or ".PNG" ending dropped) of the payload
// appended to the running program (zecCommandLineArg(0)); an empty image
// when the payload, the entry or its decoding fails.
QPixmap zecLoadPayloadPixmap(const QString& name);

// The branding tag: the symbol "brand"; when empty, the setting
// "BrandingSuffix/<program directory>" ('/' written "!{BS}"), else the first
// row of the path table whose expression matches the lowered program
// directory, else the first row of the peers table matching the lowered
// names next to the program joined with '/'. A tag found is persisted under
// that key and set as "brand". Empty when none is found (searched again on
// the next call).
QString zecBrandingTag();

// Forgets the cached tag, so the next call starts from the symbol "brand"
// again (tests, which run many installations in one process).
void zecForgetBrandingTag();
