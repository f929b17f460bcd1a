/*
 * Holds one payment operation in memory and saves it to an ini file, so it can be resumed after a
 * restart. TVenda keeps the totals and a TListaPagamentos, which owns the TPagamento lines; GRAVAR
 * writes header, totals and one section per line, and LER clears the object and rebuilds it from
 * those sections. Constructing a TVenda only sets the path and the defaults, so LER must be called
 * to get the saved state, and later changes reach the file only through GRAVAR. Confirming or
 * cancelling a line sets a flag and leaves the line in the list.
 */
#include "pdv/tef/venda.h"

#include "core/dm_global.h"
#include "platform/meminifile.h"


const TTipoPagamento CPAGAMENTOS[7] = {
    {"01", "Dinheiro"},      {"02", "Cheque"},         {"03", "Cartão de Crédito"}, {"04", "Cartão de Débito"},
    {"05", "Carteira Digital"}, {"06", "Vale Refeição"}, {"99", "Outros"},
};

QString DESCRICAOTIPOPAGAMENTO(const QString &codigo)
{
    // Codes are compared as text, so the leading zero counts: "1" does not find "01".
    for (const TTipoPagamento &t : CPAGAMENTOS)
        if (codigo == QLatin1String(t.codigo))
            return QString::fromUtf8(t.descricao);
    return {};
}

QString NomeStatusVenda(TStatusVenda status)
{
    switch (status) {
    case TStatusVenda::stsLivre: return QStringLiteral("stsLivre");
    case TStatusVenda::stsIniciada: return QStringLiteral("stsIniciada");
    case TStatusVenda::stsEmPagamento: return QStringLiteral("stsEmPagamento");
    case TStatusVenda::stsCancelada: return QStringLiteral("stsCancelada");
    case TStatusVenda::stsAguardandoTEF: return QStringLiteral("stsAguardandoTEF");
    case TStatusVenda::stsOperacaoTEF: return QStringLiteral("stsOperacaoTEF");
    case TStatusVenda::stsFinalizada: return QStringLiteral("stsFinalizada");
    }
    // Reached only for an integer cast to the enum that matches none of the enumerators.
    return {};
}

namespace {

const QString kFormatoData = QStringLiteral("dd/MM/yyyy HH:mm:ss.zzz");

QString TextoData(const QDateTime &d) { return d.isValid() ? d.toString(kFormatoData) : QString(); }

// Tries the format GRAVAR writes first, then the same without milliseconds, then the date alone,
// and ISO text last. A missing, empty or unreadable value gives padrao, so the caller decides what
// "no date" means.
QDateTime LerData(const TIniFile &ini, const QString &secao, const QString &chave, const QDateTime &padrao)
{
    const QString t = ini.ReadString(secao, chave, QString());
    if (t.isEmpty())
        return padrao;
    for (const QString &formato : {kFormatoData, QStringLiteral("dd/MM/yyyy HH:mm:ss"), QStringLiteral("dd/MM/yyyy")}) {
        const QDateTime d = QDateTime::fromString(t, formato);
        if (d.isValid())
            return d;
    }
    const QDateTime iso = QDateTime::fromString(t, Qt::ISODateWithMs);
    return iso.isValid() ? iso : padrao;
}

// Amounts are kept as exact decimal text; a text that is no number reads as zero.
Currency LerValor(const TIniFile &ini, const QString &secao, const QString &chave)
{
    bool ok = false;
    const Currency v = Currency::FromString(ini.ReadString(secao, chave, QStringLiteral("0")), &ok);
    return ok ? v : Currency();
}

void GravarValor(TIniFile &ini, const QString &secao, const QString &chave, Currency v)
{
    // Four decimals are all that Currency holds, so the text reads back in LerValor as the same
    // value.
    ini.WriteString(secao, chave, v.ToString(4));
}

// The double is first brought to four decimals, so 10.1 becomes raw 101000 and is compared as an
// integer; binary noise in the double does not spoil the match.
bool MesmoValor(const TPagamento &p, double valor) { return p.ValorPago == Currency::FromDouble(valor); }

} // namespace

// ---- TPagamento ---------------------------------------------------------------------------

