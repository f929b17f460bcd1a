#pragma once
// The back-office window (its menu arrives with the back-office windows).
#include <QMainWindow>

class TFrmPrincipal : public QMainWindow {
public:
    explicit TFrmPrincipal(QWidget *parent = nullptr);
    ~TFrmPrincipal() override;
};

extern TFrmPrincipal *FrmPrincipal;
