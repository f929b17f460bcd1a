#pragma once
// Digest algorithms of the signing back-ends (ordinals are kept in the settings).

enum TSSLDgst {
    dgstMD2 = 0, dgstMD4 = 1, dgstMD5 = 2, dgstRMD160 = 3, dgstSHA = 4,
    dgstSHA1 = 5, dgstSHA256 = 6, dgstSHA512 = 7
};
