/*
 * Turns tagged receipt text into printer command bytes and hands them to the port device. Imprimir
 * picks the text or the buffer, GerarBytes runs one Tradutor over it, and the translator appends
 * text, commands and images to a single output in reading order. The translator holds the state of
 * the job, such as the font attributes that are on, the QR settings and the page-mode region,
 * while the model's command table decides which bytes a tag yields. Translation leaves the printer
 * object unchanged, so bytes can be produced without an open port.
 */
#include "platform/posprinter/qzposprinter.h"

#include "platform/posprinter/qzposcomandos.h"
#include "platform/posprinter/qzpospaginacodigo.h"

#include <QImage>

#include <qrencode.h>

#include <memory>

namespace {

// Tags that carry a value up to their closing tag.
const QStringList &tagsComValor()
{
    // Names are lower case and without brackets because traduzir compares them with the
    // lower-cased text between the brackets. What follows such a tag is taken raw up to the
    // closing tag, so tags inside a value are not interpreted.
    static const QStringList t = {"bmp", "qrcode", "qrcode_tipo", "qrcode_error", "qrcode_largura",
                                  "mp_direcao", "mp_esquerda", "mp_topo", "mp_altura", "mp_largura"};
    return t;
}

// Tags without a value, opening and closing forms as written.
const QStringList &tagsSimples()
{
    // These are compared as whole tags, brackets included. A new tag needs an entry here as well
    // as a branch in Tradutor::simples; without the entry it would be printed as text.
    static const QStringList t = {"</zera>", "</ce>", "</ae>", "</ad>", "</fn>", "</linha_simples>", "</linha_dupla>",
                                  "</lf>", "</pular_linhas>", "</corte>", "</corte_parcial>", "</corte_total>",
                                  "</logo>", "</abre_gaveta>", "</beep>", "<mp>", "</mp>", "</mp_configurar>",
                                  "<n>", "</n>", "<e>", "</e>", "<a>", "</a>", "<c>", "</c>", "<s>", "</s>",
                                  "<i>", "</i>", "<in>", "</in>"};
    return t;
}

// Low byte first, the order the length and size fields of these commands use: 300 gives 0x2C 0x01.
// Higher bits are dropped, so only 0 to 65535 arrives unchanged.
QByteArray bytes16(int v)
{
    QByteArray r;
    r += char(v & 0xFF);
    r += char((v >> 8) & 0xFF);
    return r;
}

// Translates one text for one printer. It refers to the printer, so it must not outlive it, but
// copies the QR settings, so the qrcode_ tags change them for this text only. Output accumulates
// in m_saida, so a second call of traduzir would append to the first result.
class Tradutor {
public:
    Tradutor(const TQzPosPrinter &p, bool codificar)
        : m_p(p), m_c(QzPosComandos(p.Modelo)), m_codificar(codificar), m_qr(p.ConfigQRCode),
          m_naoSuportadas(p.TagsNaoSuportadas())
    {
    }

    // The reset comes before the code page and line spacing, since a reset sent after them could
    // undo both.
    QByteArray inicio()
    {
        QByteArray r = m_c.Zera;
        r += paginaEEspaco();
        return r;
    }

    void traduzir(const QString &texto, bool decodificar)
    {
        m_saida += inicio();
        QString t = texto;
        // The pair is replaced first; with the lone CR done first, each CR LF would become two
        // line feeds.
        t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        t.replace(u'\r', u'\n');
        if (!decodificar) {
            texto_(t);
            return;
        }
        qsizetype i = 0;
        while (i < t.size()) {
            const qsizetype lt = t.indexOf(u'<', i);
            if (lt < 0) {
                texto_(t.mid(i));
                break;
            }
            // An opening bracket with no closing one after it cannot form a tag, so the rest of
            // the text is sent as it stands.
            const qsizetype gt = t.indexOf(u'>', lt + 1);
            if (gt < 0) {
                texto_(t.mid(i));
                break;
            }
            texto_(t.mid(i, lt - i));
            // Only this copy is lower-cased for matching; an unknown tag is sent from t below and
            // keeps its original case.
            const QString tag = t.mid(lt, gt - lt + 1).toLower();
            const QString nome = tag.mid(1, tag.size() - 2);
            if (tagsComValor().contains(nome)) {
                const QString fecho = QStringLiteral("</") + nome + u'>';
                // The search ignores case because fecho is built from the lower-cased name. If the
                // closing tag is missing, the value runs to the end of the text and the loop ends
                // there.
                const qsizetype fim = t.indexOf(fecho, gt + 1, Qt::CaseInsensitive);
                const QString valor = fim < 0 ? t.mid(gt + 1) : t.mid(gt + 1, fim - gt - 1);
                comValor(nome, valor);
                i = fim < 0 ? t.size() : fim + fecho.size();
            } else if (tagsSimples().contains(tag)) {
                simples(tag);
                i = gt + 1;
            } else {
                texto_(t.mid(lt, gt - lt + 1)); // not a tag of ours: it is text
                i = gt + 1;
            }
        }
    }

