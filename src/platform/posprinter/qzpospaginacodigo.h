#pragma once
// Text to and from the bytes of a printer code page. A character the page lacks is printed in
// its unaccented form (or a close plain-ASCII stand-in), never as a question mark.
#include "platform/posprinter/qzposprintertypes.h"

#include <QByteArray>
#include <QString>

QByteArray QzCodificarPaginaCodigo(const QString &texto, TQzPosPaginaCodigo pagina);
QString QzDecodificarPaginaCodigo(const QByteArray &bytes, TQzPosPaginaCodigo pagina);
// The text with accents and symbols reduced to plain ASCII.
QString QzRemoverAcentos(const QString &texto);
