/*
 * Turns numbers, dates, document codes and free text into printable strings. Numbers with up to
 * four decimals go as a Currency through formatar, which works on integers and takes its layout
 * from lerMascara; longer fractions are built from the double's own text. Document codes are
 * stripped to digits by OnlyNumber and then punctuated by aplicarMascara, so input may arrive with
 * or without punctuation.
 */
#include "platform/qzutil.h"

#include <QStringList>

#include <cmath>

namespace {

// Applies a mask such as "###.###.###/####" to the digits; an unsuitable length keeps the digits.
QString aplicarMascara(const QString &digitos, const QString &mascara)
{
    // The equal count is what keeps at(i++) below inside the digits.
    if (digitos.size() != mascara.count(u'#'))
        return digitos;
    QString r;
    int i = 0;
    for (QChar m : mascara)
        r += m == u'#' ? digitos.at(i++) : m;
    return r;
}

// Integer digits with full stops every three.
QString agrupar(const QString &inteiro)
{
    QString r;
    const int n = int(inteiro.size());
    for (int i = 0; i < n; ++i) {
        // A stop goes before a digit when the digits from there to the end are a multiple of
        // three; i > 0 keeps it off the front. 1234567 gets stops at i = 1 and i = 4: 1.234.567.
        if (i > 0 && (n - i) % 3 == 0)
            r += u'.';
        r += inteiro.at(i);
    }
    return r;
}

struct Mascara {
    QString prefixo;
    bool milhar = false;
    int decimais = 0;
    int minimoInteiros = 1;
};

// Everything before the first comma, 0, # or point becomes the prefix. The comma counts wherever
// it stands after that, so "#,##0.00" and ",0.00" read the same.
Mascara lerMascara(const QString &mascara)
{
    Mascara m;
    int i = 0;
    while (i < mascara.size() && !QStringLiteral(",0#.").contains(mascara.at(i)))
        m.prefixo += mascara.at(i++);
    const QString resto = mascara.mid(i);
    m.milhar = resto.contains(u',');
    const int ponto = int(resto.indexOf(u'.'));
    const QString inteira = ponto < 0 ? resto : resto.left(ponto);
    m.minimoInteiros = int(inteira.count(u'0'));
    if (ponto >= 0)
        for (QChar c : resto.mid(ponto + 1))
            if (c == u'0' || c == u'#')
                ++m.decimais;
    return m;
}

// The magnitude given as an integer of ten-thousandths, rounded half away from zero.
QString formatar(qint64 dezMilesimos, bool negativo, const QString &mascara)
{
    const Mascara m = lerMascara(mascara);
    // escala removes the places the mask does not show: with two decimals it is 100, so 12350
    // (1.235) becomes (12350 + 50) / 100 = 124, shown as 1,24.
    qint64 escala = 1;
    for (int i = m.decimais; i < 4; ++i)
        escala *= 10;
    qint64 v = dezMilesimos;
    if (m.decimais < 4)
        v = (v + escala / 2) / escala;
    QString digitos = QString::number(v);
    const int dec = qMin(m.decimais, 4);
    // Leaves at least one digit before the decimals: 5 with two decimals becomes "005", split into
    // 0 and 05.
    while (digitos.size() <= dec)
        digitos.prepend(u'0');
    QString inteiro = digitos.left(digitos.size() - dec);
    QString fracao = digitos.mid(digitos.size() - dec);
    if (m.decimais > 4)
        fracao += QString(m.decimais - 4, u'0');
    if (m.minimoInteiros == 0 && inteiro == QLatin1String("0"))
        inteiro.clear();
    while (inteiro.size() < m.minimoInteiros)
        inteiro.prepend(u'0');
    if (m.milhar)
        inteiro = agrupar(inteiro);
    // Tested after rounding, so -0.001 with two decimals prints 0,00 without a sign.
    const bool zero = v == 0;
    QString r = m.prefixo + (negativo && !zero ? QStringLiteral("-") : QString()) + inteiro;
    if (m.decimais > 0)
        r += u',' + fracao;
    return r;
}

} // namespace

