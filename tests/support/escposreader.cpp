/*
 * Walks a printer byte stream once and turns it into lines, QR codes, cuts and counters. The
 * constructor runs ler, which recognises commands by their leading bytes and hands ordinary bytes
 * to texto; texto gathers a line, and fimDeLinha decodes and stores it. Font, alignment and
 * page-mode state carries over from one line to the next. The first unknown or incomplete command
 * fills m_erro and ends the walk, while the results read before it remain available.
 */
#include "support/escposreader.h"

#include "platform/posprinter/qzpospaginacodigo.h"

namespace {

TQzPosPaginaCodigo paginaEpson(int n)
{
    switch (n) {
    case 0: return pc437;
    case 2: return pc850;
    case 3: return pc860;
    case 16: return pc1252;
    case 18: return pc852;
    default: return pcNone;
    }
}

} // namespace

EscPosReader::EscPosReader(const QByteArray &bytes, Dialeto dialeto) : m_dialeto(dialeto)
{
    ler(bytes);
    // Text without a final line feed still counts as a line.
    if (!m_bytesLinha.isEmpty())
        fimDeLinha();
}

QStringList EscPosReader::textos() const
{
    QStringList r;
    for (const auto &l : m_linhas)
        r << l.texto;
    return r;
}

void EscPosReader::texto(char c)
{
    // Font width and page mode are taken at the first byte of a line, so a later change affects
    // the next line. Bold differs: a single bold byte marks the whole line.
    if (m_bytesLinha.isEmpty()) {
        m_atual = EscPosLinha{};
        m_atual.condensado = m_condensado;
        m_atual.expandido = m_expandido;
        m_atual.modoPagina = m_modoPagina;
    }
    if (m_negrito)
        m_atual.negrito = true;
    m_bytesLinha += c;
}

void EscPosReader::fimDeLinha()
{
    // A blank line never went through texto, so m_atual is rebuilt here; otherwise it would
    // inherit the bold flag of the line before.
    if (m_bytesLinha.isEmpty()) {
        m_atual = EscPosLinha{};
        m_atual.condensado = m_condensado;
        m_atual.expandido = m_expandido;
        m_atual.modoPagina = m_modoPagina;
    }
    // The code page and alignment in force at the end of the line apply to all of its bytes.
    m_atual.texto = QzDecodificarPaginaCodigo(m_bytesLinha, pagina);
    m_atual.alinhamento = m_alinhamento;
    m_linhas << m_atual;
    m_bytesLinha.clear();
}

