#pragma once
// Web-service settings: state, environment, waits, proxy, TLS and the services table text.
#include "dfe/ssl/dfessltypes.h"
#include "nfe/comum/conversaonfe.h"
#include "nfe/comum/timezoneconf.h"

#include <QString>
#include <QStringList>

class QSettings;
class TConfiguracoes;
class TDFeSSL;

class TWebServicesConf {
public:
    explicit TWebServicesConf(TConfiguracoes *owner) : m_configuracoes(owner) {}
    virtual ~TWebServicesConf() = default;

    QString ResourceName = QStringLiteral("QzServicos");
    bool Visualizar = false;
    const QString &UF() const { return m_uf; }
    int UFCodigo() const { return m_ufCodigo; }
    // An unknown or lower-case state changes nothing.
    void SETUF(const QString &value);
    TqzTipoAmbiente Ambiente = taHomologacao;
    int AmbienteCodigo() const { return int(Ambiente) + 1; }

    const QString &ProxyHost() const { return m_proxyHost; }
    const QString &ProxyPort() const { return m_proxyPort; }
    const QString &ProxyUser() const { return m_proxyUser; }
    const QString &ProxyPass() const { return m_proxyPass; }
    void SETPROXYHOST(const QString &value);
    void SETPROXYPORT(const QString &value);
    void SETPROXYUSER(const QString &value);
    void SETPROXYPASS(const QString &value);

    unsigned AguardarConsultaRet = 0;
    int Tentativas() const { return m_tentativas; }
    void SETTENTATIVAS(int value) { m_tentativas = value <= 0 ? 5 : value; }
    unsigned IntervaloTentativas() const { return m_intervaloTentativas; }
    void SETINTERVALOTENTATIVAS(unsigned value) { m_intervaloTentativas = value <= 1000 ? 1000 : value; }
    bool AjustaAguardaConsultaRet = false;
    bool Salvar = false;
    QStringList Params;
    int TimeOut() const { return m_timeOut; }
    void SETTIMEOUT(int value);
    bool TimeOutPorThread() const { return m_timeOutPorThread; }
    void SETTIMEOUTPORTHREAD(bool value);
    QString QuebradeLinha = QStringLiteral("|");
    TTimeZoneConf TimeZoneConf;
    TSSLType SSLType() const { return m_sslType; }
    void SETSSLTYPE(TSSLType value);

    // Fills Params with the services table: the services file when it exists and is not empty,
    // else the built-in table.
    virtual void LerParams();
    virtual QString LerParamsIniServicos();
    virtual QString LerParamsInterno();
    // A built-in services table by resource name (letter case ignored).
    static QString LerRecurso(const QString &nome);

    virtual void GravarIni(QSettings &AIni);
    virtual void LerIni(QSettings &AIni);
    virtual void Assign(const TWebServicesConf &source);

protected:
    TConfiguracoes *m_configuracoes;

private:
    TDFeSSL *ssl() const;
    // Scrambling key of the proxy password in a settings file.
    QString chaveProxy() const;

    QString m_uf = QStringLiteral("SP");
    int m_ufCodigo = 35;
    QString m_proxyHost;
    QString m_proxyPort;
    QString m_proxyUser;
    QString m_proxyPass;
    int m_tentativas = 5;
    unsigned m_intervaloTentativas = 1000;
    int m_timeOut = 5000;
    bool m_timeOutPorThread = false;
    TSSLType m_sslType = LT_TLSv1_2;
};
