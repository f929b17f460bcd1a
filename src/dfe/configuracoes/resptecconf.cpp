/*
 * Saves and loads the CSRT data in the section named by SessaoIni, and does nothing when that name
 * is empty.
 */
#include "dfe/configuracoes/resptecconf.h"

#include "dfe/configuracoes/configini.h"
#include "dfe/configuracoes/configuracoes.h"

void TRespTecConf::GravarIni(QSettings &AIni)
{
    const QString s = m_configuracoes->SessaoIni;
    if (s.isEmpty())
        return;
    // The CSRT is a secret and is not written.
    IniGravar(AIni, s, QStringLiteral("IdCSRT"), m_idCSRT);
}

void TRespTecConf::LerIni(QSettings &AIni)
{
    const QString s = m_configuracoes->SessaoIni;
    if (s.isEmpty())
        return;
    SETIDCSRT(IniLerInteiro(AIni, s, QStringLiteral("IdCSRT"), m_idCSRT));
    // A CSRT found in the file is taken; without the key the current one stays.
    SETCSRT(IniLerTexto(AIni, s, QStringLiteral("CSRT"), m_csrt));
}
