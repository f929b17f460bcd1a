// The members of the family that serve the sale screen: its tables, its tab tags and the
// attendants and delivery persons.
#include "cadastros/frmcadastrosimples.h"

#include "cadastros/cadastroui.h"
#include "cadastros/dm_cadastro.h"
#include "core/dm_global.h"
#include "core/frmdlg_geral.h"
#include "core/funcoes.h"
#include "platform/eventguard.h"
#include "platform/messageservice.h"
#include "platform/modalrunner.h"
#include "platform/query.h"

#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

using namespace cadastroui;
using C = TFrmCadastroSimples::TCampo;
using D = TFrmCadastroSimples::TDefinicao;

namespace {

// A code of the sale screen: its column, the table and the column of its sector or company.
struct TCodigo {
    const char *campo;
    const char *tabela;
    const char *escopo;
};
const TCodigo kMesa{"codmesa", "mesa", "idpdv_setor"};
const TCodigo kTag{"codcomanda", "tag_comanda", "idempresa"};

int escopo(const TCodigo &c)
{
    // The scope column selects the session value: kMesa gives PIDPDV_SETOR and kTag gives
    // PIDEMPRESA. Anything other than "idpdv_setor" falls to the company, so a third kind of scope
    // would need its own case here.
    return qstrcmp(c.escopo, "idpdv_setor") == 0 ? dm_global->PIDPDV_SETOR : dm_global->PIDEMPRESA;
}

bool existe(const TCodigo &c, const QString &codigo, bool noEscopo)
{
    // For kMesa with noEscopo the condition becomes "codmesa = :codigo and idpdv_setor = :escopo".
    // Column names cannot be bound, so they go into the text and have to be fixed identifiers; the
    // code and the scope value are bound as parameters.
    QString condicao = QStringLiteral("%1 = :codigo").arg(QLatin1String(c.campo));
    QVariantHash params{{QStringLiteral("codigo"), codigo}};
    if (noEscopo) {
        condicao += QStringLiteral(" and %1 = :escopo").arg(QLatin1String(c.escopo));
        params.insert(QStringLiteral("escopo"), escopo(c));
    }
    return !dm_global->GETCAMPOTABELA(QLatin1String(c.campo), QLatin1String(c.tabela), condicao, params).isEmpty();
}

// On a new row the typed code must not exist anywhere in the table (any sector or company).
void verificarCodigo(TFrmCadastroSimples &f, const TCodigo &c)
{
    TDataSet *ds = f.Principal();
    // A row being edited is already in the table and the lookup goes by code alone, so without
    // this test it would be refused as its own duplicate.
    if (ds->State() != TDataSetState::dsInsert)
        return;
    if (existe(c, ds->FieldByName(QLatin1String(c.campo)).AsString().trimmed(), false))
        Recusar(QStringLiteral("Este código já foi cadastrado!"), f.pg_detalhe, f.tab0_principal,
                f.Controle(QLatin1String(c.campo)));
}

// "Incluír Vários": every zero-padded code of a range that the sector or company lacks, each
// posted by itself; existing codes are skipped.
void incluirVarios(TFrmCadastroSimples &f, const TCodigo &c)
{
    Tfrmdlg_geral dlg(&f);
    dlg.pg_principal->setCurrentWidget(dlg.tab13_varioscodigos);
    if (TModalRunner::ShowModal(&dlg) != mrOk)
        return;
    TDataSet *ds = f.Principal();
    const int digitos = dlg.edt13_zero->value();
    // Both ends are included. With 8 to 11 and 3 digits the codes are 008, 009, 010 and 011; a
    // number longer than the width keeps all its digits, so 1000 stays 1000. If the first number
    // is above the last, nothing is added and the list is just refreshed.
    for (int n = dlg.edt13_de->value(); n <= dlg.edt13_ate->value(); ++n) {
        const QString codigo = QStringLiteral("%1").arg(n, digitos, 10, QLatin1Char('0'));
        // Here only the session's sector or company counts, while verificarCodigo looks at the
        // whole table. A code held by another sector is therefore still added by this path.
        if (existe(c, codigo, true))
            continue;
        ds->Append();
        ds->FieldByName(QLatin1String(c.campo)).SetAsString(codigo);
        ds->Post();
    }
    dm_cadastro->PESQPADRAO(ds, f.edtPesquisa->text(), QString());
    f.PREPARATELA(0);
}

// "Excluír Tudo": every tag of the session company, enabled on the list page only.
void montarTag(TFrmCadastroSimples &f)
{
    auto *todos = botao(f.pnlprincipal_toolbutton, "btExcluirAll", QStringLiteral("Excluír Tudo"));
    if (auto *l = f.pnlprincipal_toolbutton->layout())
        l->addWidget(todos);
    QObject::connect(todos, &QPushButton::clicked, &f, TEventGuard::Wrap([&f] {
        if (MessageYesNo(QStringLiteral("Deseja excluír todos os registros ? ")) != mrYes)
            return;
        // qlivre belongs to the shared data module, so it is closed before it gets new SQL, and it
        // keeps this delete text afterwards; other code that uses it must set its own.
        TQuery *q = dm_cadastro->qlivre;
        q->Close();
        // The company is the only filter, so rows that a search has left out of the list are
        // deleted too.
        q->SetSQL(QStringLiteral("delete from tag_comanda where idempresa = :idempresa"));
        q->ParamByName(QStringLiteral("idempresa")).SetAsInteger(dm_global->PIDEMPRESA);
        q->ExecSQL();
        dm_cadastro->PESQPADRAO(f.Principal(), QString(), QString());
        f.PREPARATELA(0);
        ShowMessage(QStringLiteral("Operação realizada com sucesso!"));
    }));
    // The button is the context object of these connections, so they end when it is destroyed.
    for (QPushButton *b : {f.btNovo, f.btEditar})
        QObject::connect(b, &QPushButton::clicked, todos, [todos] { todos->setEnabled(false); });
    QObject::connect(f.btCancelar, &QPushButton::clicked, todos, [todos] { todos->setEnabled(true); });
}

// The short name defaults to the first and last word of the full name.
void montarAtendente(TFrmCadastroSimples &f)
{
    // The cast is unchecked and holds as long as ATENDENTE declares nome as a C::Texto field; a
    // different control type there would break it.
    auto *nome = static_cast<QLineEdit *>(f.Controle(QStringLiteral("nome")));
    QObject::connect(nome, &QLineEdit::editingFinished, &f, TEventGuard::Wrap([&f] {
        TDataSet *ds = f.Principal();
        // editingFinished also fires when the field loses focus while the form is just showing a
        // row, and the short name must not be written outside edit mode.
        if (!ds->Editing())
            return;
        TField &curto = ds->FieldByName(QStringLiteral("nomered"));
        // A short name that has text is kept, even when the full name changes later; clearing it
        // lets the next exit from nome fill it again.
        if (curto.AsString().trimmed().isEmpty())
            curto.SetAsString(PRIMEIROULTIMONOME(ds->FieldByName(QStringLiteral("nome")).AsString().trimmed()).trimmed());
    }));
    for (QPushButton *b : {f.btNovo, f.btEditar})
        QObject::connect(b, &QPushButton::clicked, nome, [nome] { nome->setFocus(); });
}

void verificarAtendente(TFrmCadastroSimples &f)
{
    const QString doc = f.Principal()->FieldByName(QStringLiteral("cpfcnpj")).AsString().trimmed();
    // The document is optional for an attendant: blank passes, and anything else has to satisfy
    // FVALIDACPFCNPJ. The tab text given to Aba must match the one ATENDENTE holds in extra.
    if (!doc.isEmpty() && !FVALIDACPFCNPJ(doc))
        Recusar(QStringLiteral("Cpf/Cnpj Inválido !"), f.pg_detalhe, f.Aba(QStringLiteral("Dados adicionais")),
                f.Controle(QStringLiteral("cpfcnpj")));
}

C campo(C::Tipo tipo, const char *nome, const char *legenda, int limite = 0, const char *aba = nullptr)
{
    return {tipo, nome, legenda, limite, aba};
}

} // namespace

