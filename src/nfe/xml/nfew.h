/*
 * Turns one TNFe into NF-e XML text, built up group by group in a shared TGerador. GERARXML is the
 * entry point, and the group methods return nothing: they communicate through the writer's
 * members, so none of them stands alone as a pure function. The NF-e schema fixes the sequence of
 * sibling groups, so a group written at another point yields XML that fails validation even when
 * its content is right.
 */
#pragma once
// Writer of the NF-e/NFC-e XML (layout 4.00 and the 2.00, 3.00 and 3.10 variants) of one document.
#include <QString>

#include "nfe/xml/nfegeradoropcoes.h"

class TGerador;
class TNFe;

class TNFeW {
public:
    explicit TNFeW(TNFe *ANFe);
    ~TNFeW();
    // A member-wise copy would hold the same Gerador, NFe and Opcoes pointers, so two writers
    // would mix their output in one buffer; copying and assignment are therefore disabled.
    TNFeW(const TNFeW &) = delete;
    TNFeW &operator=(const TNFeW &) = delete;

    // Writes the whole document into Gerador->ArquivoFormatoXML; true when no alert was recorded.
    bool GERARXML();
    // The NFC-e supplement group alone (empty without a QR code), as GERARXML writes it; its
    // alerts join the writer's list.
    QString GERARINFNFESUPL();

    // These three pointers have no default initializer, unlike the flag and IdCSRT below, so they
    // hold a usable value only once a constructor has set it.
    TGerador *Gerador;
    TNFe *NFe;
    TNFeGeradorOpcoes *Opcoes;
    bool Usar_tcDe4 = false;
    QString Versao;
    QString ChaveNFe;
    int IdCSRT = 0;
    QString CSRT;

    void GERARINFNFE();

    // Header groups
    void GERARIDE();
    void GERARIDENFREF();
    void GERARIDENFREREFNFE(int i);
    void GERARIDENFREFREFNF(int i);
    void GERARREFNFP(int i);
    void GERARIDENFREREFCTE(int i);
    void GERARREFECF(int i);
    void GERAREMIT();
    void GERAREMITENDEREMIT();
    void GERARAVULSA();
    void GERARDEST();
    // UF is a non-const reference, so the caller must pass a QString variable, which the call can
    // change.
    void GERARDESTENDERDEST(QString &UF);
    void GERARRETIRADA();
    void GERARENTREGA();
    void GERARAUTXML();
    // Results come back through the first three references; cPais and the v-prefixed arguments are
    // inputs that stay unchanged.
    void AJUSTARMUNICIPIOUF(QString &xUF, QString &xMun, int &cMun, int cPais, const QString &vxUF,
                            const QString &vxMun, int vcMun);

    // Items
    void GERARDET();
    void GERARDETPROD(int i);
    void GERARDETPRODNVE(int i);
    void GERARDETPRODDI(int i);
    // Needs two indexes because adi groups nest inside a DI, which itself repeats within an item.
    void GERARDETPRODDIADI(int i, int j);
    void GERARDETPRODDETEXPORT(int i);
    void GERARDETPRODRASTRO(int i);
    void GERARDETPRODVEICPROD(int i);
    void GERARDETPRODMED(int i);
    void GERARDETPRODARMA(int i);
    void GERARDETPRODCOMB(int i);
    void GERARDETPRODCOMBCIDE(int i);
    void GERARDETPRODCOMBENCERRANTE(int i);
    void GERARDETPRODCOMBENCERRANTEORIGCOMB(int i);
    void GERARDETPRODCOMBICMS(int i);
    void GERARDETPRODCOMBICMSINTER(int i);
    void GERARDETPRODCOMBICMSCONS(int i);

    // Item taxes
    void GERARDETIMPOSTO(int i);
    void GERARDETIMPOSTOICMS(int i);
    void GERARDETIMPOSTOIPI(int i);
    void GERARDETIMPOSTOII(int i);
    void GERARDETIMPOSTOPIS(int i);
    void GERARDETIMPOSTOPISST(int i);
    void GERARDETIMPOSTOCOFINS(int i);
    void GERARDETIMPOSTOCOFINSST(int i);
    void GERARDETIMPOSTOISSQN(int i);
    void GERARDETIMPOSTOICMSUFDEST(int i);
    void GERARDETDEVOL(int i);
    void GERARDETOBSITEM(int i);

    // Totals, transport, billing, payment
    void GERARTOTAL();
    void GERARTOTALICMSTOTAL();
    void GERARTOTALISSQNTOT();
    void GERARTOTALRETTRIB();
    void GERARTRANSP();
    void GERARTRANSPTRANSPORTA();
    void GERARTRANSPRETTRANSP();
    void GERARTRANSPVEICTRANSP();
    void GERARTRANSPREBOQUE();
    void GERARTRANSPVOL();
    void GERARTRANSPVOLLACRES(int i);
    void GERARCOBR();
    void GERARCOBRFAT();
    void GERARCOBRDUP();
    void GERARPAG();

    // Closing groups
    void GERARINFINTERMED();
    void GERARINFADIC();
    void GERARINFADICOBSCONT();
    void GERARINFADICOBSFISCO();
    void GERARINFADICPROCREF();
    void GERAREXPORTA();
    void GERARCOMPRA();
    void GERARCANA();
    void GERARFORDIA();
    void GERARDEDUC();
    void GERARINFRESPTEC();

private:
    // Takes the generator as an argument, so the group can be written to one other than the
    // Gerador member.
    void GerarInfNFeSupl(TGerador &G);
    double V() const;
    // The threshold is a double, so 3.10 and 3.1 are the same value here.
    bool VersaoMinima(double v) const;
    QString GerarProtNFe() const;
};
