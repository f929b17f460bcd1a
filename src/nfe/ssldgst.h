#pragma once
// Digest algorithms of the signing back-ends.
#include <QtGlobal>

enum TSSLDgst : quint8 { dgstMD2, dgstMD4, dgstMD5, dgstRMD160, dgstSHA, dgstSHA1, dgstSHA256, dgstSHA512 };
