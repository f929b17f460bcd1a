/*
 * Lays a report template out into pages in two passes. Run checks the template, then RunNodes
 * walks the body and fills the visible bands into m_out, with positions relative to each band;
 * Paginate then places them on pages and adds page headers and footers. Expressions call back into
 * Field, Variable and Aggregate, which read the current row of a dataset from m_current and the
 * rows in scope from m_scopes, so code that moves these must restore them. Page numbers are
 * unknown while the body is filled, so marks stand in for them until the pages exist. Lengths are
 * in millimetres.
 */
#include "platform/report/reportlayout.h"

#include "platform/report/reportbarcode.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <algorithm>

namespace {

// Text is measured on an image of this resolution, not on a screen or printer, so line breaks do
// not depend on the device. 720 pixels there are 25.4 mm.
constexpr double kMeasureDpi = 720;
constexpr double kPad = 0.4; // mm of space inside a text box, each side

} // namespace

TReportLayout::TReportLayout(TReport &report) : m_rep(report), m_tpl(*report.m_tpl), m_measure(8, 8, QImage::Format_RGB32)
{
    m_measure.setDotsPerMeterX(int(kMeasureDpi / 0.0254 + 0.5));
    m_measure.setDotsPerMeterY(int(kMeasureDpi / 0.0254 + 0.5));
    m_page = report.Page();
    // The sides must be swapped before m_bodyWidth is derived from them. A roll keeps its width
    // even when it is marked as landscape.
    if (m_page.Landscape && !m_page.Roll)
        std::swap(m_page.Width, m_page.Height);
    m_bodyWidth = m_page.Width - m_page.MarginLeft - m_page.MarginRight;
}

void TReportLayout::Fail(const QString &what) const
{
    throw EReportError(QStringLiteral("Relatório \"%1\": %2").arg(m_tpl.fileName, what));
}

// Looks the name up in lower case. An unknown dataset gives null, and the caller decides whether
// that is an error.
const TReportData *TReportLayout::Data(const QString &dataset) const
{
    const auto it = m_rep.m_data.constFind(dataset.toLower());
    return it == m_rep.m_data.constEnd() ? nullptr : it->get();
}

// ---- checks before anything is laid out ------------------------------------------------------

void TReportLayout::CheckExpr(const TExprNode *node, const QString &where)
{
    if (!node)
        return;
    // Walks the expression without evaluating it, so a missing dataset or a misspelt field is
    // reported even if the band would turn out hidden or have no rows.
    VisitReportFields(*node, [&](const QString &ds, const QString &field) {
        const TReportData *d = Data(ds);
        if (!d)
            Fail(QStringLiteral("os dados \"%1\" usados em %2 não foram informados").arg(ds, where));
        if (d->FieldIndex(field) < 0)
            Fail(QStringLiteral("campo desconhecido \"%1\" nos dados \"%2\" (%3)").arg(field, ds, where));
    });
}

void TReportLayout::CheckBand(const TReportBand *band)
{
    if (!band)
        return;
    const QString where = QStringLiteral("banda \"%1\"").arg(band->name);
    CheckExpr(band->visible.get(), where);
    for (const TReportObject &o : band->objects) {
        const QString w = QStringLiteral("objeto \"%1\" da banda \"%2\"").arg(o.name, band->name);
        CheckExpr(o.visible.get(), w);
        for (const TTextPart &p : o.text)
            CheckExpr(p.expr.get(), w);
    }
}

void TReportLayout::CheckNodes(const std::vector<TReportNode> &nodes)
{
    for (const TReportNode &n : nodes) {
        CheckBand(n.band.get());
        if (!n.data)
            continue;
        const TReportDataBand &d = *n.data;
        if (!Data(d.dataset))
            Fail(QStringLiteral("os dados \"%1\" da banda \"%2\" não foram informados").arg(d.dataset, d.name));
        CheckExpr(d.filter.get(), QStringLiteral("filtro da banda \"%1\"").arg(d.name));
        for (const TReportGroup &g : d.groups) {
            CheckExpr(g.condition.get(), QStringLiteral("condição do grupo \"%1\"").arg(g.name));
            CheckBand(g.header.get());
            CheckBand(g.footer.get());
        }
        CheckBand(d.header.get());
        CheckBand(d.row.get());
        CheckBand(d.footer.get());
        CheckNodes(d.children);
    }
}

void TReportLayout::Check()
{
    CheckBand(m_tpl.pageHeader.get());
    CheckBand(m_tpl.pageFooter.get());
    CheckNodes(m_tpl.body);
    // A roll is exempt from the height check because its page height is set from the content at
    // the end of Paginate.
    if (m_page.Width <= m_page.MarginLeft + m_page.MarginRight || (!m_page.Roll && m_page.Height <= m_page.MarginTop + m_page.MarginBottom))
        Fail(QStringLiteral("as margens não deixam espaço na página"));
}

