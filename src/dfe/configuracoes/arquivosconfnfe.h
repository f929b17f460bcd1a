/*
 * Extends the common file settings with switches and base folders that callers set directly, and
 * with getters that return a path by model, event type, CNPJ, IE or date. TConfiguracoesNFe
 * creates the object but holds it as a TArquivosConf, so saving, loading and copying reach it
 * through the three virtual overrides.
 */
#pragma once
// File settings of NF-e/NFC-e and the folders of documents, events, voidings and downloads.
#include "dfe/configuracoes/arquivosconf.h"
#include "nfe/comum/conversao.h"

class TArquivosConfNFe : public TArquivosConf {
public:
    explicit TArquivosConfNFe(TConfiguracoes *owner) : TArquivosConf(owner) {}

    bool EmissaoPathNFe = false;
    bool SalvarEvento = false;
    bool SalvarApenasNFeProcessadas = false;
    bool NormatizarMunicipios = false;
    QString PathNFe;
    QString PathInu;
    QString PathEvento;
    QString PathArquivoMunicipios;

    // Modelo 0 is the component's model.
    QString GetPathNFe(TDateTime Data = 0, const QString &CNPJ = {}, const QString &IE = {}, int Modelo = 0);
    QString GetPathEvento(TQZTPEVENTO tipoEvento, const QString &CNPJ = {}, const QString &IE = {},
                          TDateTime Data = 0);
    QString GetPathInu(const QString &CNPJ = {}, const QString &IE = {});
    QString GetPathDownload(const QString &xNome = {}, const QString &CNPJ = {}, const QString &IE = {},
                            TDateTime Data = 0);
    QString GetPathDownloadEvento(TQZTPEVENTO tipoEvento, const QString &xNome = {}, const QString &CNPJ = {},
                                  const QString &IE = {}, TDateTime Data = 0);

    void GravarIni(QSettings &AIni) override;
    void LerIni(QSettings &AIni) override;
    // Takes the base type because TConfiguracoes copies through TArquivosConf references; the
    // fields declared here exist in source only when it is really a TArquivosConfNFe.
    void Assign(const TArquivosConf &source) override;

private:
    QString comTipoEvento(const QString &dir, TQZTPEVENTO tipoEvento);
};
