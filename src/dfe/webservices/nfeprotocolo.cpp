/*
 * Joins an authorization protocol to the document it belongs to. DocumentoDaChave finds the
 * document, and AplicarProtocolo checks the digest, copies the protocol's fields, wraps the signed
 * XML and the protocol into one processed XML and saves it.
 */
#include "dfe/webservices/nfeprotocolo.h"

#include "dfe/componente/notafiscal.h"
#include "dfe/componente/notasfiscais.h"
#include "dfe/componente/qznfe.h"
#include "dfe/configuracoes/configuracoesnfe.h"
#include "dfe/webservices/dfewebservice.h"
#include "nfe/modelo/nfe.h"
#include "nfe/modelo/procnfe.h"
#include "nfe/xml/gerador.h"

#include <QFile>
#include <QRegularExpression>

namespace {

QString semDeclaracao(const QString &xml)
{
    static const QRegularExpression decl(QStringLiteral("^\\s*<\\?xml[^>]*\\?>"));
    return QString(xml).remove(decl);
}

QString digitos(const QString &s)
{
    QString r;
    for (const QChar c : s)
        if (c.isDigit())
            r += c;
    return r;
}

} // namespace

NotaFiscal *DocumentoDaChave(TQzNFe &AOwner, const QString &AChave)
{
    // Both sides are compared as bare digits, so a prefix before the key does not matter.
    const QString chave = digitos(AChave);
    TNotasFiscais &notas = AOwner.NotasFiscais();
    for (int i = 0; i < notas.Count(); ++i)
        if (notas[i].NumID() == chave)
            return &notas[i];
    return nullptr;
}

void VerificarDigestValue(TQzNFe &AOwner, NotaFiscal &ANota, const QString &ADigVal)
{
    // A protocol without a digest passes, as there is nothing to compare.
    if (AOwner.Configuracoes().Geral().ValidarDigest && !ADigVal.isEmpty()
        && ANota.NFe().Signature->DigestValue != ADigVal)
        AOwner.GERAREXCEPTION(QStringLiteral("DigestValue do documento ") + ANota.NumID()
                              + QStringLiteral(" não confere."));
}

void AplicarProtocolo(TQzNFe &AOwner, TDFeWebService &AServico, NotaFiscal &ANota, const TProtocoloNFe &AProt,
                      const QString &AVersao, bool AGerarProc)
{
    // Checked before the first assignment, so a mismatch leaves the document's protocol unchanged.
    VerificarDigestValue(AOwner, ANota, AProt.digVal);
    TProcNFe &p = *ANota.NFe().procNFe;
    p.tpAmb = AProt.tpAmb;
    p.verAplic = AProt.verAplic;
    p.chNFe = AProt.chNFe;
    p.dhRecbto = AProt.dhRecbto;
    p.nProt = AProt.nProt;
    p.digVal = AProt.digVal;
    p.cStat = AProt.cStat;
    p.xMotivo = AProt.xMotivo;
    p.cMsg = AProt.cMsg;
    p.xMsg = AProt.xMsg;
    if (!AGerarProc)
        return;

    TProcNFe proc;
    proc.XML_NFe = semDeclaracao(ANota.XMLAssinado());
    proc.XML_Prot = AProt.XML;
    proc.Versao = AVersao;
    AServico.AjustarOpcoes(proc.Gerador->Opcoes);
    proc.GERARXML();
    ANota.SETXMLORIGINAL(proc.Gerador->ArquivoFormatoXML);

    TArquivosConfNFe &arq = AOwner.Configuracoes().Arquivos();
    // Skips only the saving: XMLOriginal already holds the processed XML.
    if (!arq.Salvar || (arq.SalvarApenasNFeProcessadas && !TQzNFe::CSTATPROCESSADO(AProt.cStat)))
        return;
    QString nome;
    // An existing file is updated where it lies. If that is not the calculated path, or there was
    // no file and nome is empty, GRAVARXML is called as well.
    if (!ANota.NomeArq.isEmpty() && QFile::exists(ANota.NomeArq)) {
        AOwner.GRAVAR(ANota.NomeArq, ANota.XMLOriginal());
        nome = ANota.NomeArq;
    }
    if (nome != ANota.CALCULARNOMEARQUIVOCOMPLETO())
        ANota.GRAVARXML();
}
