/*
 * Prints notes, fiscal events and number voidings, or saves them as PDF, by handing a layout
 * factory and itself, as the source of settings, to the static entry points of the report classes.
 * Each of the three comes in three forms: a print, a PDF file named by DEFINIRNOMEARQUIVO, and a
 * PDF in the caller's stream. When no note is given, notas and eventos work out from the component
 * what is to be printed. The file forms leave the saved paths in ArquivoPDF, where
 * NotaFiscal::ENVIAREMAIL picks up its attachment.
 */
#include "danfe/qznfedanferl.h"

#include "danfe/frldanfeeventorl.h"
#include "danfe/frldanferlpaisagem.h"
#include "danfe/frldanferlretrato.h"
#include "danfe/frldanferlsimplificado.h"
#include "danfe/frmnfedainutrl.h"
#include "dfe/componente/notafiscal.h"
#include "dfe/componente/notasfiscais.h"
#include "dfe/componente/qznfe.h"
#include "nfe/comum/eqzdfeexception.h"
#include "nfe/mensagens/eventonfe.h"
#include "nfe/mensagens/infeventocollectionitem.h"
#include "nfe/mensagens/inutnfe.h"
#include "nfe/modelo/nfe.h"
#include "platform/qzutil.h"

#include <QBuffer>
#include <QFileDevice>
#include <QFileInfo>

namespace {

// Returns a factory rather than a report, so the report class decides when to create one. Any type
// without a layout of its own here falls back to portrait.
TfrlDANFeRL::TFabrica layout(TqzTipoImpressao ATipo)
{
    switch (ATipo) {
    case tiPaisagem: return [] { return std::make_unique<TfrlDANFeRLPaisagem>(); };
    case tiSimplificado: return [] { return std::make_unique<TfrlDANFeRLSimplificado>(); };
    default: return [] { return std::make_unique<TfrlDANFeRLRetrato>(); };
    }
}

// Events and voidings have a single portrait layout each, whatever TipoDANFE says.
const TfrlDANFeEventoRL::TFabrica kEvento = [] { return std::make_unique<TfrlDANFeEventoRLRetrato>(); };
const TfrmNFeDAInutRL::TFabrica kInutilizacao = [] { return std::make_unique<TfrmNFeDAInutRLRetrato>(); };

// Empties a stream before a document is written into it.
void esvaziar(QIODevice &AStream)
{
    // A shorter document written over a longer one would leave the old tail behind, so files and
    // memory buffers are cut to zero length. Other devices are only rewound, and sequential ones,
    // which cannot seek, are left alone.
    if (auto *arquivo = qobject_cast<QFileDevice *>(&AStream))
        arquivo->resize(0);
    else if (auto *buffer = qobject_cast<QBuffer *>(&AStream))
        buffer->buffer().clear();
    if (!AStream.isSequential())
        AStream.seek(0);
}

} // namespace

TQzNFeDANFeRL::TQzNFeDANFeRL() = default;
TQzNFeDANFeRL::~TQzNFeDANFeRL() = default;

void TQzNFeDANFeRL::SETTIPODANFE(TqzTipoImpressao AValue)
{
    // The base class stores the type first. Together with SETEXIBEEAN this keeps the barcode off
    // in portrait from both sides; leaving portrait does not turn it on again, so set the type
    // before asking for the barcode.
    TQzNFeDANFEClass::SETTIPODANFE(AValue);
    if (AValue == tiRetrato)
        m_exibeEAN = false;
}

void TQzNFeDANFeRL::SETEXIBEEAN(bool AValue)
{
    m_exibeEAN = AValue && TipoDANFE() != tiRetrato;
}

QString TQzNFeDANFeRL::DEFINIRNOMEARQUIVO(const QString &ANomePadrao)
{
    QString nome = NomeDocumento().trimmed().isEmpty() ? ANomePadrao : NomeDocumento().trimmed();
    // The PDF folder is put in front only when the name holds no slash, and the extension is added
    // only when there is none: "nota" becomes "nota.pdf" inside PathPDF().
    if (!nome.contains(u'/'))
        nome = PathPDF() + nome;
    if (QFileInfo(nome).suffix().isEmpty())
        nome += QStringLiteral(".pdf");
    return nome;
}

QList<TNFe *> TQzNFeDANFeRL::notas(TNFe *ANFe) const
{
    // A given note needs no component. Otherwise the list points at the notes loaded in the
    // component, which keeps owning them; with none loaded it is empty.
    if (ANFe)
        return {ANFe};
    if (!QzNFe())
        throw EQzException(QStringLiteral("Componente QzNFe não atribuído"));
    QList<TNFe *> r;
    for (int i = 0; i < QzNFe()->NotasFiscais().Count(); ++i)
        r << &QzNFe()->NotasFiscais().GETITEM(i).NFe();
    return r;
}

void TQzNFeDANFeRL::IMPRIMIRDANFE(TNFe *ANFe)
{
    // All the notes go to the report in one call, whereas the PDF forms below save them one by
    // one.
    TfrlDANFeRL::IMPRIMIR(layout(TipoDANFE()), *this, notas(ANFe));
}

void TQzNFeDANFeRL::IMPRIMIRDANFEPDF(TNFe *ANFe)
{
    // The list of paths starts empty and grows after each successful save, so a failure halfway
    // leaves just the files already written, parted by CR LF.
    setArquivoPDF(QString());
    QStringList nomes;
    for (TNFe *nfe : notas(ANFe)) {
        const QString arquivo = DEFINIRNOMEARQUIVO(OnlyNumber(nfe->infNFe->ID) + QStringLiteral("-nfe.pdf"));
        TfrlDANFeRL::SALVARPDF(layout(TipoDANFE()), *this, *nfe, arquivo);
        nomes << arquivo;
        setArquivoPDF(nomes.join(QStringLiteral("\r\n")));
    }
}

