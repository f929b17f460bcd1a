/*
 * Composes the consumer receipt (NFC-e) as lines of printer-tagged text and sends them to a POS
 * printer. MONTARENVIARDANFE drives the run: it picks the note, activates the printer, calls the
 * section methods in paper order and then hands over to enviar. Some sections append straight to
 * the printer's Buffer, while others return text so that it can go either below or beside the QR
 * code. The sections share m_nfe and m_posPrinter and use both without checking them, so they rely
 * on MONTARENVIARDANFE having set and verified them first. A failure on the way clears the Buffer.
 */
#include "danfe/qznfedanfeescpos.h"

#include "dfe/componente/notafiscal.h"
#include "dfe/componente/notasfiscais.h"
#include "dfe/componente/qznfe.h"
#include "nfe/comum/auxiliar.h"
#include "nfe/comum/dfeutil.h"
#include "nfe/comum/eqzdfeexception.h"
#include "nfe/modelo/nfe.h"
#include "platform/posprinter/qzposprinter.h"
#include "platform/qzutil.h"

#include <QFile>

namespace {

// Two characters long, which the item layout relies on when it skips a break with quebra + 2.
const QString CRLF = QStringLiteral("\r\n");

// The sign comes from the mask and not from the value: callers pass a positive discount with
// "-,0.00" and a positive surcharge with "+,0.00".
QString money(Currency v, const QString &mascara = QStringLiteral(",0.00"))
{
    return FormatFloatBr(v, mascara);
}

QString dataHora(TDateTime v)
{
    return FormatDateTimeBr(DateTimeToQDateTime(v));
}

// Works on its own copy of the text, so the note's field stays unchanged. "a;b" becomes two
// printed lines.
QString pontoEVirgulaEmLinhas(QString t)
{
    return t.replace(u';', CRLF);
}

} // namespace

TQzNFeDANFeESCPOS::TQzNFeDANFeESCPOS() = default;

// Withdraws the callback registered with the printer. It captures this, so a printer that outlives
// the report would otherwise call into a destroyed object.
TQzNFeDANFeESCPOS::~TQzNFeDANFeESCPOS()
{
    SetPosPrinter(nullptr);
}

// The printer is referenced and not owned: it is never deleted here, and a callback resets the
// pointer when the printer goes away first.
void TQzNFeDANFeESCPOS::SetPosPrinter(TQzPosPrinter *APosPrinter)
{
    if (APosPrinter == m_posPrinter)
        return;
    // The previous printer must forget this object before the pointer changes; otherwise its later
    // destruction would null the pointer to the new printer.
    if (m_posPrinter)
        m_posPrinter->RemoverAoDestruir(this);
    m_posPrinter = APosPrinter;
    if (m_posPrinter)
        m_posPrinter->AoDestruir(this, [this] { m_posPrinter = nullptr; });
}

// Works without any note loaded. It activates the printer only if it is idle and leaves it active
// afterwards.
void TQzNFeDANFeESCPOS::ABRIRGAVETA(int Gaveta)
{
    if (!m_posPrinter)
        throw EQzException(QStringLiteral("Componente PosPrinter não associado"));
    if (!m_posPrinter->Ativo())
        m_posPrinter->Ativar();
    m_posPrinter->AbrirGaveta(Gaveta);
}

// Returns a reference to the printer's own list, so appending here is what queues a line for
// printing. Needs a printer to be set.
QStringList &TQzNFeDANFeESCPOS::buffer()
{
    return m_posPrinter->Buffer;
}

// Empty when condensed type is not supported, so callers can always prepend it. It must agree with
// COLUNASCONDENSADO, which gives the width of the same font.
QString TQzNFeDANFeESCPOS::TAGLIGACONDENSADO() const
{
    return SuportaCondensado ? QStringLiteral("<c>") : QString();
}

// Width used for wrapping and padding. If it followed another font than the tag above,
// right-aligned amounts would miss the edge or spill onto the next line.
int TQzNFeDANFeESCPOS::COLUNASCONDENSADO() const
{
    return SuportaCondensado ? m_posPrinter->ColunasFonteCondensada() : m_posPrinter->ColunasFonteNormal();
}

// Side-by-side printing needs all three conditions: condensed type, at least 48 configured columns
// and a printer that does not list the page mode tag <mp> as unsupported.
bool TQzNFeDANFeESCPOS::FAZERIMPRESSAOLATERAL() const
{
    return SuportaCondensado && m_posPrinter->Colunas >= 48 && !m_posPrinter->TagsNaoSuportadas().contains(QStringLiteral("<mp>"));
}

// Judges the file by its first two bytes, not by its extension. A blank path, a missing or
// unreadable file and one shorter than two bytes all give false.
bool TQzNFeDANFeESCPOS::VALIDALOGOBMP(const QString &APATHLOGO)
{
    if (APATHLOGO.trimmed().isEmpty())
        return false;
    QFile f(APATHLOGO);
    return f.exists() && f.open(QIODevice::ReadOnly) && f.read(2) == "BM";
}

