#pragma once
// Small borderless window that says what the fiscal component is doing while the user-interface
// thread waits for the tax authority.
#include <QLabel>
#include <QWidget>

class TfrmStatus : public QWidget {
public:
    explicit TfrmStatus(QWidget *parent = nullptr);
    // Shows the text at once, painted before the caller blocks.
    void Mostrar(const QString &texto);

    QLabel *lblStatus;
};
