/*
 * Holds the CSRT and its number for one settings object, which creates this group and calls its
 * virtual methods to save, load and copy.
 */
#pragma once
// Technical-responsible code of the documents.
#include <QString>

class QSettings;
class TConfiguracoes;

class TRespTecConf {
public:
    explicit TRespTecConf(TConfiguracoes *owner) : m_configuracoes(owner) {}
    virtual ~TRespTecConf() = default;

    int IdCSRT() const { return m_idCSRT; }
    void SETIDCSRT(int value)
    {
        if (value != m_idCSRT)
            m_idCSRT = value;
    }
    // A secret: never logged or shown.
    const QString &CSRT() const { return m_csrt; }
    void SETCSRT(const QString &value)
    {
        if (value != m_csrt)
            m_csrt = value;
    }

    virtual void GravarIni(QSettings &AIni);
    virtual void LerIni(QSettings &AIni);

    // The pointer to the settings is not copied, so the target goes on using its own section name.
    virtual void Assign(const TRespTecConf &source)
    {
        SETIDCSRT(source.m_idCSRT);
        SETCSRT(source.m_csrt);
    }

protected:
    TConfiguracoes *m_configuracoes;

private:
    int m_idCSRT = 0;
    QString m_csrt;
};
