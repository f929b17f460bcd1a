/*
 * Builds and runs a whole registration window from one TDefinicao record. The constructor hands
 * the record's query to TFrmCadastro, and Montar turns the field table into bound controls, which
 * it keeps by column in m_controles and by tab title in m_abas. The click handlers read the same
 * record to pick the checks, the transaction, the delete rule and the list filter, and leave the
 * common work to the base handlers. REGISTRAR gives the hub one factory per code, which creates
 * the window through CRIAR and then sets picker mode and type filter. dm_cadastro has to exist
 * before a window is created, because the main query is looked up in it.
 */
#include "cadastros/frmcadastrosimples.h"

#include "cadastros/cadastroui.h"
#include "cadastros/dm_cadastro.h"
#include "core/dm_consulta_reports.h"
#include "core/dm_controle.h"
#include "core/dm_global.h"
#include "platform/connection.h"
#include "platform/datasource.h"
#include "platform/dbcheckbox.h"
#include "platform/dbcurrencyedit.h"
#include "platform/dbdatetimeedit.h"
#include "platform/dbedit.h"
#include "platform/dbgrid.h"
#include "platform/dbimage.h"
#include "platform/dblookupcombobox.h"
#include "platform/dbmemo.h"
#include "platform/dbradiogroup.h"
#include "platform/eabort.h"
#include "platform/eventguard.h"
#include "platform/messageservice.h"
#include "platform/query.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using namespace cadastroui;

namespace {

// Finds the query by object name among the children of dm_cadastro; a name that matches no TQuery
// gives null, which goes on to the base constructor as the main query.
TQuery *QueryDoCadastro(const char *nome)
{
    return dm_cadastro->findChild<TQuery *>(QString::fromLatin1(nome));
}

// Splits at each bar: "a|b" gives two entries. A null text gives an empty list, while an empty
// text would give one empty entry.
QStringList partes(const char *texto)
{
    return texto ? QString::fromUtf8(texto).split(QLatin1Char('|')) : QStringList{};
}

} // namespace

// The base is initialised before m_def, so the query name has to come from the parameter. m_def is
// a copy, but its texts are still plain pointers, so they must outlive the window.
TFrmCadastroSimples::TFrmCadastroSimples(const TDefinicao &definicao, QWidget *parent)
    : TFrmCadastro(QueryDoCadastro(definicao.query), parent), m_def(definicao)
{
    QString nome = QString::fromLatin1(m_def.classe);
    // Only a leading T is dropped: "TFrmAbc" gives the object name "FrmAbc".
    if (nome.startsWith(QLatin1Char('T')))
        nome.remove(0, 1);
    setObjectName(nome);
    setWindowTitle(QString::fromUtf8(m_def.caption));
    Tag = m_def.codigo;
    // Comes last because the member's own set-up, run at the end of Montar, receives this window
    // and may rely on its name, caption and Tag.
    Montar();
}

TFrmCadastroSimples::~TFrmCadastroSimples()
{
    // The controls lose their focus while Qt deletes them, after this part of the window is gone.
    for (QWidget *w : std::as_const(m_controles))
        if (w)
            QObject::disconnect(w, nullptr, this, nullptr);
}

// An unknown or empty title falls back to the main tab, so the result does not tell whether the
// tab exists. Only tabs created from the field table are known here.
QWidget *TFrmCadastroSimples::Aba(const QString &titulo) const
{
    return m_abas.value(titulo, tab0_principal);
}

// Searches the whole window, nested children included, and returns null when no button has that
// object name.
QPushButton *TFrmCadastroSimples::Botao(const QString &nome) const
{
    return findChild<QPushButton *>(nome);
}

