#pragma once
// HTTP back-end on libcurl with OpenSSL: HTTPS only, the server always verified (system CAs plus
// the facade's CA bundle), TLS 1.2 or newer, the company certificate presented from memory.
#include "dfe/dfesslhttpclass.h"

#include <atomic>

class TDFeHttpOpenSSL : public TDFeSSLHttpClass {
public:
    explicit TDFeHttpOpenSSL(TDFeSSL *dfeSSL);
    ~TDFeHttpOpenSSL() override;

    QString ClassName() const override { return QStringLiteral("TDFeHttpOpenSSL"); }

    void ConfigConnection() override;
    QString GetLastErrorDesc() override;
    void Execute() override;
    void Abortar() override;

private:
    QString m_lastError;
    std::atomic<bool> m_abortar{false};
};
