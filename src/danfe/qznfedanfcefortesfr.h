#pragma once
// The report form of the roll DANFE: fills the two layouts (sale and cancelled note) of one
// document from the component's options. Created for each print and freed after it.
#include <QByteArray>
#include <QString>

class TNFe;
class TQzNFeDANFCeFortes;
class TReport;

class TQzNFeDANFCeFortesFr {
public:
    explicit TQzNFeDANFCeFortesFr(TQzNFeDANFCeFortes &AOwner);

    // Loads the layout into the report and gives it the document's data.
    void rlVendaBeforePrint(TReport &ARelatorio, TNFe &ANFe, bool AResumido);
    void rlCancelamentoBeforePrint(TReport &ARelatorio, TNFe &ANFe);

    QString COMPOEMENDERECOCFE(TNFe &ANFe) const;
    QString COMPOEMCLICHE(TNFe &ANFe) const;

private:
    // Paper width and the width inside the margins, in millimetres.
    QByteArray layoutVenda(double papel, double largura, bool resumido) const;
    QByteArray layoutCancelamento(double papel, double largura) const;
    // Paper width of the roll and the margins of the component.
    void pagina(TReport &ARelatorio, double &papel, double &largura) const;
    QString qrCode(TNFe &ANFe) const;
    QString urlConsulta(TNFe &ANFe) const;
    QString linhaConsumidor(TNFe &ANFe, bool cancelamento) const;
    QString enderecoConsumidor(TNFe &ANFe) const;
    QString textoTributos(TNFe &ANFe) const;
    QString observacoes(TNFe &ANFe) const;

    TQzNFeDANFCeFortes &FQzNFeDANFCeFortes;
};