// Runs once, from the constructor. The controls come first, then the filter bar and the lookup
// queries, and the member's callback last.
void TFrmCadastroSimples::Montar()
{
    if (m_def.rotuloPesquisa)
        if (auto *rotulo = pnl_pesquisa->findChild<QLabel *>())
            rotulo->setText(QString::fromUtf8(m_def.rotuloPesquisa));
    QVector<TDBGridColumn> colunas;
    for (const auto &[campo, titulo] : m_def.grade)
        colunas << Coluna(QString::fromLatin1(campo), QString::fromUtf8(titulo));
    // Without columns in the table, the grid keeps the set-up the base gave it.
    if (!colunas.isEmpty())
        dbgrid_principal->SetColumns(colunas);

    // One form layout per tab, keyed by title, with the empty key for the main tab. A title met
    // for the first time creates its page, so tabs follow the order of first use: fields with tabs
    // null, "X", null, "X" make one extra tab, and the third field still lands on the main one.
    QHash<QString, QFormLayout *> formularios;
    formularios.insert(QString(), new QFormLayout(tab0_principal));
    for (const TCampo &c : m_def.campos) {
        const QString aba = c.aba ? QString::fromUtf8(c.aba) : QString();
        QFormLayout *f = formularios.value(aba);
        QWidget *pagina = tab0_principal;
        if (!f) {
            pagina = new QWidget;
            // Named from the count before the page is added: with one tab present, the new page
            // becomes "tab1".
            pagina->setObjectName(QStringLiteral("tab%1").arg(pg_detalhe->count()));
            pg_detalhe->addTab(pagina, aba);
            m_abas.insert(aba, pagina);
            f = new QFormLayout(pagina);
            formularios.insert(aba, f);
        } else if (!aba.isEmpty()) {
            // The layout already exists but pagina still points to the main tab; it is the parent
            // handed to the control below.
            pagina = m_abas.value(aba);
        }
        const QByteArray nomeControle = QByteArray("edt_") + c.campo;
        const QString legenda = QString::fromUtf8(c.legenda);
        QWidget *w = nullptr;
        // the control on its row, with the "..." button of its picker when it has one
        auto linhaComBusca = [&](QWidget *e) {
            if (!c.busca) {
                f->addRow(legenda, e);
                return;
            }
            auto *b = botao(pagina, (QByteArray("btBusca_") + c.campo).constData(), QStringLiteral("..."));
            // The click comes long after this loop, so the handler owns a copy of the field and
            // does not refer to the loop's variable.
            const TCampo copia = c;
            connect(b, &QPushButton::clicked, this, TEventGuard::Wrap([this, copia] { Buscar(copia); }));
            f->addRow(legenda, comBotao(e, b));
        };
        switch (c.tipo) {
        case TCampo::Texto:
        case TCampo::Numero: {
            auto *e = ligado<TDBEdit>(pagina, nomeControle.constData(), ds_principal, c.campo);
            // A limit of 0 leaves the edit's own maximum length alone.
            if (c.limite)
                e->setMaxLength(c.limite);
            w = e;
            linhaComBusca(e);
            break;
        }
        case TCampo::Decimal: {
            auto *e = ligado<TDBCurrencyEdit>(pagina, nomeControle.constData(), ds_principal, c.campo);
            f->addRow(legenda, e);
            w = e;
            break;
        }
        case TCampo::Check: {
            auto *e = ligado<TDBCheckBox>(pagina, nomeControle.constData(), ds_principal, c.campo);
            // The check box carries its own caption, so its row gets no separate label.
            e->setText(legenda);
            f->addRow(e);
            w = e;
            break;
        }
        case TCampo::Imagem: {
            // a picture with its load and remove buttons
            auto *e = ligado<TDBImage>(pagina, nomeControle.constData(), ds_principal, c.campo);
            e->setFixedSize(160, 160);
            auto *carregar = botao(pagina, "btCarregaImg", QStringLiteral("Carregar Imagem"));
            auto *remover = botao(pagina, "btRemoveImg", QStringLiteral("Remover Imagem"));
            f->addRow(legenda, e);
            f->addRow(QString(), comBotao(carregar, remover));
            const QString campo = QString::fromLatin1(c.campo);
            connect(carregar, &QPushButton::clicked, this, TEventGuard::Wrap([this, campo] {
                if (dm_global && Editando())
                    dm_global->CARREGAARQUIVOIMAGEM(Principal(), campo);
            }));
            connect(remover, &QPushButton::clicked, this, TEventGuard::Wrap([this, campo] {
                // The edit state is tested first, so the question does not appear while the row is
                // only being viewed.
                if (!Editando() || MessageYesNo(QStringLiteral("Remover Imagem ?")) != mrYes)
                    return;
                // Clears the column in the row under edit; nothing is posted here, so the removal
                // is stored only by a later save.
                Principal()->FieldByName(campo).Clear();
            }));
            w = e;
            break;
        }
        case TCampo::Memo: {
            auto *e = ligado<TDBMemo>(pagina, nomeControle.constData(), ds_principal, c.campo);
            f->addRow(legenda, e);
            w = e;
            break;
        }
        case TCampo::DataHora: {
            auto *e = ligado<TDBDateTimeEdit>(pagina, nomeControle.constData(), ds_principal, c.campo);
            f->addRow(legenda, e);
            w = e;
            break;
        }
        case TCampo::Radio: {
            auto *e = new TDBRadioGroup(legenda, pagina);
            e->setObjectName(QString::fromLatin1(nomeControle));
            e->SetDataSource(ds_principal);
            e->SetDataField(QString::fromLatin1(c.campo));
            // Captions and stored values belong together by position, so both texts need the same
            // number of parts: with "a|b" and "1|2", choosing b stands for 2. The last argument is
            // the number of captions, here 2.
            e->SetItems(partes(c.mostra), partes(c.valores), int(partes(c.mostra).size()));
            f->addRow(e);
            w = e;
            break;
        }
        case TCampo::Lista: {
            TDataSource *fonte = dm_consulta_reports
                ? dm_consulta_reports->findChild<TDataSource *>(QString::fromLatin1(c.fonte)) : nullptr;
            auto *e = lista(pagina, nomeControle.constData(), ds_principal, c.campo, fonte, c.chave, c.mostra);
            w = e;
            linhaComBusca(e);
            break;
        }
        }
        // Keyed by column: if two fields name the same column, the later control replaces the
        // earlier one for Controle, the required-field checks and HabilitarCodigos.
        m_controles.insert(QString::fromLatin1(c.campo), w);
    }

    if (m_def.filtroTipolanc) {
        auto *barra = new QWidget(pg0_lista);
        auto *l = new QHBoxLayout(barra);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(new QLabel(QStringLiteral("Listar somente:"), barra));
        rdrec = new QRadioButton(QStringLiteral("Receita"), barra);
        rdrec->setObjectName(QStringLiteral("rdrec"));
        rddesp = new QRadioButton(QStringLiteral("Despesa"), barra);
        rddesp->setObjectName(QStringLiteral("rddesp"));
        rdambos = new QRadioButton(QStringLiteral("Ambos"), barra);
        rdambos->setObjectName(QStringLiteral("rdambos"));
        rdambos->setChecked(true);
        for (QRadioButton *r : {rdrec, rddesp, rdambos}) {
            l->addWidget(r);
            // clicked fires for the user's action but not for setChecked, so the initial choice
            // above and the loop in DefinirFiltro run no query of their own. It also fires once
            // per choice, where toggled would fire for the button going off as well.
            connect(r, &QRadioButton::clicked, this, TEventGuard::Wrap([this] { FILTROOPERACAO(); }));
        }
        l->addStretch();
        if (auto *lay = qobject_cast<QBoxLayout *>(pg0_lista->layout()))
            lay->insertWidget(0, barra);
    }

    if (dm_consulta_reports)
        for (const char *nome : m_def.listas)
            Reabrir(dm_consulta_reports->findChild<TQuery *>(QString::fromLatin1(nome)));
    if (m_def.extra) {
        btNovoExtra->setText(QString::fromUtf8(m_def.extra));
        btNovoExtra->setVisible(true);
    }
    // Last, so that the callback can reach the finished controls and tabs through Controle, Aba
    // and Botao.
    if (m_def.montar)
        m_def.montar(*this);
}

