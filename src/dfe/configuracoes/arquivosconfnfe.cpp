/*
 * Chooses the base folder and the literal for invoices, events, voided numbers and downloads, and
 * leaves the rest of the path to the inherited GetPath. Event folders then go through
 * comTipoEvento, which may add one more level for the event type. Assign, GravarIni and LerIni run
 * the base version first and then handle the settings added here.
 */
#include "dfe/configuracoes/arquivosconfnfe.h"

#include "dfe/configuracoes/configini.h"
#include "dfe/configuracoes/configuracoes.h"
#include "dfe/configuracoes/donoconfiguracoes.h"
#include "dfe/ssl/dfessl.h"

QString TArquivosConfNFe::GetPathNFe(TDateTime Data, const QString &CNPJ, const QString &IE, int Modelo)
{
    QString modelo;
    switch (Modelo) {
    case 0: {
        TDonoConfiguracoes *dfe = m_configuracoes ? m_configuracoes->Owner() : nullptr;
        modelo = dfe ? dfe->GETNOMEMODELODFE() : QStringLiteral("NFe");
        break;
    }
    case 55: modelo = QStringLiteral("NFe"); break;
    case 65: modelo = QStringLiteral("NFCe"); break;
    // Other models leave the name empty: GetPath then adds no literal, and its model level falls
    // back to the name given by the owner, if there is one.
    default: break;
    }
    // The name serves both as literal and as model. Next to each other they give one folder, but
    // with a date level between them both appear, as in NFe, 202403, NFe.
    return GetPath(PathNFe, modelo, CNPJ, IE, Data, modelo);
}

// GetPath has already created `dir`, so just the extra level is made here. The description must be
// a valid single folder name, or acrescentar throws.
QString TArquivosConfNFe::comTipoEvento(const QString &dir, TQZTPEVENTO tipoEvento)
{
    if (!AdicionarLiteral)
        return dir;
    const QString resultado = acrescentar(dir, TPEVENTOTODESCSTR(tipoEvento));
    criarPasta(resultado);
    return resultado;
}

QString TArquivosConfNFe::GetPathEvento(TQZTPEVENTO tipoEvento, const QString &CNPJ, const QString &IE,
                                        TDateTime Data)
{
    return comTipoEvento(GetPath(PathEvento, QStringLiteral("Evento"), CNPJ, IE, Data), tipoEvento);
}

QString TArquivosConfNFe::GetPathInu(const QString &CNPJ, const QString &IE)
{
    // There is no date argument, so a date level takes the current day.
    return GetPath(PathInu, QStringLiteral("Inu"), CNPJ, IE, 0);
}

QString TArquivosConfNFe::GetPathDownload(const QString &xNome, const QString &CNPJ, const QString &IE,
                                          TDateTime Data)
{
    // The download base, with the other party's folder if enabled, takes the place of APath, so
    // the configured levels come below that name.
    return GetPath(baseDownload(xNome), QStringLiteral("Down"), CNPJ, IE, Data);
}

QString TArquivosConfNFe::GetPathDownloadEvento(TQZTPEVENTO tipoEvento, const QString &xNome,
                                                const QString &CNPJ, const QString &IE, TDateTime Data)
{
    return comTipoEvento(GetPath(baseDownload(xNome), QStringLiteral("Evento"), CNPJ, IE, Data), tipoEvento);
}

void TArquivosConfNFe::Assign(const TArquivosConf &source)
{
    TArquivosConf::Assign(source);
    // A source of another type has only the shared settings to give; the fields below then keep
    // their present values.
    const auto *nfe = dynamic_cast<const TArquivosConfNFe *>(&source);
    if (!nfe)
        return;
    EmissaoPathNFe = nfe->EmissaoPathNFe;
    SalvarEvento = nfe->SalvarEvento;
    SalvarApenasNFeProcessadas = nfe->SalvarApenasNFeProcessadas;
    NormatizarMunicipios = nfe->NormatizarMunicipios;
    PathNFe = nfe->PathNFe;
    PathInu = nfe->PathInu;
    PathEvento = nfe->PathEvento;
    PathArquivoMunicipios = nfe->PathArquivoMunicipios;
}

void TArquivosConfNFe::GravarIni(QSettings &AIni)
{
    TArquivosConf::GravarIni(AIni);
    const QString s = m_configuracoes->SessaoIni;
    // The base method's return on an empty section ends only that method, so the test is repeated
    // here.
    if (s.isEmpty())
        return;
    IniGravar(AIni, s, QStringLiteral("SalvarEvento"), SalvarEvento);
    IniGravar(AIni, s, QStringLiteral("SalvarApenasNFeProcessadas"), SalvarApenasNFeProcessadas);
    IniGravar(AIni, s, QStringLiteral("EmissaoPathNFe"), EmissaoPathNFe);
    IniGravar(AIni, s, QStringLiteral("NormatizarMunicipios"), NormatizarMunicipios);
    // These paths are written as they stand. An empty PathNFe, PathInu or PathEvento is a valid
    // setting: GetPath then starts from PathSalvar.
    IniGravar(AIni, s, QStringLiteral("PathNFe"), PathNFe);
    IniGravar(AIni, s, QStringLiteral("PathInu"), PathInu);
    IniGravar(AIni, s, QStringLiteral("PathEvento"), PathEvento);
    IniGravar(AIni, s, QStringLiteral("PathArquivoMunicipios"), PathArquivoMunicipios);
}

void TArquivosConfNFe::LerIni(QSettings &AIni)
{
    TArquivosConf::LerIni(AIni);
    const QString s = m_configuracoes->SessaoIni;
    if (s.isEmpty())
        return;
    // As in the base class, the present value is the fallback for each key, so the base part and
    // this part behave alike on a partial section.
    SalvarEvento = IniLerBool(AIni, s, QStringLiteral("SalvarEvento"), SalvarEvento);
    SalvarApenasNFeProcessadas =
        IniLerBool(AIni, s, QStringLiteral("SalvarApenasNFeProcessadas"), SalvarApenasNFeProcessadas);
    EmissaoPathNFe = IniLerBool(AIni, s, QStringLiteral("EmissaoPathNFe"), EmissaoPathNFe);
    NormatizarMunicipios = IniLerBool(AIni, s, QStringLiteral("NormatizarMunicipios"), NormatizarMunicipios);
    PathNFe = IniLerTexto(AIni, s, QStringLiteral("PathNFe"), PathNFe);
    PathInu = IniLerTexto(AIni, s, QStringLiteral("PathInu"), PathInu);
    PathEvento = IniLerTexto(AIni, s, QStringLiteral("PathEvento"), PathEvento);
    PathArquivoMunicipios = IniLerTexto(AIni, s, QStringLiteral("PathArquivoMunicipios"), PathArquivoMunicipios);
}
