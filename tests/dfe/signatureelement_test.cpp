#include "dfe/ssl/dfessltypes.h"
#include "nfe/comum/dfeutil.h"

#include <gtest/gtest.h>

// The facade's digest choice feeds the signature template directly.
TEST(SignatureElement, TakesTheFacadeDigest)
{
    const TSSLDgst digest = dgstSHA512;
    const QString sig = SIGNATUREELEMENT("NFe1", false, QString(), digest);
    EXPECT_TRUE(sig.contains("xmldsig-more#rsa-sha512"));
    EXPECT_TRUE(sig.contains("xmlenc#sha512"));
}