void TPagamento::CLEAR()
{
    Acrescimo = Desconto = Saque = 0;
    Cancelada = Confirmada = false;
    Hora = QDateTime();
    RedeCNPJ.clear();
    NSU.clear();
    Rede.clear();
    // A fresh line starts as cash ("01"), while LER falls back to "99" when a saved line has no
    // kind.
    TipoPagamento = QStringLiteral("01");
    ValorPago = Currency();
    IdPagtoInterno = IdClienteInterno = QtdParcelas = ChequePreDatado = IdBancoInterno = 0;
    CodigoAutorizacaoTransacao.clear();
    CodigoBandeiraPadrao.clear();
    NomeAdministradora.clear();
    Bandeira.clear();
    Historico.clear();
    DataBaixa = QDate();
    NumeroDoc.clear();
    ChequeCodigoAgencia.clear();
    ChequeContaCorrente.clear();
    ChequeNomeEmitente.clear();
    ChequeTel.clear();
}

// ---- TListaPagamentos ---------------------------------------------------------------------

TPagamento *TListaPagamentos::NEW()
{
    auto linha = std::make_unique<TPagamento>();
    // Without a data module there is no server clock, and Hora stays null; TextoData then saves it
    // as empty text.
    linha->Hora = dm_global ? dm_global->DATAHORAATUAL() : QDateTime();
    return ADD(std::move(linha));
}

TPagamento *TListaPagamentos::ADD(std::unique_ptr<TPagamento> linha)
{
    m_linhas.push_back(std::move(linha));
    // The pointer refers to the heap object and not to the vector slot, so it stays valid when the
    // list grows, until Clear or the list's end destroys the line.
    return m_linhas.back().get();
}

TPagamento *TListaPagamentos::GETOBJECT(int indice) const
{
    return indice >= 0 && indice < Count() ? m_linhas[size_t(indice)].get() : nullptr;
}

// The flags are not looked at, so a confirmed or cancelled line is still found. With two lines
// equal in all three fields, the one added first is returned.
TPagamento *TListaPagamentos::ACHARPAGAMENTO(const QString &Rede, const QString &NSU, double Valor) const
{
    for (const auto &p : m_linhas)
        if (p->Rede == Rede && p->NSU == NSU && MesmoValor(*p, Valor))
            return p.get();
    return nullptr;
}

bool TListaPagamentos::CONFIRMARPAGAMENTO(const QString &Rede, const QString &NSU, double Valor)
{
    TPagamento *p = ACHARPAGAMENTO(Rede, NSU, Valor);
    if (p)
        p->Confirmada = true;
    // The pointer turns into the result: true when a line matched, false when none did and nothing
    // was changed.
    return p;
}

bool TListaPagamentos::CANCELARPAGAMENTO(const QString &Rede, const QString &NSU, double Valor)
{
    TPagamento *p = ACHARPAGAMENTO(Rede, NSU, Valor);
    if (p)
        p->Cancelada = true;
    return p;
}

Currency TListaPagamentos::GETTOTALPAGO() const
{
    Currency total;
    for (const auto &p : m_linhas)
        if (!p->Cancelada)
            total += p->ValorPago;
    // The sum is rounded once, not line by line: two lines of 0.0050 give 0.01, while rounding
    // them separately to even would give 0.00.
    return total.Round(2);
}

// ---- TVenda -------------------------------------------------------------------------------

TVenda::TVenda(const QString &arquivo)
    : ArqVenda(arquivo)
{
    CLEAR();
}

void TVenda::CLEAR()
{
    DHInicio = QDateTime();
    NumOperacao = 0;
    Status = TStatusVenda::stsLivre;
    ValorInicial = TotalAcrescimo = TotalDesconto = Currency();
    Pagamentos.Clear();
}

QString TVenda::SECPAG(int indice) { return QStringLiteral("Pagto%1").arg(indice, 3, 10, QLatin1Char('0')); }

// Example: 100.00 with a discount of 10.00 and a surcharge of 5.00 gives 95.00.
Currency TVenda::GETTOTALVENDA() const { return ValorInicial - TotalDesconto + TotalAcrescimo; }

