/*
 * Builds and checks the numbers of fiscal documents and cuts or prepares their XML as plain text,
 * without an XML parser. A key is assembled from fixed-width fields, with a drawn code when the
 * caller has none, and closed by a check digit. ENCONTRARURI yields the id that SIGNATUREELEMENT
 * turns into a reference. The municipality lookups load the shared directory before they search
 * it, so they depend on its cache file.
 */
#include "nfe/comum/dfeutil.h"

#include "nfe/comum/auxiliar.h"
#include "nfe/comum/eqzdfeexception.h"
#include "nfe/comum/qzibge.h"
#include "nfe/comum/timezoneconf.h"

#include <QCryptographicHash>
#include <QDate>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace {
// Zero-padded to the width; a longer value keeps its leftmost characters.
QString padLeft(const QString &s, int width) { return s.size() >= width ? s.left(width) : s.rightJustified(width, QLatin1Char('0')); }
QString padLeft(qint64 n, int width) { return padLeft(QString::number(n), width); }

int twoDigitYear() { return QDate::currentDate().year() % 100; }

// 11 - (sum mod 11), 0 for remainders 0 and 1.
int mod11Digit(int sum)
{
    // A sum of 52 leaves 8 and gives 3; remainders 0 and 1 would give 11 and 10, which do not fit
    // one digit.
    const int r = sum % 11;
    return r <= 1 ? 0 : 11 - r;
}
} // namespace

QString GERARCHAVEACESSO(int AUF, TDateTime ADataEmissao, const QString &ACNPJCPF, int ASerie, int ANumero,
                         int ATipoEmissao, int ACodigo, int AModelo, int ASiteAutorizador)
{
    int codigo = ACodigo;
    // The placeholder codes must be replaced before the key text is built, since the code is one
    // of its fields.
    if (codigo == 0 || codigo == -1)
        codigo = GERARCODIGODFE(ANumero, 8);
    else if (codigo < -1)
        codigo = 0;

    // The adjustment returns the date unchanged, so the key carries the year and month of the
    // wall-clock value passed in.
    const QDate emissao = DateTimeToQDate(AJUSTARDATAHORAPARAUF(ADataEmissao, AUF));
    // Fixed widths 2+4+14+2+3+9+1 make 35 characters; a CPF of 11 digits gets three leading zeros.
    // The eight characters added next bring it to 43, and the check digit to 44.
    QString chave = padLeft(AUF, 2) + emissao.toString(QStringLiteral("yyMM")) + padLeft(QzSoNumeros(ACNPJCPF), 14) +
                    padLeft(AModelo, 2) + padLeft(ASerie, 3) + padLeft(ANumero, 9) + padLeft(ATipoEmissao, 1);
    // Both branches add eight characters, so the positions of the earlier fields and the total
    // length do not depend on the site.
    if (ASiteAutorizador == -1)
        chave += padLeft(codigo, 8);
    else
        chave += padLeft(ASiteAutorizador, 1) + padLeft(codigo, 7);
    int digito = 0;
    GERARDIGITO(digito, chave);
    return chave + QString::number(digito);
}

int GERARCODIGODFE(int ANumero, int ADigitos)
{
    if (ADigitos < 1)
        ADigitos = 1;
    // Nine digits is the most that fits: 10^9 is within a 32-bit int, 10^10 would overflow the
    // product below.
    if (ADigitos > 9)
        ADigitos = 9;
    int limite = 1;
    for (int i = 0; i < ADigitos; ++i)
        limite *= 10;
    limite -= 1; // the number made of nines, itself excluded
    for (;;) {
        // The upper bound is exclusive, so 8 digits draw from 0 to 99999998. Rejected draws are
        // repeated until one is accepted.
        const int codigo = int(QRandomGenerator::global()->bounded(limite));
        // Only 7 and 8 digits have a list of forbidden codes; any other count just avoids the number.
        const bool aceito = (ADigitos == 7 || ADigitos == 8) ? VALIDARCODIGODFE(codigo, ANumero, ADigitos)
                                                              : codigo != ANumero;
        if (aceito)
            return codigo;
    }
}