void EscPosReader::ler(const QByteArray &b)
{
    const int n = int(b.size());
    int i = 0;
    // Past the end this gives -1, which matches no command byte. The uchar cast keeps bytes from
    // 0x80 up positive, so they reach texto instead of the control-byte error.
    auto u = [&](int k) { return k < n ? int(uchar(b[k])) : -1; };
    // Takes the index just past the command, so k equal to n is still complete: a three-byte
    // command at 5 asks for 8 and fits in 8 bytes.
    auto falta = [&](int k) {
        if (k > n)
            m_erro = QStringLiteral("comando incompleto na posição %1").arg(i);
        return k > n;
    };
    const bool bema = m_dialeto == Dialeto::Bematech;
    while (i < n && m_erro.isEmpty()) {
        const int c = u(i);
        if (c == '\n') {
            fimDeLinha();
            ++i;
        } else if (c == 0x0C) { // end of page mode: printed
            if (!m_bytesLinha.isEmpty())
                fimDeLinha();
            m_modoPagina = false;
            ++i;
        } else if (bema && (c == 0x0F || c == 0x12)) {
            m_condensado = c == 0x0F;
            ++i;
        } else if (c == 0x1B) {
            const int k = u(i + 1);
            if (k == '@') {
                ++inicializacoes;
                m_alinhamento = 0;
                m_condensado = m_expandido = m_negrito = false;
                pagina = pcNone;
                i += 2;
            } else if (k == 't') {
                if (falta(i + 3)) break;
                pagina = paginaEpson(u(i + 2));
                i += 3;
            } else if (k == '3') {
                if (falta(i + 3)) break;
                espacoLinhas = u(i + 2);
                i += 3;
            } else if (k == 'a') {
                if (falta(i + 3)) break;
                m_alinhamento = u(i + 2);
                i += 3;
            } else if (k == '!' && !bema) {
                if (falta(i + 3)) break;
                // One byte replaces all three font settings: 0x28 turns bold and expanded on and
                // condensed off.
                const int m = u(i + 2);
                m_condensado = m & 0x01;
                m_negrito = m & 0x08;
                m_expandido = m & 0x20;
                i += 3;
            } else if (k == 'B' && !bema) {
                if (falta(i + 4)) break;
                ++beeps;
                i += 4;
            } else if (k == 'p') {
                if (falta(i + 5)) break;
                gavetas << b.mid(i + 2, 3);
                i += 5;
            } else if (k == 'L' && !bema) {
                m_modoPagina = true;
                i += 2;
            } else if (k == 'T' && !bema) {
                if (falta(i + 3)) break;
                i += 3;
            } else if (k == 'W' && !bema) {
                if (falta(i + 10)) break;
                // Low byte first: 0x40 0x02 reads as 64 + 512 = 576.
                auto w = [&](int k2) { return u(k2) | (u(k2 + 1) << 8); };
                if (!m_bytesLinha.isEmpty())
                    fimDeLinha();
                m_regioes << EscPosRegiao{w(i + 2), w(i + 4), w(i + 6), w(i + 8)};
                i += 10;
            } else if (bema && (k == 'E' || k == 'F')) {
                m_negrito = k == 'E';
                i += 2;
            } else if (bema && (k == 'W' || k == 'd' || k == '-')) {
                // All three carry one operand that must be skipped, but only W changes recorded
                // state.
                if (falta(i + 3)) break;
                if (k == 'W')
                    m_expandido = u(i + 2) == 1;
                i += 3;
            } else if (bema && (k == '4' || k == '5')) {
                i += 2;
            } else if (bema && (k == 'w' || k == 'm')) {
                cortes << (k == 'w' ? QStringLiteral("total") : QStringLiteral("parcial"));
                i += 2;
            } else if (bema && k == 'v') {
                if (falta(i + 3)) break;
                gavetas << b.mid(i + 2, 1);
                i += 3;
            } else {
                // The position does not advance here; the loop ends because m_erro is no longer
                // empty.
                m_erro = QStringLiteral("comando ESC 0x%1 desconhecido na posição %2").arg(k, 2, 16, QLatin1Char('0')).arg(i);
            }
        } else if (c == 0x1D) {
            const int k = u(i + 1);
            if (k == 'B') {
                if (falta(i + 3)) break;
                i += 3;
            } else if (k == 'V' && !bema) {
                if (falta(i + 3)) break;
                cortes << (u(i + 2) == 0 ? QStringLiteral("total") : QStringLiteral("parcial"));
                i += 3;
            } else if (k == '(' && u(i + 2) == 'k' && !bema) {
                if (falta(i + 5)) break;
                // The length counts the bytes after the five-byte header, so a length of 3 makes a
                // command of 8 bytes.
                const int len = u(i + 3) | (u(i + 4) << 8);
                if (falta(i + 5 + len)) break;
                const QByteArray p = b.mid(i + 5, len);
                // The second payload byte selects the function. Successive commands fill m_qrAtual
                // and 81 stores a copy, so settings carry over to the next code. Model and level
                // arrive as ASCII digits, hence the 48: byte 50 is model 2.
                const int fn = p.size() > 1 ? uchar(p[1]) : 0;
                if (fn == 65)
                    m_qrAtual.modelo = uchar(p[2]) - 48;
                else if (fn == 67)
                    m_qrAtual.modulo = uchar(p[2]);
                else if (fn == 69)
                    m_qrAtual.nivel = uchar(p[2]) - 48;
                else if (fn == 80)
                    m_qrAtual.dados = p.mid(3);
                else if (fn == 81)
                    m_qr << m_qrAtual;
                else
                    m_erro = QStringLiteral("função de QR code %1 desconhecida").arg(fn);
                i += 5 + len;
            } else if (k == 'k' && bema && u(i + 2) == 'Q') {
                if (falta(i + 10)) break;
                const int len = u(i + 8) | (u(i + 9) << 8);
                if (falta(i + 10 + len)) break;
                // This dialect sends a whole QR code in one command, so nothing is gathered in
                // m_qrAtual and the model is always recorded as 2.
                m_qr << EscPosQRCode{b.mid(i + 10, len), 2, u(i + 5), u(i + 4)};
                i += 10 + len;
            } else if (k == 'v' && u(i + 2) == '0') {
                if (falta(i + 8)) break;
                // xb is bytes per row and y is rows: 48 by 100 means 4800 bytes of image after the
                // eight-byte header. They must be skipped as a block, since image bytes could look
                // like commands.
                const int xb = u(i + 4) | (u(i + 5) << 8), y = u(i + 6) | (u(i + 7) << 8);
                if (falta(i + 8 + xb * y)) break;
                ++imagens;
                i += 8 + xb * y;
            } else {
                m_erro = QStringLiteral("comando GS 0x%1 desconhecido na posição %2").arg(k, 2, 16, QLatin1Char('0')).arg(i);
            }
        } else if (c == 0x1C && u(i + 1) == 'p') {
            if (falta(i + 4)) break;
            ++logos;
            i += 4;
        } else if (c < 0x20) {
            m_erro = QStringLiteral("byte de controle 0x%1 desconhecido na posição %2").arg(c, 2, 16, QLatin1Char('0')).arg(i);
        } else {
            texto(char(c));
            ++i;
        }
    }
}