void TVenda::GRAVAR() const
{
    TMemIniFile ini(ArqVenda);
    // Starts from nothing, so that sections of an earlier save with more lines do not come back as
    // payments in LER.
    ini.Clear();
    const QString venda = QStringLiteral("Venda"), valores = QStringLiteral("Valores");
    ini.WriteInteger(venda, QStringLiteral("NumOperacao"), NumOperacao);
    ini.WriteString(venda, QStringLiteral("DHInicio"), TextoData(DHInicio));
    ini.WriteInteger(venda, QStringLiteral("Status"), int(Status));
    GravarValor(ini, valores, QStringLiteral("ValorInicial"), ValorInicial);
    GravarValor(ini, valores, QStringLiteral("TotalAcrescimo"), TotalAcrescimo);
    GravarValor(ini, valores, QStringLiteral("TotalDesconto"), TotalDesconto);
    for (int i = 0; i < Pagamentos.Count(); ++i) {
        const TPagamento &p = *Pagamentos.GETOBJECT(i);
        const QString s = SECPAG(i);
        // Only the fields written below survive a restart; the others, such as the cheque data,
        // have their CLEAR values after LER.
        ini.WriteString(s, QStringLiteral("TipoPagamento"), p.TipoPagamento);
        GravarValor(ini, s, QStringLiteral("Valor"), p.ValorPago);
        ini.WriteString(s, QStringLiteral("Hora"), TextoData(p.Hora));
        ini.WriteString(s, QStringLiteral("NSU"), p.NSU);
        ini.WriteString(s, QStringLiteral("Rede"), p.Rede);
        ini.WriteString(s, QStringLiteral("RedeCNPJ"), p.RedeCNPJ);
        ini.WriteFloat(s, QStringLiteral("Acrescimo"), p.Acrescimo);
        ini.WriteFloat(s, QStringLiteral("Desconto"), p.Desconto);
        ini.WriteFloat(s, QStringLiteral("Saque"), p.Saque);
        ini.WriteBool(s, QStringLiteral("Confirmada"), p.Confirmada);
        ini.WriteBool(s, QStringLiteral("Cancelada"), p.Cancelada);
    }
    ini.UpdateFile();
}

void TVenda::LER()
{
    CLEAR();
    TMemIniFile ini(ArqVenda);
    const QString venda = QStringLiteral("Venda"), valores = QStringLiteral("Valores");
    NumOperacao = ini.ReadInteger(venda, QStringLiteral("NumOperacao"), 0);
    DHInicio = LerData(ini, venda, QStringLiteral("DHInicio"), QDateTime());
    if (!DHInicio.isValid() && dm_global)
        DHInicio = dm_global->DATAHORAATUAL();
    const int status = ini.ReadInteger(venda, QStringLiteral("Status"), 0);
    // The range is checked before the cast, so a damaged status becomes stsLivre and not a value
    // outside the enum.
    Status = status >= 0 && status <= int(TStatusVenda::stsFinalizada) ? TStatusVenda(status) : TStatusVenda::stsLivre;
    ValorInicial = LerValor(ini, valores, QStringLiteral("ValorInicial"));
    TotalAcrescimo = LerValor(ini, valores, QStringLiteral("TotalAcrescimo"));
    TotalDesconto = LerValor(ini, valores, QStringLiteral("TotalDesconto"));
    // Sections are read from index 0 until the first missing one, so the numbering written by
    // GRAVAR must have no gaps.
    for (int i = 0; ini.SectionExists(SECPAG(i)); ++i) {
        const QString s = SECPAG(i);
        auto p = std::make_unique<TPagamento>();
        p->TipoPagamento = ini.ReadString(s, QStringLiteral("TipoPagamento"), QStringLiteral("99"));
        p->ValorPago = LerValor(ini, s, QStringLiteral("Valor"));
        p->Hora = LerData(ini, s, QStringLiteral("Hora"), QDateTime());
        p->NSU = ini.ReadString(s, QStringLiteral("NSU"), QString());
        p->Rede = ini.ReadString(s, QStringLiteral("Rede"), QString());
        p->RedeCNPJ = ini.ReadString(s, QStringLiteral("RedeCNPJ"), QString());
        p->Acrescimo = ini.ReadFloat(s, QStringLiteral("Acrescimo"), 0);
        p->Desconto = ini.ReadFloat(s, QStringLiteral("Desconto"), 0);
        p->Saque = ini.ReadFloat(s, QStringLiteral("Saque"), 0);
        p->Confirmada = ini.ReadBool(s, QStringLiteral("Confirmada"), false);
        p->Cancelada = ini.ReadBool(s, QStringLiteral("Cancelada"), false);
        Pagamentos.ADD(std::move(p));
    }
}