// Touches only controls marked soNovo. The enabled state stays until the next call, so both the
// new and the edit handler have to set it.
void TFrmCadastroSimples::HabilitarCodigos(bool novo)
{
    for (const TCampo &c : m_def.campos)
        if (c.soNovo)
            if (QWidget *w = m_controles.value(QString::fromLatin1(c.campo)))
                w->setEnabled(novo);
}

void TFrmCadastroSimples::btNovoClick()
{
    TFrmCadastro::btNovoClick();
    HabilitarCodigos(true);
    // The base handler may return without a row in edit, hence the test. The new row takes the
    // type the list is filtered by; under "Ambos" the column is left as the base handler set it.
    if (m_def.filtroTipolanc && Editando()) {
        if (rdrec->isChecked())
            Principal()->FieldByName(QStringLiteral("tipolanc")).SetAsString(QStringLiteral("CR"));
        else if (rddesp->isChecked())
            Principal()->FieldByName(QStringLiteral("tipolanc")).SetAsString(QStringLiteral("CP"));
    }
}

void TFrmCadastroSimples::btEditarClick()
{
    TFrmCadastro::btEditarClick();
    HabilitarCodigos(false);
}

// Checks first, then the save, then the reposition. Recusar stops by throwing, so the first failed
// check ends the handler before anything is written. Outside edit state the checks are skipped.
void TFrmCadastroSimples::btSalvarClick()
{
    TDataSet *ds = Principal();
    if (ds && ds->Editing()) {
        for (const TCheck &c : m_def.checks) {
            const TField &f = ds->FieldByName(QString::fromLatin1(c.campo));
            // A text of blanks fails when aparar is true and passes when it is false; a null
            // column fails either way.
            const QString texto = c.aparar ? f.AsString().trimmed() : f.AsString();
            if (f.IsNull() || texto.isEmpty()) {
                const TCampo *campo = nullptr;
                // Looks up the field's entry to learn which tab holds its control. A checked
                // column without an entry is reported on the main tab, with no control to go to.
                for (const TCampo &x : m_def.campos)
                    if (qstrcmp(x.campo, c.campo) == 0)
                        campo = &x;
                QWidget *aba = campo && campo->aba ? Aba(QString::fromUtf8(campo->aba)) : tab0_principal;
                Recusar(QString::fromUtf8(c.mensagem), pg_detalhe, aba, m_controles.value(QString::fromLatin1(c.campo)));
            }
        }
        if (m_def.verificar)
            m_def.verificar(*this);
    }
    // Detail rows imply a transaction even when transacao is false. With transacao alone, the
    // empty function means that just the base save runs inside it.
    if (m_def.detalhes)
        SALVAREMTRANSACAO([this] { m_def.detalhes(*this); });
    else if (m_def.transacao)
        SALVAREMTRANSACAO({});
    else
        TFrmCadastro::btSalvarClick();
    // This path returns before SALVOU, so neither the reposition nor "Cadastro contínuo" applies.
    if (m_def.voltarAposSalvar) {
        btCancelarClick();
        ShowMessage(QStringLiteral("Gravado com sucesso!"));
        return;
    }
    // A typed key (state, CFOP) repositions by the typed value; a generated one by the Tag.
    const QString chave = QString::fromLatin1(m_def.chave);
    const TField *f = ds ? ds->FindField(chave) : nullptr;
    const QString mensagem = m_def.mensagem ? QString::fromUtf8(m_def.mensagem) : QStringLiteral("Gravado com sucesso!");
    if (f && f->DataType() == TFieldType::ftString)
        SALVOU(chave, f->AsString(), mensagem);
    else
        SALVOU(chave, QString::number(ds->Tag()), mensagem);
}