// Leaves exactly one entry per printed line, so the size of the list can serve as a line count. An
// entry "a\r\nb" becomes two, and a trailing break yields an empty last entry.
void TQzNFeDANFeESCPOS::AJUSTASTRINGLIST(QStringList &ASTRINGLIST)
{
    QStringList r;
    for (const QString &item : std::as_const(ASTRINGLIST)) {
        QString t = item;
        // Reducing CRLF to a single character first keeps a stray carriage return from staying at
        // the end of each piece.
        t.replace(CRLF, QStringLiteral("\n"));
        r << t.split(u'\n');
    }
    ASTRINGLIST = r;
}

QString TQzNFeDANFeESCPOS::wrap(const QString &texto, int colunas) const
{
    return QuebraLinhas(texto, colunas);
}

// Ends every line with a break, the last one included, so that blocks can be joined directly. An
// empty list gives an empty string, which callers use to detect that there is nothing to print.
QString TQzNFeDANFeESCPOS::linhas(const QStringList &lista)
{
    QString r;
    for (const QString &l : lista)
        r += l + CRLF;
    return r;
}

// Without a usable bitmap the line falls back to the </logo> tag, which carries no path.
QString TQzNFeDANFeESCPOS::logo() const
{
    return VALIDALOGOBMP(TQzDFeReport::Logo()) ? QStringLiteral("<bmp>") + TQzDFeReport::Logo() + QStringLiteral("</bmp>")
                                               : QStringLiteral("</lf></logo>");
}

void TQzNFeDANFeESCPOS::ATIVARPOSPRINTER()
{
    if (!m_posPrinter)
        throw EQzException(QStringLiteral("Componente PosPrinter não associado"));
    m_posPrinter->Ativar();
}

// The text argument is empty because the content is already in Buffer. If printing throws, the
// Buffer is emptied so that the next receipt does not begin with lines of this one, and the same
// exception goes on to the caller.
void TQzNFeDANFeESCPOS::enviar()
{
    try {
        m_posPrinter->Imprimir(QString(), false, true, true, NumCopias());
    } catch (...) {
        m_posPrinter->Buffer.clear();
        throw;
    }
}

// Header in page mode with two regions next to each other: the logo from 0 with width 270, the
// issuer's text from 270 with width 325. The text is built completely first, because its line
// count decides the height of both regions.
void TQzNFeDANFeESCPOS::cabecalhoLateral()
{
    const QString C = TAGLIGACONDENSADO();
    // The text gets half of the paper, so it wraps at half the columns: 64 columns give 32.
    const int meia = int(COLUNASCONDENSADO() * 0.5);
    auto *emitente = m_nfe->Emit;
    auto *end = emitente->EnderEmit;
    QString T = C;
    if (ImprimeNomeFantasia && !emitente->xFant.trimmed().isEmpty())
        T += wrap(QStringLiteral("<n>") + emitente->xFant + QStringLiteral(" </n>"), meia);
    T += wrap(QStringLiteral("<n>") + emitente->xNome + QStringLiteral("</n>") + QStringLiteral(" CNPJ:") + FormatarCNPJ(emitente->CNPJCPF)
                  + QStringLiteral(" IE:") + FormatarIE(emitente->IE, end->UF),
              meia)
         + CRLF;
    // Empty parts are left out along with their separators, so a missing number leaves no dangling
    // comma. The final trim removes the trailing space.
    QString endereco = end->xLgr.trimmed();
    if (!end->nro.trimmed().isEmpty())
        endereco += QStringLiteral(", ") + end->nro.trimmed();
    endereco += u' ';
    if (!end->xCpl.trimmed().isEmpty())
        endereco += end->xCpl.trimmed() + u' ';
    if (!end->xBairro.trimmed().isEmpty())
        endereco += end->xBairro.trimmed() + u' ';
    endereco += end->xMun.trimmed() + u'-' + end->UF.trimmed() + u' ';
    if (!end->fone.trimmed().isEmpty())
        endereco += QStringLiteral("<n>") + FormatarFone(end->fone) + QStringLiteral("</n>");
    T += wrap(endereco.trimmed(), meia);
    // Both regions share one height, at least 250 and more when the wrapped text needs it.
    const int H = qMax(250, m_posPrinter->CalcularAlturaTexto(int(T.split(CRLF).size())));
    // The <mp> opened here is closed only after the text region below, so the logo has to be added
    // between the two.
    buffer() << QStringLiteral("</zera><mp>") + m_posPrinter->ConfigurarRegiaoModoPagina(0, 0, H, 270);
    buffer() << logo();
    buffer() << m_posPrinter->ConfigurarRegiaoModoPagina(270, 0, H, 325) + T + QStringLiteral("</mp>");
}

