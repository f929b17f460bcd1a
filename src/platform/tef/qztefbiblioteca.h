#pragma once
// A vendor's terminal library, loaded at run time from the path the settings name. Its entry
// points are not part of this build: once the library is found, every operation reports so
// instead of guessing at calls.
#include "platform/tef/qztefapi.h"

class TQzTEFBiblioteca : public TQzTEFBackend {
public:
    TQzTEFBiblioteca(TQzTEFAPIModelo modelo, const QString &caminho);
    ~TQzTEFBiblioteca() override;

    void Inicializar() override;
    void DesInicializar() override;
    bool EfetuarPagamento(TQzTEFAPI &api, const QString &identificador, double valor, TQzTEFModalidadePagto modalidade, int tiposCartao,
                          TQzTEFModalidadeFinanciamento financiamento, int parcelas, const QDate &predatado,
                          TQzTEFResp &resp) override;
    bool EfetuarAdministrativa(TQzTEFAPI &api, TQzTEFOperacao operacao, TQzTEFResp &resp) override;
    bool FinalizarTransacao(const TQzTEFResp &resp, TQzTEFStatusTransacao status) override;
    void ExibirMensagemPinPad(const QString &texto) override;
    QString ObterDadoPinPad(TQzTEFAPI &api, TQzTEFDadoPinPad dado, int milissegundos) override;

private:
    [[noreturn]] void naoSuportado() const;

    TQzTEFAPIModelo m_modelo;
    QString m_caminho;
    void *m_handle = nullptr;
};