// Runs the member's reference SQL for the current row and tells whether some returned column is
// not null: columns (null, 7) give true, (null, null) give false. Callers make sure there is a
// current row, since the parameters are read from it.
bool TFrmCadastroSimples::Referenciado()
{
    // q_livre belongs to dm_global and is not private to this window, so it is closed before its
    // SQL is replaced and again after reading.
    TQuery *q = dm_global->q_livre;
    q->Close();
    q->SetSQL(QString::fromUtf8(m_def.referencia));
    // Each parameter takes the value of the main query's column of the same name, so the SQL may
    // use only names that exist as columns there.
    for (const QString &p : q->Params().Names())
        q->ParamByName(p).SetValue(Principal()->FieldByName(p).Value());
    q->Open();
    bool usado = false;
    for (int i = 0; i < q->FieldCount(); ++i)
        usado = usado || !q->Fields(i).IsNull();
    q->Close();
    return usado;
}

// Settles the member's delete rule and then, unless the rule refuses or finishes the job itself,
// leaves the deletion to the base handler.
void TFrmCadastroSimples::btExcluirClick()
{
    TDataSet *ds = Principal();
    const bool temLinha = ds && ds->Active() && !ds->IsEmpty();
    switch (m_def.exclusao) {
    case TExclusao::Padrao:
        break;
    case TExclusao::Referencia:
        // Worked out again on each click, because the answer depends on the current row; a value
        // left from another row would allow or deny the wrong delete.
        PPERMITIREXCLUSAODIRETA = temLinha && !Referenciado();
        break;
    case TExclusao::Direta:
        PPERMITIREXCLUSAODIRETA = true;
        break;
    case TExclusao::Bloqueio:
        if (temLinha && Referenciado()) {
            ShowMessage(QString::fromUtf8(m_def.bloqueio));
            return;
        }
        PPERMITIREXCLUSAODIRETA = true;
        break;
    case TExclusao::UnidadePadrao:
        if (temLinha && ds->FieldByName(QStringLiteral("idest_unidade")).AsInteger() == 1) {
            ShowMessage(QStringLiteral("A unidade padrão não pode ser excluída!"));
            return;
        }
        break;
    case TExclusao::SoDesativa:
        // Writes ativo = 0 itself and returns without reaching the base handler. The screen is
        // reset to mode 0 whether the user agrees or declines.
        if (temLinha && MessageYesNo(QStringLiteral("A operação permitida é apenas a desativação do registro.\n"
                                                    "Deseja continuar com a desativação ?")) == mrYes) {
            ds->Edit();
            ds->FieldByName(QStringLiteral("ativo")).SetAsInteger(0);
            ds->Post();
        }
        PREPARATELA(0);
        return;
    }
    TFrmCadastro::btExcluirClick();
}

