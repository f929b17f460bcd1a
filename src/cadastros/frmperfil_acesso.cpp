/*
 * Builds the access profile window from a table of rights and saves what the user ticks. The
 * constructor walks kGrupos once, making a tab, an optional group box and one bound check box per
 * right, so the table decides both the layout and the columns edited. The check boxes write
 * straight to the record behind ds_principal, and Direitos keeps them by column name. The New and
 * Edit buttons return to the first tab before the base class acts, and saving refuses a blank
 * profile name before the base class stores the record.
 */
#include "cadastros/frmperfil_acesso.h"

#include "cadastros/cadastroui.h"
#include "cadastros/dm_cadastro.h"
#include "core/dm_controle.h"
#include "platform/datasource.h"
#include "platform/dbcheckbox.h"
#include "platform/dbedit.h"
#include "platform/dbgrid.h"
#include "platform/eabort.h"
#include "platform/messageservice.h"
#include "platform/query.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>


namespace {

// One right: coluna is the field the check box is bound to, so it has to match a column of
// q_perfil_acesso exactly, and legenda is only the text shown. coluna is read as Latin-1 and
// legenda as UTF-8, which is why accents belong in legenda alone.
struct Direito {
    const char *coluna;
    const char *legenda;
};

// One block of check boxes. direitos only points at its elements; they live as long as kGrupos
// because the table is initialised in place, whereas a copy of a Grupo would share them and not
// own them.
struct Grupo {
    const char *aba;   // tab of pg_permissoes
    const char *grupo; // group box inside the tab (null: straight on the tab)
    std::initializer_list<Direito> direitos;
};

// Entries of the same tab have to stand together, because the constructor takes the last tab added
// as the parent for the current entry. "Faturamento", for example, has three entries in a row: two
// boxes, then one right placed straight on the tab. Tabs appear in the order of their first entry,
// and a column listed twice would keep only its last check box in Direitos.
const Grupo kGrupos[] = {
    {"Principais Cadastros", "Produto",
     {{"ret_produtoacesso", "Acesso"}, {"ret_produtocadastrar", "Cadastrar ou Alterar"},
      {"ret_produtocancelar", "Cancelar ou Excluír"}, {"ret_produto_preco", "Alterar Preço"},
      {"ret_produto_estoque", "Alterar Estoque"}}},
    {"Principais Cadastros", "Cliente ou Fornecedor",
     {{"ret_pessoaacesso", "Acesso"}, {"ret_pessoacadastrar", "Cadastrar ou Alterar"},
      {"ret_pessoacancelar", "Cancelar ou Excluír"}, {"ret_pessoa_credito", "Alterar Saldo de Crédito"}}},
    {"Cadastros Auxiliares", nullptr,
     {{"ret_tab_usuacesso", "Usuários e Permissões"}, {"ret_tab_fisacesso", "Tabelas do Fiscal"},
      {"ret_tab_finacesso", "Tabelas do Financeiro"},
      {"ret_tab_parampdvacesso", "Parâmetros ou Configurações do PDV"}, {"ret_tab_divacesso", "Tabelas Diversas"}}},
    {"Faturamento", "Pedidos",
     {{"ret_fat_prevendaacesso", "Acesso"}, {"ret_fat_prevendacadastrar", "Cadastrar ou Alterar"},
      {"ret_fat_prevendacancelar", "Cancelar ou Excluír"}, {"ret_fat_prevendadesconto", "Desconto no item"}}},
    {"Faturamento", "PDV",
     {{"pdv_cancelartef", "Cancelar Transação TEF"}, {"pdv_descontoitem", "Desconto no produto"},
      {"pdv_cancelarvenda", "Cancelar Venda"}, {"pdv_acesso", "Acesso"}, {"pdv_abrircaixa", "Abrir Caixa"},
      {"pdv_encerrarcaixa", "Encerrar Caixa"}, {"pdv_suprircaixa", "Suprir Caixa"},
      {"pdv_saquecaixa", "Sacar Caixa"}}},
    {"Faturamento", nullptr, {{"ret_fat_trocadevolacesso", "Devolução de Venda"}}},
    {"Estoque e Recebimentos", nullptr,
     {{"ret_est_emacesso", "Entrada de Mercadorias"}, {"ret_est_invacesso", "Inventário"},
      {"ret_est_ajuacesso", "Ajuste de Estoque"}, {"ret_est_transferencia", "Transferência entre Depósitos"},
      {"ret_est_posacesso", "Consultar Posição de Estoque"}}},
    {"Financeiro", "Contas a Pagar",
     {{"ret_fin_cpacesso", "Acesso"}, {"ret_fin_cpcadastrar", "Cadastrar ou Alterar"},
      {"ret_fin_cpcanparc", "Cancelar ou Excluír Parcela"}, {"ret_fin_cpcanbaixa", "Desfazer Baixa"},
      {"ret_fin_cpquitar", "Quitar ou Baixar"}}},
    {"Financeiro", "Contas a Receber",
     {{"ret_fin_cracesso", "Acesso"}, {"ret_fin_crcadastrar", "Cadastrar ou Alterar"},
      {"ret_fin_crcanparc", "Cancelar ou Excluír Parcela"}, {"ret_fin_crcanbaixa", "Desfazer Baixa"},
      {"ret_fin_crquitar", "Quitar ou Baixar"}}},
    {"Financeiro", "Caixa Movimento",
     {{"ret_fin_cxacesso", "Acesso"}, {"ret_fin_cxcadastrar", "Cadastrar ou Alterar"},
      {"ret_fin_cxcompensacao", "Compensar"}, {"ret_fin_cxestorno", "Extornar"}}},
};

// Binds one check box to a column, storing the text 1 or 0. The object name is "chk" plus the
// column, so ret_acesso gives chkret_acesso and stays findable by name.
TDBCheckBox *caixa(QWidget *parent, TDataSource *ds, const QString &coluna, const QString &legenda)
{
    auto *c = new TDBCheckBox(legenda, parent);
    c->setObjectName(QStringLiteral("chk") + coluna);
    c->SetDataSource(ds);
    c->SetDataField(coluna);
    c->SetValueChecked(QStringLiteral("1"));
    c->SetValueUnchecked(QStringLiteral("0"));
    return c;
}

} // namespace