// True only when the body has at least one top-level data band and none of them has a row left
// after its filter. A body of plain bands is not empty, and a dataset that was not supplied counts
// as having no rows.
bool TReportLayout::DataEmpty()
{
    bool any = false;
    for (const TReportNode &n : m_tpl.body) {
        if (!n.data)
            continue;
        any = true;
        if (Data(n.data->dataset) && !Rows(*n.data).isEmpty())
            return false;
    }
    return any;
}

// ---- expression context ----------------------------------------------------------------------

TReportValue TReportLayout::Field(const QString &dataset, const QString &field)
{
    const TReportData *d = Data(dataset);
    // Check has not seen the expressions behind variables, which are parsed on first use, so
    // dataset and field are verified again here.
    if (!d)
        Fail(QStringLiteral("os dados \"%1\" não foram informados").arg(dataset));
    const int idx = d->FieldIndex(field);
    if (idx < 0)
        Fail(QStringLiteral("campo desconhecido \"%1\" nos dados \"%2\"").arg(field, dataset));
    // Data not printed by a band is read at its first row, as a header dataset is.
    const int row = m_current.value(dataset.toLower(), 0);
    // A position outside the data reads as null; row 0 of an empty dataset is the usual case.
    if (row < 0 || row >= d->RowCount())
        return {};
    return TReportValue::FromVariant(d->Value(row, idx), d->IsDecimal(idx));
}

// Resolves built-in names first, then values set on the report, then expressions set on the
// report, and last the variables of the template. A report value called "page" is therefore never
// reached. Names are compared in lower case.
TReportValue TReportLayout::Variable(const QString &name)
{
    const QString key = name.toLower();
    // m_pageNo is above zero only while a page header or footer is being filled. Elsewhere the
    // mark is returned and Place replaces it. Both ways give text, so number formats do not apply
    // to it.
    if (key == QLatin1String("page"))
        return TReportValue::Text(m_pageNo > 0 ? QString::number(m_pageNo) : kPageMark);
    if (key == QLatin1String("totalpages"))
        return TReportValue::Text(kTotalPagesMark);
    if (key == QLatin1String("line"))
        return TReportValue::Fixed(qint64(m_line) * 10000);
    if (key == QLatin1String("date"))
        return TReportValue::FromVariant(QDate::currentDate(), false);
    if (key == QLatin1String("time"))
        return TReportValue::FromVariant(QTime::currentTime(), false);
    const auto v = m_rep.m_values.constFind(key);
    if (v != m_rep.m_values.constEnd())
        return TReportValue::FromVariant(*v, false);
    QString expression;
    if (m_rep.m_expressions.contains(key))
        expression = m_rep.m_expressions.value(key);
    else if (m_tpl.variables.contains(key))
        expression = m_tpl.variables.value(key);
    else
        Fail(QStringLiteral("variável desconhecida \"%1\"").arg(name));
    // m_evaluating holds the variables now being evaluated, outermost first. If a reads b and b
    // reads a, the list is a, b when a is asked for again, and this stops the endless recursion.
    if (m_evaluating.contains(key))
        Fail(QStringLiteral("a variável \"%1\" depende de si mesma").arg(name));
    // The parsed tree is kept per name, so a variable printed on every row is parsed once.
    TExprPtr &parsed = m_parsedVars[key];
    if (!parsed) {
        QString e = expression.trimmed();
        // A variable may be written as in a text object: "[a + b]" is parsed as "a + b".
        if (e.startsWith(QLatin1Char('[')) && e.endsWith(QLatin1Char(']')))
            e = e.mid(1, e.size() - 2);
        try {
            parsed = e.isEmpty() ? ParseReportExpression(QStringLiteral("''")) : ParseReportExpression(e);
        } catch (const std::runtime_error &ex) {
            Fail(QStringLiteral("variável \"%1\": %2").arg(name, QString::fromStdString(ex.what())));
        }
    }
    m_evaluating.append(key);
    const TReportValue r = EvaluateReportExpression(*parsed, *this);
    m_evaluating.removeLast();
    return r;
}

const TReportDataBand *TReportLayout::FindData(const std::vector<TReportNode> &nodes, const QString &name) const
{
    for (const TReportNode &n : nodes) {
        if (!n.data)
            continue;
        // The search goes depth first, and an empty name matches the first data band it meets.
        if (name.isEmpty() || n.data->name.compare(name, Qt::CaseInsensitive) == 0)
            return n.data.get();
        if (const TReportDataBand *d = FindData(n.data->children, name))
            return d;
    }
    return nullptr;
}