    QByteArray &saida() { return m_saida; }

private:
    QByteArray paginaEEspaco() const
    {
        QByteArray r;
        const int n = m_c.NumeroPagina[m_p.PaginaDeCodigo];
        // The page is selected only when the text will be encoded for it and the model's table
        // gives it a number that is not negative.
        if (m_codificar && !m_c.PaginaCodigo.isEmpty() && n >= 0)
            r += m_c.PaginaCodigo + char(n);
        // The command takes one byte, so a spacing of 300 is sent as 255; zero sends nothing and
        // leaves the spacing as the reset set it.
        if (!m_c.EspacoLinhas.isEmpty() && m_p.EspacoEntreLinhas > 0)
            r += m_c.EspacoLinhas + char(qBound(0, m_p.EspacoEntreLinhas, 255));
        return r;
    }

    void texto_(const QString &s)
    {
        if (s.isEmpty())
            return;
        // With encoding off the text goes out as UTF-8, whatever page is configured.
        m_saida += m_codificar ? QzCodificarPaginaCodigo(s, m_p.PaginaDeCodigo) : s.toUtf8();
    }

    // Gives the length of the rules. Condensed is tested first and so wins when expanded is on
    // too: with 48 columns the results are 64 for an available condensed font, 24 for expanded and
    // 48 otherwise.
    int colunasAtuais() const
    {
        if (m_condensado)
            return m_p.ColunasFonteCondensada();
        if (m_expandido)
            return m_p.ColunasFonteExpandida();
        return m_p.ColunasFonteNormal();
    }

    // ESC ! replaces the whole print mode, so the byte is rebuilt from all five flags each time.
    // Sending just the bold bit would switch off an underline that is still wanted.
    void modo()
    {
        using namespace QzModoImpressao;
        unsigned char n = 0;
        if (m_condensado)
            n |= FonteB;
        if (m_negrito)
            n |= Negrito;
        if (m_alto)
            n |= Alto;
        if (m_expandido)
            n |= Expandido;
        if (m_sublinhado)
            n |= Sublinhado;
        m_saida += char(0x1B);
        m_saida += '!';
        m_saida += char(n);
    }

    // One attribute on or off; the mode byte carries the five font attributes of Epson models.
    void atributo(bool &estado, bool valor, bool doModo, const QByteArray &liga, const QByteArray &desliga)
    {
        // The flag must change before modo runs, because modo reads the flags and not valor.
        // Italic and inverted pass doModo as false: they have no bit in that byte and use their
        // own sequences on every model.
        estado = valor;
        if (doModo && m_c.ModoImpressao)
            modo();
        else
            m_saida += valor ? liga : desliga;
    }

    void fonteNormal()
    {
        // A single ESC ! with a zero byte clears the five attributes at once.
        if (m_c.ModoImpressao) {
            m_condensado = m_expandido = m_alto = m_negrito = m_sublinhado = false;
            modo();
        } else {
            // Here an off sequence goes out only for an attribute that is on. ModoImpressao is
            // false in this branch, so atributo sends the sequence even though doModo is true.
            if (m_condensado) atributo(m_condensado, false, true, m_c.CondensadoLiga, m_c.CondensadoDesliga);
            if (m_expandido) atributo(m_expandido, false, true, m_c.ExpandidoLiga, m_c.ExpandidoDesliga);
            if (m_alto) atributo(m_alto, false, true, m_c.AltoLiga, m_c.AltoDesliga);
            if (m_negrito) atributo(m_negrito, false, true, m_c.NegritoLiga, m_c.NegritoDesliga);
            if (m_sublinhado) atributo(m_sublinhado, false, true, m_c.SublinhadoLiga, m_c.SublinhadoDesliga);
        }
        if (m_italico) atributo(m_italico, false, false, m_c.ItalicoLiga, m_c.ItalicoDesliga);
        if (m_invertido) atributo(m_invertido, false, false, m_c.InvertidoLiga, m_c.InvertidoDesliga);
    }

