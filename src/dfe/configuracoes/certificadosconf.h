#pragma once
// Where the certificate comes from and its password; every change reaches the facade at once.
#include <QByteArray>
#include <QString>

class QSettings;
class TConfiguracoes;
class TDFeSSL;

class TCertificadosConf {
public:
    explicit TCertificadosConf(TConfiguracoes *owner) : m_configuracoes(owner) {}
    virtual ~TCertificadosConf() = default;

    const QString &URLPFX() const { return m_urlPFX; }
    void SETURLPFX(const QString &value);
    const QString &ArquivoPFX() const { return m_arquivoPFX; }
    void SETARQUIVOPFX(const QString &value);
    const QByteArray &DadosPFX() const { return m_dadosPFX; }
    void SETDADOSPFX(const QByteArray &value);
    const QString &NumeroSerie() const { return m_numeroSerie; }
    // Blanks removed, upper-cased.
    void SETNUMEROSERIE(const QString &value);
    // Held scrambled with a key drawn from the clock; never kept in clear.
    QString Senha() const;
    void SETSENHA(const QString &value);
    bool VerificarValidade = true;
    // Certification authorities trusted, besides the system's, for the tax authorities' servers;
    // by default the ICP-Brasil bundle installed beside the program.
    const QString &ArquivoCA() const { return m_arquivoCA; }
    void SETARQUIVOCA(const QString &value);
    static QString ArquivoCAPadrao();

    virtual void GravarIni(QSettings &AIni);
    virtual void LerIni(QSettings &AIni);
    virtual void Assign(const TCertificadosConf &source);

protected:
    TConfiguracoes *m_configuracoes;

private:
    TDFeSSL *ssl() const;

    QString m_urlPFX;
    QString m_arquivoPFX;
    QByteArray m_dadosPFX;
    QString m_numeroSerie;
    QString m_arquivoCA = ArquivoCAPadrao();
    QString m_senha;
    QString m_k;
};