// Uses the side-by-side header only if the printer can do it and the option asks for it; otherwise
// logo, names, address and registration are stacked and centred at full width.
void TQzNFeDANFeESCPOS::GERARCABECALHO()
{
    if (FAZERIMPRESSAOLATERAL() && ImprimeLogoLateral) {
        cabecalhoLateral();
        return;
    }
    const QString C = TAGLIGACONDENSADO();
    const int W = COLUNASCONDENSADO();
    auto *emitente = m_nfe->Emit;
    auto *end = emitente->EnderEmit;
    buffer() << QStringLiteral("</zera></ce>") + logo();
    if (ImprimeNomeFantasia && !emitente->xFant.trimmed().isEmpty())
        buffer() << QStringLiteral("</ce>") + C + QStringLiteral("<n>") + emitente->xFant + QStringLiteral("</n>");
    buffer() << QStringLiteral("</ce>") + C
                    + wrap(QStringLiteral("CNPJ: ") + FormatarCNPJ(emitente->CNPJCPF) + QStringLiteral(" <n>") + emitente->xNome
                               + QStringLiteral("</n>"),
                           W);
    buffer() << C
                    + wrap(end->xLgr.trimmed() + QStringLiteral(", ") + end->nro.trimmed() + u' ' + end->xCpl.trimmed() + u' '
                               + end->xBairro.trimmed() + u' ' + end->xMun.trimmed() + u'-' + end->UF.trimmed() + u' '
                               + FormatarCEP(end->CEP),
                           W);
    // Without a phone the state registration stands alone on a short line that needs no wrapping.
    if (end->fone.trimmed().isEmpty())
        buffer() << QStringLiteral("</ce></fn>") + C + QStringLiteral("I.E.: ") + FormatarIE(emitente->IE, end->UF);
    else
        buffer() << QStringLiteral("</ce></fn>") + C
                        + wrap(QStringLiteral("Fone:<n>") + FormatarFone(end->fone) + QStringLiteral("</n> I.E.:")
                                   + FormatarIE(emitente->IE, end->UF),
                               W);
}

void TQzNFeDANFeESCPOS::GERARIDENTIFICACAODODANFE()
{
    buffer() << QStringLiteral("</ce>") + TAGLIGACONDENSADO() + QStringLiteral("<n>")
                    + wrap(QStringLiteral("Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica"), COLUNASCONDENSADO())
                    + QStringLiteral("</n>");
    // The text is empty for an ordinary production note, and then no blank line is added.
    const QString contingencia = GERARMENSAGEMCONTINGENCIA(u'=', false);
    if (!contingencia.trimmed().isEmpty())
        buffer() << contingencia;
}