Tfrmperfil_acesso::Tfrmperfil_acesso(QWidget *parent) : TFrmCadastro(dm_cadastro->q_perfil_acesso, parent)
{
    setObjectName(QStringLiteral("frmperfil_acesso"));
    setWindowTitle(QStringLiteral("Perfil de Acesso"));
    Tag = 44;

    dbgrid_principal->SetColumns({
        Coluna(QStringLiteral("descricao"), QStringLiteral("Descrição")),
        Coluna(QStringLiteral("ativo"), QStringLiteral("Ativo")),
    });

    auto *l = new QVBoxLayout(tab0_principal);
    auto *topo = new QFormLayout;
    edtdescricao = new TDBEdit(tab0_principal);
    edtdescricao->setObjectName(QStringLiteral("edtdescricao"));
    edtdescricao->SetDataSource(ds_principal);
    edtdescricao->SetDataField(QStringLiteral("descricao"));
    edtdescricao->setMaxLength(100);
    topo->addRow(QStringLiteral("Nome da perfil:"), edtdescricao);
    chkativo = caixa(tab0_principal, ds_principal, QStringLiteral("ativo"), QStringLiteral("Ativo"));
    topo->addRow(chkativo);
    l->addLayout(topo);

    pg_permissoes = new QTabWidget(tab0_principal);
    pg_permissoes->setObjectName(QStringLiteral("pg_permissoes"));
    l->addWidget(pg_permissoes, 1);
    // Layout of each tab by its title, so that a later entry with the same title adds to the
    // existing tab instead of opening another.
    QMap<QString, QVBoxLayout *> abas;
    for (const Grupo &g : kGrupos) {
        const QString aba = QString::fromUtf8(g.aba);
        if (!abas.contains(aba)) {
            auto *w = new QWidget;
            pg_permissoes->addTab(w, aba);
            abas[aba] = new QVBoxLayout(w);
        }
        QWidget *dono = pg_permissoes->widget(pg_permissoes->count() - 1);
        QVBoxLayout *destino = abas[aba];
        // With a group name, the box replaces the tab as parent and its own layout as destination;
        // with null, the check boxes go straight into the tab's layout.
        if (g.grupo) {
            auto *box = new QGroupBox(QString::fromUtf8(g.grupo), dono);
            destino->addWidget(box);
            dono = box;
            destino = new QVBoxLayout(box);
        }
        for (const Direito &d : g.direitos) {
            const QString coluna = QString::fromLatin1(d.coluna);
            TDBCheckBox *c = caixa(dono, ds_principal, coluna, QString::fromUtf8(d.legenda));
            destino->addWidget(c);
            Direitos[coluna] = c;
            if (coluna == QLatin1String("pdv_saquecaixa"))
                destino->addWidget(new QLabel(QStringLiteral("ou retirar taxa."), dono));
        }
    }
    // The stretch comes after the whole table is placed; added earlier, it would push the later
    // groups of a tab below the empty space.
    for (QVBoxLayout *v : abas)
        v->addStretch();

    // These two rights sit below the tabs and outside kGrupos, so they are put in Direitos by
    // hand. chkativo is left out of the map, as it is the state of the profile and not a right.
    chkret_acesso = caixa(tab0_principal, ds_principal, QStringLiteral("ret_acesso"),
                          QStringLiteral("Acesso ao Sistema Retaguarda"));
    l->addWidget(chkret_acesso);
    Direitos[QStringLiteral("ret_acesso")] = chkret_acesso;
    chklembrete_bkp = caixa(tab0_principal, ds_principal, QStringLiteral("lembrete_bkp"),
                            QStringLiteral("Lembrete de Backup ao Encerrar o Sistema (Uma vez por dia)"));
    l->addWidget(chklembrete_bkp);
    Direitos[QStringLiteral("lembrete_bkp")] = chklembrete_bkp;
}