    bool suportado(const QString &tag) const { return !m_naoSuportadas.contains(tag); }

    void pularLinhas()
    {
        m_saida += QByteArray(qMax(0, m_p.LinhasEntreCupons), '\n');
    }

    void simples(const QString &tag)
    {
        // Leaving before any state changes means an unsupported condensed tag, for example, cannot
        // alter the width of a later rule.
        if (!suportado(tag))
            return;
        if (tag == QLatin1String("</zera>")) {
            // The flags are cleared along with the printer's state, or the next ESC ! would bring
            // old attributes back. QR settings and page-mode values survive this tag.
            m_condensado = m_expandido = m_alto = m_negrito = m_sublinhado = m_italico = m_invertido = false;
            m_saida += m_c.Zera + paginaEEspaco();
        } else if (tag == QLatin1String("</ae>")) {
            m_saida += m_c.Alinhar[0];
        } else if (tag == QLatin1String("</ce>")) {
            m_saida += m_c.Alinhar[1];
        } else if (tag == QLatin1String("</ad>")) {
            m_saida += m_c.Alinhar[2];
        } else if (tag == QLatin1String("</fn>")) {
            fonteNormal();
        } else if (tag == QLatin1String("<n>") || tag == QLatin1String("</n>")) {
            // The second character tells the two forms apart: a slash there means the closing tag,
            // which turns the attribute off.
            atributo(m_negrito, tag.at(1) != u'/', true, m_c.NegritoLiga, m_c.NegritoDesliga);
        } else if (tag == QLatin1String("<e>") || tag == QLatin1String("</e>")) {
            atributo(m_expandido, tag.at(1) != u'/', true, m_c.ExpandidoLiga, m_c.ExpandidoDesliga);
        } else if (tag == QLatin1String("<a>") || tag == QLatin1String("</a>")) {
            atributo(m_alto, tag.at(1) != u'/', true, m_c.AltoLiga, m_c.AltoDesliga);
        } else if (tag == QLatin1String("<c>") || tag == QLatin1String("</c>")) {
            atributo(m_condensado, tag.at(1) != u'/', true, m_c.CondensadoLiga, m_c.CondensadoDesliga);
        } else if (tag == QLatin1String("<s>") || tag == QLatin1String("</s>")) {
            atributo(m_sublinhado, tag.at(1) != u'/', true, m_c.SublinhadoLiga, m_c.SublinhadoDesliga);
        } else if (tag == QLatin1String("<i>") || tag == QLatin1String("</i>")) {
            atributo(m_italico, tag.at(1) != u'/', false, m_c.ItalicoLiga, m_c.ItalicoDesliga);
        } else if (tag == QLatin1String("<in>") || tag == QLatin1String("</in>")) {
            atributo(m_invertido, tag.at(1) != u'/', false, m_c.InvertidoLiga, m_c.InvertidoDesliga);
        } else if (tag == QLatin1String("</linha_simples>")) {
            m_saida += QByteArray(colunasAtuais(), '-');
        } else if (tag == QLatin1String("</linha_dupla>")) {
            m_saida += QByteArray(colunasAtuais(), '=');
        } else if (tag == QLatin1String("</lf>")) {
            m_saida += '\n';
        } else if (tag == QLatin1String("</pular_linhas>")) {
            pularLinhas();
        } else if (tag == QLatin1String("</corte>") || tag == QLatin1String("</corte_parcial>")) {
            // The feed comes before the cut so that the last printed lines have moved past the
            // cutter.
            pularLinhas();
            m_saida += m_c.CorteParcial;
        } else if (tag == QLatin1String("</corte_total>")) {
            pularLinhas();
            m_saida += m_c.CorteTotal;
        } else if (tag == QLatin1String("</logo>")) {
            // Each factor is held to 1 or 2 and becomes one bit, horizontal in bit 0 and vertical
            // in bit 1: X 1 with Y 2 gives 2, and 2 with 2 gives 3.
            const int fx = qBound(1, m_p.ConfigLogo.FatorX, 2), fy = qBound(1, m_p.ConfigLogo.FatorY, 2);
            m_saida += m_c.Logo + char(qBound(1, m_p.ConfigLogo.KeyCode1, 255)) + char((fx - 1) | ((fy - 1) << 1));
        } else if (tag == QLatin1String("</abre_gaveta>")) {
            m_saida += QzComandoGaveta(m_c, 1, m_p.ConfigGaveta);
        } else if (tag == QLatin1String("</beep>")) {
            m_saida += m_c.Beep;
        } else if (tag == QLatin1String("<mp>")) {
            // ESC L enters page mode, where output is collected until the form feed sent for the
            // closing tag prints it.
            m_saida += QByteArray("\x1BL", 2);
        } else if (tag == QLatin1String("</mp_configurar>")) {
            // The mp_ value tags only store numbers; this tag sends them. ESC W expects left, top,
            // width, height, while m_mp keeps height before width, hence index 4 ahead of 3.
            m_saida += QByteArray("\x1BT", 2) + char(qBound(0, m_mp[0], 3));
            m_saida += QByteArray("\x1BW", 2) + bytes16(m_mp[1]) + bytes16(m_mp[2]) + bytes16(m_mp[4]) + bytes16(m_mp[3]);
        } else if (tag == QLatin1String("</mp>")) {
            m_saida += '\x0C';
        }
    }

