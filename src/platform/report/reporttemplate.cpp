/*
 * Turns the XML text of a report layout into a TReportTemplate tree, or throws EReportError naming
 * the file and the place of the problem. Control goes top down: Parse loads the document, Report
 * reads the page settings and walks the root's children, Data and Band handle nested elements, and
 * Object fills in what a band draws. Small readers such as Number, Flag and Expression convert
 * attributes and stop the load on a bad value. Fonts flow the same way, from report to band to
 * object, while one shared set of band names catches repeats anywhere in the tree.
 */
#include "platform/report/reporttemplate.h"

#include <QDomDocument>
#include <QFileInfo>
#include <QSet>

namespace {

// One reader serves one template, because the set of band names it gathers must start empty. The
// tree under construction is held by unique_ptr, so an exception from any depth frees what was
// already built.
class TemplateReader {
public:
    explicit TemplateReader(const QString &fileName) : m_file(fileName) {}

    // Being noreturn lets the callers end a branch with Fail and no return value. Code after such
    // a call can rely on the checked condition.
    [[noreturn]] void Fail(const QDomElement &e, const QString &what) const
    {
        throw EReportError(QStringLiteral("Modelo de relatório \"%1\", linha %2: %3").arg(m_file).arg(e.lineNumber()).arg(what));
    }

    // Every attribute of an element must be one the element knows: a typo shows at once
    // instead of printing a layout that silently ignores it.
    void CheckAttributes(const QDomElement &e, const QStringList &known) const
    {
        // The walk covers the attributes present on the element, so one that is missing is no
        // error here. The comparison is case-sensitive: "Width" is refused where "width" is known.
        const QDomNamedNodeMap attrs = e.attributes();
        for (int i = 0; i < attrs.count(); ++i) {
            const QString n = attrs.item(i).nodeName();
            if (!known.contains(n))
                Fail(e, QStringLiteral("atributo desconhecido \"%1\" em <%2>").arg(n, e.tagName()));
        }
    }

    // Lengths, font sizes and counts all pass through here, so none of them can be negative in the
    // file. The default is returned as it stands, without the range check.
    double Number(const QDomElement &e, const QString &attr, double def) const
    {
        if (!e.hasAttribute(attr))
            return def;
        bool ok = false;
        // A decimal comma is accepted as well as a point: "2,5" gives 2.5. A thousands separator
        // is not, since "1.234,5" becomes "1.234.5" and fails to convert.
        const double v = e.attribute(attr).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok || v < 0)
            Fail(e, QStringLiteral("valor inválido \"%1\" em %2").arg(e.attribute(attr), attr));
        return v;
    }

    // Accepts true/1/yes and false/0/no in any letter case. An attribute that is present but empty
    // is an error and does not fall back to the default.
    bool Flag(const QDomElement &e, const QString &attr, bool def) const
    {
        if (!e.hasAttribute(attr))
            return def;
        const QString v = e.attribute(attr).trimmed().toLower();
        if (v == QLatin1String("true") || v == QLatin1String("1") || v == QLatin1String("yes"))
            return true;
        if (v == QLatin1String("false") || v == QLatin1String("0") || v == QLatin1String("no"))
            return false;
        Fail(e, QStringLiteral("valor inválido \"%1\" em %2 (use true ou false)").arg(e.attribute(attr), attr));
    }

    TExprPtr Expression(const QDomElement &e, const QString &attr) const
    {
        QString v = e.attribute(attr).trimmed();
        // The brackets around an expression are optional: "[total > 0]" and "total > 0" reach the
        // parser as the same text.
        if (v.startsWith(QLatin1Char('[')) && v.endsWith(QLatin1Char(']')))
            v = v.mid(1, v.size() - 2);
        try {
            return ParseReportExpression(v);
        } catch (const std::runtime_error &ex) {
            // The parser knows nothing of the file, so its message is raised again with the file
            // name and the line of the element. The same is done in Text.
            Fail(e, QString::fromStdString(ex.what()));
        }
    }

    QVector<TTextPart> Text(const QDomElement &e, const QString &text) const
    {
        try {
            return ParseReportText(text);
        } catch (const std::runtime_error &ex) {
            Fail(e, QString::fromStdString(ex.what()));
        }
    }

