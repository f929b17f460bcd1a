/*
 * Builds the web-service clients over one component and runs the two operations that need
 * preparation around them: sending a batch and voiding a range of numbers. Each operation fills
 * the fields of a long-lived client, executes it, and passes the client's message to the
 * component's GERAREXCEPTION on failure. Sending may chain two clients, with the receipt from the
 * first feeding the second.
 */
#include "dfe/webservices/webservices.h"

#include "dfe/componente/qznfe.h"
#include "dfe/webservices/administrarcscnfce.h"
#include "dfe/webservices/distribuicaodfe.h"
#include "dfe/webservices/nfeconsulta.h"
#include "dfe/webservices/nfeconsultacadastro.h"
#include "dfe/webservices/nfeenvevento.h"
#include "dfe/webservices/nfeenviowebservice.h"
#include "dfe/webservices/nfeinutilizacao.h"
#include "dfe/webservices/nferecepcao.h"
#include "dfe/webservices/nferetrecepcao.h"
#include "dfe/webservices/nfestatusservico.h"
#include "nfe/comum/eqzdfeexception.h"
#include "nfe/comum/validador.h"

// AOwner is dereferenced here for its note and event collections, so it must not be null. It is
// kept as a plain pointer and is not owned.
TWebServices::TWebServices(TQzNFe *AOwner)
    : FQzNFe(AOwner),
      FStatusServico(std::make_unique<TNFeStatusServico>(AOwner)),
      FEnviar(std::make_unique<TNFeRecepcao>(AOwner, &AOwner->NotasFiscais())),
      FRetorno(std::make_unique<TNFeRetRecepcao>(AOwner, &AOwner->NotasFiscais())),
      FRecibo(std::make_unique<TNFeRecibo>(AOwner, &AOwner->NotasFiscais())),
      FConsulta(std::make_unique<TNFeConsulta>(AOwner)),
      FInutilizacao(std::make_unique<TNFeInutilizacao>(AOwner)),
      FEnvEvento(std::make_unique<TNFeEnvEvento>(AOwner, &AOwner->EventoNFe())),
      FConsultaCadastro(std::make_unique<TNFeConsultaCadastro>(AOwner)),
      FDistribuicaoDFe(std::make_unique<TDistribuicaoDFe>(AOwner)),
      FAdministrarCSC(std::make_unique<TAdministrarCSCNFCe>(AOwner)),
      FEnvioWebService(std::make_unique<TNFeEnvioWebService>(AOwner))
{
}

// Defined here because the header only forward-declares the clients, and unique_ptr needs the
// complete types to delete them.
TWebServices::~TWebServices() = default;

bool TWebServices::ENVIA(const QString &ALote, bool ASincrono, bool AZipado)
{
    FEnviar->Clear();
    FRetorno->Clear();
    FEnviar->FLote = ALote;
    FEnviar->FSincrono = ASincrono;
    FEnviar->FZipado = AZipado;
    if (!FEnviar->Executar())
        FQzNFe->GERAREXCEPTION(FEnviar->Msg());

    // A synchronous answer was applied already, unless it only carried a receipt.
    if (ASincrono && (FEnviar->Recibo().isEmpty() || FEnviar->FcStat != 103))
        return true;

    // Reached by asynchronous sends, and by synchronous ones answered with a receipt and status
    // 103; a receipt with any other status has already returned.
    FRetorno->FRecibo = FEnviar->Recibo();
    if (!FRetorno->Executar())
        FQzNFe->GERAREXCEPTION(FRetorno->Msg());
    return true;
}

void TWebServices::INUTILIZA(const QString &CNPJ, const QString &AJustificativa, int Ano, int Modelo, int Serie,
                             int NumeroInicial, int NumeroFinal)
{
    // Punctuation is dropped before validation, so 12.345.678/0001-95 is checked and sent as
    // 12345678000195.
    QString digitos;
    for (const QChar c : CNPJ)
        if (c.isDigit())
            digitos += c;
    if (!QzValidador::CNPJouCPF(digitos))
        throw EQzDFeException(QStringLiteral("CNPJ: ") + digitos + QStringLiteral(", inválido."));
    FInutilizacao->FCNPJ = digitos;
    FInutilizacao->FModelo = Modelo;
    FInutilizacao->FSerie = Serie;
    FInutilizacao->FAno = Ano;
    FInutilizacao->FNumeroInicial = NumeroInicial;
    FInutilizacao->FNumeroFinal = NumeroFinal;
    FInutilizacao->SETJUSTIFICATIVA(AJustificativa);
    if (!FInutilizacao->Executar())
        FQzNFe->GERAREXCEPTION(FInutilizacao->Msg());
}
