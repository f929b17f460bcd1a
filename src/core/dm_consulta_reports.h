#pragma once
// Read-only lists behind the lookup combos of every window, a few shared searches and the small
// services built on them. Lists show the active rows; a list that shows a record's current value
// also brings the one row whose key is passed, so that a deactivated value still displays.
// :idempresa, :idusuario and :idpdv_setor of the lists that use the session are filled on open.
#include <QObject>
#include <QString>
#include <functional>

class TDataSet;
class TDataSource;
class TQuery;

class Tdm_consulta_reports : public QObject {
public:
    explicit Tdm_consulta_reports(QObject *parent = nullptr);
    ~Tdm_consulta_reports() override;

    // The person's store-credit balance (0 when null or unknown).
    double SALDOCREDITOATUALPESSOA(int idpessoa);
    // True when the amount exceeds the person's credit balance plus credit limit.
    bool PESSOALIMITEAPROVADO(int idpessoa, double valor);
    // Sets an integer field to the value on every row; the current row stays.
    void MARCAR(TDataSet *dataset, const QString &campo, int valor);
    // Deletes every row that matches the filter; the dataset's own filter is restored.
    void REMOVERFILTERDATASET(TDataSet *dataset, const QString &filtro);
    // Duplicate check of a person's phone (1), CPF/CNPJ (2), RG (3) or registration number (4)
    // against every other person; when one is found the list is shown and True means the user
    // chose "Abrir Ficha" (the found row is the current row of q_pesq_pessoa_cad).
    bool PESQUISAPESSOACAD(int opcao, int idpessoa, const QString &valor);
    // The same for a product's EAN (1), bar code (2) or name (3) among the other active products.
    bool PESQUISAPRODUTOCAD(int opcao, int idproduto, const QString &valor);
    // Previews "Reports/RETListaPRodutoAtivo.xml" over q_pesq_produto_ativo as it stands.
    void LISTAPRODUTOSATIVOESTOQUE();
    // The "Cadastro localizado!" pages (14 persons, 20 products) of the general PDV dialog: the
    // rows of `lista` under the heading; True when the user chose "Abrir Ficha". The sale
    // terminal's dialog plugs itself in at start.
    static std::function<bool(int pagina, const QString &titulo, TDataSource *lista)> CADASTROLOCALIZADO;