void TFrmCadastroSimples::btPesquisarClick()
{
    if (!m_def.filtroTipolanc) {
        TFrmCadastro::btPesquisarClick();
        return;
    }
    // keeps the type filter's parameter
    dm_cadastro->PESQMATEMFILTRO(Principal(), QString(), edtPesquisa->text(), QString());
    PREPARATELA(0);
}

void TFrmCadastroSimples::btNovoExtraClick()
{
    if (m_def.acaoExtra)
        m_def.acaoExtra(*this);
}

void TFrmCadastroSimples::FILTROOPERACAO()
{
    // The cast relies on the main dataset being the TQuery that the constructor took from
    // dm_cadastro.
    auto *q = static_cast<TQuery *>(Principal());
    // The query is closed, given its new type and opened again; "Ambos" clears the parameter
    // instead of sending a type.
    q->Close();
    TParam &p = q->ParamByName(QStringLiteral("tipolanc"));
    if (rdrec->isChecked())
        p.SetAsString(QStringLiteral("CR"));
    else if (rddesp->isChecked())
        p.SetAsString(QStringLiteral("CP"));
    else
        p.Clear();
    // Before any search both parameters are null, and pesquisa then gets an empty text. An earlier
    // search or id is kept, so changing the type does not drop it.
    if (q->ParamByName(QStringLiteral("pesquisa")).IsNull() && q->ParamByName(QStringLiteral("id")).IsNull())
        q->ParamByName(QStringLiteral("pesquisa")).SetAsString(QStringLiteral(""));
    q->Open();
    PREPARATELA(0);
}