TReportValue TReportLayout::Aggregate(const QString &function, const TExprNode *arg, const QString &dataName)
{
    Scope scope;
    // Without a band name the innermost scope counts, so SUM in a group footer covers that group.
    // With a name, or outside any data band, the band is looked up and the total runs over all its
    // filtered rows, whatever group is being printed.
    if (dataName.isEmpty() && !m_scopes.isEmpty()) {
        scope = m_scopes.last();
    } else {
        const TReportDataBand *d = FindData(m_tpl.body, dataName);
        if (!d)
            Fail(dataName.isEmpty() ? QStringLiteral("%1 sem banda de dados").arg(function)
                                    : QStringLiteral("%1 de uma banda de dados desconhecida \"%2\"").arg(function, dataName));
        scope.dataset = d->dataset.toLower();
        scope.rows = Rows(*d);
    }
    // COUNT counts rows and does not evaluate arg, so rows where arg would be null are included.
    if (function == QLatin1String("COUNT"))
        return TReportValue::Fixed(qint64(scope.rows.size()) * 10000);
    // The loop below moves the dataset's current row. It is put back afterwards, or removed if
    // there was none, so the band being printed goes on reading its own row.
    const bool had = m_current.contains(scope.dataset);
    const int saved = m_current.value(scope.dataset);
    TReportValue acc;
    int n = 0;
    for (int r : scope.rows) {
        m_current.insert(scope.dataset, r);
        const TReportValue v = EvaluateReportExpression(*arg, *this);
        if (v.IsNull())
            continue;
        ++n;
        // The first non-null value seeds the result, and text is turned into a number. Nulls are
        // skipped and not counted in n, so the average of 1, null and 2 is 3 / 2 = 1.5.
        if (acc.IsNull()) {
            acc = v.type == TReportValue::Type::Text ? TReportValue::Float(v.AsDouble()) : v;
            continue;
        }
        if (function == QLatin1String("SUM") || function == QLatin1String("AVG")) {
            // Two fixed values are added as integers and stay exact: 1.10 + 2.20 is 11000 + 22000
            // = 33000. One floating value turns the rest of the sum into a double.
            if (acc.type == TReportValue::Type::Fixed && v.type == TReportValue::Type::Fixed)
                acc.fixed += v.fixed;
            else
                acc = TReportValue::Float(acc.AsDouble() + v.AsDouble());
        } else {
            const bool less = v.type == TReportValue::Type::Fixed && acc.type == TReportValue::Type::Fixed ? v.fixed < acc.fixed : v.AsDouble() < acc.AsDouble();
            const bool greater = v.type == TReportValue::Type::Fixed && acc.type == TReportValue::Type::Fixed ? v.fixed > acc.fixed : v.AsDouble() > acc.AsDouble();
            if ((function == QLatin1String("MIN") && less) || (function == QLatin1String("MAX") && greater))
                acc = v;
        }
    }
    if (had)
        m_current.insert(scope.dataset, saved);
    else
        m_current.remove(scope.dataset);
    // With no values to add, SUM is zero, while AVG, MIN and MAX stay null.
    if (function == QLatin1String("SUM") && acc.IsNull())
        return TReportValue::Fixed(0);
    if (function == QLatin1String("AVG") && n > 0)
        return TReportValue::Float(acc.AsDouble() / n);
    return acc;
}

// ---- filling bands ---------------------------------------------------------------------------

QVector<int> TReportLayout::Rows(const TReportDataBand &data)
{
    const TReportData *d = Data(data.dataset);
    QVector<int> rows;
    if (!d)
        return rows;
    const QString key = data.dataset.toLower();
    const bool had = m_current.contains(key);
    const int saved = m_current.value(key);
    for (int r = 0; r < d->RowCount(); ++r) {
        // The filter is evaluated with the candidate row as the current one, while the other
        // datasets keep theirs. That lets a child band select the rows belonging to the parent row
        // being printed.
        if (data.filter) {
            m_current.insert(key, r);
            if (!EvaluateReportExpression(*data.filter, *this).AsBool())
                continue;
        }
        rows.push_back(r);
    }
    if (had)
        m_current.insert(key, saved);
    else
        m_current.remove(key);
    return rows;
}