    // The default is returned without a validity check, which lets callers pass an invalid QColor
    // to mean that no colour was given.
    QColor Color(const QDomElement &e, const QString &attr, const QColor &def) const
    {
        if (!e.hasAttribute(attr))
            return def;
        const QColor c = QColor::fromString(e.attribute(attr).trimmed());
        if (!c.isValid())
            Fail(e, QStringLiteral("cor inválida \"%1\" em %2").arg(e.attribute(attr), attr));
        return c;
    }

    // Starts from the inherited font and changes just what the element states. With a 12 point
    // band font, a text that sets bold="true" alone comes out as 12 point bold.
    QFont Font(const QDomElement &e, const QFont &base) const
    {
        QFont f = base;
        if (e.hasAttribute(QStringLiteral("font")))
            f.setFamily(e.attribute(QStringLiteral("font")));
        if (e.hasAttribute(QStringLiteral("size"))) {
            const double s = Number(e, QStringLiteral("size"), 0);
            // Number already refuses negative values, but zero gets past it, and setPointSizeF
            // needs a size above zero.
            if (s <= 0)
                Fail(e, QStringLiteral("tamanho de fonte inválido"));
            f.setPointSizeF(s);
        }
        // The inherited value is the default, so bold="false" can switch off a bold set further
        // up, and leaving the attribute out keeps it.
        f.setBold(Flag(e, QStringLiteral("bold"), f.bold()));
        f.setItalic(Flag(e, QStringLiteral("italic"), f.italic()));
        f.setUnderline(Flag(e, QStringLiteral("underline"), f.underline()));
        return f;
    }

    QRectF Rect(const QDomElement &e) const
    {
        return QRectF(Number(e, QStringLiteral("left"), 0), Number(e, QStringLiteral("top"), 0),
                      Number(e, QStringLiteral("width"), 0), Number(e, QStringLiteral("height"), 0));
    }