    void comValor(const QString &nome, const QString &valor)
    {
        // The unsupported list holds the opening form, so the brackets are put back for the
        // lookup. A dropped tag takes its value with it, so a file name or QR text is not printed
        // as plain text.
        if (!suportado(u'<' + nome + u'>'))
            return;
        // toInt gives 0 for anything that is not a number. A module width of 0 is later raised to
        // 1 in QzComandoQRCode.
        const int n = valor.trimmed().toInt();
        if (nome == QLatin1String("qrcode_tipo"))
            m_qr.Tipo = n;
        else if (nome == QLatin1String("qrcode_error"))
            m_qr.ErrorLevel = n;
        else if (nome == QLatin1String("qrcode_largura"))
            m_qr.LarguraModulo = n;
        else if (nome == QLatin1String("qrcode"))
            m_saida += QzComandoQRCode(m_c, m_qr, valor.toUtf8());
        else if (nome == QLatin1String("bmp"))
            m_saida += imagem(valor.trimmed());
        else if (nome == QLatin1String("mp_direcao"))
            m_mp[0] = n;
        else if (nome == QLatin1String("mp_esquerda"))
            m_mp[1] = n;
        else if (nome == QLatin1String("mp_topo"))
            m_mp[2] = n;
        else if (nome == QLatin1String("mp_altura"))
            m_mp[3] = n;
        else if (nome == QLatin1String("mp_largura"))
            m_mp[4] = n;
    }

    // A BMP file as a raster image (GS v 0), black where the pixel is dark.
    QByteArray imagem(const QString &arquivo) const
    {
        QImage img(arquivo);
        // An image that cannot be loaded adds no bytes, and the rest of the receipt is still
        // translated.
        if (img.isNull())
            return {};
        img = img.convertToFormat(QImage::Format_Grayscale8);
        // Rounded up to whole bytes: a width of 10 gives (10 + 7) / 8 = 2.
        const int larguraBytes = (img.width() + 7) / 8;
        QByteArray r("\x1Dv0", 3);
        r += char(0);
        r += bytes16(larguraBytes);
        r += bytes16(img.height());
        for (int y = 0; y < img.height(); ++y) {
            // QImage pads its rows to a four-byte boundary, so each row is fetched by its own
            // pointer instead of being read on from the previous one.
            const uchar *linha = img.constScanLine(y);
            for (int xb = 0; xb < larguraBytes; ++xb) {
                uchar b = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const int x = xb * 8 + bit;
                    // The leftmost pixel is the highest bit: dark pixels 0 and 2 give 0xA0. Grey
                    // 127 prints and 128 stays white. The width test keeps the read inside the row
                    // and leaves the padding bits white.
                    if (x < img.width() && linha[x] < 128)
                        b |= uchar(0x80 >> bit);
                }
                r += char(b);
            }
        }
        return r;
    }

public:
    // Depends only on its arguments, so AbrirGaveta can call it without a translation. An empty
    // result means the model has no drawer command.
    static QByteArray QzComandoGaveta(const TQzPosComandos &c, int gaveta, const TQzConfigGaveta &cfg)
    {
        // ESC p counts in steps of 2 ms, so the default 50 and 200 ms become 25 and 100. The
        // bounds keep each value in one byte and above zero: 600 ms is sent as 255.
        const int on = qBound(1, cfg.TempoON / 2, 255), off = qBound(1, cfg.TempoOFF / 2, 255);
        switch (c.Gaveta) {
        case TQzDialetoGaveta::Epson:
            return QByteArray("\x1Bp", 2) + char(gaveta == 2 ? 1 : 0) + char(on) + char(off);
        case TQzDialetoGaveta::Bematech:
            return QByteArray("\x1Bv", 2) + char(on);
        case TQzDialetoGaveta::Star:
            // A single control character fires the drawer here, so the configured times have no
            // effect.
            return QByteArray(1, gaveta == 2 ? '\x1A' : '\x07');
        case TQzDialetoGaveta::Nenhum: break;
        }
        return {};
    }

