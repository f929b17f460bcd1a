#pragma once
// Product registration data: the product with its tax rules, packagings, combo groups and items,
// balance per deposit and suppliers, the product copy and the test whether a product is used.
// Created by the navigation hub with the product window and released with it.
#include <QObject>
#include <QString>

class TDataSet;
class TQuery;
class TUpdateSQL;

class Tdm_produto : public QObject {
public:
    explicit Tdm_produto(QObject *parent = nullptr);
    ~Tdm_produto() override;

    TQuery *q_produto;                  // main; upd_produto
    TQuery *q_produto_imposto;          // links to tax rules with the rule's columns; cached
    TQuery *q_produto_unid_conversao;   // packagings; cached
    TQuery *q_produto_combo_grupo;      // combo groups; cached
    TQuery *q_produto_combo_grupo_item; // combo items of every group; cached
    TQuery *q_produto_deposito;         // one row per active deposit with the balance; not written
    TQuery *q_produto_fornecedor;       // suppliers; cached
    TQuery *q_copia_produto;
    TQuery *q_ExclusaoValida;
    // Other active products of the same company (or of every company) holding a bar code.
    TQuery *q_codigo_duplicado;

    TUpdateSQL *upd_produto;
    TUpdateSQL *upd_produto_imposto;
    TUpdateSQL *upd_produto_unid_conversao;
    TUpdateSQL *upd_produto_combo_grupo;
    TUpdateSQL *upd_produto_combo_grupo_item;
    TUpdateSQL *upd_produto_fornecedor;

    // True when no document item refers to the product.
    bool EXCLUSAOVALIDA(int idproduto);
    // The key of a copy made by the server with the given name and price.
    int COPIAPRODUTO(int idproduto, const QString &descricao, double preco_venda);
    // The description of another active product of the company (or of no company) whose EAN or
    // alternative bar code equals `codigo`; empty when there is none.
    QString CODIGOEMUSO(int idproduto, const QVariant &idempresa, const QString &codigo);

    // The detail lists reopened for a product (null: empty lists for a new one).
    void ABRIRDETALHES(const QVariant &idproduto);

private:
    bool m_inserindo = false;
    TQuery *NovaQuery(const char *name, const QString &sql);
    TUpdateSQL *NovoUpdate(const char *name, const QString &insert, const QString &modify, const QString &remove);
};

extern Tdm_produto *dm_produto;