// Prints a heading and then each item on one or two lines, followed by its adjustments and its
// additional text. In the padded lines the '|' marks where PadSpace puts the filling blanks.
void TQzNFeDANFeESCPOS::GERARDETALHESPRODUTOSSERVICOS()
{
    const QString C = TAGLIGACONDENSADO();
    const int W = COLUNASCONDENSADO();
    buffer() << QStringLiteral("</ae>") + C + PadSpace(QStringLiteral("#|Código|Descrição|Qtde|Un|Valor unit.|Valor total"), W);
    for (int i = 0; i < m_nfe->Det->Count(); ++i) {
        auto *det = m_nfe->Det->GETITEM(i);
        auto *prod = det->Prod;
        const QString N = INTTOSTRZERO(prod->nItem, 3);
        const QString K = MANTERCODIGO(prod->cEAN, prod->cProd);
        const QString X = MANTERXPROD(*m_nfe, i);
        const QString Q = FORMATARQUANTIDADE(prod->qCom.ToDouble(), false);
        const QString U = prod->uCom.trimmed();
        const QString P = FORMATARVALORUNITARIO(prod->vUnCom);
        const QString V = money(prod->vProd);
        if (ImprimeEmUmaLinha()) {
            // The placeholder stands for the description until the width of everything else on the
            // line is known.
            const QString marca = QStringLiteral("[DesProd]");
            QString L = N + u' ' + K + u' ' + marca + u' ' + Q + u' ' + U + QStringLiteral(" X ") + P + u' ' + V;
            // The 9 is the length of the placeholder, which is counted in L but will disappear.
            // With 64 columns and an L of 46 characters, 64 - 46 + 9 leaves 27 for the description
            // and the line ends up exactly 64 wide. If the other fields already fill the line, the
            // result is held at 0.
            const int espaco = qMax(0, W - int(L.size()) + 9);
            // Only the first line of a multi-line description fits between code and quantity; the
            // remainder is placed under the item.
            const qsizetype quebra = X.indexOf(CRLF);
            const QString primeira = quebra < 0 ? X : X.left(quebra);
            const QString resto = quebra < 0 ? QString() : X.mid(quebra + 2);
            // Must be read before the replacement, since the marker is gone afterwards. It becomes
            // the indentation that places the remainder below the description column.
            const qsizetype posicao = L.indexOf(marca);
            // A first line longer than the room available is cut, a shorter one is padded, so the
            // amounts after it stay aligned to the right edge.
            L.replace(marca, PadRight(primeira.left(espaco), espaco));
            if (!resto.isEmpty())
                L += CRLF + QString(posicao, u' ') + resto;
            buffer() << QStringLiteral("</ae>") + C + L;
        } else {
            buffer() << QStringLiteral("</ae>") + C + N + u' ' + K + u' ' + X;
            // Narrow paper spreads three groups over the width. From 48 columns on, quantity, unit
            // and price get fixed fields of 15, 6 and 13, so they line up from item to item.
            if (W < 48)
                buffer() << QStringLiteral("</ae>") + C + PadSpace(Q + u'|' + U + QStringLiteral(" X ") + P + u'|' + V, W);
            else
                buffer() << QStringLiteral("</ae>") + C
                                + PadSpace(PadRight(Q, 15) + u' ' + PadRight(U, 6) + QStringLiteral(" X ") + PadRight(P, 13) + u'|' + V, W);
        }
        if (ImprimeDescAcrescItem) {
            // Other expenses and insurance are printed together as one surcharge; freight keeps
            // its own line.
            const Currency A = prod->vOutro + prod->vSeg;
            const Currency F = prod->vFrete;
            const Currency D = CALCULARVALORDESCONTOITEM(*m_nfe, i);
            const Currency liquido = CALCULARVALORLIQUIDOITEM(*m_nfe, i);
            // The item's net value goes only on the last adjustment line printed. With a discount
            // of 2,00 and freight of 5,00 but no surcharge, the discount line stands alone and the
            // freight line carries the net value.
            if (D > Currency())
                buffer() << QStringLiteral("</ae>") + C
                                + PadSpace(QStringLiteral("Desconto ") + PadLeft(money(D, QStringLiteral("-,0.00")), 15)
                                               + (A + F > Currency() ? QString() : u'|' + money(liquido)),
                                           W);
            if (F > Currency())
                buffer() << QStringLiteral("</ae>") + C
                                + PadSpace(QStringLiteral("Frete ") + PadLeft(money(F, QStringLiteral("+,0.00")), 15)
                                               + (A > Currency() ? QString() : u'|' + money(liquido)),
                                           W);
            if (A > Currency())
                buffer() << QStringLiteral("</ae>") + C
                                + PadSpace(QStringLiteral("Acréscimo ") + PadLeft(money(A, QStringLiteral("+,0.00")), 15) + u'|'
                                               + money(liquido),
                                           W);
        }
        if (ExibeInforAdicProduto == infSeparadamente && !det->infAdProd.trimmed().isEmpty())
            buffer() << C + det->infAdProd;
    }
}

// Prints the item count, the gross value, the adjustments and the amount due, and gives the
// expanded type to the one figure that the customer has to pay.
void TQzNFeDANFeESCPOS::GERARINFORMACOESTOTAIS()
{
    const QString C = TAGLIGACONDENSADO();
    const int W = COLUNASCONDENSADO();
    const bool estreito = W < 46;
    // Expanded characters take two columns each, so those lines are padded to half the width: 64
    // columns give 32. Below 46 columns the tags are dropped and the divisor stays 1.
    const QString E1 = estreito ? QString() : QStringLiteral("<e>");
    const QString E2 = estreito ? QString() : QStringLiteral("</e>");
    const int divisor = estreito ? 1 : 2;
    // When items show their own adjustments, the word " total" tells these summary lines apart
    // from them.
    const QString S = ImprimeDescAcrescItem ? QStringLiteral(" total") : QString();
    auto *tot = m_nfe->Total->ICMSTot;
    // Any discount, freight, insurance or other expense makes the gross value differ from the
    // amount due. In that case the gross line is plain and "Valor a Pagar" is highlighted; without
    // adjustments the gross line is highlighted and that last line is omitted.
    const bool ajuste = tot->vDesc > Currency() || tot->vFrete + tot->vOutro + tot->vSeg > Currency();
    // Services are added because vProd covers only the goods.
    const Currency bruto = tot->vProd + m_nfe->Total->ISSQNtot->vServ;
    buffer() << C + PadSpace(QStringLiteral("Qtde. total de itens|") + INTTOSTRZERO(m_nfe->Det->Count(), 3), W);
    if (ajuste)
        buffer() << C + PadSpace(QStringLiteral("Valor total R$|") + money(bruto), W);
    else
        buffer() << QStringLiteral("</ae>") + C + E1 + PadSpace(QStringLiteral("Valor total R$|") + money(bruto), W / divisor) + E2;
    const Currency desconto = CALCULARVALORDESCONTOTOTAL(*m_nfe);
    if (desconto > Currency())
        buffer() << C + PadSpace(QStringLiteral("Desconto") + S + u'|' + money(desconto, QStringLiteral("-,0.00")), W);
    if (tot->vSeg + tot->vOutro > Currency())
        buffer() << C + PadSpace(QStringLiteral("Acréscimo") + S + u'|' + money(tot->vSeg + tot->vOutro, QStringLiteral("+,0.00")), W);
    if (tot->vFrete > Currency())
        buffer() << C + PadSpace(QStringLiteral("Frete") + S + u'|' + money(tot->vFrete, QStringLiteral("+,0.00")), W);
    if (ajuste)
        buffer() << QStringLiteral("</ae>") + C + E1 + PadSpace(QStringLiteral("Valor a Pagar R$|") + money(tot->vNF), W / divisor) + E2;
}

