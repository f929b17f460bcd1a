/*
 * Draws report bands in code and lays them out on pages. TCodedBand methods gather items in 96 dpi
 * pixels, measuring text through a 720 dpi image; Barcode128 and QRCode borrow their modules from
 * encoders that work in millimetres. PaginateBands hands a TCodedReport to Paginador, which asks
 * the band makers for their bands, breaks pages and turns coordinates into millimetres as items
 * land on a page. Page number markers stay in the text until the last page is closed, because the
 * page count is unknown before that.
 */
#include "platform/report/reportbands.h"

#include "platform/report/reportbarcode.h"
#include "platform/report/reportlayout.h"

#include <QFontMetricsF>
#include <QImage>

#include <stdexcept>

namespace {

// Fonts are measured at 7.5 times the 96 dpi of the bands, so rounding in the metrics weighs less
// once the result is scaled back.
constexpr double kMeasureDpi = 720;
constexpr double kMmPorPx = 25.4 / 96.0;
constexpr double kPadMm = 0.4; // as the painter leaves inside a text box

const QImage &medida()
{
    static const QImage img = [] {
        QImage i(8, 8, QImage::Format_RGB32);
        i.setDotsPerMeterX(int(kMeasureDpi / 0.0254 + 0.5));
        i.setDotsPerMeterY(int(kMeasureDpi / 0.0254 + 0.5));
        return i;
    }();
    return img;
}

QFontMetricsF metricas(const QFont &font)
{
    return QFontMetricsF(font, const_cast<QImage *>(&medida()));
}

QRectF emMm(const QRectF &r)
{
    return QRectF(r.x() * kMmPorPx, r.y() * kMmPorPx, r.width() * kMmPorPx, r.height() * kMmPorPx);
}

} // namespace