// A visibility set on the report by band name wins over the band's own expression, and the
// expression wins over the default.
bool TReportLayout::BandVisible(const TReportBand &band)
{
    if (!band.name.isEmpty()) {
        const auto it = m_rep.m_bandVisible.constFind(band.name.toLower());
        if (it != m_rep.m_bandVisible.constEnd())
            return *it;
    }
    if (band.visible)
        return EvaluateReportExpression(*band.visible, *this).AsBool();
    return band.visibleDefault;
}

QString TReportLayout::Evaluate(const QVector<TTextPart> &parts, const QString &format, bool hideZero, TReportValue *single)
{
    QString out;
    for (const TTextPart &p : parts) {
        if (!p.expr) {
            out += p.literal;
            continue;
        }
        const TReportValue v = EvaluateReportExpression(*p.expr, *this);
        // With several expressions in the text, the last value stays in single. It is stored
        // before hideZero and the format are applied.
        if (single)
            *single = v;
        // Only the zero itself is left out; literal text around it still prints.
        if (hideZero && v.IsNumber() && v.AsDouble() == 0)
            continue;
        if (!format.isEmpty() && v.IsNumber())
            out += FormatReportNumber(format, v.ToVariant(), v.type == TReportValue::Type::Fixed);
        else if (!format.isEmpty() && (v.type == TReportValue::Type::Date || v.type == TReportValue::Type::DateTime))
            out += FormatReportDate(format, v.ToVariant());
        else if (v.type != TReportValue::Type::Bytes)
            out += v.AsText();
        else if (!v.bytes.contains('\0'))
            out += QString::fromUtf8(v.bytes); // text the driver handed over as bytes; a picture prints nothing
    }
    return out;
}

double TReportLayout::TextWidth(const QString &text, const QFont &font) const
{
    return QFontMetricsF(font, const_cast<QImage *>(&m_measure)).horizontalAdvance(text) * 25.4 / kMeasureDpi;
}

double TReportLayout::LineHeight(const QFont &font) const
{
    return QFontMetricsF(font, const_cast<QImage *>(&m_measure)).lineSpacing() * 25.4 / kMeasureDpi;
}

// Returns at least one line, even for empty text, so an empty stretching box is still measured as
// one line high. Line feeds always break; with wrap off nothing else does.
QStringList TReportLayout::Wrap(const QString &text, const QFont &font, double width, bool wrap) const
{
    QStringList lines;
    for (const QString &para : text.split(QLatin1Char('\n'))) {
        QString p = para;
        p.remove(QLatin1Char('\r'));
        if (!wrap || TextWidth(p, font) <= width) {
            lines << p;
            continue;
        }
        QString line;
        for (const QString &word : p.split(QLatin1Char(' '))) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (TextWidth(candidate, font) <= width) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty())
                lines << line;
            line = word;
            // A word wider than the box is cut where it fills the line.
            while (TextWidth(line, font) > width && line.size() > 1) {
                // Finds the longest prefix that fits, but takes at least one character, so the
                // loop ends even in a box narrower than a letter. The remainder stays in line, and
                // the next words may join it.
                int n = int(line.size()) - 1;
                while (n > 1 && TextWidth(line.left(n), font) > width)
                    --n;
                lines << line.left(n);
                line = line.mid(n);
            }
        }
        lines << line;
    }
    return lines;
}

