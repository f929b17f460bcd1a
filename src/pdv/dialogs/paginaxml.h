#pragma once
// Page 34: a text or an XML document shown read-only with line numbers and coloured tags, saved
// to a file ("Salvar...", proposing the dialog's DEFFILENAME) or copied.
#include "pdv/dialogs/paginapdvgeral.h"

class QPlainTextEdit;
class QPushButton;

class TPaginaXml : public TPaginaPdvGeral {
public:
    explicit TPaginaXml(Tfrmdlgpdv_geral *dialogo);
    QPlainTextEdit *wbresposta;
    QPushButton *btSelecionar1;
    QPushButton *btSelecionar2;
    QPushButton *btFechar3;
    void Mostrar() override;
    void btSelecionar1Click();
    void btSelecionar2Click();
};
