#pragma once
// Number-voiding request inutNFe: the range model, its writer (with the request Id) and the
// loader of a stored voiding file.
#include <QString>

#include "nfe/comum/conversaonfe.h"

class TGerador;
class TLeitor;
class TRetInutNFe;
class TSignature;

class TinutNFe {
public:
    TinutNFe();
    ~TinutNFe();
    TinutNFe(const TinutNFe &) = delete;
    TinutNFe &operator=(const TinutNFe &) = delete;

    // Writes inutNFe into Gerador (text emptied first); true when the alert list is empty.
    // Rebuilds IDInutilizacao and reduces a four-digit ano to two digits.
    bool GERARXML();
    // Loads a text file and reads it; a file that cannot be read raises.
    bool LERXML(const QString &CaminhoArquivo);
    // Fills the model and RetInutNFe from a stored voiding file or a bare request.
    bool LERXMLFROMSTRING(const QString &AXML);

    TGerador *Gerador;
    TLeitor *Leitor;
    TqzTipoAmbiente tpAmb{};
    int cUF = 0;
    int ano = 0;
    QString CNPJ;
    int Modelo = 0;
    int Serie = 0;
    int nNFIni = 0;
    int nNFFin = 0;
    QString xJust;
    QString IDInutilizacao;
    QString Versao;
    TRetInutNFe *RetInutNFe;
    TSignature *signature;
    QString XML;

private:
    QString GerarID() const;
};
