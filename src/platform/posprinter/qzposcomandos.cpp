/*
 * Builds the command table of each printer family and hands out the one that fits a model. The
 * Bematech table starts as a copy of the Epson one and the Daruma table as a copy of the Bematech
 * one, so a change in a base table reaches those derived from it unless they override the entry.
 * The Star and plain text tables start blank.
 */
#include "platform/posprinter/qzposcomandos.h"

namespace {

// Takes the bytes as a list so that zeros survive; a C string would end at the first one.
QByteArray B(std::initializer_list<int> bytes)
{
    QByteArray r;
    for (int b : bytes)
        r += char(b);
    return r;
}

constexpr int ESC = 0x1B, GS = 0x1D, FS = 0x1C;

TQzPosComandos epson()
{
    TQzPosComandos c;
    c.Zera = B({ESC, '@'});
    c.Alinhar[0] = B({ESC, 'a', 0});
    c.Alinhar[1] = B({ESC, 'a', 1});
    c.Alinhar[2] = B({ESC, 'a', 2});
    // Bold, underline, double width and double height go through the mode byte, so their on/off
    // pairs stay empty in this table.
    c.ModoImpressao = true;
    c.InvertidoLiga = B({GS, 'B', 1});
    c.InvertidoDesliga = B({GS, 'B', 0});
    c.CorteTotal = B({GS, 'V', 0});
    c.CorteParcial = B({GS, 'V', 1});
    c.Beep = B({ESC, 'B', 3, 2});
    c.Logo = B({FS, 'p'});
    c.PaginaCodigo = B({ESC, 't'});
    // Indexed by code page; entries not set here stay at -1. For pc1252 the prefix above is
    // followed by 16, giving ESC t 16.
    c.NumeroPagina[pc437] = 0;
    c.NumeroPagina[pc850] = 2;
    c.NumeroPagina[pc860] = 3;
    c.NumeroPagina[pc1252] = 16;
    c.NumeroPagina[pc852] = 18;
    c.EspacoLinhas = B({ESC, '3'});
    c.Gaveta = TQzDialetoGaveta::Epson;
    c.QRCode = TQzDialetoQRCode::Epson;
    c.ModoPagina = true;
    c.Imagem = true;
    return c;
}

TQzPosComandos bematech()
{
    TQzPosComandos c = epson();
    // With the mode byte off, the separate on/off pairs below have to be filled in.
    c.ModoImpressao = false;
    c.NegritoLiga = B({ESC, 'E'});
    c.NegritoDesliga = B({ESC, 'F'});
    c.SublinhadoLiga = B({ESC, '-', 1});
    c.SublinhadoDesliga = B({ESC, '-', 0});
    c.ExpandidoLiga = B({ESC, 'W', 1});
    c.ExpandidoDesliga = B({ESC, 'W', 0});
    c.AltoLiga = B({ESC, 'd', 1});
    c.AltoDesliga = B({ESC, 'd', 0});
    c.CondensadoLiga = B({0x0F});
    c.CondensadoDesliga = B({0x12});
    c.ItalicoLiga = B({ESC, '4'});
    c.ItalicoDesliga = B({ESC, '5'});
    c.CorteTotal = B({ESC, 'w'});
    c.CorteParcial = B({ESC, 'm'});
    // Emptied on purpose: the copy would otherwise still carry the Epson bytes.
    c.Beep = {};
    c.Gaveta = TQzDialetoGaveta::Bematech;
    c.QRCode = TQzDialetoQRCode::Bematech;
    c.ModoPagina = false;
    return c;
}

TQzPosComandos daruma()
{
    TQzPosComandos c = bematech();
    c.Alinhar[0] = B({ESC, 'j', 0});
    c.Alinhar[1] = B({ESC, 'j', 1});
    c.Alinhar[2] = B({ESC, 'j', 2});
    // ESC w starts double height here, but it is the full cut in the Bematech table. CorteTotal
    // therefore has to be replaced below as well.
    c.AltoLiga = B({ESC, 'w', 1});
    c.AltoDesliga = B({ESC, 'w', 0});
    c.ItalicoLiga = {};
    c.ItalicoDesliga = {};
    // The partial cut inherited from Bematech is also ESC m, so both cuts send the same bytes on
    // this model.
    c.CorteTotal = B({ESC, 'm'});
    c.Gaveta = TQzDialetoGaveta::Epson;
    c.QRCode = TQzDialetoQRCode::Nenhum;
    c.Imagem = false;
    return c;
}

TQzPosComandos star()
{
    // Starts blank, so condensed, italic, logo, page mode and raster images stay unavailable.
    TQzPosComandos c;
    c.Zera = B({ESC, '@'});
    c.Alinhar[0] = B({ESC, GS, 'a', 0});
    c.Alinhar[1] = B({ESC, GS, 'a', 1});
    c.Alinhar[2] = B({ESC, GS, 'a', 2});
    c.NegritoLiga = B({ESC, 'E'});
    c.NegritoDesliga = B({ESC, 'F'});
    c.SublinhadoLiga = B({ESC, '-', 1});
    c.SublinhadoDesliga = B({ESC, '-', 0});
    c.ExpandidoLiga = B({ESC, 'W', 1});
    c.ExpandidoDesliga = B({ESC, 'W', 0});
    c.AltoLiga = B({ESC, 'h', 1});
    c.AltoDesliga = B({ESC, 'h', 0});
    // The same bytes switch italic in the Bematech table, so entries cannot be copied between
    // families by their look.
    c.InvertidoLiga = B({ESC, '4'});
    c.InvertidoDesliga = B({ESC, '5'});
    c.CorteTotal = B({ESC, 'd', 2});
    c.CorteParcial = B({ESC, 'd', 3});
    c.Beep = B({ESC, GS, 0x07, 1, 2, 5});
    c.EspacoLinhas = B({ESC, '3'});
    c.PaginaCodigo = B({ESC, GS, 't'});
    // The numbering differs from the Epson table: pc1252 is 32 here and 16 there.
    c.NumeroPagina[pc437] = 1;
    c.NumeroPagina[pc850] = 4;
    c.NumeroPagina[pc860] = 5;
    c.NumeroPagina[pc852] = 6;
    c.NumeroPagina[pc1252] = 32;
    c.Gaveta = TQzDialetoGaveta::Star;
    c.QRCode = TQzDialetoQRCode::Star;
    return c;
}

TQzPosComandos texto()
{
    // Every command is empty and every code page is -1, so no control bytes come from this table.
    return TQzPosComandos{};
}

} // namespace

const TQzPosComandos &QzPosComandos(TQzPosPrinterModelo modelo)
{
    // All the tables are built once, on the first call, and live until the program ends, so
    // callers may keep the reference.
    static const TQzPosComandos tEpson = epson(), tBematech = bematech(), tDaruma = daruma(), tStar = star(),
                                tTexto = texto();
    switch (modelo) {
    case ppTexto:
    case ppExterno: return tTexto;
    case ppEscBematech: return tBematech;
    case ppEscDaruma: return tDaruma;
    case ppEscPosStar: return tStar;
    default: return tEpson; // Epson-compatible command sets
    }
}