    // Packs the sides into bits: left 1, top 2, right 4, bottom 8. "left,bottom" gives 1 | 8 = 9,
    // and "all" gives 15. Repeating a side changes nothing, and "none" adds no bit, so "none,top"
    // is 2.
    int Frame(const QDomElement &e) const
    {
        if (!e.hasAttribute(QStringLiteral("frame")))
            return 0;
        int frame = 0;
        for (const QString &side : e.attribute(QStringLiteral("frame")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString s = side.trimmed().toLower();
            if (s == QLatin1String("all"))
                frame |= 15;
            else if (s == QLatin1String("left"))
                frame |= 1;
            else if (s == QLatin1String("top"))
                frame |= 2;
            else if (s == QLatin1String("right"))
                frame |= 4;
            else if (s == QLatin1String("bottom"))
                frame |= 8;
            else if (s != QLatin1String("none"))
                Fail(e, QStringLiteral("borda inválida \"%1\" (use all, left, top, right, bottom)").arg(side));
        }
        return frame;
    }

    // Reads the attributes shared by all objects first, then branches on the tag. The branch calls
    // CheckAttributes with the shared list plus its own names, so a new attribute must be added to
    // the list of its tag or templates using it are refused.
    TReportObject Object(const QDomElement &e, const QFont &font) const
    {
        static const QStringList common = {QStringLiteral("name"), QStringLiteral("left"), QStringLiteral("top"),
                                           QStringLiteral("width"), QStringLiteral("height"), QStringLiteral("visible"),
                                           QStringLiteral("pen")};
        TReportObject o;
        const QString tag = e.tagName();
        // An unnamed object takes its tag as name, for example "text", so object names need not be
        // unique.
        o.name = e.attribute(QStringLiteral("name"), tag);
        o.rect = Rect(e);
        o.penWidth = Number(e, QStringLiteral("pen"), 0.2);
        // Here the value is parsed as an expression with or without brackets, unlike in Band,
        // where a plain value is read as a flag. Without the attribute the pointer stays null.
        if (e.hasAttribute(QStringLiteral("visible")))
            o.visible = Expression(e, QStringLiteral("visible"));
        if (tag == QLatin1String("text")) {
            CheckAttributes(e, common + QStringList{"align", "valign", "font", "size", "bold", "italic", "underline", "color",
                                                    "fill", "frame", "stretch", "wrap", "format", "hide-zero", "shrink-to"});
            o.kind = TReportObject::Kind::Text;
            // The content of the element is the text, and it is split into parts now, so a mistake
            // in it stops the load and not the printing.
            o.text = Text(e, e.text());
            o.font = Font(e, font);
            o.format = e.attribute(QStringLiteral("format"));
            o.color = Color(e, QStringLiteral("color"), Qt::black);
            // The default is an invalid colour, which tells "no fill" apart from a fill in white
            // or black.
            o.fill = Color(e, QStringLiteral("fill"), QColor());
            o.frame = Frame(e);
            o.stretch = Flag(e, QStringLiteral("stretch"), false);
            o.wordWrap = Flag(e, QStringLiteral("wrap"), true);
            o.hideZero = Flag(e, QStringLiteral("hide-zero"), false);
            o.shrinkTo = Number(e, QStringLiteral("shrink-to"), 0);
            // Both alignments are compared as written, so "Center" is refused. The two halves are
            // then joined into one value: center with middle gives AlignHCenter | AlignVCenter.
            const QString h = e.attribute(QStringLiteral("align"), QStringLiteral("left"));
            const QString v = e.attribute(QStringLiteral("valign"), QStringLiteral("top"));
            Qt::Alignment a;
            if (h == QLatin1String("left")) a = Qt::AlignLeft;
            else if (h == QLatin1String("center")) a = Qt::AlignHCenter;
            else if (h == QLatin1String("right")) a = Qt::AlignRight;
            else Fail(e, QStringLiteral("align inválido \"%1\" (left, center, right)").arg(h));
            if (v == QLatin1String("top")) a |= Qt::AlignTop;
            else if (v == QLatin1String("middle")) a |= Qt::AlignVCenter;
            else if (v == QLatin1String("bottom")) a |= Qt::AlignBottom;
            else Fail(e, QStringLiteral("valign inválido \"%1\" (top, middle, bottom)").arg(v));
            o.align = a;
        } else if (tag == QLatin1String("line")) {
            CheckAttributes(e, common + QStringList{"x1", "y1", "x2", "y2", "color"});
            o.kind = TReportObject::Kind::Line;
            o.line = QLineF(Number(e, QStringLiteral("x1"), 0), Number(e, QStringLiteral("y1"), 0),
                            Number(e, QStringLiteral("x2"), 0), Number(e, QStringLiteral("y2"), 0));
            // The rectangle becomes the box around the two end points, replacing the one read from
            // left, top, width and height. Normalizing keeps the size from going negative: a line
            // from (10, 5) to (0, 5) gives left 0, width 10, height 0.
            o.rect = QRectF(o.line.p1(), o.line.p2()).normalized();
            o.color = Color(e, QStringLiteral("color"), Qt::black);
        } else if (tag == QLatin1String("box")) {
            CheckAttributes(e, common + QStringList{"fill", "color"});
            o.kind = TReportObject::Kind::Box;
            o.fill = Color(e, QStringLiteral("fill"), QColor());
            o.color = Color(e, QStringLiteral("color"), Qt::black);
        } else if (tag == QLatin1String("image")) {
            CheckAttributes(e, common + QStringList{"source", "file", "keep-aspect"});
            o.kind = TReportObject::Kind::Image;
            // An image may name a source, a file or both. The check that follows refuses one that
            // ends up with neither, counting an empty attribute as missing.
            if (e.hasAttribute(QStringLiteral("source")))
                o.text = Text(e, e.attribute(QStringLiteral("source")));
            o.imageFile = e.attribute(QStringLiteral("file"));
            if (o.text.isEmpty() && o.imageFile.isEmpty())
                Fail(e, QStringLiteral("<image> sem source nem file"));
            o.keepAspect = Flag(e, QStringLiteral("keep-aspect"), true);
        } else if (tag == QLatin1String("barcode")) {
            CheckAttributes(e, common + QStringList{"type", "value", "show-text", "font", "size"});
            o.kind = TReportObject::Kind::Barcode;
            // Lowered before the test and stored that way, so later code can compare with the
            // lower-case names. A missing type gives an empty string and is refused with the rest.
            o.symbology = e.attribute(QStringLiteral("type")).toLower();
            if (o.symbology != QLatin1String("ean13") && o.symbology != QLatin1String("ean8") && o.symbology != QLatin1String("code128"))
                Fail(e, QStringLiteral("tipo de código de barras inválido \"%1\" (ean13, ean8, code128)").arg(o.symbology));
            o.text = Text(e, e.attribute(QStringLiteral("value")));
            o.showText = Flag(e, QStringLiteral("show-text"), true);
            o.font = Font(e, font);
        } else if (tag == QLatin1String("qrcode")) {
            CheckAttributes(e, common + QStringList{"value", "level"});
            o.kind = TReportObject::Kind::QRCode;
            o.text = Text(e, e.attribute(QStringLiteral("value")));
            const QString l = e.attribute(QStringLiteral("level"), QStringLiteral("M")).toUpper();
            // The length test has to come first: contains also accepts an empty string and runs
            // such as "LM". It also guarantees that at(0) below has a character to read.
            if (l.size() != 1 || !QStringLiteral("LMQH").contains(l))
                Fail(e, QStringLiteral("nível de correção inválido \"%1\" (L, M, Q, H)").arg(l));
            o.qrLevel = l.at(0).toLatin1();
        } else {
            Fail(e, QStringLiteral("objeto desconhecido <%1>").arg(tag));
        }
        // This runs after the branches because a line gets its rectangle there. Lines are exempt,
        // since a horizontal one has height 0. A text needs a width but may leave its height at 0,
        // while the other kinds need both.
        if (o.kind != TReportObject::Kind::Line && (o.rect.width() <= 0 || (o.rect.height() <= 0 && o.kind != TReportObject::Kind::Text)))
            Fail(e, QStringLiteral("<%1> sem largura ou altura").arg(tag));
        return o;
    }

    // Builds a band of any kind; the caller picks the kind from the tag and its position. The
    // attribute list is the same for all kinds, so "repeat" is accepted on a row too. Not const,
    // because it records the name of the band.
    std::unique_ptr<TReportBand> Band(const QDomElement &e, TReportBand::Kind kind, const QFont &font)
    {
        CheckAttributes(e, {"name", "height", "visible", "page-break-before", "page-break-after", "keep-together", "repeat", "font", "size", "bold"});
        auto b = std::make_unique<TReportBand>();
        b->kind = kind;
        b->name = e.attribute(QStringLiteral("name"));
        // Names are optional, so unnamed bands skip the test. The others must be unique in the
        // whole template regardless of case: "Total" in one group clashes with "total" in another.
        if (!b->name.isEmpty()) {
            if (m_bandNames.contains(b->name.toLower()))
                Fail(e, QStringLiteral("banda \"%1\" repetida").arg(b->name));
            m_bandNames.insert(b->name.toLower());
        }
        b->height = Number(e, QStringLiteral("height"), 0);
        // The opening bracket decides how the value is read: "[qty > 0]" becomes an expression,
        // "false" sets visibleDefault. A missing attribute gives an empty string, takes the second
        // path and ends as true.
        const QString vis = e.attribute(QStringLiteral("visible")).trimmed();
        if (vis.startsWith(QLatin1Char('[')))
            b->visible = Expression(e, QStringLiteral("visible"));
        else
            b->visibleDefault = Flag(e, QStringLiteral("visible"), true);
        b->pageBreakBefore = Flag(e, QStringLiteral("page-break-before"), false);
        b->pageBreakAfter = Flag(e, QStringLiteral("page-break-after"), false);
        b->keepTogether = Flag(e, QStringLiteral("keep-together"), false);
        b->repeat = Flag(e, QStringLiteral("repeat"), false);
        // The objects inherit the font of the band, not the one passed in, so size="12" on the
        // band reaches the texts that set no size themselves.
        const QFont f = Font(e, font);
        for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
            b->objects.push_back(Object(c, f));
        return b;
    }

    // Reads a data band and, by calling itself, the detail bands nested in it. A <data> element
    // takes no font attributes, so the font received goes on unchanged to its bands.
    std::unique_ptr<TReportDataBand> Data(const QDomElement &e, const QFont &font)
    {
        CheckAttributes(e, {"name", "dataset", "filter", "columns"});
        auto d = std::make_unique<TReportDataBand>();
        // The fraction is cut off before the test: "2.5" gives 2 columns, while "0.5" gives 0 and
        // is refused.
        d->columns = int(Number(e, QStringLiteral("columns"), 1));
        if (d->columns < 1)
            Fail(e, QStringLiteral("columns deve ser 1 ou mais"));
        d->name = e.attribute(QStringLiteral("name"));
        d->dataset = e.attribute(QStringLiteral("dataset"));
        if (d->dataset.isEmpty())
            Fail(e, QStringLiteral("<data> sem dataset"));
        if (e.hasAttribute(QStringLiteral("filter")))
            d->filter = Expression(e, QStringLiteral("filter"));
        for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
            const QString t = c.tagName();
            if (t == QLatin1String("group")) {
                // d->row doubles as the marker of how far the element has been read: groups must
                // come before it, nested data and bands after it. Header and footer may stand on
                // either side.
                if (d->row)
                    Fail(c, QStringLiteral("<group> deve vir antes de <row>"));
                CheckAttributes(c, {"name", "condition"});
                TReportGroup g;
                g.name = c.attribute(QStringLiteral("name"));
                if (!c.hasAttribute(QStringLiteral("condition")))
                    Fail(c, QStringLiteral("<group> sem condition"));
                g.condition = Expression(c, QStringLiteral("condition"));
                // Both bands of a group are optional, and either pointer may stay null. The
                // condition is not optional and was checked above.
                for (QDomElement gc = c.firstChildElement(); !gc.isNull(); gc = gc.nextSiblingElement()) {
                    if (gc.tagName() == QLatin1String("header"))
                        g.header = Band(gc, TReportBand::Kind::GroupHeader, font);
                    else if (gc.tagName() == QLatin1String("footer"))
                        g.footer = Band(gc, TReportBand::Kind::GroupFooter, font);
                    else
                        Fail(gc, QStringLiteral("elemento desconhecido <%1> em <group>").arg(gc.tagName()));
                }
                // Document order is kept, so the first <group> in the file is the outermost one.
                // The group holds unique_ptr members and has to be moved.
                d->groups.push_back(std::move(g));
            } else if (t == QLatin1String("header")) {
                d->header = Band(c, TReportBand::Kind::Header, font);
            } else if (t == QLatin1String("row")) {
                if (d->row)
                    Fail(c, QStringLiteral("<data> com mais de um <row>"));
                d->row = Band(c, TReportBand::Kind::Row, font);
            } else if (t == QLatin1String("footer")) {
                d->footer = Band(c, TReportBand::Kind::Footer, font);
            } else if (t == QLatin1String("data") || t == QLatin1String("band")) {
                if (!d->row)
                    Fail(c, QStringLiteral("<%1> dentro de <data> deve vir depois de <row>").arg(t));
                // Exactly one of the two pointers of the node is set, and the reader of the list
                // tells the cases apart by which one is not null.
                TReportNode n;
                if (t == QLatin1String("data"))
                    n.data = Data(c, font);
                else
                    n.band = Band(c, TReportBand::Kind::Band, font);
                d->children.push_back(std::move(n));
            } else {
                Fail(c, QStringLiteral("elemento desconhecido <%1> em <data>").arg(t));
            }
        }
        // From here on a data band is known to have a row, so code that receives the finished tree
        // need not test for null.
        if (!d->row)
            Fail(e, QStringLiteral("<data> sem <row>"));
        // This has to wait for the end of the loop, when groups and children have been gathered.
        // Header and footer are still allowed with several columns.
        if (d->columns > 1 && (!d->groups.empty() || !d->children.empty()))
            Fail(e, QStringLiteral("<data> em colunas não aceita <group>, <data> nem <band> dentro"));
        return d;
    }

