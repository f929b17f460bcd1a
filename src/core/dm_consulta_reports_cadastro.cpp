// Duplicate checks of the registration windows and the active-product list print.
#include "core/dm_consulta_reports.h"

#include "core/dm_controle.h"
#include "core/dm_global.h"
#include "core/funcoes.h"
#include "platform/datasource.h"
#include "platform/messageservice.h"
#include "platform/query.h"
#include "platform/report/report.h"

#include <QApplication>
#include <QDir>

// Holder for the function that shows the matching records. It starts empty, and localizado tests
// it before the call because calling an empty std::function throws.
std::function<bool(int, const QString &, TDataSource *)> Tdm_consulta_reports::CADASTROLOCALIZADO;

namespace {

// Passes the page number, title and matching rows to the hook and returns its answer; without a
// hook the user gets the "not available" message and the caller gets false.
bool localizado(int pagina, const QString &titulo, TDataSource *lista)
{
    if (Tdm_consulta_reports::CADASTROLOCALIZADO)
        return Tdm_consulta_reports::CADASTROLOCALIZADO(pagina, titulo, lista);
    Tdm_controle::NAODISPONIVEL();
    return false;
}

} // namespace

// opcao selects both the parameter and the title at index opcao - 1, so 2 fills cpfcnpj and
// announces "Cpf/Cnpj localizado no cadastro!". False covers an option outside 1 to 4, no match, a
// missing hook and a hook that answers false.
bool Tdm_consulta_reports::PESQUISAPESSOACAD(int opcao, int idpessoa, const QString &valor)
{
    static const char *const kParametros[] = {"telefone", "cpfcnpj", "rg", "codmatricula"};
    static const char *const kTitulos[] = {"Telefone localizado no cadastro!", "Cpf/Cnpj localizado no cadastro!",
                                           "R.G localizado no cadastro!", "Matrícula localizado no cadastro!"};
    if (opcao < 1 || opcao > 4)
        return false;
    // One query serves all four options and a call fills just one of the four search values, so
    // whatever an earlier check left has to be cleared first.
    LIMPARPARAMETROSQUERY(q_pesq_pessoa_cad);
    q_pesq_pessoa_cad->Close();
    q_pesq_pessoa_cad->ParamByName(QStringLiteral("idpessoa")).SetAsInteger(idpessoa);
    q_pesq_pessoa_cad->ParamByName(QLatin1String(kParametros[opcao - 1])).SetAsString(valor);
    q_pesq_pessoa_cad->Open();
    if (q_pesq_pessoa_cad->IsEmpty())
        return false;
    return localizado(14, QString::fromUtf8(kTitulos[opcao - 1]), ds_pesq_pessoa_cad);
}

bool Tdm_consulta_reports::PESQUISAPRODUTOCAD(int opcao, int idproduto, const QString &valor)
{
    static const char *const kParametros[] = {"ean", "codbarras", "descricao"};
    static const char *const kTitulos[] = {"Código de Barras EAN localizado no cadastro!",
                                           "Código de Barras Alternativo localizado no cadastro!",
                                           "Nome do produto localizado no cadastro!"};
    if (opcao < 1 || opcao > 3)
        return false;
    LIMPARPARAMETROSQUERY(q_pesq_produto_cad);
    q_pesq_produto_cad->Close();
    q_pesq_produto_cad->ParamByName(QStringLiteral("idproduto")).SetAsInteger(idproduto);
    // The value is trimmed here, unlike in the person check, so blanks around a typed code or name
    // do not take part in the comparison.
    q_pesq_produto_cad->ParamByName(QLatin1String(kParametros[opcao - 1])).SetAsString(valor.trimmed());
    q_pesq_produto_cad->Open();
    if (q_pesq_produto_cad->IsEmpty())
        return false;
    return localizado(20, QString::fromUtf8(kTitulos[opcao - 1]), ds_pesq_produto_cad);
}

void Tdm_consulta_reports::LISTAPRODUTOSATIVOESTOQUE()
{
    // The query is handed over as it stands: this method neither opens it nor sets its parameters,
    // and it moves it back to the first row once the preview call returns.
    TReport rep;
    rep.LoadFromFile(QDir(dm_global ? dm_global->DIRDEFAULT : QCoreApplication::applicationDirPath())
                         .filePath(QStringLiteral("Reports/RETListaPRodutoAtivo.xml")));
    rep.SetData(QStringLiteral("frxdb_pesq_produto_ativo"), q_pesq_produto_ativo);
    ShowPreview(rep.Prepare(), QApplication::activeWindow());
    q_pesq_produto_ativo->First();
}
