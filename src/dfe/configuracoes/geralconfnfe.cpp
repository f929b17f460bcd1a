/*
 * Brings the CSC number to a fixed six-digit form and copies, saves and loads the NF-e options on
 * top of the general ones. Each override runs the base version first and then treats its own
 * fields, and saving and loading leave these alone when SessaoIni is empty. Enumerations are
 * stored as ordinals and checked against an upper bound when read.
 */
#include "dfe/configuracoes/geralconfnfe.h"

#include "dfe/configuracoes/configini.h"
#include "dfe/configuracoes/configuracoes.h"

void TGeralConfNFe::SETIDCSC(const QString &value)
{
    if (value == m_idCSC)
        return;
    // Only the first six digits of a longer number count.
    QString digitos = value.trimmed();
    bool inteiro = !digitos.isEmpty();
    int inicio = (digitos.startsWith(QLatin1Char('+')) || digitos.startsWith(QLatin1Char('-'))) ? 1 : 0;
    // A lone sign has no digits, and the loop below would not run to reject it.
    if (inicio == digitos.size())
        inteiro = false;
    for (int i = inicio; inteiro && i < digitos.size(); ++i)
        if (!(digitos[i] >= QLatin1Char('0') && digitos[i] <= QLatin1Char('9')))
            inteiro = false;
    // Blank, non-numeric and negative texts are replaced rather than refused: "12a" and "-5" both
    // give "000000".
    if (!inteiro || digitos.startsWith(QLatin1Char('-'))) {
        m_idCSC = QStringLiteral("000000");
        return;
    }
    digitos = digitos.mid(inicio);
    // Leading zeros go before the cut so that they do not use up the six places: "0012345678"
    // gives "123456", not "001234". The last digit always stays.
    while (digitos.size() > 1 && digitos.startsWith(QLatin1Char('0')))
        digitos.remove(0, 1);
    // The final argument cuts longer texts from the right, while shorter ones are padded: "+0012"
    // has become "12" by now and ends as "000012".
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
    // The source may be a plain TGeralConf, and then only the base fields are copied.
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

void TGeralConfNFe::GravarIni(QSettings &AIni)
{
    TGeralConf::GravarIni(AIni);
    const QString s = m_configuracoes->SessaoIni;
    if (s.isEmpty())
        return;
    // The CSC is a secret and is not written.
    IniGravar(AIni, s, QStringLiteral("IdCSC"), m_idCSC);
    IniGravar(AIni, s, QStringLiteral("ModeloDF"), int(m_modeloDF));
    IniGravar(AIni, s, QStringLiteral("VersaoDF"), int(VersaoDF));
    IniGravar(AIni, s, QStringLiteral("AtualizarXMLCancelado"), AtualizarXMLCancelado);
    IniGravar(AIni, s, QStringLiteral("VersaoQRCode"), int(VersaoQRCode));
    IniGravar(AIni, s, QStringLiteral("CamposFatObrigatorios"), CamposFatObrigatorios);
    // This key is not named after its field; LerIni reads the same name, so the two must change
    // together.
    IniGravar(AIni, s, QStringLiteral("TagNT2018005"), int(ForcarGerarTagRejeicao938));
    IniGravar(AIni, s, QStringLiteral("ForcarGerarTagRejeicao906"), int(ForcarGerarTagRejeicao906));
}

void TGeralConfNFe::LerIni(QSettings &AIni)
{
    TGeralConf::LerIni(AIni);
    const QString s = m_configuracoes->SessaoIni;
    if (s.isEmpty())
        return;
    // Without the key the current value comes back and the setter's equality test stops it, so an
    // unset number stays empty instead of turning into zeros.
    SETIDCSC(IniLerTexto(AIni, s, QStringLiteral("IdCSC"), m_idCSC));
    // A CSC found in the file is taken, although GravarIni writes none; otherwise the current one
    // stays.
    SETCSC(IniLerTexto(AIni, s, QStringLiteral("CSC"), m_csc));
    SETMODELODF(TqzModeloDF(IniLerOrdinal(AIni, s, QStringLiteral("ModeloDF"), int(m_modeloDF), int(moNFCe))));
    VersaoDF = TqzVersaoDF(IniLerOrdinal(AIni, s, QStringLiteral("VersaoDF"), int(VersaoDF), int(ve400)));
    AtualizarXMLCancelado = IniLerBool(AIni, s, QStringLiteral("AtualizarXMLCancelado"), AtualizarXMLCancelado);
    VersaoQRCode = TqzVersaoQrCode(IniLerOrdinal(AIni, s, QStringLiteral("VersaoQRCode"), int(VersaoQRCode), int(veqr200)));
    CamposFatObrigatorios = IniLerBool(AIni, s, QStringLiteral("CamposFatObrigatorios"), CamposFatObrigatorios);
    ForcarGerarTagRejeicao938 = TForcarGeracaoTag(
        IniLerOrdinal(AIni, s, QStringLiteral("TagNT2018005"), int(ForcarGerarTagRejeicao938), int(fgtSempre)));
    ForcarGerarTagRejeicao906 = TForcarGeracaoTag(
        IniLerOrdinal(AIni, s, QStringLiteral("ForcarGerarTagRejeicao906"), int(ForcarGerarTagRejeicao906), int(fgtSempre)));
}
