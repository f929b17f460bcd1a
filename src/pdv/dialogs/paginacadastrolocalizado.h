#pragma once
// Pages 14 and 20: "Cadastro localizado!": the persons (14) or products (20) that share a
// document, phone, code or description with the record being saved. The caller words the
// heading and the confirm button and reads the current row after OK.
#include "pdv/dialogs/paginapdvgeral.h"

class QLabel;
class TDBGrid;

class TPaginaCadastroLocalizado : public TPaginaPdvGeral {
public:
    TPaginaCadastroLocalizado(Tfrmdlgpdv_geral *dialogo, bool produtos);
    QLabel *lblCadastroLocalizado;
    TDBGrid *dbg_cadastro; // dbg_pessoa on page 14
};