QString QuebraLinhas(const QString &texto, int colunas)
{
    // With a width of zero the cutting loop below would never shorten p and never end.
    if (colunas <= 0)
        return texto;
    QString t = texto;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList saida;
    for (const QString &paragrafo : t.split(u'\n')) {
        QString linha;
        for (const QString &palavra : paragrafo.split(u' ')) {
            QString p = palavra;
            // Blanks inside a line are kept, but one at its start vanishes because an empty linha
            // adds no separator.
            const QString candidato = linha.isEmpty() ? p : linha + u' ' + p;
            if (candidato.size() <= colunas) {
                linha = candidato;
                continue;
            }
            if (!linha.isEmpty())
                saida << linha;
            // What is left of a cut word stays open for the words after it: ten letters in four
            // columns give 4, 4 and 2.
            while (p.size() > colunas) {
                saida << p.left(colunas);
                p = p.mid(colunas);
            }
            linha = p;
        }
        // An empty paragraph adds its line too, which keeps the blank lines of the text.
        saida << linha;
    }
    return saida.join(QLatin1String("\r\n"));
}

QString PadSpace(const QString &texto, int tamanho, const QString &separador, QChar caracter)
{
    const QString t = texto.left(tamanho).trimmed();
    const QStringList partes = t.split(separador);
    const int marcas = int(partes.size()) - 1;
    if (marcas <= 0)
        return PadRight(t, tamanho, caracter);
    int semMarcas = 0;
    for (const QString &p : partes)
        semMarcas += int(p.size());
    const int faltam = qMax(0, tamanho - semMarcas);
    // "A|B|C" in 10 has 3 characters without marks, so 7 are missing: cada is 3 and sobra 1. The
    // first mark becomes 3 blanks and the second 4, which fills the 10 exactly.
    const int cada = faltam / marcas, sobra = faltam % marcas;
    QString r = partes.first();
    for (int i = 1; i <= marcas; ++i)
        r += QString(cada + (i > marcas - sobra ? 1 : 0), caracter) + partes.at(i);
    return r;
}

QString PadRight(const QString &texto, int tamanho, QChar caracter)
{
    return texto.size() >= tamanho ? texto.left(tamanho) : texto + QString(tamanho - texto.size(), caracter);
}

QString PadLeft(const QString &texto, int tamanho, QChar caracter)
{
    return texto.size() >= tamanho ? texto.left(tamanho) : QString(tamanho - texto.size(), caracter) + texto;
}

QString PadCenter(const QString &texto, int tamanho, QChar caracter)
{
    if (texto.size() >= tamanho)
        return texto.left(tamanho);
    // An odd blank goes to the right: "abc" in 8 gets two on the left and three on the right.
    const int esquerda = int(tamanho - texto.size()) / 2;
    return PadRight(QString(esquerda, caracter) + texto, tamanho, caracter);
}

QString FormatFloatBr(Currency valor, const QString &mascara)
{
    const qint64 raw = valor.Raw();
    return formatar(raw < 0 ? -raw : raw, raw < 0, mascara);
}

QString FormatFloatBr(double valor, const QString &mascara)
{
    const Mascara m = lerMascara(mascara);
    if (m.decimais <= 4)
        return FormatFloatBr(Currency::FromDouble(valor), mascara);
    // More than four places: the double's own digits.
    const QString s = QString::number(std::fabs(valor), 'f', m.decimais);
    const int ponto = int(s.indexOf(u'.'));
    QString inteiro = s.left(ponto);
    if (m.milhar)
        inteiro = agrupar(inteiro);
    // True when the text is only zeros and the point, as 0.00000, so a tiny negative loses its
    // sign.
    const bool zero = s.count(u'0') + 1 == s.size();
    return m.prefixo + (valor < 0 && !zero ? QStringLiteral("-") : QString()) + inteiro + u',' + s.mid(ponto + 1);
}

QString FloatMask(int decimais)
{
    return decimais <= 0 ? QStringLiteral("0") : QStringLiteral(",0.") + QString(decimais, u'0');
}

