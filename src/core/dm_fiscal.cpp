#include "core/dm_fiscal.h"

#include "core/dm_global.h"
#include "core/funcoes.h"
#include "platform/inifile.h"
#include "platform/query.h"

Tdm_fiscal *dm_fiscal = nullptr;

Tdm_fiscal::Tdm_fiscal(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dm_fiscal"));
    QzMail1.Attempts = 3;
    QzMail1.DefaultCharset = QStringLiteral("UTF-8");
    DataModuleCreate();
}

Tdm_fiscal::~Tdm_fiscal()
{
    if (dm_fiscal == this)
        dm_fiscal = nullptr;
}

void Tdm_fiscal::CARREGACONFIGURACAOINICALFISCAL()
{
    TIniFile ini(dm_global->FILECONFIG);
    struct Chave {
        const char *secao;
        const char *chave;
        int valor;
    };
    // Order and values of a new terminal; a key already present (any value) is kept.
    static const Chave chaves[] = {
        {"Certificado", "SSLLib", 4},    {"Certificado", "CryptLib", 3},
        {"Certificado", "HttpLib", 2},   {"Certificado", "XmlSignLib", 4},
        {"Geral", "SSLType", 5},         {"Certificado", "Opcao", 0},
        {"Geral", "FormaEmissao", 0},    {"Geral", "CupomNaoFiscal", 3},
        {"PosPrinter", "Modelo", 2},
    };
    for (const Chave &c : chaves)
        if (ini.ReadInteger(QString::fromLatin1(c.secao), QString::fromLatin1(c.chave), -1) == -1)
            ini.WriteInteger(QString::fromLatin1(c.secao), QString::fromLatin1(c.chave), c.valor);
    CONFIGURARCOMPONENTESFISCAIS();
}

void Tdm_fiscal::CONFIGURARCOMPONENTESFISCAIS()
{
    TQuery *emp = dm_global->q_sessao_empresa;
    if (emp->Editing())
        emp->Post();
    if (!emp->Active() || emp->IsEmpty()) {
        emp->Close();
        emp->ParamByName(QStringLiteral("idempresa")).SetAsInteger(dm_global->PIDEMPRESA);
        emp->Open();
    }
    auto campo = [emp](const char *nome) {
        return emp->FieldByName(QString::fromLatin1(nome)).AsString();
    };
    const int sslType = TIniFile(dm_global->FILECONFIG).ReadInteger(QStringLiteral("Geral"), QStringLiteral("SSLType"), 5);

    // Mail: the company's account; its password is kept in the stored-secret form.
    QzMail1.From = campo("email_from");
    QzMail1.FromName = campo("nomefantasia");
    QzMail1.Host = campo("email_host");
    QzMail1.Port = campo("email_port");
    QzMail1.Username = campo("email_user");
    QzMail1.Password = DECRYPT(campo("email_pass"), 0);
    QzMail1.SetSSL = emp->FieldByName(QStringLiteral("email_ssl")).AsInteger() == 1;
    QzMail1.SetTLS = emp->FieldByName(QStringLiteral("email_tls")).AsInteger() == 1;
    QzMail1.ReadingConfirmation = false;
    QzMail1.UseThread = false;
    QzMail1.SSLType = sslType;
}
