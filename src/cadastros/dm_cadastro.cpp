#include "cadastros/dm_cadastro.h"

Tdm_cadastro *dm_cadastro = nullptr;

Tdm_cadastro::Tdm_cadastro(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dm_cadastro"));
}

Tdm_cadastro::~Tdm_cadastro()
{
    if (dm_cadastro == this)
        dm_cadastro = nullptr;
}
