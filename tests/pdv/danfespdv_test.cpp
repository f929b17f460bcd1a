/*
 * Checks that LIGARDANFESPDV fills the DANFE slots of a fiscal module with the expected printer
 * classes and the settings of the point of sale.
 */
#include "core/dm_fiscal.h"
#include "danfe/qznfedanfcefortes.h"
#include "danfe/qznfedanfcefortesa4.h"
#include "danfe/qznfedanferl.h"
#include "danfe/qznfedanfeescpos.h"
#include "pdv/danfespdv.h"

#include <gtest/gtest.h>

// The casts are needed because the concrete class behind each slot is what is being tested.
// SETDANFE must also set the link back, from the DANFE to its QzNFe component.
TEST(DanfesPDV, TheFiscalModuleGetsTheRollAndTheReceiptPrinterDanfes)
{
    Tdm_fiscal fiscal;
    LIGARDANFESPDV(&fiscal);
    auto *roll = dynamic_cast<TQzNFeDANFCeFortes *>(fiscal.QzNFeDANFCeFortes1);
    auto *escpos = dynamic_cast<TQzNFeDANFeESCPOS *>(fiscal.QzNFeDANFeESCPOS1);
    ASSERT_NE(roll, nullptr);
    ASSERT_NE(escpos, nullptr);
    EXPECT_EQ(escpos->PosPrinter(), &fiscal.QzPosPrinter1);
    EXPECT_EQ(escpos->CasasDecimais.qCom(), 4);
    EXPECT_TRUE(roll->ImprimeNomeFantasia);
    fiscal.QzNFe1.SETDANFE(escpos);
    EXPECT_EQ(escpos->QzNFe(), &fiscal.QzNFe1);
    // NFC-e on A4 and the NF-e DANFE are there to be linked too.
    EXPECT_NE(dynamic_cast<TQzNFeDANFCeFortesA4 *>(fiscal.QzNFeDANFCeFortesA41), nullptr);
    EXPECT_NE(dynamic_cast<TQzNFeDANFeRL *>(fiscal.QzNFeDANFeRL1), nullptr);
}
