#pragma once
// What the fiscal data module needs of the terminal's receipt printer: its settings, switching it
// on and off and the cash drawer. The receipt-printer driver implements it.
#include <QString>

class TPosPrinterLink {
public:
    virtual ~TPosPrinterLink() = default;

    virtual void Ativar() = 0;
    virtual void Desativar() = 0;
    virtual bool Ativo() const = 0;
    virtual void AbrirGaveta(int Gaveta) = 0;

    int Modelo = 0;
    int PaginaDeCodigo = 0;
    QString Porta;
    int Colunas = 48;
    int LinhasEntreCupons = 5;
    bool CortarPapel = true;
    int EspacoLinhas = 30;
};
