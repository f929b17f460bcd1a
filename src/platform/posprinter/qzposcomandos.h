#pragma once
// One table of command bytes per printer model. An empty command means the model cannot do it:
// its tags are then dropped from the text (see TQzPosPrinter::TagsNaoSuportadas).
#include "platform/posprinter/qzposprintertypes.h"

#include <QByteArray>

enum class TQzDialetoQRCode { Nenhum, Epson, Bematech, Star };
enum class TQzDialetoGaveta { Nenhum, Epson, Bematech, Star };

struct TQzPosComandos {
    QByteArray Zera;
    QByteArray Alinhar[3]; // left, centre, right
    // The model sets font, bold, double height, double width and underline with one mode byte
    // (ESC ! n); the single on/off commands below are then unused for those five.
    bool ModoImpressao = false;
    QByteArray NegritoLiga, NegritoDesliga;
    QByteArray SublinhadoLiga, SublinhadoDesliga;
    QByteArray ExpandidoLiga, ExpandidoDesliga;
    QByteArray AltoLiga, AltoDesliga;
    QByteArray CondensadoLiga, CondensadoDesliga;
    QByteArray ItalicoLiga, ItalicoDesliga;
    QByteArray InvertidoLiga, InvertidoDesliga;
    QByteArray CorteTotal, CorteParcial;
    QByteArray Beep;
    QByteArray Logo;                 // followed by the key code and the scale byte
    QByteArray PaginaCodigo;         // followed by the page number below
    int NumeroPagina[7] = {-1, -1, -1, -1, -1, -1, -1}; // by TQzPosPaginaCodigo; -1: not selected
    QByteArray EspacoLinhas;         // followed by one byte of dots
    TQzDialetoGaveta Gaveta = TQzDialetoGaveta::Nenhum;
    TQzDialetoQRCode QRCode = TQzDialetoQRCode::Nenhum;
    bool ModoPagina = false;         // ESC L / ESC W / ESC T / FF
    bool Imagem = false;             // raster images (GS v 0)
};

const TQzPosComandos &QzPosComandos(TQzPosPrinterModelo modelo);

// Bits of the ESC ! mode byte.
namespace QzModoImpressao {
constexpr unsigned char FonteB = 0x01, Negrito = 0x08, Alto = 0x10, Expandido = 0x20, Sublinhado = 0x80;
}
