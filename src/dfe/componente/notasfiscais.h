#pragma once
// The component's list of documents being worked on.
#include <QString>

#include <memory>
#include <vector>

class NotaFiscal;
class TConfiguracoesNFe;
class TQzNFe;

class TNotasFiscais {
public:
    explicit TNotasFiscais(TQzNFe *AOwner);
    ~TNotasFiscais();
    TNotasFiscais(const TNotasFiscais &) = delete;
    TNotasFiscais &operator=(const TNotasFiscais &) = delete;

    TQzNFe *QzNFe() const { return m_qzNFe; }
    TConfiguracoesNFe &Configuracoes();

    int Count() const { return int(m_itens.size()); }
    NotaFiscal &ADD();
    NotaFiscal &GETITEM(int Index);
    NotaFiscal &operator[](int Index) { return GETITEM(Index); }
    void Clear() { m_itens.clear(); }

    void GERARNFE();
    void ASSINAR();
    void VALIDAR();
    bool VERIFICARASSINATURA(QString &Erros);
    // Each distinct rejection text once; an empty collection passes.
    bool VALIDARREGRASDENEGOCIOS(QString &Erros);

    // Every loaded document through the component's DANFE, printed or into PDF files.
    void IMPRIMIR();
    void IMPRIMIRPDF();

    bool LOADFROMFILE(const QString &CaminhoArquivo, bool AGerarNFe = false);
    bool LOADFROMSTRING(const QString &AXMLString, bool AGerarNFe = false);

private:
    void carregarTexto(const QString &AXMLString, bool AGerarNFe);

    TQzNFe *m_qzNFe;
    std::vector<std::unique_ptr<NotaFiscal>> m_itens;
};
