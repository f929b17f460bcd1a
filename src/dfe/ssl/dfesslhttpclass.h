#pragma once
// HTTP back-end of the signing facade. The base only prepares a call and refuses to run one.
#include "dfe/ssl/dfessldono.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

using THttpHeaders = QList<QPair<QByteArray, QByteArray>>;

class TDFeSSLHttpClass {
public:
    explicit TDFeSSLHttpClass(TDFeSSLConfigTransporte *config);
    virtual ~TDFeSSLHttpClass();
    TDFeSSLHttpClass(const TDFeSSLHttpClass &) = delete;
    TDFeSSLHttpClass &operator=(const TDFeSSLHttpClass &) = delete;

    virtual QString ClassName() const { return QStringLiteral("TDFeSSLHttpClass"); }

    virtual void ConfigConnection();
    virtual QString GetLastErrorDesc();
    virtual void Execute();
    // Cuts a running Execute short; safe to call from another thread.
    virtual void Abortar();
    // Takes the facade's settings and certificate now, for a back-end that runs on another
    // thread and must not read the facade any more.
    virtual void FixarConfiguracao();

    // Posts (or, with an empty text, gets) and returns the response body; see the .cpp for the rules.
    QByteArray ENVIAR(const QString &conteudoXML, const QString &url, const QString &soapAction,
                      const QString &mimeType, const QString &authorizationHeader = {},
                      bool checkResult = true);
    // Empties the request and response of the last call.
    void Clear();

    QByteArray DataResp;
    QByteArray DataReq;
    THttpHeaders HeaderReq;
    THttpHeaders HeaderResp;
    QString URL;
    QString Method;
    QString MimeType;
    QString SoapAction;
    int HTTPResultCode = 0;
    int InternalErrorCode = 0;

    TDFeSSLConfigTransporte *config() const { return m_config; }

private:
    TDFeSSLConfigTransporte *m_config;
};