QString FORMATARCHAVEACESSO(const QString &AValue)
{
    const QString d = QzSoNumeros(AValue);
    QString out;
    // The last group may be shorter: "123456" gives "1234 56".
    for (qsizetype i = 0; i < d.size(); i += 4) {
        if (!out.isEmpty())
            out += QLatin1Char(' ');
        out += d.mid(i, 4);
    }
    return out;
}

QString FORMATARNUMERODOCUMENTOFISCAL(const QString &AValue)
{
    const QString s = AValue.trimmed().rightJustified(9, QLatin1Char('0'));
    // Padding does not shorten, and the last part takes the whole rest, so "1234567890" becomes
    // "123.456.7890".
    return s.left(3) + QLatin1Char('.') + s.mid(3, 3) + QLatin1Char('.') + s.mid(6);
}

bool VALIDARE(const QString &ARE)
{
    // An empty number or twelve zeros counts as valid and skips the year and sequence checks.
    if (ARE.isEmpty() || ARE == QLatin1String("000000000000"))
        return true;
    if (ARE.size() != 12 || !VALIDARNUMEROS(ARE))
        return false;
    // The first two digits are the year, accepted within one of the current year; the last three
    // are the sequence, where 000 is refused.
    const int ano = ARE.left(2).toInt();
    const int sequencia = ARE.mid(9, 3).toInt();
    return qAbs(ano - twoDigitYear()) <= 1 && sequencia >= 1 && sequencia <= 999;
}

