#pragma once
// Fiscal data module: the fiscal, printer and mail components of this terminal, their set-up
// from the session company's parameters and the settings file, and the road of a sale's NFC-e
// (fill, number, sign, send or issue offline, record in the sale, re-send, print). It lives in
// the core because it reads the session and the database; the fiscal stack itself has neither.
#include "core/emissaonfce.h"
#include "core/qzmaildfe.h"
#include "dfe/componente/qznfe.h"
#include "platform/posprinter/qzposprinter.h"
#include "platform/qzmail.h"

#include <QObject>

#include <memory>

class TfrmStatus;
class TQuery;
class TQzDANFeLink;
class TUpdateSQL;
class TDataSet;

class Tdm_fiscal : public QObject, public TEmissaoNFCe {
public:
    explicit Tdm_fiscal(QObject *parent = nullptr);
    ~Tdm_fiscal() override;

    TQzNFe QzNFe1;
    TQzMail QzMail1;
    // QzMail1 as the fiscal component's mail link.
    TQzMailDFe QzMail1DFe{QzMail1};
    TQzPosPrinter QzPosPrinter1;
    // The receipt printers of the DANFE module; they register here when that module is part of
    // the program (not owned).
    TQzDANFeLink *QzNFeDANFCeFortes1 = nullptr;
    TQzDANFeLink *QzNFeDANFeESCPOS1 = nullptr;
    TQzDANFeLink *QzNFeDANFCeFortesA41 = nullptr;
    TQzDANFeLink *QzNFeDANFeRL1 = nullptr;

    TQuery *q_venda;
    TUpdateSQL *upd_venda;
    TQuery *q_venda_produto;
    TQuery *q_pagamentos;
    TQuery *q_venda_formapagto_geranf;
    TQuery *q_seq;
    TQuery *q_lote;
    TQuery *q_ins_nf_evento;
    TQuery *q_nf_evento;
    TUpdateSQL *upd_nf_evento;
    TQuery *q_cons_seq;

    // Writes the fiscal and device keys a new terminal lacks, then sets the components up.
    void CARREGACONFIGURACAOINICALFISCAL();
    // Applies the session company's parameters and the settings file to the components.
    void CONFIGURARCOMPONENTESFISCAIS();
    void CONFIGURARCOMPONENTENF(int pModeloDF);
    void CONFIGURARPOSPRINTER();
    void ATIVARPOSPRINTER();
    void PREPARARIMPRESSAO();
    void DataModuleCreate() {}

    // ---- issue road (dm_fiscal_emissao.cpp)
    int PROXLOTENFCE(int pidempresa, int pambiente);
    int PROXSEQNFCE(int pidempresa, int pambiente, int plote, int pidmovimento, int pserie);
    // True when the sale ends with a document (authorised, offline, or authorised before).
    bool GERARXMLENVIARNOTA(int pidmovimento, const QString &CPFCNPJ, bool Impressao, bool ImpressaoView,
                            bool Contigencia, const QString &MotivoContig) override;
    void GERAXMLOFFLINEERROR(int pidmovimento, const QString &CPFCNPJ, bool Impressao, bool ImpressaoView);
    void REENVIARXMLNOTA(int pidmovimento, bool Impressao, bool ImpressaoView, bool ExibeMsgRej);
    void IMPRIMIRDANFCE(const QString &SXML, bool ImpressaoView);

    // ---- sale to document (dm_fiscal_nfce.cpp)
    void ALIMENTARNFCE(int NumSerie, int NumDFe, const QString &CPFCNPJ, bool Contigencia,
                       const QString &MotivoContig);

    // Fixed pauses of the road (milliseconds): after saving the signed document, and before the
    // receipt printer is switched off.
    int PausaGravacao = 500;
    int PausaImpressora = 1500;

    TfrmStatus *frmStatus() const { return m_frmStatus.get(); }

private:
    void QzNFe1StatusChange();
    bool QzNFe1GerarLog(const QString &) { return false; }
    void q_nf_eventoBeforeOpen(TDataSet &);
    void q_nf_eventoAfterInsert(TDataSet &);
    void q_cons_seqBeforeOpen(TDataSet &);
    void criarConsultas();

    // Issue helpers
    struct TNumeracao {
        int serie = 0;
        int lote = 0;
        int numero = 0;
    };
    TNumeracao numerar();
    void assinarGravarRecarregar();
    void preencherEmitente(TQuery &empresa);
    void registrarResultado();
    void registrarFalha(const QString &mensagem, bool tentativaAnterior, const TNumeracao *numeracao);
    void desligarImpressora();
    void abrirGaveta();
    void liquidarNumeroSubstituido();
    void esperar(int ms);

    std::unique_ptr<TfrmStatus> m_frmStatus;
    QString m_pathSalvarBase;
};

extern Tdm_fiscal *dm_fiscal;