QFont BandFont(const QString &family, double px, bool bold, bool italic)
{
    QFont f(family);
    // A pixel is 0.75 point at 96 dpi, so 16 px gives 12 pt; the floor of 1 keeps zero or negative
    // heights from reaching setPointSizeF, which needs a positive size.
    f.setPointSizeF(qMax(1.0, px * 0.75));
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

double BandTextWidth(const QString &text, const QFont &font)
{
    return metricas(font).horizontalAdvance(text) * 96.0 / kMeasureDpi;
}

double BandLineHeight(const QFont &font)
{
    return metricas(font).lineSpacing() * 96.0 / kMeasureDpi;
}

// Takes one paragraph per turn and records offsets into the original text, so start and end stay
// valid although blanks and line breaks are dropped between lines. With room for seven equal-width
// characters, "aaa bbb ccc" gives 0-7 and 8-11.
QVector<TBandLine> BandWrap(const QString &text, const QFont &font, double widthPx)
{
    QVector<TBandLine> out;
    const QFontMetricsF fm = metricas(font);
    const double limite = widthPx * kMeasureDpi / 96.0;
    const auto largura = [&](int a, int b) { return fm.horizontalAdvance(text.mid(a, b - a)); };
    int pos = 0;
    const int n = int(text.size());
    // Runs for pos equal to n as well, so an empty text, or one ending in a line break, still
    // yields a last empty line when the width is not negative.
    while (pos <= n) {
        int fim = int(text.indexOf(QLatin1Char('\n'), pos));
        if (fim < 0)
            fim = n;
        int paraFim = fim;
        if (paraFim > pos && text.at(paraFim - 1) == QLatin1Char('\r'))
            --paraFim;
        int ini = pos;
        if (largura(ini, paraFim) <= limite) {
            out.append({text.mid(ini, paraFim - ini), ini, paraFim});
        } else {
            while (ini < paraFim) {
                // Longest run of whole words that fits.
                int corte = -1;
                int j = ini;
                while (j < paraFim) {
                    int prox = int(text.indexOf(QLatin1Char(' '), j));
                    if (prox < 0 || prox > paraFim)
                        prox = paraFim;
                    if (largura(ini, prox) > limite)
                        break;
                    corte = prox;
                    j = prox + 1;
                }
                if (corte < 0) {
                    // A word wider than the box is cut where it fills the line.
                    corte = ini + 1;
                    // corte starts one character in, so even a box narrower than one character
                    // moves forward and the loop ends.
                    while (corte < paraFim && largura(ini, corte + 1) <= limite)
                        ++corte;
                    out.append({text.mid(ini, corte - ini), ini, corte});
                    ini = corte;
                    continue;
                }
                out.append({text.mid(ini, corte - ini), ini, corte});
                ini = corte;
                // Blanks at the break belong to neither line. Skipping them also moves ini on when
                // a leading blank made corte equal to ini.
                while (ini < paraFim && text.at(ini) == QLatin1Char(' '))
                    ++ini;
            }
        }
        if (fim >= n)
            break;
        pos = fim + 1;
    }
    return out;
}

QString BandPageMark()
{
    return kPageMark;
}

QString BandPageCountMark()
{
    return kTotalPagesMark;
}

double TCodedBand::TextPad()
{
    return kPadMm / kMmPorPx;
}

// Wraps at the same reduced width as Text, so the height agrees with what Text returns when wrap
// is set and maxLines is not. Three lines of 12 px need about 39.02 px.
double TCodedBand::TextHeight(const QString &text, const QFont &font, double widthPx)
{
    return BandWrap(text, font, widthPx - 2 * TextPad()).size() * BandLineHeight(font) + 2 * TextPad();
}

// Lays out lines without checking them against the box's height, and leaves the band's Height for
// the caller to set. An empty text adds no item, but its height is still returned.
double TCodedBand::Text(const QRectF &box, const QString &text, const QFont &font, Qt::Alignment align, bool wrap,
                        const QColor &color, int maxLines)
{
    TReportItem it;
    it.kind = TReportItem::Kind::Text;
    it.rect = box;
    it.font = font;
    it.align = align;
    it.color = color;
    it.lineHeight = BandLineHeight(font);
    if (wrap) {
        for (const TBandLine &l : BandWrap(text, font, box.width() - 2 * TextPad()))
            it.lines << l.text;
    } else {
        it.lines = text.split(QLatin1Char('\n'));
        for (QString &l : it.lines)
            l.remove(QLatin1Char('\r'));
    }
    if (maxLines > 0 && it.lines.size() > maxLines)
        it.lines = it.lines.mid(0, maxLines);
    const double usado = it.lines.size() * it.lineHeight + 2 * TextPad();
    if (!text.isEmpty())
        Items.append(it);
    return usado;
}

void TCodedBand::TextVertical(const QRectF &box, const QString &text, const QFont &font)
{
    if (text.isEmpty())
        return;
    TReportItem it;
    it.kind = TReportItem::Kind::Text;
    it.rect = box;
    it.font = font;
    it.vertical = true;
    it.align = Qt::AlignHCenter | Qt::AlignVCenter;
    it.lineHeight = BandLineHeight(font);
    // Shrunk a quarter point at a time until it runs within the box's height.
    const double comprimento = box.height() - 2 * TextPad();
    while (BandTextWidth(text, it.font) > comprimento && it.font.pointSizeF() > 3)
        it.font.setPointSizeF(it.font.pointSizeF() - 0.25);
    it.lineHeight = BandLineHeight(it.font);
    it.lines << text;
    Items.append(it);
}

void TCodedBand::Box(const QRectF &r, double pen, const QColor &fill)
{
    TReportItem it;
    it.kind = TReportItem::Kind::Box;
    it.rect = r;
    // Pen widths become millimetres here, while coordinates stay in pixels until
    // Paginador::colocarEm; that method must not scale the pen again.
    it.penWidth = pen * kMmPorPx;
    it.fill = fill;
    Items.append(it);
}

void TCodedBand::Fill(const QRectF &r, const QColor &fill)
{
    TReportItem it;
    it.kind = TReportItem::Kind::Text;
    it.rect = r;
    it.fill = fill;
    Items.append(it);
}

void TCodedBand::Line(double x1, double y1, double x2, double y2, double pen)
{
    TReportItem it;
    it.kind = TReportItem::Kind::Line;
    it.line = QLineF(x1, y1, x2, y2);
    it.penWidth = pen * kMmPorPx;
    Items.append(it);
}

// Clips the last dash at x2: from 0 to 10 with the default lengths it draws 0-4 and 7-10. dash +
// gap must be positive or x never advances.
void TCodedBand::DashedLine(double x1, double y, double x2, double dash, double gap)
{
    for (double x = x1; x < x2; x += dash + gap)
        Line(x, y, qMin(x + dash, x2), y);
}

void TCodedBand::Barcode128(const QRectF &r, const QString &value)
{
    TReportItem it;
    it.kind = TReportItem::Kind::Bars;
    it.rect = r;
    try {
        // Modules are laid out in millimetres by the encoder and brought back to pixels here.
        const QVector<QRectF> barras = BarcodeModules(QStringLiteral("code128"), value, emMm(r), nullptr);
        for (const QRectF &b : barras)
            it.bars.append(QRectF(b.x() / kMmPorPx, b.y() / kMmPorPx, b.width() / kMmPorPx, b.height() / kMmPorPx));
    } catch (const std::runtime_error &e) {
        throw EReportError(QStringLiteral("Código de barras inválido %1").arg(QString::fromUtf8(e.what())));
    }
    // Reached only after encoding succeeded, so a rejected value leaves the band unchanged.
    Items.append(it);
}

void TCodedBand::QRCode(const QRectF &r, const QString &value)
{
    TReportItem it;
    it.kind = TReportItem::Kind::Bars;
    it.rect = r;
    try {
        for (const QRectF &b : QRCodeModules(value, 'M', emMm(r)))
            it.bars.append(QRectF(b.x() / kMmPorPx, b.y() / kMmPorPx, b.width() / kMmPorPx, b.height() / kMmPorPx));
    } catch (const std::runtime_error &e) {
        throw EReportError(QStringLiteral("QR code inválido: %1").arg(QString::fromUtf8(e.what())));
    }
    Items.append(it);
}

void TCodedBand::Picture(const QRectF &r, const QImage &image, bool keepAspect)
{
    if (image.isNull())
        return;
    TReportItem it;
    it.kind = TReportItem::Kind::Image;
    it.rect = r;
    it.image = image;
    it.keepAspect = keepAspect;
    Items.append(it);
}

// Shifts rect, line and bars alike because different kinds of item keep their geometry in
// different fields; a new geometry field has to be moved here and in colocarEm.
void TCodedBand::Translate(double dx, double dy)
{
    for (TReportItem &it : Items) {
        it.rect.translate(dx, dy);
        it.line.translate(dx, dy);
        for (QRectF &b : it.bars)
            b.translate(dx, dy);
    }
}

void TCodedBand::Append(const TCodedBand &other)
{
    TCodedBand b = other;
    b.Translate(0, Height);
    Items += b.Items;
    Height += other.Height;
}

namespace {

// Builds one report per object. m_y is the next free position and m_limite the lowest one a band
// may reach; m_corpo and m_colunas describe the page being filled, so novaPagina resets them.
class Paginador {
public:
    explicit Paginador(const TCodedReport &r) : m_r(r)
    {
        m_out.name = r.Name;
        m_out.title = r.Title;
        m_esq = r.MarginLeft / kMmPorPx;
        m_topo = r.MarginTop / kMmPorPx;
        // A roll gets a base so far down that bands do not overflow it in practice; otherwise a 10
        // mm bottom margin on 1123 px leaves about 1085.2.
        m_base = r.Roll ? 1e9 : r.PagePx.height() - r.MarginBottom / kMmPorPx;
    }

    TPreparedReport Run()
    {
        novaPagina(true);
        // Titles that do not fit go on to the next page.
        for (const TBandMaker &t : m_r.Titles)
            fluir([&](int p) { return t(p); }, false);
        if (m_r.ColumnHeader && m_y + m_r.ColumnHeader(m_pagina).Height <= m_limite)
            colocarColunas();
        for (int i = 0; i < m_r.DetailCount; ++i)
            fluir([&](int p) { return m_r.Detail(i, p); }, true);
        if (!m_r.Summary.isEmpty() && m_r.SummaryBreak && m_r.SummaryBreak(m_pagina))
            novaPagina(false);
        for (const TBandMaker &s : m_r.Summary)
            fluir(s, true);
        fecharPagina();
        const QString total = QString::number(m_out.pages.size());
        for (int p = 0; p < m_out.pages.size(); ++p)
            for (TReportItem &it : m_out.pages[p].items)
                for (QString &l : it.lines) {
                    l.replace(kPageMark, QString::number(p + 1));
                    l.replace(kTotalPagesMark, total);
                }
        return m_out;
    }

private:
    static bool vazia(const TCodedBand &b) { return b.Height <= 0 && b.Items.isEmpty(); }

    // Places a band, on a new page when it does not fit below what the page holds. Detail and
    // summary bands come under the page's column header.
    void fluir(const TBandMaker &fazer, bool comColunas)
    {
        // The maker runs for the current page and again after a break, so it has to be repeatable
        // and may see two page numbers for one band.
        TCodedBand b = fazer(m_pagina);
        if (vazia(b))
            return;
        if (comColunas && !m_colunas) {
            colocarColunas();
        }
        // Without m_corpo a band taller than a page would break again on a page that holds no body
        // yet, leaving it blank; with it, the band is placed there and overflows.
        if (m_y + b.Height > m_limite && m_corpo) {
            novaPagina(false);
            if (comColunas)
                colocarColunas();
            b = fazer(m_pagina);
        }
        colocar(b);
        m_corpo = true;
    }

    void colocarColunas()
    {
        m_colunas = true;
        if (m_r.ColumnHeader)
            colocar(m_r.ColumnHeader(m_pagina));
    }

    void novaPagina(bool primeira)
    {
        // The old page is closed first, while m_itens, m_rodape and m_y still belong to it.
        if (!primeira)
            fecharPagina();
        ++m_pagina;
        m_itens.clear();
        m_y = m_topo;
        // The footer is made at the start of the page because its height lowers m_limite: a base
        // of 1085 and a footer of 40 stop bands at 1045.
        m_rodape = m_r.PageFooter ? m_r.PageFooter(m_pagina) : TCodedBand();
        m_limite = m_base - (m_r.Roll ? 0 : m_rodape.Height);
        if (m_r.Background)
            colocarEm(m_r.Background(m_pagina), m_topo);
        if (m_r.PageHeader)
            colocar(m_r.PageHeader(m_pagina));
        m_corpo = false;
        m_colunas = false;
    }

    void fecharPagina()
    {
        if (!vazia(m_rodape))
            colocarEm(m_rodape, m_r.Roll ? m_y : m_base - m_rodape.Height);
        const double altura = m_r.Roll ? (m_y + m_rodape.Height + m_r.MarginBottom / kMmPorPx) : m_r.PagePx.height();
        TPreparedPage pg;
        pg.size = QSizeF(m_r.PagePx.width() * kMmPorPx, altura * kMmPorPx);
        pg.items = m_itens;
        m_out.pages.append(pg);
    }

    void colocar(const TCodedBand &b)
    {
        if (vazia(b))
            return;
        colocarEm(b, m_y);
        m_y += b.Height;
    }

    void colocarEm(const TCodedBand &b, double y)
    {
        // Shifts each copied item by the left margin and y, then scales to millimetres. lineHeight
        // is still in pixels and is scaled too; penWidth is already in millimetres.
        for (TReportItem it : b.Items) {
            const auto mm = [&](const QRectF &r) { return emMm(r.translated(m_esq, y)); };
            it.rect = mm(it.rect);
            it.line = QLineF((it.line.p1() + QPointF(m_esq, y)) * kMmPorPx, (it.line.p2() + QPointF(m_esq, y)) * kMmPorPx);
            for (QRectF &r : it.bars)
                r = mm(r);
            it.lineHeight *= kMmPorPx;
            m_itens.append(it);
        }
    }

    const TCodedReport &m_r;
    TPreparedReport m_out;
    QVector<TReportItem> m_itens;
    TCodedBand m_rodape;
    double m_esq = 0, m_topo = 0, m_base = 0, m_y = 0, m_limite = 0;
    int m_pagina = 0;
    bool m_corpo = false;
    bool m_colunas = false;
};

} // namespace

TPreparedReport PaginateBands(const TCodedReport &report)
{
    return Paginador(report).Run();
}