    static QByteArray QzComandoQRCode(const TQzPosComandos &c, const TQzConfigQRCode &cfg, const QByteArray &dados)
    {
        // Values from tags arrive unchecked, so both are brought into range here for every
        // dialect.
        const int modulo = qBound(1, cfg.LarguraModulo, 16);
        const int nivel = qBound(0, cfg.ErrorLevel, 3);
        QByteArray r;
        switch (c.QRCode) {
        case TQzDialetoQRCode::Epson:
            // The settings and data must precede the last command, which prints the stored symbol.
            // Lengths are passed with the literals because they contain zero bytes, where a plain
            // C string would end.
            r += QByteArray("\x1D(k\x04\x00\x31\x41", 7) + char(cfg.Tipo == 1 ? 49 : 50) + char(0);
            r += QByteArray("\x1D(k\x03\x00\x31\x43", 7) + char(modulo);
            r += QByteArray("\x1D(k\x03\x00\x31\x45", 7) + char(48 + nivel);
            // The count covers the three bytes before the data as well: 10 bytes of text give 13,
            // sent as 0x0D 0x00.
            r += QByteArray("\x1D(k", 3) + bytes16(int(dados.size()) + 3) + QByteArray("\x31\x50\x30", 3) + dados;
            r += QByteArray("\x1D(k\x03\x00\x31\x51\x30", 8);
            break;
        case TQzDialetoQRCode::Bematech:
            // Unlike the Epson form, the length counts the data alone.
            r += QByteArray("\x1DkQ", 3) + char(3) + char(nivel) + char(modulo) + char(0) + char(1)
                 + bytes16(int(dados.size())) + dados;
            break;
        case TQzDialetoQRCode::Star:
            r += QByteArray("\x1B\x1DyS0", 5) + char(cfg.Tipo == 1 ? 1 : 2);
            r += QByteArray("\x1B\x1DyS1", 5) + char(nivel);
            // This dialect is capped at 8, so a module width of 12 is sent as 8.
            r += QByteArray("\x1B\x1DyS2", 5) + char(qMin(modulo, 8));
            r += QByteArray("\x1B\x1DyD1", 5) + char(0) + bytes16(int(dados.size())) + dados;
            r += QByteArray("\x1B\x1DyP", 4);
            break;
        case TQzDialetoQRCode::Nenhum: break;
        }
        return r;
    }

private:
    const TQzPosPrinter &m_p;
    const TQzPosComandos &m_c;
    bool m_codificar;
    TQzConfigQRCode m_qr;
    QStringList m_naoSuportadas;
    QByteArray m_saida;
    bool m_condensado = false, m_expandido = false, m_alto = false, m_negrito = false, m_sublinhado = false,
         m_italico = false, m_invertido = false;
    int m_mp[5] = {0, 0, 0, 0, 0}; // direction, left, top, height, width
};

} // namespace

