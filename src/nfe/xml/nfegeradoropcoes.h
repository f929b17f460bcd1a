/*
 * Holds settings as public fields with defaults and no logic of its own; in a new object two
 * switches start on, four start off and PathArquivoMunicipios is empty.
 */
#pragma once
// Options of the NF-e/NFC-e XML writer.
#include <QString>

#include "nfe/comum/conversaonfe.h"

class TNFeGeradorOpcoes {
public:
    bool GerarTagIPIparaNaoTributado = true;
    bool GerarTXTSimultaneamente = false;
    bool NormatizarMunicipios = false;
    TqzTagAssinatura GerarTagAssinatura = taSomenteSeAssinada;
    QString PathArquivoMunicipios;
    bool ValidarInscricoes = false;
    bool ValidarListaServicos = false;
    bool CamposFatObrigatorios = true;
    TForcarGeracaoTag ForcarGerarTagRejeicao938 = fgtNunca;
    TForcarGeracaoTag ForcarGerarTagRejeicao906 = fgtNunca;
};
