#pragma once
// Persons the business deals with: clients, suppliers, employees and general contacts, with two
// addresses, bank accounts, a store-credit account and the client's purchase history. Phones,
// CPF/CNPJ, RG and registration number are checked against the other persons.
#include "cadastros/frmcadastro.h"

class QLabel;
class QPushButton;
class TDBCheckBox;
class TDBEdit;
class TDBGrid;
class TDBLookupComboBox;
class TDBRadioGroup;

class Tfrmpessoa : public TFrmCadastro {
public:
    explicit Tfrmpessoa(QWidget *parent = nullptr);
    ~Tfrmpessoa() override;

    static void REGISTRAR();

    TDBRadioGroup *rgtipopessoa;
    TDBRadioGroup *rgtipo; // pessoa_clientefornecedor
    TDBEdit *edtRazao;
    TDBEdit *edtFantasia;
    TDBEdit *edttel1nro;
    TDBEdit *edttel2nro;
    TDBEdit *edtCpfCnpj;
    TDBEdit *edtcontato;
    QLabel *lblsaldo;
    TDBCheckBox *chkAtivo;
    QWidget *tab1_complemento;
    TDBEdit *edtRg;
    TDBEdit *edtRg1; // registration number
    TDBLookupComboBox *cmbcategoria;
    TDBEdit *edtInscEstadual;
    TDBRadioGroup *rgsexo;
    QWidget *edtdtnasc;
    QWidget *tab2_endereco;
    TDBEdit *edtCep1;
    TDBEdit *edtCep2;
    TDBLookupComboBox *cmbCidade;
    TDBLookupComboBox *cmbCidade1;
    TDBLookupComboBox *cmb_entrega_regiao;
    QWidget *tab3_contabancaria;
    TDBGrid *grid_conta;
    QPushButton *btAdd4, *btDel4;
    QWidget *Tab4_observacao;
    QWidget *Tab5_credito;
    TDBGrid *grid_credito;
    QPushButton *btAdd5, *btDel5;
    QPushButton *btexpplanilha4, *btexpplanilha5; // purchase history, credit
    QLabel *lblqtdcredito;
    QWidget *tab6_histcompra;
    TDBGrid *grid_compras;
    QLabel *lbltotalcompras;
    QLabel *lblqtdcompras;

    void btSalvarClick() override;
    // A duplicate of a phone (1), CPF/CNPJ (2), RG (3) or registration number (4): True when the
    // user opened the found person (now the row in edit).
    bool CHECADUPLICADO(int tipo, const QString &valor);
    void edtRazaoExit();
    void edttelExit(const char *campo);
    void edtCpfCnpjExit();
    void btAdd4Click();
    void btDel4Click();
    void ATUALIZASALDOCREDITO(int pSinal);
    void pg_detalheChange();
    void CALCULARTOTAISCOMPRAS();

private:
    void MontarPrincipal();
    void MontarComplemento();
    void MontarEndereco();
    void MontarListas();
    void MostrarSaldo();
};