bool VALIDADRAWBACK(const QString &ANumero)
{
    QString d = QzSoNumeros(ANumero);
    // Eleven digits carry a four-digit year; dropping the century brings both forms to nine, as in
    // 20240000013 to 240000013.
    if (d.size() == 11)
        d = d.mid(2);
    if (d.size() != 9)
        return false;
    if (qAbs(d.left(2).toInt() - twoDigitYear()) > 2)
        return false;
    // Weights 2 to 9 run from the eighth digit back to the first. For 24000001 the sum is 1*2 +
    // 4*8 + 2*9 = 52, which gives check digit 3, so 240000013 passes this test.
    int soma = 0, peso = 2;
    for (int i = 7; i >= 0; --i) {
        soma += (d[i].unicode() - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    return mod11Digit(soma) == d[8].unicode() - '0';
}

bool VALIDARECOPI(const QString &AValue)
{
    const QString d = QzSoNumeros(AValue);
    if (d.size() != 20)
        return false;
    // Weights 1, 2, 3, ... from the rightmost digit of the part checked.
    auto digito = [&d](int n) {
        int soma = 0;
        for (int i = 0; i < n; ++i)
            soma += (d[i].unicode() - '0') * (n - i);
        return mod11Digit(soma);
    };
    // The second check digit also covers the first, so its sum runs over 19 digits. Seventeen
    // zeros and a 1 give 0 for the first (sum 1) and 9 for the second (sum 2), so the number ends
    // in 109.
    return digito(18) == d[18].unicode() - '0' && digito(19) == d[19].unicode() - '0';
}

bool VALIDANVE(const QString &AValue)
{
    if (AValue.size() != 6)
        return false;
    for (int i = 0; i < 6; ++i) {
        const char16_t c = AValue[i].unicode();
        // Two ASCII letters and then four ASCII digits, as in "AB1234"; blanks are not trimmed and
        // make the value fail.
        const bool ok = i < 2 ? ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) : (c >= '0' && c <= '9');
        if (!ok)
            return false;
    }
    return true;
}

bool XMLESTAASSINADO(const QString &AXML)
{
    // From each '<' only: a case-blind search over the whole text folds every character.
    const QStringView xml(AXML);
    const char16_t *c = xml.utf16();
    // Stopping one short of the end keeps c[p + 1] inside the text; an empty text skips the loop.
    for (qsizetype p = 0; p + 1 < xml.size(); ++p) {
        // Only 's', 'S' and letters beyond ASCII (the long s) can fold to the first letter.
        const char16_t s = c[p + 1];
        // The name is compared as a prefix, so "<SignatureValue" matches too, while a closing tag
        // does not because '/' follows its '<'.
        if (c[p] == u'<' && (s == u's' || s == u'S' || s > 0x7F)
            && xml.sliced(p + 1).startsWith(QLatin1String("signature"), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString SIGNATUREELEMENT(const QString &URI, bool AddX509Data, const QString &IdSignature, TSSLDgst Digest)
{
    QString metodo, digest;
    // The signature and digest algorithms are chosen together so that both name the same hash.
    // Every value other than SHA-256 and SHA-512, the MD ones included, falls to the SHA-1 pair.
    switch (Digest) {
    case dgstSHA256:
        metodo = QStringLiteral("http://www.w3.org/2001/04/xmldsig-more#rsa-sha256");
        digest = QStringLiteral("http://www.w3.org/2001/04/xmlenc#sha256");
        break;
    case dgstSHA512:
        metodo = QStringLiteral("http://www.w3.org/2001/04/xmldsig-more#rsa-sha512");
        digest = QStringLiteral("http://www.w3.org/2001/04/xmlenc#sha512");
        break;
    default:
        metodo = QStringLiteral("http://www.w3.org/2000/09/xmldsig#rsa-sha1");
        digest = QStringLiteral("http://www.w3.org/2000/09/xmldsig#sha1");
        break;
    }
    const QString c14n = QStringLiteral("http://www.w3.org/TR/2001/REC-xml-c14n-20010315");
    // An empty URI stays empty, which in XML-Signature refers to the whole document; otherwise '#'
    // points to the element with that id, so the caller passes the id without it.
    const QString uri = URI.isEmpty() ? QString() : QLatin1Char('#') + URI;
    // No blank is inserted before IdSignature, so it must bring its own, as in ' Id="x"'.
    QString s = QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"") + IdSignature + QLatin1Char('>');
    s += QStringLiteral("<SignedInfo>");
    s += QStringLiteral("<CanonicalizationMethod Algorithm=\"") + c14n + QStringLiteral("\"/>");
    s += QStringLiteral("<SignatureMethod Algorithm=\"") + metodo + QStringLiteral("\"/>");
    s += QStringLiteral("<Reference URI=\"") + uri + QStringLiteral("\">");
    s += QStringLiteral("<Transforms>");
    // The enveloped transform takes the Signature element out of the digested data; without it,
    // filling in the values would change the content being signed.
    s += QStringLiteral("<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>");
    s += QStringLiteral("<Transform Algorithm=\"") + c14n + QStringLiteral("\"/>");
    s += QStringLiteral("</Transforms>");
    s += QStringLiteral("<DigestMethod Algorithm=\"") + digest + QStringLiteral("\"/>");
    // DigestValue, SignatureValue and the certificate stay empty here and have to be filled in by
    // the signing step.
    s += QStringLiteral("<DigestValue></DigestValue>");
    s += QStringLiteral("</Reference>");
    s += QStringLiteral("</SignedInfo>");
    s += QStringLiteral("<SignatureValue></SignatureValue>");
    s += AddX509Data ? QStringLiteral("<KeyInfo><X509Data><X509Certificate></X509Certificate></X509Data></KeyInfo>")
                     : QStringLiteral("<KeyInfo></KeyInfo>");
    s += QStringLiteral("</Signature>");
    return s;
}

QString ENCONTRARURI(const QString &AXML, const QString &docElement, const QString &IdAttr)
{
    qsizetype inicio = 0;
    if (!docElement.isEmpty()) {
        // Without that element there is no id of it to refer to.
        inicio = AXML.indexOf(QLatin1Char('<') + docElement);
        if (inicio < 0)
            return {};
    }
    const QString attr = IdAttr + QLatin1Char('=');
    const qsizetype pos = AXML.indexOf(attr, inicio);
    if (pos < 0)
        return {};
    // For '<infNFe Id="NFe35">' the result is NFe35. A missing attribute returns an empty text,
    // but an attribute without its double quotes raises the exception.
    const qsizetype abre = AXML.indexOf(QLatin1Char('"'), pos + attr.size());
    if (abre < 0)
        throw EQzDFeException(QStringLiteral("Não encontrei inicio do URI: aspas inicial"));
    const qsizetype fecha = AXML.indexOf(QLatin1Char('"'), abre + 1);
    if (fecha < 0)
        throw EQzDFeException(QStringLiteral("Não encontrei inicio do URI: aspas final"));
    return AXML.mid(abre + 1, fecha - abre - 1);
}

QString OBTERDFEXML(const QString &AXML, const QString &Grupo, const QString &NameSpace)
{
    QString declaracao;
    // The declaration is taken only from the start of the text, leading blanks allowed, and goes
    // in front of the result when an element is found.
    static const QRegularExpression reDecl(QStringLiteral("^\\s*(<\\?xml[^>]*\\?>)"));
    const QRegularExpressionMatch md = reDecl.match(AXML);
    if (md.hasMatch())
        declaracao = md.captured(1);

    QString resultado;
    const QString abre = QLatin1Char('<') + Grupo + QStringLiteral(" xmlns");
    const QString fecha = QStringLiteral("</") + Grupo + QLatin1Char('>');
    const qsizetype i = AXML.indexOf(abre);
    // The search for the end tag starts after the opening one and takes the first match. The
    // element is then copied unchanged, own namespace included.
    const qsizetype f = i >= 0 ? AXML.indexOf(fecha, i + abre.size()) : -1;
    if (i >= 0 && f >= 0) {
        resultado = AXML.mid(i, f + fecha.size() - i);
    } else {
        // Otherwise the tag may have a prefix, other attributes or another letter case. The outer
        // tag is rebuilt without them: '<a:NFe versao="4.00">X</a:NFe>' becomes an NFe element
        // around X with the given namespace. Prefixes inside the content stay.
        const QString nome = QRegularExpression::escape(Grupo);
        const QRegularExpression re(QStringLiteral("<(?:[\\w.-]+:)?") + nome + QStringLiteral("(?:\\s[^>]*)?>(.*?)</(?:[\\w.-]+:)?") +
                                        nome + QStringLiteral("\\s*>"),
                                    QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch m = re.match(AXML);
        if (m.hasMatch())
            resultado = QLatin1Char('<') + Grupo + QStringLiteral(" xmlns=\"") + NameSpace + QStringLiteral("\">") +
                        m.captured(1) + fecha;
    }
    if (!resultado.isEmpty())
        resultado.prepend(declaracao);
    return resultado;
}

QString CALCULARHASHCSRT(const QString &ACSRT, const QString &AChave)
{
    // Base64 is taken of the 20 raw digest bytes, not of their hexadecimal text, so the result has
    // 28 characters.
    return QString::fromLatin1(
        QCryptographicHash::hash((ACSRT + AChave).toUtf8(), QCryptographicHash::Sha1).toBase64());
}

QString OBTERNOMEMUNICIPIO(int xMun, QString &xUF, const QString &PathArquivoMunicipios, bool SimularErro)
{
    Q_UNUSED(SimularErro)
    xUF.clear();
    // The first two of the seven digits are the state: 3550308 / 100000 = 35. A bad state returns
    // before any file is read, with xUF already cleared.
    if (!VALIDARCODIGOUF(xMun / 100000))
        return {};
    TQzIBGE &ibge = QZIBGE();
    ibge.Carregar(PathArquivoMunicipios);
    const QList<TQzIBGECidade> achados = ibge.BuscarPorCodigo(xMun);
    if (achados.isEmpty())
        return {};
    xUF = achados.first().UF;
    return achados.first().Municipio;
}

int OBTERCODIGOMUNICIPIO(const QString &xMun, const QString &xUF, const QString &PathArquivoMunicipios)
{
    TQzIBGE &ibge = QZIBGE();
    ibge.Carregar(PathArquivoMunicipios);
    // An empty state searches all of them, and the first match in file order wins.
    const QList<TQzIBGECidade> achados = ibge.BuscarPorNome(xMun, xUF);
    return achados.isEmpty() ? 0 : achados.first().Codigo;
}
