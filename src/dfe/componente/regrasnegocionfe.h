#pragma once
// Offline check of a filled NF-e/NFC-e against the tax authority's business rules: every
// violated rule is reported with its rejection code and text. The document is only read.
#include "nfe/comum/conversaonfe.h"
#include "nfe/comum/datetime.h"

#include <QString>

class TNFe;

class TRegrasNegocioNFe {
public:
    // The component settings the rules compare the document with.
    struct TConfig {
        int UFCodigo = 0;                        // authorising state (IBGE code)
        TqzTipoAmbiente Ambiente = taProducao;
        TqzTipoEmissao FormaEmissao = teNormal;
    };

    // Runs the whole catalogue once. `agora` is the current time in the component's time zone;
    // the rules use it plus 5 minutes. `erro` is rewritten only when the run ends (empty when
    // nothing failed), so an exception from a validator leaves the former text.
    static bool VALIDARREGRASDENEGOCIOS(const TNFe &nfe, const TConfig &config, TDateTime agora, QString &erro);

    // The access key in infNFe.ID agrees with the fields it is built from (check digit ignored).
    static bool VALIDARCONCATCHAVE(const TNFe &nfe);
};
