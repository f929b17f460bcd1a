#pragma once
// Choices and kinds of the signing and transport facade; the ordinals are the values kept in
// the settings, so members must never be reordered.
#include "nfe/comum/ssldgst.h"

enum TSSLCryptLib { cryNone = 0, cryOpenSSL = 1, cryCapicom = 2, cryWinCrypt = 3 };

enum TSSLHttpLib { httpNone = 0, httpWinINet = 1, httpWinHttp = 2, httpOpenSSL = 3, httpIndy = 4 };

enum TSSLXmlSignLib { xsNone = 0, xsXmlSec = 1, xsMsXml = 2, xsMsXmlCapicom = 3, xsLibXml2 = 4 };

enum TSSLType {
    LT_all = 0, LT_SSLv2 = 1, LT_SSLv3 = 2, LT_TLSv1 = 3, LT_TLSv1_1 = 4,
    LT_TLSv1_2 = 5, LT_TLSv1_3 = 6, LT_SSHv2 = 7
};

// TSSLDgst (digest of new signatures) is shared with the signature template of the model.

// 0 hexadecimal text, 1 Base64 text, 2 the raw digest bytes.
enum TSSLHashOutput { outHexa = 0, outBase64 = 1, outBinary = 2 };

enum TSSLStoreLocation {
    slMemory = 0, slLocalMachine = 1, slCurrentUser = 2, slActiveDirectory = 3, slSmartCard = 4
};

enum TSSLTipoCertificado { tpcDesconhecido = 0, tpcA1 = 1, tpcA3 = 2 };