// Appends what the object draws to items, moved down by shift. bottom is set on every path, also
// when nothing is drawn, because Fill uses it to move the objects underneath and to size the band.
void TReportLayout::FillObject(const TReportObject &o, double shift, QVector<TReportItem> &items, double *bottom)
{
    QRectF r = o.rect.translated(0, shift);
    *bottom = r.bottom();
    // A hidden object ends at its own top, so it adds no height of its own and pushes nothing
    // down.
    if (o.visible && !EvaluateReportExpression(*o.visible, *this).AsBool()) {
        *bottom = r.top();
        return;
    }
    TReportItem it;
    it.rect = r;
    it.penWidth = o.penWidth;
    it.color = o.color;
    it.fill = o.fill;
    it.frame = o.frame;
    const QString where = QStringLiteral("objeto \"%1\" da banda \"%2\"").arg(o.name, m_band ? m_band->name : QString());
    switch (o.kind) {
    case TReportObject::Kind::Text: {
        it.kind = TReportItem::Kind::Text;
        it.font = o.font;
        it.align = o.align;
        const QString text = Evaluate(o.text, o.format, o.hideZero, nullptr);
        const double avail = qMax(0.5, r.width() - 2 * kPad);
        if (o.shrinkTo > 0) {
            // The font shrinks by half points and stops exactly at shrinkTo: from 10 with a limit
            // of 8.8 it tries 9.5, 9 and 8.8. The text is measured unwrapped, and what is still
            // too wide is left to Wrap.
            while (it.font.pointSizeF() > o.shrinkTo && TextWidth(text, it.font) > avail)
                it.font.setPointSizeF(qMax(o.shrinkTo, it.font.pointSizeF() - 0.5));
        }
        it.lines = Wrap(text, it.font, avail, o.wordWrap);
        it.lineHeight = LineHeight(it.font);
        const double need = it.lines.size() * it.lineHeight + 2 * kPad;
        // A stretching box grows but never shrinks. Three lines of 4 mm need 3 * 4 + 2 * 0.4 =
        // 12.8 mm, so a 10 mm box ends 2.8 mm lower. A box without a height takes that of its text
        // in either case.
        if (o.stretch && need > r.height()) {
            it.rect.setHeight(need);
            *bottom = it.rect.bottom();
        } else if (r.height() <= 0) {
            it.rect.setHeight(need);
            *bottom = it.rect.bottom();
        }
        // Nothing would be visible, so no item is made, but bottom is already set and the space
        // remains taken.
        if (text.isEmpty() && !it.fill.isValid() && it.frame == 0)
            return;
        break;
    }
    case TReportObject::Kind::Line:
        it.kind = TReportItem::Kind::Line;
        it.line = o.line.translated(0, shift);
        break;
    case TReportObject::Kind::Box:
        it.kind = TReportItem::Kind::Box;
        break;
    case TReportObject::Kind::Image: {
        it.kind = TReportItem::Kind::Image;
        it.keepAspect = o.keepAspect;
        if (!o.imageFile.isEmpty()) {
            // A relative file name is resolved against the template's folder. An image named by
            // the template must load, or the report fails; one that comes from data may be
            // missing.
            const QString path = QFileInfo(o.imageFile).isAbsolute() ? o.imageFile : m_tpl.folder + QLatin1Char('/') + o.imageFile;
            if (!it.image.load(path))
                Fail(QStringLiteral("imagem \"%1\" não pode ser lida (%2)").arg(path, where));
        } else {
            TReportValue v;
            // The joined text is discarded; the typed value is needed to tell image bytes from a
            // file name. Text that names no existing file is tried as image data itself.
            Evaluate(o.text, QString(), false, &v);
            // A logo is stored as the image bytes or named by its file; an unreadable one prints nothing.
            if (v.type == TReportValue::Type::Bytes)
                it.image.loadFromData(v.bytes);
            else if (!v.AsText().trimmed().isEmpty() && QFileInfo::exists(v.AsText().trimmed()))
                it.image.load(v.AsText().trimmed());
            else if (!v.AsText().isEmpty())
                it.image.loadFromData(v.AsText().toLatin1());
        }
        if (it.image.isNull())
            return;
        break;
    }
    case TReportObject::Kind::Barcode: {
        const QString value = Evaluate(o.text, QString(), false, nullptr).trimmed();
        if (value.isEmpty())
            return;
        QRectF bars = r;
        const double textH = o.showText ? LineHeight(o.font) : 0;
        // The caption takes its line from the object's height and the bars get the rest, at least
        // 1 mm: 12 mm with a 4 mm caption leaves 8 mm.
        bars.setHeight(qMax(1.0, r.height() - textH));
        it.kind = TReportItem::Kind::Bars;
        QString hrt;
        try {
            it.bars = BarcodeModules(o.symbology, value, bars, &hrt);
        } catch (const std::runtime_error &ex) {
            Fail(QStringLiteral("código de barras inválido %1 (%2)").arg(QString::fromStdString(ex.what()), where));
        }
        // A barcode can add two items, so it pushes them here and returns before the common push
        // at the end, which would add the bars twice.
        items.push_back(it);
        if (o.showText) {
            TReportItem t;
            t.kind = TReportItem::Kind::Text;
            t.rect = QRectF(r.left(), bars.bottom(), r.width(), textH);
            t.font = o.font;
            t.lineHeight = textH;
            t.align = Qt::AlignHCenter | Qt::AlignTop;
            t.lines = QStringList{hrt};
            items.push_back(t);
        }
        return;
    }
    case TReportObject::Kind::QRCode: {
        const QString value = Evaluate(o.text, QString(), false, nullptr);
        if (value.isEmpty())
            return;
        it.kind = TReportItem::Kind::Bars;
        try {
            it.bars = QRCodeModules(value, o.qrLevel, r);
        } catch (const std::runtime_error &ex) {
            Fail(QStringLiteral("QR Code inválido: %1 (%2)").arg(QString::fromStdString(ex.what()), where));
        }
        break;
    }
    }
    items.push_back(it);
}