QString FormatDateBr(const QDateTime &data)
{
    // Case matters in Qt's format: MM is the month, mm the minutes. An invalid date gives an empty
    // string.
    return data.toString(QStringLiteral("dd/MM/yyyy"));
}

QString FormatDateTimeBr(const QDateTime &data)
{
    return data.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

QString OnlyNumber(const QString &texto)
{
    QString r;
    // The range test admits only ASCII digits; QChar::isDigit would let those of other scripts
    // through.
    for (QChar c : texto)
        if (c >= u'0' && c <= u'9')
            r += c;
    return r;
}

bool EstaVazio(const QString &texto)
{
    return texto.trimmed().isEmpty();
}

bool NaoEstaVazio(const QString &texto)
{
    return !EstaVazio(texto);
}

QString FormatarCNPJ(const QString &cnpj)
{
    return aplicarMascara(OnlyNumber(cnpj), QStringLiteral("##.###.###/####-##"));
}

QString FormatarCPF(const QString &cpf)
{
    return aplicarMascara(OnlyNumber(cpf), QStringLiteral("###.###.###-##"));
}

QString FormatarCNPJouCPF(const QString &documento)
{
    const QString d = OnlyNumber(documento);
    // Other lengths come back as given, punctuation included, while FormatarCNPJ and FormatarCPF
    // fall back to bare digits.
    return d.size() == 14 ? FormatarCNPJ(d) : d.size() == 11 ? FormatarCPF(d) : documento;
}

QString FormatarIE(const QString &ie, const QString &uf)
{
    const QString d = OnlyNumber(ie);
    if (d.isEmpty() || ie.trimmed().toUpper() == QLatin1String("ISENTO"))
        return ie.trimmed();
    struct Formato {
        const char *uf;
        int digitos;
        const char *mascara;
    };
    // digitos must equal the number of # in its mask, or aplicarMascara would return the digits
    // bare. BA has two rows because the length chooses its mask.
    static const Formato formatos[] = {
        {"SP", 12, "###.###.###.###"}, {"MG", 13, "###.###.###/####"}, {"RJ", 8, "##.###.##-#"},
        {"PR", 10, "########-##"},     {"RS", 10, "###/#######"},       {"SC", 9, "###.###.###"},
        {"BA", 8, "######-##"},        {"BA", 9, "#######-##"},         {"GO", 9, "##.###.###-#"},
        {"DF", 13, "##.######.###-##"}, {"ES", 9, "###.###.##-#"},      {"PE", 9, "#######-##"},
        {"CE", 9, "########-#"},       {"MT", 11, "##########-#"},      {"MS", 9, "##.###.###-#"},
    };
    for (const Formato &f : formatos)
        if (uf.compare(QLatin1String(f.uf), Qt::CaseInsensitive) == 0 && d.size() == f.digitos)
            return aplicarMascara(d, QString::fromLatin1(f.mascara));
    return d;
}

QString FormatarCEP(int cep)
{
    // An integer has lost its leading zeros, so it is filled to eight digits first: 1234567
    // becomes 01234567, then 01234-567. Zero or less gives an empty string.
    return cep > 0 ? FormatarCEP(QStringLiteral("%1").arg(cep, 8, 10, QLatin1Char('0'))) : QString();
}

QString FormatarCEP(const QString &cep)
{
    return aplicarMascara(OnlyNumber(cep), QStringLiteral("#####-###"));
}

QString FormatarFone(const QString &fone)
{
    QString d = OnlyNumber(fone);
    // Drops a single leading 0 from a number longer than the longest mask: 012345678901 becomes
    // 12345678901, then (12)34567-8901.
    if (d.size() > 11 && d.startsWith(u'0'))
        d = d.mid(1);
    switch (d.size()) {
    case 8: return aplicarMascara(d, QStringLiteral("####-####"));
    case 9: return aplicarMascara(d, QStringLiteral("#####-####"));
    case 10: return aplicarMascara(d, QStringLiteral("(##)####-####"));
    case 11: return aplicarMascara(d, QStringLiteral("(##)#####-####"));
    default: return fone.trimmed();
    }
}