void TQzNFeDANFeESCPOS::GERARPAGAMENTOS()
{
    const QString C = TAGLIGACONDENSADO();
    const int W = COLUNASCONDENSADO();
    buffer() << C + PadSpace(QStringLiteral("FORMA DE PAGAMENTO | VALOR PAGO R$"), W);
    for (int i = 0; i < m_nfe->pag->Count(); ++i) {
        const auto *p = m_nfe->pag->GETITEM(i);
        buffer() << C + PadSpace(MANTERDESCRICAOPAGAMENTOS(*p) + u'|' + money(p->vPag), W);
    }
    // Change stated in the note wins; the report's own vTroco is used only when the note has none.
    // If neither is above zero, no change line appears.
    const Currency troco = m_nfe->pag->vTroco > Currency() ? m_nfe->pag->vTroco : vTroco;
    if (troco > Currency())
        buffer() << C + PadSpace(QStringLiteral("Troco R$|") + money(troco), W);
}

// Prefers the address stored in the note and asks the NF-e component for one only if that is empty
// and a component is attached.
void TQzNFeDANFeESCPOS::GERARINFORMACOESCONSULTACHAVEACESSO()
{
    const QString C = TAGLIGACONDENSADO();
    const int W = COLUNASCONDENSADO();
    QString url = m_nfe->infNFeSupl->urlChave;
    if (url.isEmpty() && QzNFe())
        url = QzNFe()->GETURLCONSULTANFCE(m_nfe->Ide->cUF, m_nfe->Ide->tpAmb, m_nfe->infNFe->GETVERSAO());
    buffer() << QStringLiteral("</ce>") + C + QStringLiteral("<n>Consulte pela Chave de Acesso em</n>");
    buffer() << QStringLiteral("</ce>") + C + wrap(url, W);
    // The ID holds more than the key's digits, so it is reduced to digits before being grouped.
    buffer() << QStringLiteral("</ce>") + C + wrap(FORMATARCHAVEACESSO(OnlyNumber(m_nfe->infNFe->ID)), W);
}

// A QR code already stored in the note is printed unchanged, so that paper and XML agree;
// otherwise it is worked out from the note.
QString TQzNFeDANFeESCPOS::CALCULARDADOSQRCODE()
{
    if (!m_nfe->infNFeSupl->qrCode.trimmed().isEmpty())
        return m_nfe->infNFeSupl->qrCode;
    return QrCodeDaNota(*m_nfe);
}

// Returns text instead of writing to the Buffer, because the side-by-side layout has to count the
// lines first. LATERAL halves the wrapping width.
QString TQzNFeDANFeESCPOS::GERARINFORMACOESCONSUMIDOR(bool LATERAL)
{
    const QString C = TAGLIGACONDENSADO();
    const int CW = LATERAL ? int(COLUNASCONDENSADO() * 0.5) : COLUNASCONDENSADO();
    auto *dest = m_nfe->Dest;
    QStringList l;
    if (dest->CNPJCPF.trimmed().isEmpty() && dest->idEstrangeiro.trimmed().isEmpty()) {
        l << C + QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO");
    } else {
        QString id;
        // A foreign identification takes precedence over the taxpayer number. The length test
        // expects bare digits: 14 count as CNPJ and 11 as CPF.
        if (!dest->idEstrangeiro.trimmed().isEmpty())
            id = QStringLiteral("CONSUMIDOR - Id. Estrangeiro ") + dest->idEstrangeiro;
        else if (dest->CNPJCPF.trimmed().size() > 11)
            id = QStringLiteral("CONSUMIDOR - CNPJ ") + FormatarCNPJ(dest->CNPJCPF);
        else
            id = QStringLiteral("CONSUMIDOR - CPF ") + FormatarCPF(dest->CNPJCPF);
        l << QStringLiteral("</ce>") + C + QStringLiteral("<n>") + wrap(id, CW) + QStringLiteral("</n> ");
        l << wrap(dest->xNome.trimmed(), CW);
        auto *e = dest->EnderDest;
        // Joining empty fields leaves only blanks, which the trim reduces to nothing, so a
        // consumer without an address gets no line.
        const QString endereco = (e->xLgr + u' ' + e->nro + u' ' + e->xCpl + u' ' + e->xBairro + u' ' + e->xMun + u' ' + e->UF).trimmed();
        if (!endereco.isEmpty())
            l << C + wrap(endereco, CW);
    }
    return linhas(l);
}

