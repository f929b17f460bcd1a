#pragma once
// The sale screen, the program's main window (its pages arrive with the sale terminal).
#include <QMainWindow>

class Tfrmprincipalpdv : public QMainWindow {
public:
    explicit Tfrmprincipalpdv(QWidget *parent = nullptr);
    ~Tfrmprincipalpdv() override;
};

extern Tfrmprincipalpdv *frmprincipalpdv;