    // Page settings come first, then the body. The default margins depend on the paper, and the
    // bands need the report font, so neither step can move ahead of what it uses.
    std::unique_ptr<TReportTemplate> Report(const QDomElement &root)
    {
        if (root.tagName() != QLatin1String("report"))
            Fail(root, QStringLiteral("o elemento principal deve ser <report>"));
        CheckAttributes(root, {"name", "paper", "width", "height", "orientation", "margin-left", "margin-top",
                               "margin-right", "margin-bottom", "font", "size"});
        auto t = std::make_unique<TReportTemplate>();
        t->fileName = m_file;
        const QFileInfo fi(m_file);
        // Without a name attribute the file name is used up to its last dot: "sales.v2.xml" gives
        // "sales.v2".
        t->name = root.attribute(QStringLiteral("name"), fi.completeBaseName());
        t->folder = fi.absolutePath();
        const QString paper = root.attribute(QStringLiteral("paper"), QStringLiteral("A4")).toLower();
        TReportPage &p = t->page;
        // Sizes are in millimetres. A4 ignores width and height attributes, a roll reads the width
        // alone and keeps height 0, and custom needs both, since their default of 0 fails the
        // test.
        if (paper == QLatin1String("a4")) {
            p.Width = 210;
            p.Height = 297;
        } else if (paper == QLatin1String("roll")) {
            p.Roll = true;
            p.Width = Number(root, QStringLiteral("width"), 80);
            p.Height = 0;
        } else if (paper == QLatin1String("custom")) {
            p.Width = Number(root, QStringLiteral("width"), 0);
            p.Height = Number(root, QStringLiteral("height"), 0);
            if (p.Width <= 0 || p.Height <= 0)
                Fail(root, QStringLiteral("papel custom exige width e height"));
        } else {
            Fail(root, QStringLiteral("papel inválido \"%1\" (A4, roll, custom)").arg(paper));
        }
        const QString orient = root.attribute(QStringLiteral("orientation"), QStringLiteral("portrait"));
        if (orient != QLatin1String("portrait") && orient != QLatin1String("landscape"))
            Fail(root, QStringLiteral("orientation inválida \"%1\" (portrait, landscape)").arg(orient));
        // Just the flag is set; Width and Height stay as given. A landscape A4 page still has 210
        // by 297 here, and whoever uses the page must apply the turn.
        p.Landscape = orient == QLatin1String("landscape");
        const double defMargin = p.Roll ? 2 : 10;
        p.MarginLeft = Number(root, QStringLiteral("margin-left"), defMargin);
        p.MarginTop = Number(root, QStringLiteral("margin-top"), defMargin);
        p.MarginRight = Number(root, QStringLiteral("margin-right"), defMargin);
        p.MarginBottom = Number(root, QStringLiteral("margin-bottom"), defMargin);
        // The starting point for the chain of fonts. The root accepts font and size but no bold,
        // italic or underline, so those begin switched off.
        QFont base(QStringLiteral("Liberation Sans"));
        base.setPointSizeF(9);
        t->font = Font(root, base);

        bool summarySeen = false;
        for (QDomElement c = root.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
            const QString tag = c.tagName();
            // After the summary just the elements that add nothing to the body may follow. A
            // second <summary> is refused by this test too.
            if (summarySeen && tag != QLatin1String("page-footer") && tag != QLatin1String("page-header") && tag != QLatin1String("variable"))
                Fail(c, QStringLiteral("<%1> depois de <summary>").arg(tag));
            TReportNode n;
            if (tag == QLatin1String("variable")) {
                CheckAttributes(c, {"name", "value"});
                const QString name = c.attribute(QStringLiteral("name")).trimmed();
                if (name.isEmpty())
                    Fail(c, QStringLiteral("<variable> sem name"));
                // The parsed result is dropped on purpose: the call is made for the error it
                // raises. What gets stored is the attribute as written, with its brackets if it
                // has any.
                Expression(c, QStringLiteral("value")); // checked now, evaluated when printed
                t->variables.insert(name.toLower(), c.attribute(QStringLiteral("value")));
                continue;
            }
            if (tag == QLatin1String("page-header")) {
                // Page header and footer live outside the body, so their place among the other
                // elements has no effect on print order.
                t->pageHeader = Band(c, TReportBand::Kind::PageHeader, t->font);
                continue;
            }
            if (tag == QLatin1String("page-footer")) {
                t->pageFooter = Band(c, TReportBand::Kind::PageFooter, t->font);
                continue;
            }
            if (tag == QLatin1String("title"))
                n.band = Band(c, TReportBand::Kind::Title, t->font);
            else if (tag == QLatin1String("band"))
                n.band = Band(c, TReportBand::Kind::Band, t->font);
            else if (tag == QLatin1String("summary")) {
                n.band = Band(c, TReportBand::Kind::Summary, t->font);
                summarySeen = true;
            } else if (tag == QLatin1String("data"))
                n.data = Data(c, t->font);
            else
                Fail(c, QStringLiteral("elemento desconhecido <%1>").arg(tag));
            // Title, bands, data and summary are appended in file order, and that order is the
            // print order.
            t->body.push_back(std::move(n));
        }
        return t;
    }

private:
    // Used for messages and, in Report, to derive the default name and the folder of the template.
    QString m_file;
    // Lower-case names of the bands read so far, filled and tested in Band.
    QSet<QString> m_bandNames;
};

} // namespace

std::unique_ptr<TReportTemplate> TReportTemplate::Parse(const QByteArray &xml, const QString &fileName)
{
    QDomDocument doc;
    QString error;
    int line = 0, column = 0;
    // Broken XML is reported here with line and column, before any element exists that Fail could
    // point to. It raises the same exception type as a mistake in the layout, so callers need a
    // single handler.
    if (!doc.setContent(xml, &error, &line, &column))
        throw EReportError(QStringLiteral("Modelo de relatório \"%1\", linha %2, coluna %3: XML inválido: %4")
                               .arg(fileName).arg(line).arg(column).arg(error));
    return TemplateReader(fileName).Report(doc.documentElement());
}