QString TQzNFeDANFeESCPOS::GERARINFORMACOESIDENTIFICACAONFCE(bool LATERAL)
{
    const QString C = TAGLIGACONDENSADO();
    const int CW = LATERAL ? int(COLUNASCONDENSADO() * 0.5) : COLUNASCONDENSADO();
    // Each '|' in the texts below is a possible break: a new line in the narrow side column, a
    // plain space at full width.
    const QString marca = LATERAL ? CRLF : QStringLiteral(" ");
    auto marcar = [&](QString t) { return t.replace(u'|', marca); };
    const QString nProt = m_nfe->procNFe->nProt.trimmed();
    QStringList l;
    QString via;
    // The copy label appears only while the note has no protocol; an authorised note shows none.
    if (nProt.isEmpty())
        via = ViaConsumidor ? QStringLiteral("|Via Consumidor") : QStringLiteral("|Via Empresa");
    l << QStringLiteral("</ce>") + C + QStringLiteral("<n>")
             + wrap(marcar(QStringLiteral("NFC-e nº ") + INTTOSTRZERO(m_nfe->Ide->nNF, 9) + QStringLiteral(" Série ")
                           + INTTOSTRZERO(m_nfe->Ide->serie, 3) + u'|' + dataHora(m_nfe->Ide->dEmi) + QStringLiteral("</n>") + via),
                    CW);
    // An offline note still waiting for its protocol skips this block. Other emission types print
    // the label even if the number is empty, and the date only when a receipt time is set.
    if (!(m_nfe->Ide->tpEmis == teOffLine && nProt.isEmpty())) {
        l << C + wrap(marcar(QStringLiteral("<n>Protocolo de Autorização:</n>|") + nProt), CW);
        if (m_nfe->procNFe->dhRecbto != 0)
            l << C + wrap(marcar(QStringLiteral("<n>Data de Autorização</n>|") + dataHora(m_nfe->procNFe->dhRecbto)), CW);
    }
    l << QStringLiteral("</fn>");
    return linhas(l);
}

// Joins the tax authority's text, broken at semicolons, with the message that came with the
// protocol. If both are blank the result is empty and the caller adds nothing.
QString TQzNFeDANFeESCPOS::GERARMENSAGEMFISCAL()
{
    const QString C = TAGLIGACONDENSADO();
    QStringList l;
    if (!m_nfe->InfAdic->infAdFisco.trimmed().isEmpty())
        l << C + pontoEVirgulaEmLinhas(m_nfe->InfAdic->infAdFisco.trimmed());
    if (!m_nfe->procNFe->xMsg.trimmed().isEmpty())
        l << C + m_nfe->procNFe->xMsg.trimmed();
    return linhas(l);
}

