#include "pdv/danfespdv.h"

#include "core/dm_fiscal.h"
#include "danfe/qznfedanfcefortes.h"
#include "danfe/qznfedanfcefortesa4.h"
#include "danfe/qznfedanfeescpos.h"
#include "danfe/qznfedanferl.h"

#include <QObject>

#include <memory>

namespace {

// Owns the printers for as long as the fiscal data module lives. As a child it goes after the
// module's members: the fiscal component and the receipt printer have cleared their links by then.
class DanfesPDV : public QObject {
public:
    explicit DanfesPDV(Tdm_fiscal *fiscal) : QObject(fiscal)
    {
        roll.MargemSuperior = 0.8;
        roll.MargemInferior = 0.8;
        roll.MargemEsquerda = 0.6;
        roll.MargemDireita = 0.51;
        roll.CasasDecimais.SetqCom(2);
        roll.CasasDecimais.SetvUnCom(2);
        roll.ImprimeNomeFantasia = true;
        roll.FormularioContinuo = true;
        escpos.CasasDecimais.SetqCom(4);
        escpos.CasasDecimais.SetvUnCom(4);
        escpos.FormularioContinuo = true;
        escpos.SetPosPrinter(&fiscal->QzPosPrinter1);
        fiscal->QzNFeDANFCeFortes1 = &roll;
        fiscal->QzNFeDANFeESCPOS1 = &escpos;
        fiscal->QzNFeDANFeRL1 = &nfe;
        fiscal->QzNFeDANFCeFortesA41 = &a4;
    }

    TQzNFeDANFCeFortes roll;
    TQzNFeDANFeESCPOS escpos;
    TQzNFeDANFeRL nfe;
    TQzNFeDANFCeFortesA4 a4;
};

} // namespace

void LIGARDANFESPDV(Tdm_fiscal *fiscal)
{
    new DanfesPDV(fiscal);
}
