/*
 * Shows the certificates of a list in a five-column grid and gives back the serial number of the
 * chosen one. The caller fills it with PREENCHER, runs the dialog and, once it is accepted, asks
 * SERIESELECIONADA. The serial in column 0 is the only link back to the certificate.
 */
#include "config/frmselecionarcertificado.h"

#include "dfe/ssl/listacertificados.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// The constructor does not assign this pointer; it stays null until other code does.
TfrmSelecionarCertificado *frmSelecionarCertificado = nullptr;

TfrmSelecionarCertificado::TfrmSelecionarCertificado(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelecionarCertificado"));
    setWindowTitle(QStringLiteral("Selecionar Certificado"));
    auto *v = new QVBoxLayout(this);
    StringGrid1 = new QTableWidget(1, 5, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setHorizontalHeaderLabels({QStringLiteral("Num.Série"), QStringLiteral("Razão Social"), QStringLiteral("CNPJ"),
                                            QStringLiteral("Validade"), QStringLiteral("Certificadora")});
    const int larguras[] = {220, 250, 120, 80, 150};
    // The count of five also appears in the table's constructor, the headings, the widths and the
    // texts of PREENCHER, which must change together.
    for (int i = 0; i < 5; ++i)
        StringGrid1->setColumnWidth(i, larguras[i]);
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(StringGrid1);
    auto *h = new QHBoxLayout;
    h->addStretch();
    BitBtn1 = new QPushButton(QStringLiteral("Cancelar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    h->addWidget(BitBtn1);
    h->addWidget(BitBtn2);
    v->addLayout(h);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::accept);
    // The column widths add up to 820, which leaves 20 for the rest of the dialog.
    resize(840, 300);
}

void TfrmSelecionarCertificado::PREENCHER(const TListaCertificados &lista, bool somenteComCNPJ)
{
    StringGrid1->setRowCount(1);
    int escritos = 0;
    for (int i = 0; i < lista.Count(); ++i) {
        const TDadosCertificado *c = lista.GETOBJECT(i);
        if (somenteComCNPJ && c->CNPJ().isEmpty())
            continue;
        // The grid starts with one row, which takes the first certificate; later ones each add a
        // row. With the second of three skipped, the first goes to row 0 and the third to row 1.
        if (escritos > 0)
            StringGrid1->setRowCount(StringGrid1->rowCount() + 1);
        const int linha = StringGrid1->rowCount() - 1;
        // The order follows the headings. When no holder or authority name is available, the full
        // subject or issuer name is shown instead.
        const QString textos[] = {c->NumeroSerie, c->RazaoSocial().isEmpty() ? c->SubjectName() : c->RazaoSocial(), c->CNPJ(),
                                  c->DataVenc.date().toString(QStringLiteral("dd/MM/yyyy")),
                                  c->Certificadora().isEmpty() ? c->IssuerName() : c->Certificadora()};
        for (int col = 0; col < 5; ++col)
            StringGrid1->setItem(linha, col, new QTableWidgetItem(textos[col]));
        ++escritos;
    }
    StringGrid1->selectRow(0);
}

QString TfrmSelecionarCertificado::SERIESELECIONADA() const
{
    // Without a current row the first one counts. A cell that holds no item gives an empty string.
    const int linha = StringGrid1->currentRow() >= 0 ? StringGrid1->currentRow() : 0;
    const QTableWidgetItem *it = StringGrid1->item(linha, 0);
    return it ? it->text() : QString();
}