// Can give two independent notices: test environment and pending contingency. It is printed near
// the top with '=' as filler and again near the consumer's data, and is empty if neither applies.
QString TQzNFeDANFeESCPOS::GERARMENSAGEMCONTINGENCIA(QChar CARACTERDESTAQUE, bool LATERAL)
{
    const QString C = TAGLIGACONDENSADO();
    const int W = COLUNASCONDENSADO();
    QStringList l;
    if (m_nfe->Ide->tpAmb == taHomologacao)
        l << QStringLiteral("</ce>") + C + QStringLiteral("<n>")
                 + wrap(QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"), LATERAL ? int(W * 0.5) : W)
                 + QStringLiteral("</n>");
    // The emission type alone is not enough: once a contingency note has its protocol, the notice
    // disappears.
    if (m_nfe->Ide->tpEmis != teNormal && m_nfe->procNFe->nProt.trimmed().isEmpty()) {
        const QString texto = QStringLiteral("EMITIDA EM CONTINGÊNCIA");
        // These lines switch back to the normal font with </fn>, so they are measured in its
        // columns and not in condensed ones.
        const int normal = m_posPrinter->ColunasFonteNormal();
        if (LATERAL)
            l << QStringLiteral("</ce></fn><n>") + wrap(texto, int(normal * 0.5)) + QStringLiteral("</n>");
        else if (normal < 46)
            l << QStringLiteral("</ce></fn><n>") + wrap(texto, normal) + QStringLiteral("</n>");
        else
            l << QStringLiteral("</ce></fn><e><n>") + wrap(texto, m_posPrinter->ColunasFonteExpandida()) + QStringLiteral("</n></e>");
        // A null character or the side column gives a plain centred line. A space is not null, so
        // it still pads the notice to the full width.
        if (!CARACTERDESTAQUE.isNull() && !LATERAL)
            l << C + QStringLiteral("<n>") + PadCenter(QStringLiteral(" Pendente de autorização "), W, CARACTERDESTAQUE)
                     + QStringLiteral("</n>");
        else
            l << QStringLiteral("</ce>") + C + QStringLiteral("<n>Pendente de autorização</n>");
    }
    return linhas(l);
}

// The module width comes from the printer's configuration. For a cancellation the code is framed
// by rules and followed by the protocol; otherwise only the code's tags are returned.
QString TQzNFeDANFeESCPOS::GERARINFORMACOESQRCODE(const QString &DADOSQRCODE, bool CANCELAMENTO)
{
    const QString qr = QStringLiteral("<qrcode_tipo>2</qrcode_tipo><qrcode_error>0</qrcode_error><qrcode_largura>")
                       + QString::number(m_posPrinter->ConfigQRCode.LarguraModulo) + QStringLiteral("</qrcode_largura><qrcode>")
                       + DADOSQRCODE + QStringLiteral("</qrcode>");
    if (!CANCELAMENTO)
        return linhas({qr});
    const QString C = TAGLIGACONDENSADO();
    QString protocolo = C + m_nfe->procNFe->nProt.trimmed() + u' ';
    if (m_nfe->procNFe->dhRecbto != 0)
        protocolo += dataHora(m_nfe->procNFe->dhRecbto);
    return linhas({QStringLiteral("</fn></linha_simples>"), QStringLiteral("</ce>Consulta via leitor de QR Code"), qr,
                   C + QStringLiteral("Protocolo de Autorização"), protocolo + QStringLiteral("</fn>"),
                   QStringLiteral("</linha_simples>")});
}

// The option governs only the issuer's named remarks; the complementary information is printed
// whenever it is not blank.
void TQzNFeDANFeESCPOS::GERARMENSAGEMINTERESSECONTRIBUINTE()
{
    const QString C = TAGLIGACONDENSADO();
    if (ImprimeInfContr) {
        for (int i = 0; i < m_nfe->InfAdic->obsCont->Count(); ++i) {
            const auto *o = m_nfe->InfAdic->obsCont->GETITEM(i);
            buffer() << C + pontoEVirgulaEmLinhas(o->xCampo.trimmed() + QStringLiteral(": ") + o->xTexto.trimmed());
        }
    }
    if (!m_nfe->InfAdic->infCpl.trimmed().isEmpty())
        buffer() << C + pontoEVirgulaEmLinhas(m_nfe->InfAdic->infCpl);
}

void TQzNFeDANFeESCPOS::GERARTOTALTRIBUTOS()
{
    if (ImprimeTributos == trbNenhum)
        return;
    const QString C = TAGLIGACONDENSADO();
    const int W = COLUNASCONDENSADO();
    // These three amounts are fields of the report, while the single total further down is read
    // from the note.
    const Currency soma = vTribFed + vTribEst + vTribMun;
    // The split needs a sum above zero. If it was requested but all three are zero, the note's
    // vTotTrib is printed instead, and with that at zero too nothing is printed.
    if (ImprimeTributos == trbSeparadamente && soma > Currency())
        buffer() << C
                        + wrap(QStringLiteral("Tributos Incidentes Lei Federal 12.741/12 - Total R$ %1 Federal R$ %2 Estadual R$ %3 Municipal R$ %4")
                                   .arg(money(soma), money(vTribFed), money(vTribEst), money(vTribMun)),
                               W);
    else if (m_nfe->Total->ICMSTot->vTotTrib > Currency())
        buffer() << C
                        + wrap(QStringLiteral("Tributos Totais Incidentes(Lei Federal 12.741/12): R$ %1").arg(money(m_nfe->Total->ICMSTot->vTotTrib)),
                               W);
}

// Has to come last, because it ends the receipt with either the paper cut or the line feed.
void TQzNFeDANFeESCPOS::GERARRODAPE()
{
    const QString C = TAGLIGACONDENSADO();
    const int W = COLUNASCONDENSADO();
    if (!Sistema.isEmpty())
        buffer() << QStringLiteral("</ce>") + C + wrap(Sistema, W);
    if (!Site.isEmpty())
        buffer() << QStringLiteral("</ce>") + C + wrap(Site, W);
    buffer() << (m_posPrinter->CortaPapel ? QStringLiteral("</corte>") : QStringLiteral("</pular_linhas>"));
}

void TQzNFeDANFeESCPOS::MONTARENVIARDANFE(TNFe *NFE, bool ARESUMIDO)
{
    if (!m_posPrinter)
        throw EQzException(QStringLiteral("Componente PosPrinter não associado"));
    // A null note is accepted as long as a component is attached from which one can be taken.
    if (!NFE && !QzNFe())
        throw EQzException(QStringLiteral("Componente QzNFe não atribuído"));
    // Set before any section runs, since they read the note from this field and not from a
    // parameter.
    m_nfe = documentoOuPrimeiro(NFE);
    if (!m_nfe)
        throw EQzException(QStringLiteral("XML da NFe não informado, obrigatório para o modelo ESCPOS"));
    // Stays outside the try block: nothing has been queued yet, so a failed activation leaves
    // nothing to clear.
    ATIVARPOSPRINTER();
    try {
        GERARCABECALHO();
        GERARIDENTIFICACAODODANFE();
        if (!ARESUMIDO && ImprimeItens)
            GERARDETALHESPRODUTOSSERVICOS();
        GERARINFORMACOESTOTAIS();
        GERARPAGAMENTOS();
        GERARINFORMACOESCONSULTACHAVEACESSO();
        // Computed once, so that the height calculation and the printed code work on the same
        // text.
        const QString qr = CALCULARDADOSQRCODE();
        if (FAZERIMPRESSAOLATERAL() && ImprimeQRCodeLateral) {
            buffer() << QStringLiteral(" ");
            // The opening break leaves a blank first line above the text beside the code.
            QStringList L{CRLF + GERARINFORMACOESCONSUMIDOR(true) + GERARINFORMACOESIDENTIFICACAONFCE(true) + GERARMENSAGEMFISCAL()
                          + GERARMENSAGEMCONTINGENCIA(QChar(), true)};
            AJUSTASTRINGLIST(L);
            // Every block ends in a break, which the split turns into empty entries; counting them
            // would make the region taller than its text.
            while (!L.isEmpty() && L.last().isEmpty())
                L.removeLast();
            const int QH = m_posPrinter->CalcularAlturaQRCodeAlfaNumM(qr);
            const int TH = m_posPrinter->CalcularAlturaTexto(int(L.size()));
            const int H = qMax(QH, TH);
            // Centres the code in the 270-wide left region, taking half of QH as its width. For a
            // QH of 200 that is 270 - 100 = 170, so the margin is 85 and the region is 185 wide. A
            // code too large for the space gets margin 0.
            const int M = int(qMax(0, 270 - int(QH * 0.5)) * 0.5);
            // Opens page mode with the code's region; the text region added next closes it, so
            // nothing else may be queued between them.
            buffer() << QStringLiteral("<mp>") + m_posPrinter->ConfigurarRegiaoModoPagina(M, 0, H, 270 - M) + GERARINFORMACOESQRCODE(qr);
            buffer() << m_posPrinter->ConfigurarRegiaoModoPagina(270, 0, H, 325) + L.join(CRLF) + QStringLiteral("</mp>");
        } else {
            buffer() << GERARINFORMACOESCONSUMIDOR(false);
            buffer() << GERARINFORMACOESIDENTIFICACAONFCE(false);
            const QString fiscal = GERARMENSAGEMFISCAL();
            if (!fiscal.trimmed().isEmpty())
                buffer() << fiscal;
            const QString contingencia = GERARMENSAGEMCONTINGENCIA(u' ', false);
            if (!contingencia.trimmed().isEmpty())
                buffer() << contingencia;
            buffer() << GERARINFORMACOESQRCODE(qr);
        }
        GERARMENSAGEMINTERESSECONTRIBUINTE();
        GERARTOTALTRIBUTOS();
        GERARRODAPE();
    } catch (...) {
        // Drops the sections already queued, so that half a receipt is not printed along with the
        // next one.
        m_posPrinter->Buffer.clear();
        throw;
    }
    // Runs after the try block because enviar does its own clearing when printing fails.
    enviar();
}

// A cancelled note takes a different layout altogether, so the flag is tested before anything is
// composed.
void TQzNFeDANFeESCPOS::IMPRIMIRDANFE(TNFe *ANFe)
{
    if (NFeCancelada) {
        IMPRIMIRDANFECANCELADO(ANFe);
        return;
    }
    MONTARENVIARDANFE(ANFe, false);
}

void TQzNFeDANFeESCPOS::IMPRIMIRDANFERESUMIDO(TNFe *ANFe)
{
    // The option is public and belongs to the caller, so its value is saved here and put back
    // whether printing succeeds or throws.
    const bool antes = ImprimeItens;
    ImprimeItens = false;
    try {
        MONTARENVIARDANFE(ANFe, true);
    } catch (...) {
        ImprimeItens = antes;
        throw;
    }
    ImprimeItens = antes;
}