TFrmCadastroSimples::TDefinicao TFrmCadastroSimples::MESA()
{
    D d{50, "TfrmMesa", "Mesa", "q_mesa", "codmesa",
        {campo(C::Texto, "codmesa", "Nº Mesa:", 20), campo(C::Check, "ativo", "Ativo")},
        {{"codmesa", "Necessário informar o código!"}},
        {{"codmesa", "Nº Mesa"}, {"ativo", "Ativo"}}};
    d.rotuloPesquisa = "Pesquisar nº mesa: ";
    d.listas = {"q_pdv_setor_ativo"};
    d.verificar = [](TFrmCadastroSimples &f) { verificarCodigo(f, kMesa); };
    d.extra = "Incluír Vários";
    d.acaoExtra = [](TFrmCadastroSimples &f) { incluirVarios(f, kMesa); };
    // an open table sale, or one received while the table is still marked occupied
    d.exclusao = TExclusao::Bloqueio;
    // min() without group by returns one row in any case, with fk null when no movement matches.
    // Status 0 matches whatever statusmesa holds, status 1 matches only with statusmesa 1, and
    // status 2 never matches. Both parameters are named after the columns they are compared with.
    d.referencia = "select min(idmovimento) as fk from movimento where iddocumento = 4 and origempedido = 1"
                   " and idstatusmovimento <> 2 and (idstatusmovimento = 0 or statusmesa = 1)"
                   " and idpdv_setor = :idpdv_setor and codmesa = :codmesa";
    d.bloqueio = "A operação não pode ser realizada. A mesa encontra-se ocupada.";
    return d;
}