void Tfrmperfil_acesso::REGISTRAR()
{
    // The factory creates the window without a parent and hands it to the caller. The search mode
    // is set after construction, so the constructor cannot depend on it.
    Tdm_controle::REGISTRARFABRICA(QStringLiteral("Tfrmperfil_acesso"),
                                   [](const Tdm_controle::TAbertura &a) -> QWidget * {
                                       auto *f = new Tfrmperfil_acesso;
                                       f->PMODOBUSCA = a.modobusca;
                                       return f;
                                   });
}

void Tfrmperfil_acesso::btNovoClick()
{
    pg_permissoes->setCurrentIndex(0);
    TFrmCadastro::btNovoClick();
}

void Tfrmperfil_acesso::btEditarClick()
{
    pg_permissoes->setCurrentIndex(0);
    TFrmCadastro::btEditarClick();
}

void Tfrmperfil_acesso::btNovoExtraClick()
{
    pg_permissoes->setCurrentIndex(0);
    TFrmCadastro::btNovoExtraClick();
}

// Checks the name only while the record is being edited. Abort leaves the method by exception, so
// neither the base save nor SALVOU runs after a refusal. The name is trimmed for the test, so one
// made of spaces counts as blank.
void Tfrmperfil_acesso::btSalvarClick()
{
    TDataSet *ds = Principal();
    if (ds && ds->Editing() && ds->FieldByName(QStringLiteral("descricao")).AsString().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("Necessário informar o nome do perfil !"));
        pg_detalhe->setCurrentWidget(tab0_principal);
        edtdescricao->setFocus();
        Abort();
    }
    TFrmCadastro::btSalvarClick();
    SALVOU(QStringLiteral("idperfil_acesso"));
}