QString QzPosPrinterModeloNome(TQzPosPrinterModelo modelo)
{
    // The enum value is the index, so the names must keep the order of TQzPosPrinterModelo. A
    // value outside the range gives an empty string.
    static const char *nomes[] = {"ppTexto", "ppEscPosEpson", "ppEscBematech", "ppEscDaruma", "ppEscVox",
                                  "ppEscDiebold", "ppEscEpsonP2", "ppCustomPos", "ppEscPosStar", "ppEscZJiang",
                                  "ppEscGPrinter", "ppEscDatecs", "ppEscSunmi", "ppExterno"};
    return (modelo >= ppTexto && modelo <= ppExterno) ? QString::fromLatin1(nomes[modelo]) : QString();
}

QString QzPosPaginaCodigoNome(TQzPosPaginaCodigo pagina)
{
    // Indexed by ordinal as well; a page added after pc1252 also needs the upper bound below
    // moved.
    static const char *nomes[] = {"pcNone", "pc437", "pc850", "pc852", "pc860", "pcUTF8", "pc1252"};
    return (pagina >= pcNone && pagina <= pc1252) ? QString::fromLatin1(nomes[pagina]) : QString();
}

TQzPosPrinter::TQzPosPrinter() = default;

TQzPosPrinter::~TQzPosPrinter()
{
    // The list is moved out first, so a callback that calls RemoverAoDestruir does not change the
    // list being walked. The members still exist at this point, but the part of any derived class
    // is already gone.
    auto avisos = std::move(m_avisos);
    for (auto &a : avisos)
        a.second();
}

void TQzPosPrinter::AoDestruir(const void *dono, std::function<void()> aviso)
{
    // An owner has at most one notice; registering again replaces the earlier one.
    RemoverAoDestruir(dono);
    m_avisos.emplace_back(dono, std::move(aviso));
}

void TQzPosPrinter::RemoverAoDestruir(const void *dono)
{
    std::erase_if(m_avisos, [dono](const auto &a) { return a.first == dono; });
}

// The division drops the fraction: 40 columns give 53. A model with neither the mode byte nor a
// condensed sequence keeps the normal count.
int TQzPosPrinter::ColunasFonteCondensada() const
{
    // The condensed font has three quarters of the normal width (Font B on 80 mm: 48 -> 64).
    return QzPosComandos(Modelo).ModoImpressao || !QzPosComandos(Modelo).CondensadoLiga.isEmpty() ? Colunas * 4 / 3
                                                                                                  : Colunas;
}

QStringList TQzPosPrinter::TagsNaoSuportadas() const
{
    const TQzPosComandos &c = QzPosComandos(Modelo);
    QStringList r;
    // Both forms are listed because the translator looks up the exact tag; with only the opening
    // one listed, the closing tag would still be handled.
    auto par = [&](bool falta, const char *abre, const char *fecha) {
        if (falta)
            r << QString::fromLatin1(abre) << QString::fromLatin1(fecha);
    };
    // With the mode byte these five attributes need no sequences of their own, so empty ones do
    // not count as missing. Italic and inverted are judged by their sequences alone.
    const bool modo = c.ModoImpressao;
    par(!modo && c.NegritoLiga.isEmpty(), "<n>", "</n>");
    par(!modo && c.ExpandidoLiga.isEmpty(), "<e>", "</e>");
    par(!modo && c.AltoLiga.isEmpty(), "<a>", "</a>");
    par(!modo && c.CondensadoLiga.isEmpty(), "<c>", "</c>");
    par(!modo && c.SublinhadoLiga.isEmpty(), "<s>", "</s>");
    par(c.ItalicoLiga.isEmpty(), "<i>", "</i>");
    par(c.InvertidoLiga.isEmpty(), "<in>", "</in>");
    // The left-alignment entry decides for all three.
    if (c.Alinhar[0].isEmpty())
        r << "</ae>" << "</ce>" << "</ad>";
    if (c.Logo.isEmpty())
        r << "</logo>";
    if (!c.Imagem)
        r << "<bmp>";
    if (c.Beep.isEmpty())
        r << "</beep>";
    if (c.Gaveta == TQzDialetoGaveta::Nenhum)
        r << "</abre_gaveta>";
    if (c.QRCode == TQzDialetoQRCode::Nenhum)
        r << "<qrcode>" << "<qrcode_tipo>" << "<qrcode_error>" << "<qrcode_largura>";
    if (!c.ModoPagina)
        r << "<mp>" << "</mp>" << "</mp_configurar>" << "<mp_direcao>" << "<mp_esquerda>" << "<mp_topo>"
          << "<mp_altura>" << "<mp_largura>";
    return r;
}