TFrmCadastroSimples::TDefinicao TFrmCadastroSimples::TAGCOMANDA()
{
    D d{53, "TfrmTagComanda", "Tag Comanda", "q_tag_comanda", "codcomanda",
        {campo(C::Texto, "codcomanda", "Código:", 50)},
        {{"codcomanda", "Necessário informar o código!"}},
        {{"codcomanda", "Código"}}};
    d.rotuloPesquisa = "Pesquisar código:  ";
    d.listas = {"q_pdv_setor_ativo"};
    d.verificar = [](TFrmCadastroSimples &f) { verificarCodigo(f, kTag); };
    d.extra = "Incluír Vários";
    d.acaoExtra = [](TFrmCadastroSimples &f) { incluirVarios(f, kTag); };
    d.exclusao = TExclusao::Direta;
    d.montar = montarTag;
    return d;
}

TFrmCadastroSimples::TDefinicao TFrmCadastroSimples::ATENDENTE()
{
    const char *extra = "Dados adicionais";
    C funcao{C::Lista, "idfuncao_usuario", "Função:", 0, nullptr, "ds_funcao_usuario", "idfuncao_usuario", "descricao", 1};
    // dcfuncao is a grid column with no control of its own, so q_atendente itself has to deliver
    // it.
    D d{51, "TfrmAtendente", "Atendente ou entregador", "q_atendente", "idatendente",
        {campo(C::Texto, "nome", "Nome Completo:", 150), campo(C::Texto, "nomered", "Nome Reduzido/ Apelido:", 100),
         funcao, campo(C::Check, "ativo", "Ativo"), campo(C::Imagem, "foto", "Foto"),
         campo(C::Decimal, "perc_comissao_mesacom", "Taxa de serviço na mesa ou da comanda:"),
         campo(C::Check, "flgentregador", "Função de Entregador"), campo(C::Texto, "telefone", "Telefone", 20),
         campo(C::Decimal, "perc_comissao_prod",
               "Comissão sobre a venda de cada produto (Pré-Venda do Balcão ou Venda Direta):"),
         campo(C::Texto, "cpfcnpj", "Cpf / Cnpj", 15, extra), campo(C::DataHora, "dtnascimento", "Data de Nascimento", 0, extra),
         campo(C::DataHora, "dtadmissao", "Data Admissão", 0, extra), campo(C::Texto, "email", "E-Mail", 255, extra),
         campo(C::Texto, "observacao", "Observação", 255, extra)},
        {{"nome", "Necessário informar o nome !"}, {"nomered", "Necessário informar o nome reduzido !"}},
        {{"nome", "Nome"}, {"nomered", "Apelido"}, {"dcfuncao", "Função"}, {"ativo", "Ativo"}}};
    d.listas = {"q_funcao_usuario"};
    d.verificar = verificarAtendente;
    d.transacao = true;
    d.exclusao = TExclusao::Referencia;
    // Each subselect yields null when nothing points at the attendant. One who appears just as
    // idatendente_transp of movement 120 gives fk1 null, fk2 null, fk3 120 and fk4 null, so all
    // four columns have to be looked at.
    d.referencia = "select(select min(idusuario)  from usuario   where idatendente = :idatendente) as fk1,"
                   "(select min(idmovimento)  from movimento where idatendente = :idatendente) as fk2,"
                   "(select min(idmovimento)  from movimento where idatendente_transp = :idatendente) as fk3,"
                   "(select min(idmovimento)  from movimento_produto where idatendente = :idatendente) as fk4";
    d.montar = montarAtendente;
    return d;
}
