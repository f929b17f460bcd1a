#pragma once
// Event batch request envEvento: the events of one submission, the writer of the batch (with
// each event's Id) and the loader of a stored event file.
#include <QString>
#include <QtGlobal>

#include "nfe/mensagens/infeventocollection.h"

class TGerador;

class TEventoNFe {
public:
    TEventoNFe();
    ~TEventoNFe();
    TEventoNFe(const TEventoNFe &) = delete;
    TEventoNFe &operator=(const TEventoNFe &) = delete;

    // Writes envEvento into Gerador (text emptied first; alerts kept) and rebuilds every
    // event's Id; true when the alert list is empty.
    bool GERARXML();
    // Loads a text file and reads it; a file that cannot be read raises.
    bool LERXML(const QString &CaminhoArquivo);
    // Appends one event read from a stored evento or procEventoNFe text; false when the text
    // holds neither an event nor an event result (the item is appended all the same).
    bool LERXMLFROMSTRING(const QString &AXML);

    TGerador *Gerador;
    qint64 idLote = 0;
    TInfEventoCollection Evento;
    QString Versao;

private:
    void GerarEvento(TInfEventoCollectionItem &item);
    void GerarDetEvento(const TInfEvento &ev);
    void GerarEPEC(const TInfEvento &ev);
    void GerarDestEPEC(const TDestinatario &dest, bool comIE);
    void GerarAutor(const TDetEvento &det);
    QString DataHora(TDateTime valor, int cOrgao) const;
};
