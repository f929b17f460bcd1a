#pragma once
// The family of small registration windows: each binds ds_principal to one query of
// Tdm_cadastro and adds only its data controls, the required-field checks of its save, the key
// it repositions by, and in some cases a delete rule, a code typed only on a new row, lookups
// with a search button or a list filter. One table (frmcadastrosimples_tabelas.cpp) describes
// every member; the hub opens each under its own class name.
#include "cadastros/frmcadastro.h"

#include <QHash>
#include <functional>
#include <vector>

class QButtonGroup;
class QRadioButton;
class TQuery;

class TFrmCadastroSimples : public TFrmCadastro {
public:
    struct TCampo {
        enum Tipo { Texto, Numero, Decimal, Check, Lista, Radio, Memo, DataHora, Imagem };
        Tipo tipo;
        const char *campo;
        const char *legenda;
        int limite = 0;
        const char *aba = nullptr;   // tab of pg_detalhe; null: "Principal"
        const char *fonte = nullptr; // Lista: data source of Tdm_consulta_reports
        const char *chave = nullptr; // Lista: its key column
        const char *mostra = nullptr; // Lista: its shown column(s); Radio: captions "a|b"
        int busca = 0;               // Lista: window code of the "..." button (0: none)
        const char *valores = nullptr; // Radio: stored values "1|2"
        bool soNovo = false;         // editable only on a new row
        // Lista: the picker takes this entry (the chart of accounts by type) and a key the list
        // does not hold is refused with `foraDaLista`.
        const char *entrada = nullptr;
        const char *foraDaLista = nullptr;
    };
    struct TCheck {
        const char *campo;
        const char *mensagem;
        bool aparar = true; // false: only an empty text fails
    };
    enum class TExclusao {
        Padrao,      // the base delete: deactivation
        Referencia,  // direct delete while `referencia` returns only nulls, else deactivation
        Direta,      // always a real delete after "Excluír Registro ?"
        SoDesativa,  // deactivation without the rights check
        UnidadePadrao, // unit 1 refused, others the base delete
        Bloqueio     // real delete unless `referencia` finds a row: then `bloqueio` and nothing
    };
    struct TDefinicao {
        int codigo;
        const char *classe;
        const char *caption;
        const char *query; // query of Tdm_cadastro
        const char *chave; // column of the reposition (and the hub's key)
        std::vector<TCampo> campos = {};
        std::vector<TCheck> checks = {};
        std::vector<std::pair<const char *, const char *>> grade = {}; // list columns: field, title
        const char *rotuloPesquisa = nullptr;
        std::vector<const char *> listas = {}; // lookup queries of Tdm_consulta_reports opened on create
        TExclusao exclusao = TExclusao::Padrao;
        const char *referencia = nullptr; // SQL with columns of the row as :<column>
        const char *bloqueio = nullptr;
        bool transacao = false;           // the post runs in a transaction of its own
        bool voltarAposSalvar = false;    // after the save always back to the list
        bool filtroTipolanc = false;      // "Listar somente:" Receita / Despesa / Ambos
        // Further checks after the table's (throw through cadastroui::Recusar to stop).
        std::function<void(TFrmCadastroSimples &)> verificar = {};
        // Detail rows written with the row, in the same transaction (SETID and apply).
        std::function<void(TFrmCadastroSimples &)> detalhes = {};
        // The message of a successful save (null: "Gravado com sucesso!").
        const char *mensagem = nullptr;
        // The toolbar's extra button: its caption and its action (none: hidden).
        const char *extra = nullptr;
        std::function<void(TFrmCadastroSimples &)> acaoExtra = {};
        // Further set-up after the controls exist.
        std::function<void(TFrmCadastroSimples &)> montar = {};
    };

    explicit TFrmCadastroSimples(const TDefinicao &definicao, QWidget *parent = nullptr);
    ~TFrmCadastroSimples() override;

    // The table of members; nullptr for a code without a member.
    static const TDefinicao *DEFINICAO(int codigo);
    static TFrmCadastroSimples *CRIAR(int codigo, QWidget *parent = nullptr);
    // The sale-sector member (frmcadastrosimples_setor.cpp).
    static TDefinicao SETOR();
    // The sale screen's tables, tab tags and attendants (frmcadastrosimples_atendimento.cpp).
    static TDefinicao MESA();
    static TDefinicao TAGCOMANDA();
    static TDefinicao ATENDENTE();
    // Registers every member with the navigation hub under its class name.
    static void REGISTRAR();

    const TDefinicao &Definicao() const { return m_def; }
    // The control bound to a column (null when none).
    QWidget *Controle(const QString &campo) const { return m_controles.value(campo); }
    QWidget *Aba(const QString &titulo) const;
    // A button added by a member's set-up, by object name.
    QPushButton *Botao(const QString &nome) const;

    // "Listar somente:" of the management accounts: Receita, Despesa, Ambos.
    QRadioButton *rdrec = nullptr;
    QRadioButton *rddesp = nullptr;
    QRadioButton *rdambos = nullptr;
    void FILTROOPERACAO();
    // Selects the type filter by its caption and lists at once (the hub's picker by type).
    void DefinirFiltro(const QString &tipo);

    void btNovoClick() override;
    void btEditarClick() override;
    void btSalvarClick() override;
    void btExcluirClick() override;
    void btPesquisarClick() override;
    void btNovoExtraClick() override;
    // The "..." button of a lookup: the window of the list as a picker; on OK the list is
    // refreshed and the column set to the returned key.
    void Buscar(const TCampo &campo);

private:
    void Montar();
    void HabilitarCodigos(bool novo);
    bool Referenciado();
    TDefinicao m_def;
    QHash<QString, QWidget *> m_controles;
    QHash<QString, QWidget *> m_abas;
};
