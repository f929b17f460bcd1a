/*
 * Adds the NF-e settings to the general ones, normalising the CSC identifier to six digits and
 * copying the extra fields only from a source that has them.
 */
#include "dfe/geralconfnfe.h"

void TGeralConfNFe::SETIDCSC(const QString &value)
{
    if (value == m_idCSC)
        return;
    // Only the first six digits of a longer number count.
    QString digitos = value.trimmed();
    bool inteiro = !digitos.isEmpty();
    int inicio = (digitos.startsWith(QLatin1Char('+')) || digitos.startsWith(QLatin1Char('-'))) ? 1 : 0;
    if (inicio == digitos.size())
        inteiro = false;
    for (int i = inicio; inteiro && i < digitos.size(); ++i)
        if (!(digitos[i] >= QLatin1Char('0') && digitos[i] <= QLatin1Char('9')))
            inteiro = false;
    // Text that is not a whole number, and any negative one, becomes the all-zero identifier
    // instead of raising an error.
    if (!inteiro || digitos.startsWith(QLatin1Char('-'))) {
        m_idCSC = QStringLiteral("000000");
        return;
    }
    digitos = digitos.mid(inicio);
    // Leading zeros go before the cut to six, so they do not use up places: "+0012" gives "000012"
    // and "0001234567" gives "123456".
    while (digitos.size() > 1 && digitos.startsWith(QLatin1Char('0')))
        digitos.remove(0, 1);
    m_idCSC = digitos.rightJustified(6, QLatin1Char('0'), true);
}

void TGeralConfNFe::SETCSC(const QString &value)
{
    if (value != m_csc)
        m_csc = value.trimmed();
}

void TGeralConfNFe::Assign(const TGeralConf &source)
{
    TGeralConf::Assign(source);
    // A source of the base type is allowed: the common settings are copied and the NF-e ones here
    // keep their values.
    const auto *nfe = dynamic_cast<const TGeralConfNFe *>(&source);
    if (!nfe)
        return;
    SETMODELODF(nfe->m_modeloDF);
    VersaoDF = nfe->VersaoDF;
    AtualizarXMLCancelado = nfe->AtualizarXMLCancelado;
    SETIDCSC(nfe->m_idCSC);
    SETCSC(nfe->m_csc);
    VersaoQRCode = nfe->VersaoQRCode;
    CamposFatObrigatorios = nfe->CamposFatObrigatorios;
    ForcarGerarTagRejeicao938 = nfe->ForcarGerarTagRejeicao938;
    ForcarGerarTagRejeicao906 = nfe->ForcarGerarTagRejeicao906;
}
