#include "pdv/frmprincipalpdv.h"

#include <QLabel>

Tfrmprincipalpdv *frmprincipalpdv = nullptr;

Tfrmprincipalpdv::Tfrmprincipalpdv(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmprincipalpdv"));
    setWindowTitle(QStringLiteral("Quenza PDV"));
    auto *centro = new QLabel(QStringLiteral("Quenza PDV"), this);
    centro->setAlignment(Qt::AlignCenter);
    setCentralWidget(centro);
    resize(1024, 700);
}

Tfrmprincipalpdv::~Tfrmprincipalpdv()
{
    if (frmprincipalpdv == this)
        frmprincipalpdv = nullptr;
}