int TQzPosPrinter::CalcularAlturaTexto(int linhas) const
{
    // Without a configured spacing a line counts as 30 dots, so 5 lines give 150; a negative
    // number of lines gives 0.
    return qMax(0, linhas) * (EspacoEntreLinhas > 0 ? EspacoEntreLinhas : 30);
}

int TQzPosPrinter::CalcularAlturaQRCodeAlfaNumM(const QString &texto) const
{
    const QByteArray dados = texto.toUtf8();
    // Version 0 lets the library choose the smallest symbol that fits. The level is fixed at M,
    // whatever ConfigQRCode.ErrorLevel says. The unique_ptr releases the symbol through
    // QRcode_free.
    std::unique_ptr<QRcode, void (*)(QRcode *)> qr(QRcode_encodeData(int(dados.size()),
                                                                       reinterpret_cast<const unsigned char *>(dados.constData()),
                                                                       0, QR_ECLEVEL_M),
                                                    QRcode_free);
    // If encoding fails, 21 modules are assumed, the width of the smallest QR code. At the default
    // module width of 4 that gives 84 dots.
    const int modulos = qr ? qr->width : 21;
    return modulos * qBound(1, ConfigQRCode.LarguraModulo, 16);
}

QString TQzPosPrinter::ConfigurarRegiaoModoPagina(int esquerda, int topo, int altura, int largura) const
{
    // Each value tag fills its own slot, so their order is free, but the configuring tag must come
    // last because it sends what has been stored.
    return QStringLiteral("<mp_direcao>0</mp_direcao><mp_esquerda>%1</mp_esquerda><mp_topo>%2</mp_topo>"
                          "<mp_altura>%3</mp_altura><mp_largura>%4</mp_largura></mp_configurar>")
        .arg(esquerda).arg(topo).arg(altura).arg(largura);
}

void TQzPosPrinter::Ativar()
{
    if (Modelo == ppExterno)
        throw EQzPosPrinter(QStringLiteral("Modelo de impressora não suportado: ppExterno"));
    m_device.Ativar();
}

QByteArray TQzPosPrinter::GerarBytes(const QString &texto, bool decodificarTags, bool codificarPagina) const
{
    Tradutor t(*this, codificarPagina);
    t.traduzir(texto, decodificarTags);
    // saida returns a reference to a member, so without the move the whole output would be copied;
    // t is about to end anyway.
    return std::move(t.saida());
}

void TQzPosPrinter::Imprimir(const QString &texto, bool pulaLinha, bool decodificarTags, bool codificarPagina,
                             int copias)
{
    QString t = texto;
    if (t.isEmpty()) {
        for (const QString &linha : std::as_const(Buffer))
            t += linha + QLatin1String("\r\n");
    }
    // Emptied before the checks below, so the lines are gone even if the request sends nothing or
    // throws.
    Buffer.clear();
    if (pulaLinha)
        t += QLatin1String("\r\n");
    // Tested after the line break is added, so an empty request with pulaLinha still prints a
    // blank line. A request with nothing to send returns without needing an active printer.
    if (copias < 1 || t.isEmpty())
        return;
    if (!Ativo())
        throw EQzPosPrinter(QStringLiteral("Impressora não está ativa (porta %1)").arg(Porta().isEmpty() ? QStringLiteral("não definida") : Porta()));
    const QByteArray umaVia = GerarBytes(t, decodificarTags, codificarPagina);
    // The copies go out in one call, so they form one job on a CUPS queue. Each repeats the
    // initialisation bytes and starts from the same state.
    m_device.Enviar(umaVia.repeated(copias));
}

void TQzPosPrinter::AbrirGaveta(int gaveta)
{
    // Built before the port is checked, so a model without a drawer command is reported as such
    // even while the printer is inactive.
    const QByteArray cmd = Tradutor::QzComandoGaveta(QzPosComandos(Modelo), gaveta, ConfigGaveta);
    if (cmd.isEmpty())
        throw EQzPosPrinter(QStringLiteral("O modelo %1 não abre gaveta").arg(QzPosPrinterModeloNome(Modelo)));
    if (!Ativo())
        throw EQzPosPrinter(QStringLiteral("Impressora não está ativa (porta %1)").arg(Porta().isEmpty() ? QStringLiteral("não definida") : Porta()));
    m_device.Enviar(cmd);
}
