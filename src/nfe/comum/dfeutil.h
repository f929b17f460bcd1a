#pragma once
// Routines of the fiscal stack around access keys, numbers, signature templates and
// municipality names.
#include "nfe/comum/datetime.h"
#include "nfe/comum/ssldgst.h"

#include <QString>

// The 44-digit access key. A code of 0 or -1 is drawn (GERARCODIGODFE); below -1 it is written
// as 0. With an authorising site (0..9) the site takes one digit and the code seven.
QString GERARCHAVEACESSO(int AUF, TDateTime ADataEmissao, const QString &ACNPJCPF, int ASerie, int ANumero,
                         int ATipoEmissao, int ACodigo, int AModelo = 55, int ASiteAutorizador = -1);
// A random numeric code that VALIDARCODIGODFE accepts for the document number.
int GERARCODIGODFE(int ANumero, int ADigitos = 8);
// The key's digits in groups of four separated by one blank.
QString FORMATARCHAVEACESSO(const QString &AValue);
// The number zero-padded to nine digits as "000.000.123".
QString FORMATARNUMERODOCUMENTOFISCAL(const QString &AValue);

// Export registration, drawback act, RECOPI and NVE numbers.
bool VALIDARE(const QString &ARE);
bool VALIDADRAWBACK(const QString &ANumero);
bool VALIDARECOPI(const QString &AValue);
bool VALIDANVE(const QString &AValue);

// True when the text holds a signature element (any letter case).
bool XMLESTAASSINADO(const QString &AXML);
// The empty XML-Signature template, on one line; IdSignature goes verbatim into the opening tag.
QString SIGNATUREELEMENT(const QString &URI, bool AddX509Data, const QString &IdSignature = QString(),
                         TSSLDgst Digest = dgstSHA1);
// The id value (default attribute "Id") of the first element named docElement; raises
// EQzDFeException when a quote is missing.
QString ENCONTRARURI(const QString &AXML, const QString &docElement, const QString &IdAttr = QStringLiteral("Id"));
// The element cut out of a larger XML as a standalone document; "" when absent.
QString OBTERDFEXML(const QString &AXML, const QString &Grupo, const QString &NameSpace);
// Base64 of the SHA-1 digest of the CSRT followed by the key.
QString CALCULARHASHCSRT(const QString &ACSRT, const QString &AChave);

// Municipality name of an IBGE code (state returned in xUF); "" when unknown.
QString OBTERNOMEMUNICIPIO(int xMun, QString &xUF, const QString &PathArquivoMunicipios = QString(),
                           bool SimularErro = false);
// IBGE code of a municipality by name and state; 0 when unknown.
int OBTERCODIGOMUNICIPIO(const QString &xMun, const QString &xUF, const QString &PathArquivoMunicipios = QString());
