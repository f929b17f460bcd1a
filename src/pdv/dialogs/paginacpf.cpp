/*
 * Builds a one-field page for a CPF or CNPJ, puts the focus there when shown, and refuses the
 * entry through Recusar when FVALIDACPFCNPJ rejects the typed text.
 */
#include "pdv/dialogs/paginacpf.h"

#include "core/funcoes.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

TPaginaCpf::TPaginaCpf(Tfrmdlgpdv_geral *dialogo)
    : TPaginaPdvGeral(dialogo)
{
    auto *f = new QFormLayout(this);
    f->addRow(new QLabel(QStringLiteral("INFORME O CPF OU CNPJ"), this));
    f->addRow(edtCPF = Texto("edtCPF", 18));
    ConfirmaComEnter(edtCPF);
}

void TPaginaCpf::Mostrar() { edtCPF->setFocus(); }

void TPaginaCpf::Validar()
{
    if (!FVALIDACPFCNPJ(edtCPF->text()))
        Recusar(QStringLiteral("Cpf ou Cnpj inválido !"), edtCPF);
}