void TFrmCadastroSimples::DefinirFiltro(const QString &tipo)
{
    if (!m_def.filtroTipolanc)
        return;
    // The buttons exclude each other, and Qt ignores switching off the one that is on. A text
    // matching no caption therefore leaves the choice as it was, which is "Ambos" on a new window.
    for (QRadioButton *r : {rdrec, rddesp, rdambos})
        r->setChecked(r->text() == tipo);
    FILTROOPERACAO();
}

void TFrmCadastroSimples::Buscar(const TCampo &campo)
{
    QString chave;
    if (!dm_controle)
        return;
    // The entry text decides which of the two calls opens the picker. If the call returns false,
    // neither the list nor the row is touched.
    if (campo.entrada ? !dm_controle->ABRIRJANELA2(campo.busca, true, QString::fromLatin1(campo.entrada), chave)
                      : !dm_controle->ABRIRJANELA(campo.busca, true, chave))
        return;
    TQuery *lista = nullptr;
    if (dm_consulta_reports && campo.fonte)
        if (auto *fonte = dm_consulta_reports->findChild<TDataSource *>(QString::fromLatin1(campo.fonte)))
            lista = dynamic_cast<TQuery *>(fonte->DataSet());
    // Refreshed before the key is used, so that both the bound control and the Contem test below
    // work on current rows.
    Reabrir(lista);
    TDataSet *ds = Principal();
    // The user may open the picker while only viewing; then the row stays unchanged. An empty key
    // does not overwrite the present value either.
    if (ds && ds->Editing() && !chave.isEmpty())
        ds->FieldByName(QString::fromLatin1(campo.campo)).SetAsString(chave);
    // The key has already been put in the column at this point, so a refused one is taken out
    // again: a returned key 15 that the list lacks leaves the column null and shows the message.
    if (campo.foraDaLista && !Contem(lista, QString::fromLatin1(campo.chave), chave)) {
        if (ds && ds->Editing())
            ds->FieldByName(QString::fromLatin1(campo.campo)).Clear();
        ShowMessage(QString::fromUtf8(campo.foraDaLista));
    }
}

// Returns null for a code without a definition. Without a parent, the caller is responsible for
// the window's lifetime.
TFrmCadastroSimples *TFrmCadastroSimples::CRIAR(int codigo, QWidget *parent)
{
    const TDefinicao *d = DEFINICAO(codigo);
    return d ? new TFrmCadastroSimples(*d, parent) : nullptr;
}

void TFrmCadastroSimples::REGISTRAR()
{
    // Codes without a definition are skipped. The upper bound is fixed, so a member with a code
    // above 54 is not registered until it is raised.
    for (int codigo = 1; codigo <= 54; ++codigo) {
        const TDefinicao *d = DEFINICAO(codigo);
        if (!d)
            continue;
        // The factory keeps only the code, and CRIAR looks the definition up again at each
        // opening. It is registered just for codes that had a definition, which is why the result
        // is used without a null test.
        Tdm_controle::REGISTRARFABRICA(QString::fromLatin1(d->classe), [codigo](const Tdm_controle::TAbertura &a) -> QWidget * {
            TFrmCadastroSimples *f = CRIAR(codigo);
            // Set before the window is handed over, so it is in place when showing it prepares the
            // picker buttons.
            f->PMODOBUSCA = a.modobusca;
            if (a.pesquisar)
                f->DefinirFiltro(a.entrada);
            return f;
        });
    }
}
