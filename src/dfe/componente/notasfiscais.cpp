/*
 * Keeps the documents of one fiscal component in load order and runs each step over the whole
 * list. Loading cuts a text into single documents, and each one is added to the list first and
 * read afterwards. Generating, signing and validating are handed to the documents one by one,
 * while printing goes to the linked DANFE. The two checks that return a bool clear Erros and then
 * gather the documents' error texts in it. Settings come from the owning component, which must
 * outlive the list.
 */
#include "dfe/componente/notasfiscais.h"

#include "dfe/componente/notafiscal.h"
#include "dfe/componente/qzdanfelink.h"
#include "dfe/componente/qznfe.h"
#include "nfe/comum/eqzdfeexception.h"
#include "nfe/xml/nfer.h"

#include <QFile>

TNotasFiscais::TNotasFiscais(TQzNFe *AOwner) : m_qzNFe(AOwner)
{
    // Configuracoes and the printing methods use m_qzNFe without testing it, so a null owner is
    // refused here.
    if (!AOwner)
        throw EQzNFeException(QStringLiteral("AOwner deve ser do tipo TQzNFe"));
}

TNotasFiscais::~TNotasFiscais() = default;

TConfiguracoesNFe &TNotasFiscais::Configuracoes() { return m_qzNFe->Configuracoes(); }

NotaFiscal &TNotasFiscais::ADD()
{
    // The documents live behind unique_ptr, so a reference handed out earlier stays valid when the
    // vector grows, until that document is removed.
    m_itens.push_back(std::make_unique<NotaFiscal>(this));
    return *m_itens.back();
}

NotaFiscal &TNotasFiscais::GETITEM(int Index)
{
    if (Index < 0 || Index >= Count())
        throw EQzNFeException(QStringLiteral("Índice da lista fora dos limites (%1)").arg(Index));
    return *m_itens[size_t(Index)];
}

void TNotasFiscais::GERARNFE()
{
    for (auto &n : m_itens)
        n->GERARXML();
}

void TNotasFiscais::ASSINAR()
{
    for (auto &n : m_itens)
        n->ASSINAR();
}

void TNotasFiscais::VALIDAR()
{
    for (auto &n : m_itens)
        n->VALIDAR();
}

bool TNotasFiscais::VERIFICARASSINATURA(QString &Erros)
{
    Erros.clear();
    if (m_itens.empty()) {
        Erros = QStringLiteral("Nenhuma ") + MODELODFTOPREFIXO(Configuracoes().Geral().ModeloDF())
            + QStringLiteral(" carregada");
        return false;
    }
    bool ok = true;
    // Goes on after a failure, so Erros carries the reason of each failing document.
    for (auto &n : m_itens) {
        if (!n->VERIFICARASSINATURA()) {
            ok = false;
            Erros += n->ErroValidacao + QStringLiteral("\r\n");
        }
    }
    return ok;
}

bool TNotasFiscais::VALIDARREGRASDENEGOCIOS(QString &Erros)
{
    Erros.clear();
    bool ok = true;
    for (auto &n : m_itens) {
        if (!n->VALIDARREGRASDENEGOCIOS()) {
            ok = false;
            if (!Erros.contains(n->ErroRegrasdeNegocios))
                Erros += n->ErroRegrasdeNegocios + QStringLiteral("\r\n");
        }
    }
    return ok;
}

bool TNotasFiscais::LOADFROMSTRING(const QString &AXMLString, bool AGerarNFe)
{
    // All or nothing: a document that cannot be read takes the ones read before it out again.
    const size_t antes = m_itens.size();
    try {
        carregarTexto(AXMLString, AGerarNFe);
    } catch (...) {
        // Loading only appends, so cutting back to the old size destroys just the new documents,
        // including the one whose reading failed.
        m_itens.resize(antes);
        throw;
    }
    return Count() > 0;
}

void TNotasFiscais::carregarTexto(const QString &AXMLString, bool AGerarNFe)
{
    QString texto = AXMLString;
    const QString fimNFe = QStringLiteral("</NFe>");
    while (texto.contains(fimNFe)) {
        // The wrapper's closing tag is looked for before that of NFe, so a protocol placed after
        // the note stays in its document.
        int p = texto.indexOf(QLatin1String("</nfeProc>"));
        if (p < 0)
            p = texto.indexOf(QLatin1String("</procNFe>"));
        QString documento;
        if (p >= 0) {
            // Both wrapper closing tags are 10 characters long, so one offset serves the two.
            documento = texto.left(p + 10);
            texto = texto.mid(p + 10).trimmed();
        } else {
            p = texto.indexOf(fimNFe);
            documento = texto.left(p + fimNFe.size());
            texto = texto.mid(p + fimNFe.size()).trimmed();
        }
        NotaFiscal &n = ADD();
        n.LERXML(documento);
        if (AGerarNFe)
            n.GERARXML();
    }
}

bool TNotasFiscais::LOADFROMFILE(const QString &CaminhoArquivo, bool AGerarNFe)
{
    QFile f(CaminhoArquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw EQzNFeException(QStringLiteral("Arquivo não encontrado ou sem permissão de leitura: ") + CaminhoArquivo);
    QString texto = TNFeR::LERUTF8(f.readAll());
    if (!texto.trimmed().startsWith(QLatin1String("<?xml")))
        texto.prepend(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // Documents loaded earlier keep their own NomeArq: with 2 in the list and 3 read, indexes 2 to
    // 4 get this path.
    const int antes = Count();
    const bool ok = LOADFROMSTRING(texto, AGerarNFe);
    if (ok)
        for (int i = antes; i < Count(); ++i)
            m_itens[size_t(i)]->NomeArq = CaminhoArquivo;
    return ok;
}

void TNotasFiscais::IMPRIMIR()
{
    if (!m_qzNFe->DANFE())
        throw EQzNFeException(QStringLiteral("Componente DANFE não associado."));
    m_qzNFe->DANFE()->IMPRIMIRDANFE(nullptr);
}

void TNotasFiscais::IMPRIMIRPDF()
{
    if (!m_qzNFe->DANFE())
        throw EQzNFeException(QStringLiteral("Componente DANFE não associado."));
    m_qzNFe->DANFE()->IMPRIMIRDANFEPDF(nullptr);
}
