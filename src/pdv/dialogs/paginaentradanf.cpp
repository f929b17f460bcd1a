/*
 * Builds three check boxes over one row through ds_movimento_nf, so each box works on its bound
 * field and no other copy of the flag is kept here.
 */
#include "pdv/dialogs/paginaentradanf.h"

#include "platform/datasource.h"
#include "platform/dbcheckbox.h"

#include <QVBoxLayout>

TPaginaEntradaNf::TPaginaEntradaNf(Tfrmdlgpdv_geral *dialogo)
    : TPaginaPdvGeral(dialogo)
{
    auto *v = new QVBoxLayout(this);
    // Starts without a dataset; the caller has to attach its document before the boxes have a
    // field to show.
    ds_movimento_nf = new TDataSource(this);
    ds_movimento_nf->setObjectName(QStringLiteral("ds_movimento_nf"));
    // Boxes appear in the order of these calls.
    auto marca = [this, v](const char *nome, const QString &texto, const char *campo) {
        auto *c = new TDBCheckBox(this);
        c->setObjectName(QString::fromLatin1(nome));
        c->setText(texto);
        c->SetDataSource(ds_movimento_nf);
        c->SetDataField(QString::fromLatin1(campo));
        c->SetValueChecked(QStringLiteral("1"));
        c->SetValueUnchecked(QStringLiteral("0"));
        v->addWidget(c);
        return c;
    };
    chk19_encerrar = marca("chk19_encerrar", QStringLiteral("Encerrar este movimento"), "movencerrarnf");
    chk19_financeiro = marca("chk19_financeiro", QStringLiteral("Gerar Financeiro (Contas  a Pagar)"), "movgerarfinanceiro");
    chk19_estoque = marca("chk19_estoque", QStringLiteral("Atualizar o Estoque"), "movgerarestoque");
    v->addStretch();
}
