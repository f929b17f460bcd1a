#pragma once
// Receipt-printer driver: text in a tag language is translated into the command bytes of the
// printer model, its text encoded in the printer's code page, and sent through the port device.
//
// Tags (case does not matter):
//   </zera> reset   </ce> </ae> </ad> centre, left, right   </fn> normal font
//   <n> bold  <e> expanded  <a> double height  <c> condensed  <s> underline  <i> italic
//   <in> inverted, each closed by its </..> tag
//   </linha_simples> </linha_dupla> a rule over the columns of the current font
//   </lf> line feed   </pular_linhas> the lines between receipts
//   </corte> </corte_parcial> </corte_total> feed the lines between receipts and cut
//   </logo> the image stored in the printer   <bmp>file</bmp> a BMP file
//   <qrcode_tipo>n</qrcode_tipo> <qrcode_error>n</qrcode_error> <qrcode_largura>n</qrcode_largura>
//   <qrcode>text</qrcode>
//   <mp> page mode ... </mp> printed; regions from ConfigurarRegiaoModoPagina
//   </abre_gaveta> cash drawer 1 pulse   </beep>
// Tags of things the model cannot do (TagsNaoSuportadas) are dropped; unknown tags stay text.
#include "platform/posprinter/qzposdevice.h"
#include "platform/posprinter/qzposprintertypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

struct TQzConfigQRCode {
    int Tipo = 2;          // model 1 or 2
    int LarguraModulo = 4; // dots per module, 1 to 16
    int ErrorLevel = 0;    // 0 L, 1 M, 2 Q, 3 H
};

struct TQzConfigLogo {
    int KeyCode1 = 1; // number of the image stored in the printer
    int KeyCode2 = 0;
    int FatorX = 1;
    int FatorY = 1;
};

struct TQzConfigGaveta {
    int TempoON = 50;   // ms
    int TempoOFF = 200; // ms
};

class TQzPosPrinter {
public:
    TQzPosPrinter();
    virtual ~TQzPosPrinter();
    TQzPosPrinter(const TQzPosPrinter &) = delete;
    TQzPosPrinter &operator=(const TQzPosPrinter &) = delete;

    TQzPosPrinterModelo Modelo = ppEscPosEpson;
    TQzPosPaginaCodigo PaginaDeCodigo = pc850;
    int Colunas = 48;
    int EspacoEntreLinhas = 0; // dots; 0 keeps the printer's own spacing
    int LinhasEntreCupons = 21;
    bool CortaPapel = true;
    TQzConfigQRCode ConfigQRCode;
    TQzConfigLogo ConfigLogo;
    TQzConfigGaveta ConfigGaveta;
    // Lines that Imprimir without text prints; emptied by every print request.
    QStringList Buffer;

    TQzPosDevice &Device() { return m_device; }
    QString Porta() const { return m_device.Porta(); }
    void SetPorta(const QString &porta) { m_device.SetPorta(porta); }

    virtual bool Ativo() const { return m_device.Ativo(); }
    void SetAtivo(bool ativo) { ativo ? Ativar() : Desativar(); }
    virtual void Ativar();
    virtual void Desativar() { m_device.Desativar(); }

    int ColunasFonteNormal() const { return Colunas; }
    int ColunasFonteExpandida() const { return Colunas / 2; }
    int ColunasFonteCondensada() const;

    QStringList TagsNaoSuportadas() const;
    // Height in dots of a number of text lines, and of the QR code of a text.
    int CalcularAlturaTexto(int linhas) const;
    int CalcularAlturaQRCodeAlfaNumM(const QString &texto) const;
    // The tags that open a page-mode region (all values in dots).
    QString ConfigurarRegiaoModoPagina(int esquerda, int topo, int altura, int largura) const;

    // Prints the text, or the buffer when the text is empty, as one request; copies below 1
    // send nothing. The buffer is emptied in every case.
    virtual void Imprimir(const QString &texto = QString(), bool pulaLinha = false, bool decodificarTags = true,
                  bool codificarPagina = true, int copias = 1);
    // Pulses the cash drawer (1 or 2).
    void AbrirGaveta(int gaveta = 1);

    // The bytes of one copy of the text, starting with the printer's initialisation.
    QByteArray GerarBytes(const QString &texto, bool decodificarTags = true, bool codificarPagina = true) const;

    // Components that print through this printer are told when it is destroyed.
    void AoDestruir(const void *dono, std::function<void()> aviso);
    void RemoverAoDestruir(const void *dono);

private:
    TQzPosDevice m_device;
    std::vector<std::pair<const void *, std::function<void()>>> m_avisos;
};