void TQzNFeDANFeRL::IMPRIMIRDANFEPDF(QIODevice &AStream, TNFe *ANFe)
{
    if (!AStream.isWritable())
        throw EQzDFeException(QStringLiteral("AStream precisa estar definido"));
    for (TNFe *nfe : notas(ANFe)) {
        // Emptied before each note, so that two PDFs never run together in a file or buffer; with
        // several notes loaded, the last one remains.
        esvaziar(AStream);
        TfrlDANFeRL::SALVARPDF(layout(TipoDANFE()), *this, *nfe, AStream);
    }
}

QList<QPair<TInfEventoCollectionItem *, TNFe *>> TQzNFeDANFeRL::eventos(TNFe *ANFe) const
{
    QList<QPair<TInfEventoCollectionItem *, TNFe *>> r;
    if (!QzNFe())
        throw EQzException(QStringLiteral("Componente QzNFe não atribuído"));
    TEventoNFe &lote = QzNFe()->EventoNFe();
    TNotasFiscais &carregadas = QzNFe()->NotasFiscais();
    for (int i = 0; i < lote.Evento.Count(); ++i) {
        TInfEventoCollectionItem *ev = lote.Evento.GETITEM(i);
        // A note given by the caller is paired with every event, without comparing keys. An event
        // whose key matches no loaded note keeps a null note and still stays in the list.
        TNFe *nota = ANFe;
        // Without a note given, each event goes with the loaded note of its key.
        if (!ANFe && carregadas.Count() > 0) {
            const QString chave = OnlyNumber(ev->InfEvento.chNFe);
            for (int k = 0; k < carregadas.Count() && !nota; ++k)
                if (OnlyNumber(carregadas.GETITEM(k).NFe().infNFe->ID) == chave)
                    nota = &carregadas.GETITEM(k).NFe();
        }
        r.append({ev, nota});
    }
    return r;
}

void TQzNFeDANFeRL::IMPRIMIREVENTO(TNFe *ANFe)
{
    for (const auto &[evento, nota] : eventos(ANFe))
        TfrlDANFeEventoRL::IMPRIMIR(kEvento, *this, *evento, nota);
}

void TQzNFeDANFeRL::IMPRIMIREVENTOPDF(TNFe *ANFe)
{
    setArquivoPDF(QString());
    QStringList nomes;
    for (const auto &[evento, nota] : eventos(ANFe)) {
        const QString arquivo = DEFINIRNOMEARQUIVO(OnlyNumber(evento->InfEvento.Id) + QStringLiteral("-procEventoNFe.pdf"));
        TfrlDANFeEventoRL::SALVARPDF(kEvento, *this, *evento, arquivo, nota);
        nomes << arquivo;
        setArquivoPDF(nomes.join(QStringLiteral("\r\n")));
    }
}

void TQzNFeDANFeRL::IMPRIMIREVENTOPDF(QIODevice &AStream, TNFe *ANFe)
{
    const auto lista = eventos(ANFe);
    // An empty batch leaves the stream untouched.
    if (lista.isEmpty())
        return;
    // In this branch exactly one event is written. If the given note has no event in the batch,
    // the first event is saved without any note.
    if (ANFe || QzNFe()->NotasFiscais().Count() == 0) {
        // The note's own event, else the first one without a note.
        const QString chave = ANFe ? OnlyNumber(ANFe->infNFe->ID) : QString();
        for (const auto &[evento, nota] : lista)
            if (ANFe && OnlyNumber(evento->InfEvento.chNFe) == chave) {
                TfrlDANFeEventoRL::SALVARPDF(kEvento, *this, *evento, AStream, ANFe);
                return;
            }
        TfrlDANFeEventoRL::SALVARPDF(kEvento, *this, *lista.first().first, AStream, nullptr);
        return;
    }
    for (const auto &[evento, nota] : lista)
        TfrlDANFeEventoRL::SALVARPDF(kEvento, *this, *evento, AStream, nota);
}

void TQzNFeDANFeRL::IMPRIMIRINUTILIZACAO(TNFe *ANFe)
{
    if (!QzNFe())
        throw EQzException(QStringLiteral("Componente QzNFe não atribuído"));
    TfrmNFeDAInutRL::IMPRIMIR(kInutilizacao, *this, QzNFe()->InutNFe(), ANFe);
}

void TQzNFeDANFeRL::IMPRIMIRINUTILIZACAOPDF(TNFe *ANFe)
{
    if (!QzNFe())
        throw EQzException(QStringLiteral("Componente QzNFe não atribuído"));
    TinutNFe &inut = QzNFe()->InutNFe();
    // The path is stored first and then read back as the target of the save, so both always agree.
    setArquivoPDF(DEFINIRNOMEARQUIVO(OnlyNumber(inut.IDInutilizacao) + QStringLiteral("-procInutNFe.pdf")));
    TfrmNFeDAInutRL::SALVARPDF(kInutilizacao, *this, inut, ArquivoPDF(), ANFe);
}

void TQzNFeDANFeRL::IMPRIMIRINUTILIZACAOPDF(QIODevice &AStream, TNFe *ANFe)
{
    if (!QzNFe())
        throw EQzException(QStringLiteral("Componente QzNFe não atribuído"));
    TfrmNFeDAInutRL::SALVARPDF(kInutilizacao, *this, QzNFe()->InutNFe(), AStream, ANFe);
}
