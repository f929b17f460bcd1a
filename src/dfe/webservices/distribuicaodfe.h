#pragma once
// Fetches the documents and events addressed to a party from the national distribution service
// (distDFeInt) and saves them, by last received NSU, by one NSU or by access key.
#include "dfe/webservices/nfewebservice.h"

#include <QStringList>
#include <memory>

class TRetDistDFeInt;

class TDistribuicaoDFe : public TNFeWebService {
public:
    explicit TDistribuicaoDFe(TQzNFe *AOwner);
    ~TDistribuicaoDFe() override;
    void Clear() override;

    int FcUFAutor = 0;
    QString FCNPJCPF;
    QString FultNSU;
    QString FNSU;
    QString FchNFe;
    QString FNomeArq;
    QStringList FListaArqs;
    std::unique_ptr<TRetDistDFeInt> FRetDistDFeInt;

    // A file name built from an answer: only the characters of keys and numbers, so that no
    // part of it can name another folder.
    static QString NomeSeguro(const QString &nome);

protected:
    QString NomeClasse() const override { return QStringLiteral("TDistribuicaoDFe"); }
    void InicializarServico() override;
    void DefinirServicoEAction() override;
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarMsgErro(const std::exception &) override;

private:
    void salvarDocumentos();
};
