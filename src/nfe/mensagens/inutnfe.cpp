/*
 * Builds the XML of a number-voiding request and reads such a request back, with its signature and
 * the authority's answer. GERARXML first derives the Id from the model, then writes the fields
 * into Gerador in a fixed order and appends the signature if one is set. LERXML passes a file's
 * text to LERXMLFROMSTRING, which takes the request, the signature and the answer from the same
 * text. Model problems are recorded as alerts in Gerador and do not stop the writing.
 */
#include "nfe/mensagens/inutnfe.h"

#include <QFile>

#include "nfe/comum/auxiliar.h"
#include "nfe/comum/eqzdfeexception.h"
#include "nfe/xml/gerador.h"
#include "nfe/xml/leitor.h"
#include "nfe/mensagens/retinutnfe.h"
#include "nfe/modelo/signature.h"

namespace {
const QString NFE_NAMESPACE = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
}

TinutNFe::TinutNFe()
    : Gerador(new TGerador), Leitor(new TLeitor), RetInutNFe(new TRetInutNFe), signature(new TSignature)
{
    Gerador->Opcoes.QuebraLinha = QStringLiteral(";");
}

// The four objects are created in the constructor and owned here; the header forbids copying
// because two copies would delete the same pointers.
TinutNFe::~TinutNFe()
{
    delete signature;
    delete RetInutNFe;
    delete Leitor;
    delete Gerador;
}

// Joins fixed-width parts, so the Id has 43 characters when the document has 14 digits: 2 for the
// prefix, 2 for cUF, 2 for the year, 14, 2 for the model, 3 for the series and 9 for each number.
// With cUF 35, ano 2024, Modelo 55, Serie 1 and numbers 10 to 20, the document is preceded by
// ID3524 and followed by 55001000000010000000020.
QString TinutNFe::GerarID() const
{
    QString documento = QzSoNumeros(CNPJ);
    // For cUF 51 the field may hold an 11-digit CPF. Three zeros bring it to 14 digits and keep
    // the Id at full length.
    if (cUF == 51 && documento.size() == 11)
        documento.prepend(QStringLiteral("000"));
    // The year's third and fourth digits, whether ano holds 2024 or 24.
    const QString anoTexto = INTTOSTRZERO(ano, 4).mid(2, 2);
    return QStringLiteral("ID") + INTTOSTRZERO(cUF, 2) + anoTexto + documento + INTTOSTRZERO(Modelo, 2)
           + INTTOSTRZERO(Serie, 3) + INTTOSTRZERO(nNFIni, 9) + INTTOSTRZERO(nNFFin, 9);
}

bool TinutNFe::GERARXML()
{
    TGerador &g = *Gerador;
    g.ArquivoFormatoXML.clear();
    IDInutilizacao = GerarID();

    g.WGRUPO(QStringLiteral("inutNFe xmlns=\"") + NFE_NAMESPACE + QStringLiteral("\" versao=\"") + Versao
             + QLatin1Char('"'));
    g.WGRUPO(QStringLiteral("infInut Id=\"") + IDInutilizacao + QLatin1Char('"'));
    // A document with too few digits shows up here as an Id shorter than 43. The alert makes the
    // method return false, but the text is still written.
    if (IDInutilizacao.size() < 43)
        g.WALERTA(QStringLiteral("DP04"), QStringLiteral("ID"), QString(), QStringLiteral("ID de inutilização inválido"));

    g.WCAMPO(TCSTR, QStringLiteral("DP05"), QStringLiteral("tpAmb"), 1, 1, 1, TPAMBTOSTR(tpAmb),
             QStringLiteral("Identificação do Ambiente"));
    g.WCAMPO(TCSTR, QStringLiteral("DP06"), QStringLiteral("xServ"), 10, 10, 1, QStringLiteral("INUTILIZAR"),
             QStringLiteral("Descrição do serviço"));
    g.WCAMPO(TCINT, QStringLiteral("DP07"), QStringLiteral("cUF"), 2, 2, 1, cUF,
             QStringLiteral("Código do UF (Unidade da Federação)"));
    if (!VALIDARCODIGOUF(cUF))
        g.WALERTA(QStringLiteral("DP07"), QStringLiteral("cUF"), QStringLiteral("Código do UF (Unidade da Federação)"),
                  QStringLiteral("Conteúdo inválido"));
    // This changes the model itself: 2024 becomes 24. A second call finds 24, leaves it alone and
    // builds the same Id, because GerarID takes the last two of four digits.
    if (ano > 2000)
        ano -= 2000;
    g.WCAMPO(TCINT, QStringLiteral("DP08"), QStringLiteral("ano"), 2, 2, 1, ano, QStringLiteral("Ano"));
    // The same split as in GerarID and LERXMLFROMSTRING: cUF 51 may carry a CPF or a CNPJ, the
    // others a CNPJ.
    if (cUF == 51)
        g.WCAMPOCNPJCPF(QStringLiteral("DP09"), QStringLiteral("DP09"), CNPJ);
    else
        g.WCAMPOCNPJ(QStringLiteral("DP09"), CNPJ, 1058, true);
    g.WCAMPO(TCINT, QStringLiteral("DP10"), QStringLiteral("mod"), 2, 2, 1, Modelo, QStringLiteral("Modelo"));
    g.WCAMPO(TCINT, QStringLiteral("DP11"), QStringLiteral("serie"), 1, 3, 1, Serie,
             QStringLiteral("Série do Documento Fiscal"));
    g.WCAMPO(TCINT, QStringLiteral("DP12"), QStringLiteral("nNFIni"), 1, 9, 1, nNFIni, QStringLiteral("Numero inicial"));
    g.WCAMPO(TCINT, QStringLiteral("DP13"), QStringLiteral("nNFFin"), 1, 9, 1, nNFFin, QStringLiteral("Numero final"));
    // Equal numbers are accepted, so 15 to 15 voids a single number.
    if (nNFFin < nNFIni)
        g.WALERTA(QStringLiteral("DP13"), QStringLiteral("nNFFin"), QStringLiteral("Numero final"),
                  QStringLiteral("O numero final não pode ser menor que o inicial"));
    g.WCAMPO(TCSTR, QStringLiteral("CP14"), QStringLiteral("xJust"), 15, 255, 1, xJust, QStringLiteral("Justificativa"));
    g.WGRUPO(QStringLiteral("/infInut"));

    // A non-empty URI marks the signature as filled in. Its block goes after the end of infInut
    // and before the end of inutNFe. The signature writes into its own Gerador, so the indentation
    // option is copied first and the finished text is then inserted here.
    if (!signature->URI.isEmpty()) {
        signature->Gerador->Opcoes.IdentarXML = g.Opcoes.IdentarXML;
        signature->GERARXML();
        g.WTEXTO(signature->Gerador->ArquivoFormatoXML);
    }
    g.WGRUPO(QStringLiteral("/inutNFe"));
    return g.ListaDeAlertas.isEmpty();
}

