#include "core/frmprincipal.h"

TFrmPrincipal *FrmPrincipal = nullptr;

TFrmPrincipal::TFrmPrincipal(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FrmPrincipal"));
}

TFrmPrincipal::~TFrmPrincipal()
{
    if (FrmPrincipal == this)
        FrmPrincipal = nullptr;
}
