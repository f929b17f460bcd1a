#pragma once
// Navigation hub: opens the back-office windows by their window code and starts the companion
// programs. The window codes arrive with their windows.
#include <QObject>

class Tdm_controle : public QObject {
public:
    explicit Tdm_controle(QObject *parent = nullptr);
    ~Tdm_controle() override;

    // Start the companion backup and updater programs from the program's folder; false when
    // the program is not there (no message).
    bool ABRIRGERENCIADORBACKUP();
    bool ABRIRATUALIZADORSISTEMA();
};

extern Tdm_controle *dm_controle;