bool TinutNFe::LERXML(const QString &CaminhoArquivo)
{
    QFile f(CaminhoArquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw EQzDFeException(QStringLiteral("Não foi possível abrir o arquivo \"") + CaminhoArquivo
                              + QStringLiteral("\": ") + f.errorString());
    return LERXMLFROMSTRING(QString::fromUtf8(f.readAll()));
}

// Request and signature are each read if present, while the return value comes from the answer
// alone. A false result therefore does not mean that the request fields were left unread.
bool TinutNFe::LERXMLFROMSTRING(const QString &AXML)
{
    TLeitor &L = *Leitor;
    L.Arquivo = AXML;

    if (!L.REXTRAI(1, QStringLiteral("infInut")).isEmpty()) {
        XML = AXML;
        IDInutilizacao = L.RATRIBUTO(QStringLiteral("Id")).toString();
        bool okAmb = false;
        tpAmb = STRTOTPAMB(okAmb, L.RCAMPO(TCSTR, QStringLiteral("tpAmb")).toString());
        cUF = L.RCAMPO(TCINT, QStringLiteral("cUF")).toInt();
        ano = L.RCAMPO(TCINT, QStringLiteral("ano")).toInt();
        // cUF must already have been read, since it decides whether a CPF is accepted in place of
        // the CNPJ.
        CNPJ = cUF == 51 ? L.RCAMPOCNPJCPF() : L.RCAMPO(TCSTR, QStringLiteral("CNPJ")).toString();
        Modelo = L.RCAMPO(TCINT, QStringLiteral("mod")).toInt();
        Serie = L.RCAMPO(TCINT, QStringLiteral("serie")).toInt();
        nNFIni = L.RCAMPO(TCINT, QStringLiteral("nNFIni")).toInt();
        nNFFin = L.RCAMPO(TCINT, QStringLiteral("nNFFin")).toInt();
        xJust = L.RCAMPO(TCSTR, QStringLiteral("xJust")).toString();
    }

    if (!L.REXTRAI(1, QStringLiteral("Signature")).isEmpty()) {
        signature->URI = L.RATRIBUTO(QStringLiteral("URI"), QStringLiteral("Reference")).toString();
        signature->DigestValue = L.RCAMPO(TCSTR, QStringLiteral("DigestValue")).toString();
        signature->SignatureValue = L.RCAMPO(TCSTR, QStringLiteral("SignatureValue")).toString();
        signature->X509Certificate = L.RCAMPO(TCSTR, QStringLiteral("X509Certificate")).toString();
    }

    // The answer is read by a temporary object with its own Leitor, then copied field by field.
    // RetInutNFe thus keeps its own reader, and its values are replaced even when the read fails.
    TRetInutNFe ret;
    ret.Leitor->Arquivo = AXML;
    const bool ok = ret.LERXML();

    // A text that holds the answer without the request leaves the Id empty on a new object, so Id
    // and environment are taken from the answer.
    if (IDInutilizacao.isEmpty()) {
        IDInutilizacao = ret.Id;
        tpAmb = ret.tpAmb;
    }

    TRetInutNFe &r = *RetInutNFe;
    r.versao = ret.versao;
    r.Id = ret.Id;
    r.tpAmb = ret.tpAmb;
    r.verAplic = ret.verAplic;
    r.cStat = ret.cStat;
    r.xMotivo = ret.xMotivo;
    r.xJust = ret.xJust;
    r.cUF = ret.cUF;
    r.ano = ret.ano;
    r.CNPJ = ret.CNPJ;
    r.Modelo = ret.Modelo;
    r.Serie = ret.Serie;
    r.nNFIni = ret.nNFIni;
    r.nNFFin = ret.nNFFin;
    r.dhRecbto = ret.dhRecbto;
    r.nProt = ret.nProt;
    return ok;
}
