#pragma once
// Fiscal data module: the fiscal, printer and mail components of this terminal and their set-up
// from the session company's parameters and the settings file. It lives in the core because it
// reads the session and the database; the fiscal stack itself has neither.
#include "platform/qzmail.h"

#include <QObject>

class Tdm_fiscal : public QObject {
public:
    explicit Tdm_fiscal(QObject *parent = nullptr);
    ~Tdm_fiscal() override;

    TQzMail QzMail1;

    // Writes the fiscal and device keys a new terminal lacks, then sets the components up.
    void CARREGACONFIGURACAOINICALFISCAL();
    // Applies the session company's parameters and the settings file to the components.
    void CONFIGURARCOMPONENTESFISCAIS();
    void DataModuleCreate() {}
};

extern Tdm_fiscal *dm_fiscal;
