#include "core/dm_controle.h"

#include "core/dm_global.h"
#include "core/funcoes.h"

#include <QCoreApplication>
#include <QFileInfo>

Tdm_controle *dm_controle = nullptr;

Tdm_controle::Tdm_controle(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dm_controle"));
}

Tdm_controle::~Tdm_controle()
{
    if (dm_controle == this)
        dm_controle = nullptr;
}

namespace {
bool iniciar(const QString &arquivo)
{
    if (!QFileInfo(arquivo).isFile())
        return false;
    return EXECWIN(arquivo, SW_SHOWNORMAL);
}
} // namespace

bool Tdm_controle::ABRIRGERENCIADORBACKUP()
{
    // The backup program's file name is a setting of the terminal.
    const QString nome = dm_global->BUSCARPARAMETROSTR(QStringLiteral("Geral"), QStringLiteral("ProgramaBackup"),
                                                       QStringLiteral("BackupQuenzaPDV"));
    return iniciar(dm_global->DIRDEFAULT + nome);
}

bool Tdm_controle::ABRIRATUALIZADORSISTEMA()
{
    return iniciar(dm_global->DIRDEFAULT + QStringLiteral("Update") + QCoreApplication::applicationName());
}
