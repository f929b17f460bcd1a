#pragma once
// Registration data module: one query per master table that the registration windows edit,
// the shared searches of those windows and the key back-fill of detail rows.
//
// Every registration query has `:id` (the key) and `:pesquisa` (the search text): one statement
// opens a row by its key or lists the rows whose search columns match the text. Queries scoped to
// the session take `:idempresa` (text branch only) from the session in BeforeOpen, after the
// caller's parameters were cleared. New rows get their defaults in AfterInsert; after a post the
// query's Tag holds the row's key.
#include "platform/dataset.h"

#include <QObject>
#include <QPointer>
#include <QVector>
#include <QString>
#include <QVariant>

class TDataSet;
class TMemTable;
class TQuery;
class TUpdateSQL;

class Tdm_cadastro : public QObject {
public:
    explicit Tdm_cadastro(QObject *parent = nullptr);
    ~Tdm_cadastro() override;

    TQuery *q_usuario;
    TQuery *q_municipio;
    TQuery *q_empresa;
    TQuery *q_deposito;
    TQuery *q_est_grupo_produto;
    TQuery *q_est_subgrupo_produto;
    TQuery *q_pdv_catalogo;
    TQuery *q_pdv_combo_grupo;
    TQuery *q_est_unidade;
    TQuery *q_marca_produto;
    TQuery *q_fabricante_produto;
    TQuery *q_pdv_terminal;
    TQuery *q_perfil_acesso;
    TQuery *q_fin_formapagto;
    TQuery *q_ordem_fin_formapagto;
    TQuery *q_pdv_setor;
    TQuery *q_pdv_setor_catalogo;     // catalogues of :idpdv_setor; cached updates
    TMemTable *m_disponivel_catalogo; // active catalogues the sector does not link
    TQuery *q_parametro;              // the company's parameters row (:idempresa)
    TQuery *q_est_unidade_conversao;  // :idproduto, :idest_unidade_equivalente
    TQuery *qlivre;

    // tables of the simple registration windows, the fiscal tables, persons and promotions
    TQuery *q_funcao_usuario;
    TQuery *q_uf;
    TQuery *q_banco;
    TQuery *q_cartaooperadora;
    TQuery *q_cartaooperadora_taxa; // fee ranges of :idcartaooperadora; cached updates
    TQuery *q_cartaobandeira;
    TQuery *q_fin_contacaixa;
    TQuery *q_cfop;
    TQuery *q_cst;
    TQuery *q_natureza_operacao;
    TQuery *q_imposto;
    TQuery *q_categoria_cliente;
    TQuery *q_centro_custo;
    TQuery *q_fin_contagerencial;
    TQuery *q_documentofinanceiro;
    TQuery *q_entrega_regiao;
    TQuery *q_produto_promocao;
    TQuery *q_mesa;        // tables of the session sector
    TQuery *q_tag_comanda; // tab tags of the session company
    TQuery *q_atendente;
    TQuery *q_pessoa;
    TQuery *q_pessoa_contabancaria; // active accounts of :idpessoa; cached updates
    TQuery *q_pessoa_contacredito;  // credit history of :idpessoa, newest first
    TQuery *q_pessoa_saldocredito;  // saldocredito of :idpessoa

    TUpdateSQL *upd_usuario;
    TUpdateSQL *upd_est_subgrupo_produto;
    TUpdateSQL *upd_pdv_terminal;
    TUpdateSQL *upd_pdv_setor;
    TUpdateSQL *upd_pdv_setor_catalogo;
    TUpdateSQL *upd_centro_custo;
    TUpdateSQL *upd_pessoa;
    TUpdateSQL *upd_pessoa_contabancaria;
    TUpdateSQL *upd_fin_contagerencial;
    TUpdateSQL *upd_produto_promocao;
    TUpdateSQL *upd_cst;
    TUpdateSQL *upd_atendente;

    // Person list option (see the person window); 0 lists every person.
    int OPCAO_PESSOA = 0;

    // Clears the query's parameters, then opens the row with key pID (when given) or the rows
    // matching pPesquisa.
    void PESQPADRAO(TDataSet *DataSet, const QString &pPesquisa, const QString &pID);
    // Reopens keeping the last search text: with pID the list also holds that row, made current.
    void PESQMATEMFILTRO(TDataSet *DataSet, const QString &FieldName, const QString &pPesquisa, const QString &pID);
    // Writes pID into FieldName of every row where it is null or 0, then (pApplyUpdates) applies
    // the pending cached updates.
    void SETID(TDataSet *DataSet, const QString &FieldName, bool pApplyUpdates, int pID);
    // Key writes of SETID while a save runs, so that a rolled-back save can hand its detail
    // rows back as new (the key they took no longer exists).
    struct TChaveGravada {
        QPointer<TDataSet> lista;
        TBookmark linha = 0;
        QString campo;
        QVariant antes;
    };
    void GRAVARCHAVES(QVector<TChaveGravada> *destino) { m_chavesGravadas = destino; }
    // Fills m_disponivel_catalogo with the active catalogues not in q_pdv_setor_catalogo.
    void DISPONIVEISCATALOGO();
    // A stock adjustment of one product in one deposit through the server's routine (quantity
    // a decimal text, negative to take out), stamped with the session user.
    void ajustarEstoque(int idproduto, const QVariant &iddeposito, const QString &quantidade,
                        const QString &localizacao, const QString &historico);

private:
    QVector<TChaveGravada> *m_chavesGravadas = nullptr;
    // The queries above (dm_cadastro_tabelas.cpp).
    void CriarTabelas();
    void CriarPessoa();
    // An update object writing `colunas` of `tabela`, rows found by the old values of `chaves`
    // (null-safe for those listed in `nulos`).
    TUpdateSQL *NovoUpdate(const char *name, const QString &tabela, const QStringList &colunas,
                           const QStringList &chaves, const QStringList &nulos = {});
    // The profile and attendant lists of the user window, holding the given current values.
    void AbrirListasDoUsuario(const QVariant &idperfil_acesso, const QVariant &idatendente);
    void AbrirCatalogosDoSetor(const QVariant &idpdv_setor);
    TQuery *q_catalogos_ativos;
    TQuery *NovaQuery(const char *name, const QString &sql);
    // Hands the key back through the dataset's Tag after a post.
    void DevolverChave(TQuery *q, const QString &chave);
};

extern Tdm_cadastro *dm_cadastro;
