#pragma once
// Reader of the NF-e/NFC-e XML (the NFe element alone or nfeProc with its protocol) into one
// document. The text is never parsed as XML: groups are cut out by their tags, so no entity
// is expanded and no external reference is followed.
#include <QByteArray>
#include <QString>

class TLeitor;
class TNFe;

class TNFeR {
public:
    explicit TNFeR(TNFe *AOwner);
    ~TNFeR();
    TNFeR(const TNFeR &) = delete;
    TNFeR &operator=(const TNFeR &) = delete;

    // Reads Leitor->Arquivo into NFe. Raises EQzException for a missing Id or versao, a
    // malformed date, time or item number, a document type declaration, or a document cut
    // before the end of infNFe. Plain fields of absent groups keep their values; every
    // repeated group that is read is emptied first.
    bool LerXML();

    // Refuses, before anything is read, a text with a NUL, with what undecodable bytes become, or
    // whose root element is in another namespace than the NF-e's (with exigirNamespace, also a
    // root that declares none).
    static void VERIFICARTEXTO(const QString &texto, bool exigirNamespace);
    // Strict UTF-8 decoding of a file's bytes; raises on the first invalid sequence.
    static QString LERUTF8(const QByteArray &bytes);

    TLeitor *Leitor;
    TNFe *NFe;

private:
    void LerIde();
    void LerNFref();
    void LerEmit();
    void LerAvulsa();
    void LerDest();
    void LerRetiradaEntrega();
    void LerAutXML();
    void LerItens();
    void LerItem(int Index);
    void LerTotal();
    void LerTransp();
    void LerCobr();
    void LerPag();
    void LerAdicionais();
    void LerAssinaturaSuplProt();

    bool Extrai(int nivel, const QString &tag, int item = 1);
    double V() const;

    QChar m_aspas;
};