// Evaluates a band against the current rows and stores its items and final height in out. Returns
// false for a hidden band and leaves out untouched. m_band is kept for the error messages of
// FillObject.
bool TReportLayout::Fill(const TReportBand &band, Filled *out)
{
    m_band = &band;
    if (!BandVisible(band))
        return false;
    // Objects move down by the growth of the stretched objects above them.
    QVector<int> order(band.objects.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    // Sorting by top ensures that the growth of an object is known before those below it are
    // placed. Only the order of filling and drawing changes, and equal tops keep their template
    // order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return band.objects[a].rect.top() < band.objects[b].rect.top(); });
    QVector<double> growthEnd(band.objects.size(), 0); // how far below its template bottom each object ends
    double height = band.height;
    for (int k = 0; k < order.size(); ++k) {
        const TReportObject &o = band.objects[order[k]];
        double shift = 0;
        for (int j = 0; j < k; ++j) {
            const TReportObject &above = band.objects[order[j]];
            // Only objects that lie wholly above count, so one beside a growing text stays put. If
            // a 10 mm text grows to 25 mm, those below it move down 15 mm. The small tolerance
            // lets edges that touch count as above.
            if (above.rect.bottom() <= o.rect.top() + 1e-6)
                shift = qMax(shift, growthEnd[order[j]]);
        }
        double bottom = 0;
        FillObject(o, shift, out->items, &bottom);
        // The shift is handed on even if this object did not grow, so a whole column of objects
        // moves together.
        growthEnd[order[k]] = qMax(shift, bottom - o.rect.bottom());
        height = qMax(height, bottom);
    }
    out->height = height;
    out->breakBefore = band.pageBreakBefore;
    out->breakAfter = band.pageBreakAfter;
    return true;
}

// A hidden band adds nothing to m_out, which RunData relies on to see whether a header was
// printed. The keep and repeat marks are those in force at this moment, so they must be set before
// the call.
void TReportLayout::Emit(const TReportBand *band)
{
    if (!band)
        return;
    Filled f;
    if (!Fill(*band, &f))
        return;
    f.keepId = m_keepId;
    f.repeatHeader = m_repeatHeader;
    m_out.push_back(std::move(f));
}

void TReportLayout::RunNodes(const std::vector<TReportNode> &nodes)
{
    for (const TReportNode &n : nodes) {
        if (n.band)
            Emit(n.band.get());
        else
            RunData(*n.data);
    }
}

// Rows side by side: the filled rows of one line of columns become one band.
void TReportLayout::FillColumn(const TReportDataBand &data, bool last, QVector<Filled> *across)
{
    Filled f;
    // A hidden row takes no cell, so the next visible one moves into its place.
    if (Fill(*data.row, &f))
        across->push_back(std::move(f));
    // Waits until the line is full. The last row has to flush it even when it is hidden itself, or
    // the cells collected so far would be lost.
    if (across->size() < data.columns && !last)
        return;
    if (across->isEmpty())
        return;
    Filled line;
    const double width = m_bodyWidth / data.columns;
    for (int c = 0; c < across->size(); ++c) {
        const Filled &cell = (*across)[c];
        line.height = qMax(line.height, cell.height);
        // Cells are copied and moved right by their column: with a 190 mm body and two columns,
        // the second cell moves 95 mm. Rect, line and bars carry separate coordinates, so all
        // three are moved.
        for (TReportItem it : cell.items) {
            it.rect.translate(c * width, 0);
            it.line.translate(c * width, 0);
            for (QRectF &b : it.bars)
                b.translate(c * width, 0);
            line.items.push_back(std::move(it));
        }
    }
    line.keepId = m_keepId;
    line.repeatHeader = m_repeatHeader;
    m_out.push_back(std::move(line));
    across->clear();
}

void TReportLayout::RunData(const TReportDataBand &data)
{
    const QVector<int> rows = Rows(data);
    // Without rows, neither the header nor the footer of the band is printed.
    if (rows.isEmpty())
        return;
    const QString key = data.dataset.toLower();
    const bool had = m_current.contains(key);
    const int savedRow = m_current.value(key);
    const int savedRepeat = m_repeatHeader;
    const int savedLine = m_line;
    // The header reads the first row and has all rows in scope, so totals already work there.
    m_current.insert(key, rows.first());
    m_scopes.push_back({key, rows});
    if (data.header) {
        const size_t before = m_out.size();
        Emit(data.header.get());
        // m_repeatHeader is the index of the header in m_out, which Paginate uses to print it
        // again on a new page. A hidden header has no entry and must not be recorded. The saved
        // value is restored at the end, so an outer list gets its own header back.
        if (data.header->repeat && m_out.size() > before)
            m_repeatHeader = int(before);
    }
    const int ng = int(data.groups.size());
    // Group keys of every row, outermost group first.
    QVector<QVector<TReportValue>> keys(rows.size(), QVector<TReportValue>(ng));
    // Keys are evaluated for all rows beforehand, because a group header needs the extent of its
    // group before any of its rows is printed.
    for (int i = 0; i < rows.size(); ++i) {
        m_current.insert(key, rows[i]);
        for (int g = 0; g < ng; ++g)
            keys[i][g] = EvaluateReportExpression(*data.groups[g].condition, *this);
    }
    // Compares every level from the outermost down to the given one. The same customer in two
    // consecutive cities therefore makes two customer groups.
    const auto sameKey = [&](int a, int b, int level) {
        for (int g = 0; g <= level; ++g) {
            const TReportValue &x = keys[a][g], &y = keys[b][g];
            if (x.type != y.type || x.AsText() != y.AsText())
                return false;
        }
        return true;
    };
    QVector<int> groupStart(ng, 0);
    QVector<int> groupKeep(ng, 0);
    QVector<Filled> across;
    // Closes groups from the innermost outwards. Each footer reads the last row of its group and
    // has exactly the group's rows in scope. The group that opened a keep-together run ends it
    // after its footer, so the footer belongs to the run.
    const auto closeGroups = [&](int from, int lastRow) {
        for (int g = ng - 1; g >= from; --g) {
            m_current.insert(key, rows[lastRow]);
            m_scopes.push_back({key, rows.mid(groupStart[g], lastRow - groupStart[g] + 1)});
            Emit(data.groups[g].footer.get());
            m_scopes.pop_back();
            if (groupKeep[g]) {
                m_keepId = 0;
                groupKeep[g] = 0;
            }
        }
    };
    for (int i = 0; i < rows.size(); ++i) {
        // changed is the outermost level whose key differs from the previous row, or ng if none
        // does. Going from (SP, Ana) to (SP, Bia) gives 1, so the city stays open while the
        // customer closes and a new one opens.
        int changed = ng;
        if (i == 0)
            changed = 0;
        else
            for (int g = 0; g < ng; ++g)
                if (!sameKey(i, i - 1, g)) {
                    changed = g;
                    break;
                }
        // Must come before the current row is set, since closing moves back to the previous row.
        if (i > 0)
            closeGroups(changed, i - 1);
        m_current.insert(key, rows[i]);
        for (int g = changed; g < ng; ++g) {
            groupStart[g] = i;
            int end = i;
            while (end + 1 < rows.size() && sameKey(end + 1, i, g))
                ++end;
            // A run already open is not replaced, so nested groups and rows that ask to be kept
            // together become part of the outer run.
            if (data.groups[g].header && data.groups[g].header->keepTogether && m_keepId == 0) {
                m_keepId = ++m_nextKeep;
                groupKeep[g] = 1;
            }
            m_scopes.push_back({key, rows.mid(i, end - i + 1)});
            Emit(data.groups[g].header.get());
            m_scopes.pop_back();
        }
        const bool keepRow = data.row->keepTogether && m_keepId == 0;
        if (keepRow)
            m_keepId = ++m_nextKeep;
        m_line = i + 1;
        // In the row band the scope is this single row, so an unnamed SUM there gives the row's
        // own value.
        m_scopes.push_back({key, {rows[i]}});
        if (data.columns > 1)
            FillColumn(data, i == int(rows.size()) - 1, &across);
        else
            Emit(data.row.get());
        m_scopes.pop_back();
        // Children are printed while the row is still current and its keep run is open, so they
        // stay together with it.
        RunNodes(data.children);
        m_current.insert(key, rows[i]);
        m_line = i + 1;
        if (keepRow)
            m_keepId = 0;
    }
    closeGroups(0, int(rows.size()) - 1);
    // The footer reads the last row, and the scope with all rows is still on the stack for its
    // totals.
    m_current.insert(key, rows.last());
    Emit(data.footer.get());
    m_scopes.pop_back();
    m_repeatHeader = savedRepeat;
    m_line = savedLine;
    if (had)
        m_current.insert(key, savedRow);
    else
        m_current.remove(key);
}

// ---- pages -----------------------------------------------------------------------------------

void TReportLayout::Place(TPreparedReport &out, const Filled &f, double y)
{
    TPreparedPage &page = out.pages.last();
    // Works on copies, because the same filled header may be placed again on later pages.
    for (TReportItem it : f.items) {
        it.rect.translate(m_page.MarginLeft, y);
        it.line.translate(m_page.MarginLeft, y);
        for (QRectF &b : it.bars)
            b.translate(m_page.MarginLeft, y);
        for (QString &l : it.lines)
            l.replace(kPageMark, QString::number(out.pages.size()));
        page.items.push_back(std::move(it));
    }
}

void TReportLayout::FinishPage(TPreparedReport &out)
{
    // The first call comes from NewPage before there is any page to close.
    if (out.pages.isEmpty() || !m_tpl.pageFooter)
        return;
    m_pageNo = int(out.pages.size());
    Filled f;
    if (Fill(*m_tpl.pageFooter, &f)) {
        // On a roll the footer follows the content. Otherwise it stands on the bottom margin: on a
        // 297 mm page with a 10 mm margin, a 15 mm footer starts at 272.
        const double y = m_page.Roll ? m_y : m_page.Height - m_page.MarginBottom - f.height;
        Place(out, f, y);
        m_y = y + f.height;
    }
    m_pageNo = 0;
}

void TReportLayout::NewPage(TPreparedReport &out)
{
    // The old page has to be finished before the new one is added, since Place writes to the last
    // page.
    FinishPage(out);
    TPreparedPage page;
    page.size = QSizeF(m_page.Width, m_page.Height);
    out.pages.push_back(page);
    m_y = m_page.MarginTop;
    m_limit = m_page.Height - m_page.MarginBottom;
    m_pageHasBody = false;
    m_pageNo = int(out.pages.size());
    // The footer is filled here only to reserve its height in m_limit, and the result is dropped.
    // FinishPage fills it again when the page closes.
    if (m_tpl.pageFooter) {
        Filled footer;
        if (Fill(*m_tpl.pageFooter, &footer))
            m_limit -= footer.height;
    }
    if (m_tpl.pageHeader) {
        Filled header;
        if (Fill(*m_tpl.pageHeader, &header)) {
            Place(out, header, m_y);
            m_y += header.height;
        }
    }
    m_pageNo = 0;
}

void TReportLayout::Paginate(TPreparedReport &out)
{
    NewPage(out);
    bool pendingBreak = false;
    for (size_t i = 0; i < m_out.size(); ++i) {
        const Filled &f = m_out[i];
        double need = f.height;
        // The first band of a keep-together run must find room for the whole run: a header of 8
        // mm, three rows of 6 and a footer of 6 need 32 mm. Later bands of the run are tested by
        // their own height, so a run longer than a page starts on a fresh page and then flows on.
        const bool runStart = f.keepId != 0 && (i == 0 || m_out[i - 1].keepId != f.keepId);
        if (runStart)
            for (size_t j = i + 1; j < m_out.size() && m_out[j].keepId == f.keepId; ++j)
                need += m_out[j].height;
        const bool inRun = f.keepId != 0 && !runStart;
        const bool fits = m_page.Roll || m_y + (inRun ? f.height : need) <= m_limit + 1e-6;
        // A break needs something printed on the page already. A band taller than the page is
        // therefore placed anyway instead of producing empty pages without end, and a break before
        // the first band leaves no blank page.
        if (m_pageHasBody && ((pendingBreak || f.breakBefore) || !fits)) {
            NewPage(out);
            // A continued list shows its column titles again.
            if (f.repeatHeader >= 0 && size_t(f.repeatHeader) != i) {
                Place(out, m_out[size_t(f.repeatHeader)], m_y);
                m_y += m_out[size_t(f.repeatHeader)].height;
            }
        }
        // The break waits for the next band, so one after the last band adds no empty page.
        pendingBreak = f.breakAfter;
        Place(out, f, m_y);
        m_y += f.height;
        m_pageHasBody = true;
    }
    if (m_page.Roll) {
        // The footer moves m_y, so it has to be placed before the roll is cut to its content plus
        // the bottom margin.
        FinishPage(out);
        out.pages.last().size.setHeight(m_y + m_page.MarginBottom);
    } else {
        FinishPage(out);
    }
    // The total is known only now, so its marks are replaced in the lines of all pages, headers
    // and footers included. The lines were wrapped and measured with the mark in place, and their
    // layout does not change.
    const QString total = QString::number(out.pages.size());
    for (TPreparedPage &p : out.pages)
        for (TReportItem &it : p.items)
            for (QString &l : it.lines)
                l.replace(kTotalPagesMark, total);
}

// Check comes first, so a wrong field name stops the report before any band is filled. m_out is
// not cleared here, so each run needs a new TReportLayout.
TPreparedReport TReportLayout::Run()
{
    Check();
    RunNodes(m_tpl.body);
    TPreparedReport out;
    out.name = m_tpl.name;
    Paginate(out);
    return out;
}
