// Answers the payment screen's questions by short prompts until the general PDV dialog's pages
// take them over.
#include "pdv/perguntapagamento.h"

#include "core/funcoes.h"
#include "platform/currencyedit.h"
#include "platform/messageservice.h"

namespace {

// The amount is stored before the instalments are asked, so p may already be changed when this
// returns false; read the answer only on true.
bool PerguntarValor(TPerguntaPagamento &p)
{
    // Currency's raw value counts ten-thousandths and the edit helpers count cents: 12.50 is raw
    // 125000, shown from 1250, and the typed cents are multiplied by 100 on the way back.
    QString texto = TCurrencyEdit::FormatValue(p.valor.Round(2).Raw() / 100, 2, true);
    if (!InputQuery(p.formaPagamento, QStringLiteral("VALOR:"), texto))
        return false;
    bool ok = false;
    const std::optional<qint64> centavos = TCurrencyEdit::ParseValue(texto, 2, &ok);
    if (!ok || !centavos || *centavos <= 0) {
        ShowMessage(QStringLiteral("O valor dever ser maior que ZERO !"));
        return false;
    }
    p.valor = Currency::FromRaw(*centavos * 100);
    if (p.pagina == 3 && p.credito) {
        QString parcelas = QString::number(p.parcelas);
        if (!InputQuery(p.formaPagamento, QStringLiteral("PARCELAS:"), parcelas))
            return false;
        // Text that is not a number converts to 0 and so becomes 1 instalment.
        p.parcelas = std::max(1, parcelas.toInt());
    }
    return true;
}

bool Perguntar(QWidget *, TPerguntaPagamento &p)
{
    switch (p.pagina) {
    case 8:
        return MessageYesNo(QStringLiteral("FINALIZAR PAGAMENTO ?\nTROCO: ")
                            + TCurrencyEdit::FormatValue(p.troco.Round(2).Raw() / 100, 2, true)) == mrYes;
    case 9: {
        QString cpf = p.cpf;
        if (!InputQuery(QStringLiteral("Cpf na Nota"), QStringLiteral("INFORME O CPF OU CNPJ"), cpf))
            return false;
        if (!FVALIDACPFCNPJ(cpf)) {
            ShowMessage(QStringLiteral("Cpf ou Cnpj inválido !"));
            return false;
        }
        // Only the digits are kept, whatever punctuation was typed.
        p.cpf = SONUMERO(cpf);
        return true;
    }
    case 6:
        if (p.idcliente <= 0) {
            ShowMessage(QStringLiteral("Informe o Cliente !"));
            return false;
        }
        return PerguntarValor(p);
    default:
        return PerguntarValor(p);
    }
}

} // namespace

// Callers go through this variable, so another dialog can be assigned without changing them.
std::function<bool(QWidget *, TPerguntaPagamento &)> PerguntarPagamento = Perguntar;
