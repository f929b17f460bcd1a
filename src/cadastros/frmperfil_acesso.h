#pragma once
// Access profiles: a named set of rights, one check box (1 granted, 0 not) per right column of
// perfil_acesso, grouped on the tabs of pg_permissoes.
#include "cadastros/frmcadastro.h"

#include <QMap>

class QTabWidget;
class TDBCheckBox;
class TDBEdit;

class Tfrmperfil_acesso : public TFrmCadastro {
public:
    explicit Tfrmperfil_acesso(QWidget *parent = nullptr);

    // Registers the window with the navigation hub.
    static void REGISTRAR();

    TDBEdit *edtdescricao;
    TDBCheckBox *chkativo;
    QTabWidget *pg_permissoes;
    TDBCheckBox *chkret_acesso;
    TDBCheckBox *chklembrete_bkp;
    // The check box of each right column, by column name.
    QMap<QString, TDBCheckBox *> Direitos;

    void btNovoClick() override;
    void btEditarClick() override;
    void btNovoExtraClick() override;
    void btSalvarClick() override;
};
