#pragma once
// File settings: base folders, what is saved and how saved files are spread over folders.
#include "dfe/configuracoes/downloadconf.h"
#include "dfe/configuracoes/ordenacaopath.h"
#include "nfe/comum/datetime.h"

#include <QString>

class QSettings;
class TConfiguracoes;

class TArquivosConf {
public:
    explicit TArquivosConf(TConfiguracoes *owner) : m_configuracoes(owner) {}
    virtual ~TArquivosConf() = default;

    // Read with their defaults under the program folder, stored at the first read; always end
    // with a delimiter.
    QString PathSalvar() const;
    void SETPATHSALVAR(const QString &value) { m_pathSalvar = value; }
    QString PathSchemas() const;
    void SETPATHSCHEMAS(const QString &value) { m_pathSchemas = value; }
    QString IniServicos() const;
    void SETINISERVICOS(const QString &value) { m_iniServicos = value; }

    bool Salvar = true;
    bool AdicionarLiteral = false;
    bool SepararPorCNPJ = false;
    bool SepararPorIE = false;
    bool SepararPorModelo = false;
    TOrdenacaoPath OrdenacaoPath;
    bool SepararPorAno = false;
    bool SepararPorMes() const { return m_separarPorMes; }
    void SETSEPARARPORMES(bool value);
    bool SepararPorDia() const { return m_separarPorDia; }
    void SETSEPARARPORDIA(bool value);
    TDownloadConf DownloadDFe;

    // Folder for saved files under APath (or PathSalvar), with the parts of OrdenacaoPath;
    // created when missing. No trailing delimiter is added at the end.
    virtual QString GetPath(const QString &APath, const QString &ALiteral, const QString &CNPJ = {},
                            const QString &IE = {}, TDateTime Data = 0, const QString &ModeloDescr = {});

    virtual void GravarIni(QSettings &AIni);
    virtual void LerIni(QSettings &AIni);
    virtual void Assign(const TArquivosConf &source);

    // Folder of the running program, with a trailing delimiter.
    static QString PastaPrograma();

protected:
    TConfiguracoes *m_configuracoes;

    // Gives the path a trailing delimiter when it has none and adds one folder name.
    static QString acrescentar(const QString &path, const QString &parte);
    // Creates the folder with its missing parents.
    static void criarPasta(const QString &path);
    // The download base: PathDownload (defaulted to PathSalvar), with the other party's name.
    QString baseDownload(const QString &xNome);

private:
    QString lerPastaPadrao(QString &valor, const QString &padrao) const;

    // Defaults are stored at the first read.
    mutable QString m_pathSalvar;
    mutable QString m_pathSchemas;
    mutable QString m_iniServicos;
    bool m_separarPorMes = false;
    bool m_separarPorDia = false;
};
