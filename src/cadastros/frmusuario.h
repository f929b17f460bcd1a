#pragma once
// Users of the program: login, password (kept only as a salted hash), names, role, access
// profile, attendant, validity date, photo and contact data. A user is never deleted, only
// deactivated; the administrator cannot be deactivated here.
#include "cadastros/frmcadastro.h"

class QLineEdit;
class QPushButton;
class QWidget;
class TDBCheckBox;
class TDBDateEdit;
class TDBEdit;
class TDBImage;
class TDBLookupComboBox;

class TfrmUsuario : public TFrmCadastro {
public:
    explicit TfrmUsuario(QWidget *parent = nullptr);

    // Registers the window with the navigation hub.
    static void REGISTRAR();

    TDBEdit *edtLogin;
    QLineEdit *edtSenha; // shows only whether a password is set, never the stored value
    QPushButton *btOpcao;
    TDBEdit *edtNome;
    TDBEdit *edtNomered;
    TDBLookupComboBox *cmb_funcao;
    QPushButton *btBusca;
    TDBDateEdit *RxDBDateEdit1; // dtvalidade
    TDBCheckBox *chkAtivo;
    TDBImage *dbi_foto;
    QPushButton *btCarregaImg;
    QPushButton *btRemoveImg;
    TDBLookupComboBox *cmb_perfil;
    QPushButton *btBusca1;
    TDBLookupComboBox *cmb_atendente;
    QPushButton *btBusca2;
    TDBEdit *DBEdit6; // email
    QWidget *tab1_Complemento;
    TDBEdit *edtCpfCnpj;
    TDBDateEdit *RxDBDateEdit2; // dtnascimento
    TDBEdit *DBEdit5;           // telefone
    TDBEdit *DBEdit7;           // observacao

    void btNovoClick() override;
    void btEditarClick() override;
    void btSalvarClick() override;
    void btExcluirClick() override;
    void btOpcaoClick();
    void edtNomeExit();
    void btBuscaClick();
    void btBusca1Click();
    void btBusca2Click();
    void btCarregaImgClick();
    void btRemoveImgClick();

private:
    void FormCreate();
    void MostrarSenha();
    void Recusar(const QString &mensagem, QWidget *tab, QWidget *foco);
    // Opens a registration window as a picker and puts the chosen key into the field.
    void Buscar(int codigo, const QString &campo);
};