    TQuery *q_funcao_usuario;
    TDataSource *ds_funcao_usuario;
    TQuery *q_UF;
    TDataSource *ds_UF;
    TQuery *q_municipio;
    TDataSource *ds_municipio;
    TQuery *q_municipio2;
    TDataSource *ds_municipio2;
    TQuery *q_tipolanc;
    TDataSource *ds_tipolanc;
    TQuery *q_tipo_primitivo;
    TDataSource *ds_tipo_primitivo;
    TQuery *q_fin_contacaixa;
    TDataSource *ds_fin_contacaixa;
    TQuery *q_fin_contacaixa2;
    TDataSource *ds_fin_contacaixa2;
    TQuery *q_est_grupo_produto;
    TDataSource *ds_est_grupo_produto;
    TQuery *q_est_grupo_produto2;
    TDataSource *ds_est_grupo_produto2;
    TQuery *q_classificacao_produto;
    TDataSource *ds_classificacao_produto;
    TQuery *q_classificacao_produto2;
    TDataSource *ds_classificacao_produto2;
    TQuery *q_est_subgrupo_produto;
    TDataSource *ds_est_subgrupo_produto;
    TQuery *q_est_subgrupo_produto2;
    TDataSource *ds_est_subgrupo_produto2;
    TQuery *q_est_unidade;
    TDataSource *ds_est_unidade;
    TQuery *q_est_unidade1;
    TDataSource *ds_est_unidade1;
    TQuery *q_empresa;
    TDataSource *ds_empresa;
    TQuery *q_empresa1;
    TDataSource *ds_empresa1;
    TQuery *q_marca_produto;
    TDataSource *ds_marca_produto;
    TQuery *q_fabricante_produto;
    TDataSource *ds_fabricante_produto;
    TQuery *q_pdv_catalogo;
    TDataSource *ds_pdv_catalogo;
    TQuery *q_pdv_catalogo2;
    TDataSource *ds_pdv_catalogo2;
    TQuery *q_produto_venda;
    TDataSource *ds_produto_venda;
    TQuery *q_cfop;
    TDataSource *ds_cfop;
    TQuery *q_imposto;
    TDataSource *ds_imposto;
    TQuery *q_categoria_cliente;
    TDataSource *ds_categoria_cliente;
    TQuery *q_fin_formapagto_rec;
    TDataSource *ds_fin_formapagto_rec;
    TQuery *q_cartaooperadora;
    TDataSource *ds_cartaooperadora;
    TQuery *q_cartaobandeira;
    TDataSource *ds_cartaobandeira;
    TQuery *q_banco;
    TDataSource *ds_banco;
    TQuery *q_pesq_fin_formapagto;
    TQuery *q_pesq_cartaooperadora;
    TQuery *q_pesq_cartaobandeira;
    TQuery *q_taxa_cartao;
    TQuery *q_lista_usuario;
    TDataSource *ds_lista_usuario;
    TQuery *q_tipoempresa;
    TDataSource *ds_tipoempresa;
    TQuery *q_pdv_terminal_todos;
    TDataSource *ds_pdv_terminal_todos;
    TQuery *q_deposito;
    TDataSource *ds_deposito;
    TQuery *q_deposito2;
    TDataSource *ds_deposito2;
    TQuery *q_deposito_emp;
    TDataSource *ds_deposito_emp;
    TQuery *q_pdv_setor_ativo;
    TDataSource *ds_pdv_setor_ativo;
    TQuery *q_pdv_setor_ativo2;
    TDataSource *ds_pdv_setor_ativo2;
    TQuery *q_pesq_pessoa_cad;
    TDataSource *ds_pesq_pessoa_cad;
    TQuery *q_tipo_produto;
    TDataSource *ds_tipo_produto;
    TQuery *q_est_unidade_conversoes;
    TDataSource *ds_est_unidade_conversoes;
    TQuery *q_movimento_produto_hist;
    TDataSource *ds_movimento_produto_hist;
    TQuery *q_nfmodelodoc;
    TDataSource *ds_nfmodelodoc;
    TQuery *q_lista_pessoa;
    TDataSource *ds_lista_pessoa;
    TQuery *q_lista_pessoa2;
    TDataSource *ds_lista_pessoa2;
    TQuery *q_statusmovimento;
    TDataSource *ds_statusmovimento;
    TQuery *q_lista_produto;
    TDataSource *ds_lista_produto;
    TQuery *q_lista_produto2;
    TDataSource *ds_lista_produto2;
    TQuery *q_lista_produto3;
    TDataSource *ds_lista_produto3;
    TQuery *q_lista_produto4;
    TDataSource *ds_lista_produto4;
    TQuery *q_lista_fin_formapagto_cp;
    TDataSource *ds_lista_fin_formapagto_cp;
    TQuery *q_lista_fin_formapagto_cp2;
    TDataSource *ds_lista_fin_formapagto_cp2;
    TQuery *q_centro_custo_sintetico;
    TDataSource *ds_centro_custo_sintetico;
    TQuery *q_pesq_produto_ativo;
    TDataSource *ds_pesq_produto_ativo;
    TQuery *q_ult_data_movimento;
    TQuery *q_pesq_produto_cad;
    TDataSource *ds_pesq_produto_cad;
    TQuery *q_lista_documentofinanceiro;
    TDataSource *ds_lista_documentofinanceiro;
    TQuery *q_operacao_lanc;
    TDataSource *ds_operacao_lanc;
    TQuery *q_lista_fin_contagerencial;
    TDataSource *ds_lista_fin_contagerencial;
    TQuery *q_lista_fin_formapagto;
    TDataSource *ds_lista_fin_formapagto;
    TQuery *q_movimento_produto;
    TDataSource *ds_movimento_produto;
    TQuery *q_movimento;
    TDataSource *ds_movimento;
    TQuery *q_pessoa_saldocredito;
    TQuery *q_pessoa_temlimite;
    TQuery *q_perfil_acesso;
    TDataSource *ds_perfil_acesso;
    TQuery *q_operador;
    TDataSource *ds_operador;
    TQuery *q_lista_caixaterminais;
    TDataSource *ds_lista_caixaterminais;
    TQuery *q_transportador;
    TDataSource *ds_transportador;
    TQuery *q_transportador2;
    TDataSource *ds_transportador2;
    TQuery *q_entrega_regiao;
    TDataSource *ds_entrega_regiao;
    TQuery *q_lista_produto_venda;
    TDataSource *ds_lista_produto_venda;
    TQuery *q_atendente;
    TDataSource *ds_atendente;
    TQuery *q_lista_produto_catalogo;
    TDataSource *ds_lista_produto_catalogo;
    TQuery *q_dados_atendente;
    TDataSource *ds_dados_atendente;
    TQuery *q_cliente_hist_compras;
    TDataSource *ds_cliente_hist_compras;

    // The company's active attendants (and the session user's own) with their photo:
    // idatendente, nmatendente, foto.
    TQuery *q_atendente2;
    TDataSource *ds_atendente2;
    // Persons whose telefone1 or telefone2 equals :telefone (null finds none).
    TQuery *q_cons_clitelefone;
    // The person :idpessoa.
    TQuery *q_cons_cli_ID;
    // Authorised NFC-e (statusnf 100) of received sales whose date datanf lies in
    // :dtinicio..:dtfim, with key and XML.
    TQuery *q_xml_nf;
};

extern Tdm_consulta_reports *dm_consulta_reports;
