#pragma once
// Stateless routines shared by the fiscal writers, readers, rules and services: state codes,
// the XML text filter, small text helpers, code checks and the parts of an access key.
// None keeps state, none shows a message.
#include <QString>
#include <QVariant>

// State codes (IBGE); 90 and 91 are the national environments and give "DF".
QString CODIGOPARAUF(int codigo);
// Code of an abbreviation (exact case); 0 when unknown and for "EX".
int UFPARACODIGO(const QString &uf);
bool VALIDARCODIGOUF(int codigo);
// The 27 abbreviations and "EX" (abroad), exact case.
bool VALIDARUF(const QString &uf);

// Text prepared for an XML element: accents removed (and other characters outside printable
// ASCII, except backspace, LF and CR, turned into blanks), the five XML characters escaped,
// runs of blanks collapsed, line breaks replaced, then trimmed.
QString FILTRARTEXTOXML(bool retirarEspacos, const QString &texto, bool retirarAcentos = true,
                        bool substituirQuebrasLinha = true, const QString &quebraDeLinha = QStringLiteral(";"));
// Undoes the escapes (or removes one CDATA wrapper), then trims.
QString REVERTERFILTROTEXTOXML(const QString &texto);

QVariant IIF(bool condicao, const QVariant &verdadeiro, const QVariant &falso);
// Decimal text left-padded with "0" to the width; a longer text keeps its last characters.
QString INTTOSTRZERO(qint64 valor, int tamanho);
// True when the text begins with a non-empty entry of a list written "|a|b|c|".
bool SUBSTREMSUBSTR(const QString &texto, const QString &lista);
// 1-based position of the first occurrence at or after the offset; 0 when none.
int RETORNARPOSEX(const QString &subTexto, const QString &texto, int offset = 1);
// Not empty and digits only.
bool VALIDARNUMEROS(const QString &texto);

// Check digits and registrations (see nfe/validador.h for the rules).
bool VALIDARCNPJ(const QString &cnpj);
bool VALIDARCPF(const QString &cpf);
bool VALIDARCNPJOUCPF(const QString &documento);
bool VALIDARGTIN(const QString &gtin);
bool VALIDARPREFIXOGTIN(const QString &gtin);
bool VALIDARIE(const QString &ie, const QString &uf);

// Four digits, month (characters 3-4) from 1 to 12.
bool VALIDARAAMM(const QString &aamm);
// Modulo-11 check digit of the 43 digits of a key (without its check digit); false for any
// other length.
bool GERARDIGITO(int &digito, const QString &chaveSemDigito);
// 44 digits (other characters ignored), check digit, state code, year-month and issuer document.
bool VALIDARCHAVE(const QString &chave);
// 1 when listed, 0 when the check digit is right, -1 when it is wrong.
int VALIDARCODIGOPAIS(int codigoPais);
// Item of the service list, written without its dot (101 for 1.01).
bool VALIDARCLISTSERV(int item);
// Model of a referenced paper invoice: 1, and from layout 4.00 also 2.
bool VALIDARMOD(int modelo, double versao);
bool VALIDARMUNICIPIO(int codigo);
bool VALIDARISUF(const QString &isuf);
// A numeric document code differing from the number and not a forbidden pattern (7 or 8 digits).
bool VALIDARCODIGODFE(int codigo, int numeroDocumento, int digitos = 8);

// Parts of an access key.
int EXTRAIRUFCHAVEACESSO(const QString &chave);
QString EXTRAIRMODELOCHAVEACESSO(const QString &chave);
int EXTRAIRSERIECHAVEACESSO(const QString &chave);
int EXTRAIRCODIGOCHAVEACESSO(const QString &chave);
int EXTRAIRTIPOEMISSAOCHAVEACESSO(const QString &chave);
int EXTRAIRDIGITOCHAVEACESSO(const QString &chave);
QString EXTRAIRCNPJCPFCHAVEACESSO(const QString &chave);

// The digits of a text, in order.
QString QzSoNumeros(const QString &texto);
